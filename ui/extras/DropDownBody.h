// What the drop-down items of the extras (the colour and the calendar menu
// buttons) share: the body bar of their popup, the standalone copy a
// tear-off leaves, how they attach to a bar, and the items of the same
// command that follow a choice.
#pragma once

#include <windows.h>
#include <vector>
#include "ui/frame/ToolBar.h"

class CFrameWnd;
class CUIPopupMenu;
class CUIToolbarMenuButton;

// The window style of a popup's body bar: child, top-aligned, bottom
// border, gripper, hidden in place, tooltips and fly-by; visible unless the
// popup animates itself in (outside customise mode).
DWORD PopupBodyBarStyle(BOOL animated);
// After the body bar is created: it reports to the popup's parent, the
// popup registers with its frame and places itself. FALSE when the frame
// refuses it.
BOOL SettlePopupBody(CUIPopupMenu* popup, CUIToolBar* body);
// Creates a torn-off copy as a bar of `frame` named `name`, with tooltips
// and fly-by, docking on any side. FALSE (the bar unmade) when it fails.
BOOL CreateTornOffBody(CUIToolBar* bar, CFrameWnd* frame, UINT id, LPCSTR name);
// On a menu bar the item shows its text; on a popup menu bar it also draws
// as a menu row; in every case it shows the drop-down arrow.
void AttachDropDownItem(CUIToolbarMenuButton* item, CWnd* parent);

// How a body bar bound to a command follows that command's state. The
// state is what the command target's update handler says; without an
// update handler, whether a command handler exists when the caller asks to
// disable commands without handlers, else disabled (no target: disabled).
// When it differs from `enabled`, `enabled` takes it, every item for which
// `follows` holds gains or loses the disabled style and the bar repaints.
// Nothing for a bar without a command (0 or -1).
void FollowCommandState(CUIToolBar* bar, UINT commandId, BOOL disableIfNoHandler, BOOL& enabled,
                        BOOL (*follows)(CUIToolbarButton* item));

// Whether a message seen by a drop-down's body closes its popup: a context
// menu, a system key, or a mouse press outside the body's client area.
BOOL ClosesDropDownPopup(CWnd* body, const MSG* msg);

// The items of that command on every toolbar that are of type T, except
// `except`.
template <class T>
std::vector<T*> CommandTwins(UINT commandId, const T* except)
{
    std::vector<CUIToolbarButton*> items;
    CUIToolBar::FindCommandButtons(commandId, items);
    std::vector<T*> twins;
    for (CUIToolbarButton* item : items)
        if (T* twin = dynamic_cast<T*>(item))
            if (twin != except)
                twins.push_back(twin);
    return twins;
}
