/*
 * Handles the input, commands and clean-up of a toolkit frame in free functions that are handed
 * the frame, its helper and its dock manager. The pre-translation functions offer keys and clicks
 * to the helper; TRUE means the message is consumed, FALSE that it goes on. What happens often
 * depends on two shared states, the open popup menu and toolbar customise mode. Context help runs
 * a message loop of its own: it picks a window, asks it for a help id, and opens help only after
 * the mode is undone.
 */
#include "ui/frame/FrameMessages.h"

#include <vector>
#include "framework/DockBar.h"
#include "framework/PreviewState.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/extras/FullScreen.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/DialogMenuSupport.h"

// Checks the window as well as the pointer, so callers need only test for null before they send to
// the popup.
CUIPopupMenu* LiveActivePopupMenu()
{
    CUIPopupMenu* popup = ActivePopupMenu;
    return IsLiveWindow(popup) ? popup : nullptr;
}

void CloseLiveActivePopupMenu()
{
    if (CUIPopupMenu* popup = LiveActivePopupMenu())
        popup->SendMessage(WM_CLOSE);
}

// ---- Commands ----

FrameCommandStep PrepareFrameCommand(CFrameHelper& helper, WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // An accelerator's WM_COMMAND has a zero lParam and 1 in the high word; a menu choice has 0
    // there and a control passes its handle, so both go straight to the customise-mode test.
    if (lParam == 0 && HIWORD(wParam) == 1) {
        CUIToolBar::RecordCommandUse(id);
        // With a menu open the accelerator is spent as an Escape for that menu and its command
        // does not run, though its use has been recorded.
        if (LiveActivePopupMenu() != nullptr) {
            helper.ProcessKeyDown(VK_ESCAPE, nullptr);
            return frameCommandHandled;
        }
        if (g_userToolsManager != nullptr && g_userToolsManager->InvokeTool(id))
            return frameCommandHandled;
    }
    // This test comes last, so a user tool's accelerator still runs in customise mode while other
    // commands are refused.
    return CUIToolBar::IsCustomizeMode() ? frameCommandRefused : frameCommandRoute;
}

// ---- Pre-translation ----

CPoint MessageScreenPoint(const MSG* msg)
{
    // The casts keep the sign: under mouse capture a point left of the window can arrive as
    // 0xFFF6, which must become -10 and not 65526.
    CPoint point((short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam));
    ::ClientToScreen(msg->hwnd, &point);
    return point;
}

BOOL RouteNonClientClick(CFrameHelper& helper, const MSG* msg)
{
    // Non-client mouse messages already carry screen coordinates, so the point is passed on
    // unconverted.
    return helper.ProcessMouseClick(msg->message, (short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam),
                                    CWnd::FromHandle(msg->hwnd));
}

BOOL RouteClientClick(CFrameHelper& helper, const MSG* msg)
{
    const CPoint point = MessageScreenPoint(msg);
    // Handling the click can destroy the window it was aimed at. The message then counts as
    // consumed, since dispatching it would use a dead handle.
    return helper.ProcessMouseClick(msg->message, point.x, point.y, CWnd::FromHandle(msg->hwnd)) ||
           !::IsWindow(msg->hwnd);
}

BOOL IsMoveOutsideOpenPopup(const MSG* msg)
{
    const CPoint point = MessageScreenPoint(msg);
    return CUIDialogMenuSupport::IsClickOutsideOpenPopup(point.x, point.y);
}

BOOL PreprocessFrameKeyDown(CFrameWnd* frame, CFrameHelper& helper, CUIFrameDockManager& dockManager, const MSG* msg,
                            BOOL& translate)
{
    // Set before any return, because the caller reads it even when the key was not consumed; the
    // helper clears it when a control inside a toolbar has the focus.
    translate = TRUE;
    if (CFrameHelper::IsPlainHelpKey(msg))
        return FALSE;
    if (helper.ProcessKeyDown(msg, &translate))
        return TRUE;
    // Reached only when the helper did not take the key, so an Escape used up by an open popup
    // does not also leave full-screen mode. The key is not consumed here and still reaches the
    // focused window.
    if (msg->wParam == VK_ESCAPE) {
        CUIFullScreenMode* fullScreen = helper.fullScreen;
        if (fullScreen != nullptr && fullScreen->IsActive())
            fullScreen->Leave(frame);
        dockManager.GetSmartDockingController()->CancelDrag();
    }
    return FALSE;
}

BOOL PreprocessMenuBarKeyUp(CFrameWnd* frame, CFrameHelper& helper, const MSG* msg)
{
    CUIMenuBar* menuBar = IsLiveWindow(helper.menuBar) ? helper.menuBar : nullptr;
    // Any popup but the menu bar's own (which closes when the bar lets the
    // focus go) keeps the keyboard: under Wine a focus moved inside the
    // frame raises the frame over the open menu. This is also the F10
    // released after Shift+F10 opened a context menu.
    if (LiveActivePopupMenu() != nullptr && (menuBar == nullptr || menuBar->GetDroppedMenuButton() == nullptr))
        return TRUE;
    // F10 alone is the bar's key; Shift+F10 asks for a context menu and
    // Ctrl+F10 belongs to the window.
    const BOOL plainF10 =
        msg->wParam == VK_F10 && ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_CONTROL) >= 0;
    if (menuBar != nullptr && (msg->wParam == VK_MENU || plainF10)) {
        // Bit 29 of lParam is set while Alt is held. F10 released with Alt down is therefore
        // consumed without moving the focus to the bar.
        const LPARAM altContext = 0x20000000;
        if (::GetFocus() != menuBar->GetSafeHwnd()) {
            if ((msg->lParam & altContext) == 0)
                menuBar->SetFocus();
        } else {
            frame->SetFocus();
        }
        // Consumed even when the focus stayed put; otherwise Windows' default handling of the key
        // could start its own menu mode.
        return TRUE;
    }
    // A popup still open here is the menu bar's own, as the others returned above; releases of
    // other keys are kept from the frame while it shows.
    return LiveActivePopupMenu() != nullptr;
}

BOOL RequestDockBarPopupMenu(CFrameWnd* frame, const MSG* msg)
{
    if (msg->message != WM_RBUTTONUP || CUIToolBar::IsCustomizeMode())
        return FALSE;
    // Only a window with a permanent object can pass the class test; a temporary wrapper would be
    // a plain CWnd.
    CWnd* window = CWnd::FromHandlePermanent(msg->hwnd);
    if (window == nullptr || !window->IsKindOf(RUNTIME_CLASS(CDockBar)))
        return FALSE;
    const CPoint point = MessageScreenPoint(msg);
    ::SendMessageA(frame->GetSafeHwnd(), GetToolbarMessage(UITBM_POPUPMENU), (WPARAM)frame->GetSafeHwnd(),
                   MAKELPARAM(point.x, point.y));
    return TRUE;
}

// ---- Messages ----

BOOL ProcessFrameMenuChar(CFrameHelper& helper, UINT character, LRESULT& result)
{
    // On FALSE result is left untouched, so the caller must supply its own reply.
    if (!helper.ProcessMnemonicKey(character))
        return FALSE;
    result = (LRESULT)(DWORD)0xFFFF0002;
    return TRUE;
}

BOOL HandleUserToolbarMessage(CFrameHelper& helper, UINT message, LPARAM lParam, LRESULT& result)
{
    // Message 0 is WM_NULL; without this test it would match a toolbar message whose number is 0.
    if (message == 0)
        return FALSE;
    if (message == GetToolbarMessage(UITBM_CREATE)) {
        result = reinterpret_cast<LRESULT>(helper.CreateUserToolbar(reinterpret_cast<LPCSTR>(lParam)));
        return TRUE;
    }
    if (message == GetToolbarMessage(UITBM_DELETE)) {
        // The pointer is looked up in the helper's list before it is used, so an unknown bar gives
        // a result of 0. On success the bar is deleted and the sender's pointer is dead.
        result = helper.DeleteUserToolbar(reinterpret_cast<CUIToolBar*>(lParam));
        return TRUE;
    }
    return FALSE;
}

void SwitchFramePreview(CFrameWnd* frame, CUIFrameDockManager& dockManager, BOOL on, CPrintPreviewState* state)
{
    dockManager.SwitchPreviewMode(on, state);
    // Read after the dock manager's switch and restored after the framework's, so whatever the
    // framework writes to dwStates is dropped. Moving either line changes which value survives.
    const DWORD states = state != nullptr ? state->dwStates : 0;
    AfxSwitchFramePreview(frame, on, state);
    if (state != nullptr)
        state->dwStates = states;
}

namespace {

BOOL CALLBACK CollectChildWindow(HWND window, LPARAM list)
{
    // Handles are only gathered here; destroying windows during the enumeration would disturb it.
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

} // namespace

void DestroyFrameWindows(CFrameWnd* frame, const CUIFrameDockManager* dockManager, HWND keep)
{
    if (frame->m_hAccelTable != nullptr) {
        ::DestroyAcceleratorTable(frame->m_hAccelTable);
        // Cleared so that nothing later uses or frees the destroyed table through the frame.
        frame->m_hAccelTable = nullptr;
    }
    const HWND self = frame->GetSafeHwnd();
    std::vector<HWND> windows;
    ::EnumChildWindows(self, CollectChildWindow, reinterpret_cast<LPARAM>(&windows));
    if (dockManager != nullptr) {
        for (CUIMiniFrameWnd* miniFrame : dockManager->GetMiniFrames())
            windows.push_back(miniFrame->GetSafeHwnd());
    }
    // A window that an earlier one took with it, or that moved elsewhere,
    // is left alone.
    for (HWND window : windows) {
        // The enumeration lists descendants at every depth, but only direct children pass the
        // parent test; deeper ones go with their parents. For a floating frame GetParent gives the
        // owner, so those owned by this frame pass too.
        if (window != nullptr && window != keep && ::IsWindow(window) && ::GetParent(window) == self)
            ::DestroyWindow(window);
    }
}

// ---- Context help ----

namespace {

BOOL IsButtonPress(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL IsMouseMessage(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

// The virtual key of the button a press message is of.
int ButtonKey(UINT press)
{
    switch (press) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
        return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
        return VK_MBUTTON;
    // Callers pass only messages accepted by IsButtonPress, so what remains here is the left
    // button's.
    default:
        return VK_LBUTTON;
    }
}

BOOL IsEscapeDown(const MSG& msg) { return msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE; }

// GetMessage saw WM_QUIT: it goes back into the queue for the loop that
// owns it.
void RepostQuit(const MSG& msg) { ::PostQuitMessage((int)msg.wParam); }

// The release of the picking press is the mode's too: the frame holds the
// capture until it comes, and no window sees a mouse message meanwhile.
void SwallowRelease(HWND frame, UINT press)
{
    // GetKeyState follows the messages this thread has taken from the queue, not the hardware, so
    // the button reads as up only once its release has been fetched.
    if ((::GetKeyState(ButtonKey(press)) & 0x8000) == 0)
        return;
    ::SetCapture(frame);
    MSG msg;
    // Ends too when another window takes the capture, since the release may then never come here.
    while (::GetCapture() == frame) {
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            RepostQuit(msg);
            break;
        }
        if (IsMouseMessage(msg.message)) {
            // The release was just fetched, so the state is already up; leaving now drops it
            // undispatched.
            if ((::GetKeyState(ButtonKey(press)) & 0x8000) == 0)
                break;
            continue;
        }
        if (IsEscapeDown(msg))
            break;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // Released only if still the frame's, so a capture taken by another window is not broken.
    if (::GetCapture() == frame)
        ::ReleaseCapture();
}

// The help mode's loop: the help id picked, 0 when the mode ended without
// one.
LRESULT PickHelpObject(CFrameWnd* frame)
{
    HCURSOR helpCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32651)); // IDC_HELP
    MSG msg;
    while (frame->m_bHelpMode) {
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            RepostQuit(msg);
            return 0;
        }
        if (IsEscapeDown(msg))
            return 0;
        if (IsButtonPress(msg.message)) {
            HWND window = ::WindowFromPoint(msg.pt);
            // Asked before the release is swallowed, because that wait dispatches messages and may
            // change the windows under the point.
            const LRESULT id = FindHelpHitTest(window != nullptr ? window : msg.hwnd, msg.pt);
            SwallowRelease(frame->GetSafeHwnd(), msg.message);
            if (id > 0)
                return id;
            // A menu button opened its menu: the pick goes on among its items.
            if (id == -1 && LiveActivePopupMenu() != nullptr)
                continue;
            return 0;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        // Dispatching a mouse message lets the window set its own cursor, so the help cursor is
        // put back each time.
        if (IsMouseMessage(msg.message) && helpCursor != nullptr)
            ::SetCursor(helpCursor);
    }
    return 0;
}

} // namespace

LRESULT FindHelpHitTest(HWND window, POINT screen)
{
    for (HWND current = window; current != nullptr;) {
        // A window of another thread ends the search, so no message is sent that could block on
        // that thread.
        if (::GetWindowThreadProcessId(current, nullptr) != ::GetCurrentThreadId())
            return 0;
        POINT client = screen;
        ::ScreenToClient(current, &client);
        const LRESULT id = ::SendMessageA(current, WM_HELPHITTEST, 0, MAKELPARAM(client.x, client.y));
        // Any non-zero answer ends the climb, including the -1 that PickHelpObject checks for an
        // opened menu.
        if (id != 0)
            return id;
        // Stops at a top-level window, where GetParent would give the owner and carry the search
        // into another window.
        if ((::GetWindowLongA(current, GWL_STYLE) & WS_CHILD) == 0)
            break;
        current = ::GetParent(current);
    }
    return 0;
}

void RunFrameContextHelp(CFrameWnd* frame, BOOL& inContextHelp)
{
    if (frame == nullptr || frame->GetSafeHwnd() == nullptr)
        return;
    inContextHelp = TRUE;
    // A run started inside another finds the mode on and leaves the hook to the run that installed
    // it.
    const BOOL hooked = !frame->m_bHelpMode && !CUIToolBar::IsHelpModeHookInstalled();
    if (hooked)
        CUIToolBar::SetHelpModeHook(TRUE);
    frame->m_bHelpMode = TRUE;
    CUIPopupMenu* popupBefore = LiveActivePopupMenu();
    const LRESULT id = PickHelpObject(frame);
    // The loop can return with the flag still set, on Escape or a pick, so it is cleared here for
    // every outcome.
    frame->m_bHelpMode = FALSE;
    if (hooked)
        CUIToolBar::SetHelpModeHook(FALSE);
    // A menu opened for the pick goes with the mode.
    CUIPopupMenu* popup = LiveActivePopupMenu();
    if (popup != nullptr && popup != popupBefore)
        popup->SendMessage(WM_CLOSE);
    inContextHelp = FALSE;
    if (id > 0 && ::IsWindow(frame->GetSafeHwnd()))
        frame->WinHelp((DWORD_PTR)id, HELP_CONTEXT);
}

BOOL RepeatContextHelp(CFrameWnd* frame, BOOL& inContextHelp, DWORD_PTR data)
{
    if (data != 0 || !inContextHelp)
        return FALSE;
    // When this is called from a running pick loop, the inner run clears m_bHelpMode on return, so
    // the outer loop ends with 0 and only the inner pick opens help.
    RunFrameContextHelp(frame, inContextHelp);
    return TRUE;
}
