// The steps every toolkit frame kind takes the same way, whatever framework
// frame it is built on (single-document, multiple-document, in-place): the
// command step before routing, the input steps of pre-translation, the menu
// character, the user toolbars' registered messages, the print-preview
// switch, the clean-up of the frame's windows, and context help.
#pragma once

#include <windows.h>
#include "framework/Frame.h"

class CFrameHelper;
class CUIFrameDockManager;
class CUIPopupMenu;
struct CPrintPreviewState;

// The toolkit's popup menu that holds the keyboard, null when none is open
// (or its window is gone).
CUIPopupMenu* LiveActivePopupMenu();
// Sends that popup WM_CLOSE when there is one.
void CloseLiveActivePopupMenu();

// ---- Commands ----

enum FrameCommandStep
{
    frameCommandRoute,    // the frame routes the command
    frameCommandHandled,  // taken here: the frame answers TRUE
    frameCommandRefused   // customise mode routes nothing: FALSE
};
// What happens to a command before the frame routes it. One from an
// accelerator is counted for personalised menus; it then closes an open
// popup (as Escape would) instead of running, or runs the user tool with
// its id.
FrameCommandStep PrepareFrameCommand(CFrameHelper& helper, WPARAM wParam, LPARAM lParam);

// ---- Pre-translation ----

// The screen point of a mouse message whose lParam is in the client
// coordinates of its window.
CPoint MessageScreenPoint(const MSG* msg);
// A non-client press or release (its lParam already a screen point) through
// the helper's click routing; TRUE when consumed.
BOOL RouteNonClientClick(CFrameHelper& helper, const MSG* msg);
// A client press or release through the helper's click routing; TRUE when
// consumed, also when the routing took the window away.
BOOL RouteClientClick(CFrameHelper& helper, const MSG* msg);
// A mouse move outside an open popup and its cascade, which the popup
// keeps from the windows below.
BOOL IsMoveOutsideOpenPopup(const MSG* msg);
// WM_KEYDOWN in a top-level frame: the helper's key routing (a plain F1 is
// left alone); Escape also leaves full-screen mode and cancels a
// smart-docking drag. TRUE when consumed; translate comes back FALSE when
// the message must not be translated at all (a toolbar control has the
// focus).
BOOL PreprocessFrameKeyDown(CFrameWnd* frame, CFrameHelper& helper, CUIFrameDockManager& dockManager, const MSG* msg,
                            BOOL& translate);
// WM_SYSKEYUP in a top-level frame: Alt or F10 released alone moves the
// focus to the menu bar and back (not for a key-up that carries the Alt
// context bit), which also closes the menu bar's own open menu; any other
// system key-up while that menu is open, and every one while another popup
// (a context menu) is open, is the popup's. TRUE when consumed.
BOOL PreprocessMenuBarKeyUp(CFrameWnd* frame, CFrameHelper& helper, const MSG* msg);
// A right-button release over a framework dock bar outside customise mode
// asks the frame for the bars' context menu ("UITOOLBAR_POPUPMENU"); TRUE
// when it was asked.
BOOL RequestDockBarPopupMenu(CFrameWnd* frame, const MSG* msg);

// ---- Messages ----

// WM_MENUCHAR: TRUE, with the answer 0xFFFF0002, when a menu bar or toolbar
// mnemonic took the character.
BOOL ProcessFrameMenuChar(CFrameHelper& helper, UINT character, LRESULT& result);
// "UITOOLBAR_CREATE" (lParam: the name) and "UITOOLBAR_DELETE" (lParam: the
// toolbar): TRUE with the helper's answer when the message is one of them.
BOOL HandleUserToolbarMessage(CFrameHelper& helper, UINT message, LPARAM lParam, LRESULT& result);
// Print preview on or off: the dock manager hides or shows its bars, then
// the framework's switch, which may not change the record's bar mask (it
// records the framework's bars only; the caller's mask must survive).
void SwitchFramePreview(CFrameWnd* frame, CUIFrameDockManager& dockManager, BOOL on, CPrintPreviewState* state);
// On WM_DESTROY, before the framework's clean-up: the accelerator table
// goes, then every child window (and every floating frame of the dock
// manager, when given) that still exists and is still the frame's, except
// keep. The bars' own destroy handling then still finds the frame whole.
void DestroyFrameWindows(CFrameWnd* frame, const CUIFrameDockManager* dockManager = nullptr, HWND keep = nullptr);

// ---- Context help ----

// Context help (ID_CONTEXT_HELP): the user picks the object to get help on.
// The toolbars' help-mode hook tracks the buttons under the cursor while
// the frame is in help mode. A click asks the window under it for its help
// id (WM_HELPHITTEST, its parents in turn until one answers); the click and
// its release reach no window, so nothing runs. A positive id ends the mode
// and goes to the frame's WinHelp (HELP_CONTEXT); a window that answers -1
// and opens a popup menu to pick from keeps the mode; Escape, or a click
// that finds no help, ends it with nothing shown. inContextHelp is the
// frame's flag, set while this runs.
void RunFrameContextHelp(CFrameWnd* frame, BOOL& inContextHelp);
// The frames' help: a request with data 0 while context help runs starts
// the pick again (TRUE); otherwise FALSE, and the framework's help follows.
BOOL RepeatContextHelp(CFrameWnd* frame, BOOL& inContextHelp, DWORD_PTR data);
// The help id of what lies at a screen point in window: the window's
// WM_HELPHITTEST answer, or its parents' in turn, until one is not 0.
// 0 for no window, or one of another thread.
LRESULT FindHelpHitTest(HWND window, POINT screen);
