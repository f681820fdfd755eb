// CUIToolbarCustomize: the "Customize" window the frame's customise command
// opens. While it is open every toolbar is in customise mode and the window
// is ActiveCustomizeSheet; its "Close" button ends both and the window
// deletes itself. It has no pages yet: what the toolbars tell the toolbars
// page is dropped, and command names come from the frame's menu.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/String.h"
#include "framework/Wnd.h"

class CFrameWnd;
class CUIToolBar;

class CUIToolbarCustomize : public CWnd
{
    DECLARE_DYNAMIC(CUIToolbarCustomize)
public:
    // options: 0x100 keeps "&" in command names. extraPageClasses: the
    // caller's page classes (none are made yet).
    CUIToolbarCustomize(CFrameWnd* frame, BOOL autoFromMenus = TRUE, UINT options = 0,
                        const CRuntimeClass* const* extraPageClasses = nullptr);
    ~CUIToolbarCustomize() override;

    // Shows the window modeless, owned by the frame, and turns customise
    // mode on. FALSE when the window cannot be made (the object stays the
    // caller's then).
    virtual BOOL Create();

    // The text of the command's item in the frame's menu, cut at the tab;
    // null when the menu has no such item. Valid until the next call.
    LPCSTR GetCommandName(UINT commandId);

    // A toolbar was shown or hidden while the window is open.
    void OnToolbarShown(CUIToolBar* bar, BOOL show) {}

    CFrameWnd* GetFrame() const { return frame; }
    UINT GetOptions() const { return options; }

    // The Close button's control id.
    enum { kCloseButtonId = IDCANCEL };

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    CFrameWnd* frame;
    BOOL autoFromMenus;
    UINT options;
    CString commandName;
    BOOL modeOn;
};
