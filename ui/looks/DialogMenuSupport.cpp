/*
 * Closes, feeds and tracks the one popup menu open over a dialog. SetOpenPopup registers the
 * popup, its hook owner and a thread mouse hook in process-wide variables; passing null clears all
 * three. Presses outside the dialog come through MouseHookProc and those inside it through
 * PreTranslate, and both end in OnHookedMouse, which decides whether the popup closes and whether
 * the press is consumed. ForgetOwner and the destructor drop the registration, so the hook does
 * not call into an object that is gone.
 */
#include "ui/looks/DialogMenuSupport.h"

#include "framework/CmdTarget.h"
#include "framework/DockBar.h"
#include "framework/Frame.h"
#include "framework/Wnd.h"
#include "ui/frame/BaseControlBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/Workspace.h"

namespace {

// May outlive the popup's window, so the code here that acts on the popup gets it from
// LiveOpenPopup. GetOpenPopup and GetOwnersPopup return the pointer unchecked.
CUIPopupMenu* g_openPopup = nullptr;
CUIDialogMenuSupport* g_hookOwner = nullptr;
HHOOK g_mouseHook = nullptr;

CUIPopupMenu* LiveOpenPopup() { return IsLiveWindow(g_openPopup) ? g_openPopup : nullptr; }

// Areas of a popup as its hit test names them.
enum PopupArea
{
    AreaMenu = 0,
    AreaRightShadow = 1,
    AreaBottomShadow = 2,
    AreaLogo = 3,
    AreaOutside = 4,
    AreaTearOffCaption = 5,
};

CPoint MessagePointOnScreen(const MSG* msg)
{
    // The casts keep the sign: a client coordinate of -10, possible while the mouse is captured,
    // would otherwise read as 65526.
    CPoint point((short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam));
    ::ClientToScreen(msg->hwnd, &point);
    return point;
}

} // namespace

CUIDialogMenuSupport::CUIDialogMenuSupport(CWnd* owner) : m_owner(owner) {}

CUIDialogMenuSupport::~CUIDialogMenuSupport()
{
    // The owner may go without its WM_DESTROY reaching us (an object deleted
    // before its window): nothing process-wide may keep pointing here.
    if (g_hookOwner == this)
        SetOpenPopup(nullptr);
}

CUIPopupMenu* CUIDialogMenuSupport::GetOpenPopup() { return g_openPopup; }
CUIDialogMenuSupport* CUIDialogMenuSupport::GetHookOwner() { return g_hookOwner; }
BOOL CUIDialogMenuSupport::IsMouseHookInstalled() { return g_mouseHook != nullptr; }

CUIPopupMenu* CUIDialogMenuSupport::GetOwnersPopup() const { return g_hookOwner == this ? g_openPopup : nullptr; }

// Null clears the registration whichever object makes the call. A second popup replaces the first
// and moves the ownership here, while the hook already installed is kept.
void CUIDialogMenuSupport::SetOpenPopup(CUIPopupMenu* popup)
{
    if (popup == nullptr) {
        g_openPopup = nullptr;
        if (g_mouseHook != nullptr)
            ::UnhookWindowsHookEx(g_mouseHook);
        g_mouseHook = nullptr;
        g_hookOwner = nullptr;
        return;
    }
    g_openPopup = popup;
    // The hook covers only the calling thread and its procedure lies in this process, so no module
    // handle is passed.
    if (g_mouseHook == nullptr)
        g_mouseHook = ::SetWindowsHookExA(WH_MOUSE, MouseHookProc, nullptr, ::GetCurrentThreadId());
    g_hookOwner = this;
}

LRESULT CALLBACK CUIDialogMenuSupport::MouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // HC_NOREMOVE is a peek at an event that will come again with
    // HC_ACTION: reacting to both would close two popups for one click.
    if (code == HC_ACTION && g_hookOwner != nullptr) {
        switch (wParam) {
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            CPoint point;
            ::GetCursorPos(&point);
            CRect window;
            CWnd* owner = g_hookOwner->m_owner;
            if (IsLiveWindow(owner)) {
                owner->GetWindowRect(&window);
                // A press inside the owner's window is left to PreTranslate; handling it here as
                // well would run OnHookedMouse twice for one click. The result is not used, so the
                // press still goes on to its window.
                if (!window.PtInRect(point))
                    g_hookOwner->OnHookedMouse(point.x, point.y);
            }
            break;
        }
        default:
            break;
        }
    }
    return ::CallNextHookEx(g_mouseHook, code, wParam, lParam);
}

BOOL CUIDialogMenuSupport::IsClickOutsideOpenPopup(int x, int y)
{
    // The popup registered here comes first; the toolkit's active popup serves callers such as
    // frames that register none.
    CUIPopupMenu* popup = LiveOpenPopup();
    if (popup == nullptr && IsLiveWindow(ActivePopupMenu))
        popup = ActivePopupMenu;
    if (CUIToolBar::IsCustomizeMode() || popup == nullptr)
        return FALSE;
    const CPoint point(x, y);
    CRect window;
    popup->GetWindowRect(&window);
    if (window.PtInRect(point))
        return FALSE;
    return popup->GetItemsBar()->FindBarAtPoint(point) == nullptr;
}

// Judges the point in order: the popup itself, the item that opened it, the parent popup, and last
// everything else, which closes the popup. TRUE stops the press, FALSE lets it reach the window
// under it.
BOOL CUIDialogMenuSupport::OnHookedMouse(int x, int y)
{
    if (CUIToolBar::IsCustomizeMode())
        return FALSE;
    CUIPopupMenu* popup = LiveOpenPopup();
    if (popup == nullptr)
        return FALSE;
    const CPoint point(x, y);
    CWnd* owner = m_owner;
    auto focusOwner = [owner]() {
        if (IsLiveWindow(owner))
            owner->SetFocus();
    };

    switch (popup->HitTestArea(point)) {
    case AreaRightShadow:
    case AreaBottomShadow:
        // A shadow looks like part of what lies beneath, yet a press on it only closes the popup
        // and is consumed.
        popup->SendMessage(WM_CLOSE);
        focusOwner();
        return TRUE;
    case AreaOutside:
        break;
    default:
        // Inside the menu, logo or tear-off caption the popup handles the press itself.
        return FALSE;
    }

    // The item that opened the popup toggles it itself.
    CUIToolbarMenuButton* opener = popup->GetParentButton();
    CWnd* openerBar = opener != nullptr ? opener->GetParentBar() : nullptr;
    if (opener != nullptr && IsLiveWindow(openerBar)) {
        // The item's rectangle is in its bar's client coordinates, so the screen point is
        // converted before the test.
        CPoint local = point;
        openerBar->ScreenToClient(&local);
        if (opener->m_rect.PtInRect(local)) {
            // An opener inside another popup menu still consumes the press, but the popup is not
            // told of it.
            if (!openerBar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar)))
                popup->OnOpenerPressed();
            return TRUE;
        }
    }

    if (CUIPopupMenu* parent = popup->GetParentPopupMenu()) {
        // The sub-menu closes first, then the same point is judged against the parent: a press on
        // the parent's menu goes through to it, while one outside falls through to the general
        // close.
        parent->GetItemsBar()->CloseSubmenuNow();
        switch (parent->HitTestArea(point)) {
        case AreaMenu:
        case AreaLogo:
        case AreaTearOffCaption:
            return FALSE;
        case AreaRightShadow:
        case AreaBottomShadow:
            parent->SendMessage(WM_CLOSE);
            focusOwner();
            return TRUE;
        default:
            break;
        }
        // The sub-menu may have gone with its parent's pending close.
        popup = LiveOpenPopup();
    }

    // A popup that is carrying out a command is left open; closing it here would pull it away in
    // the middle of that work.
    if (popup != nullptr && !popup->IsCommandInProgress())
        popup->SendMessage(WM_CLOSE);
    CWnd* focus = CWnd::GetFocus();
    if (focus != nullptr && focus->IsKindOf(RUNTIME_CLASS(CUIToolBar)))
        focusOwner();
    return FALSE;
}

BOOL CUIDialogMenuSupport::PreTranslate(MSG* msg)
{
    CUIPopupMenu* popup = LiveOpenPopup();
    switch (msg->message) {
    case WM_SYSKEYDOWN:
        if (msg->wParam != VK_MENU)
            return FALSE;
        // fall through: Alt closes the popup as a context-menu key does.
    case WM_CONTEXTMENU:
        if (popup == nullptr)
            return FALSE;
        popup->SendMessage(WM_CLOSE);
        return TRUE;

    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
        // Non-client mouse messages already carry screen coordinates, so they need no conversion,
        // unlike the client ones below.
        return OnHookedMouse((short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam));

    case WM_KEYDOWN:
        if (popup == nullptr)
            return FALSE;
        // While a popup is open every WM_KEYDOWN goes to it and the dialog sees none.
        popup->SendMessage(WM_KEYDOWN, msg->wParam, 0);
        return TRUE;

    case WM_SYSKEYUP:
        return popup != nullptr;

    case WM_MOUSEMOVE: {
        const CPoint point = MessagePointOnScreen(msg);
        return IsClickOutsideOpenPopup(point.x, point.y);
    }

    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
        const CPoint point = MessagePointOnScreen(msg);
        // Closing the popup may have destroyed the window the message was meant for; such a
        // message is consumed instead of dispatched.
        if (OnHookedMouse(point.x, point.y) || !::IsWindow(msg->hwnd))
            return TRUE;
        // A right-button release over a dock bar asks the owner for the toolbar menu, passing the
        // screen point. The release itself is not consumed.
        if (msg->message == WM_RBUTTONUP && !CUIToolBar::IsCustomizeMode()) {
            CWnd* target = CWnd::FromHandlePermanent(msg->hwnd);
            if (target != nullptr && target->IsKindOf(RUNTIME_CLASS(CDockBar)) && IsLiveWindow(m_owner))
                m_owner->SendMessage(GetToolbarMessage(UITBM_POPUPMENU), (WPARAM)m_owner->GetSafeHwnd(),
                                     MAKELPARAM(point.x, point.y));
        }
        return FALSE;
    }

    default:
        return FALSE;
    }
}

BOOL CUIDialogMenuSupport::OnOwnerCommand(WPARAM wParam, LPARAM lParam)
{
    // Accelerators arrive with code 1 and no control; a control's
    // notification may use code 1 too (a list box's selection change).
    if (HIWORD(wParam) != 1 || lParam != 0)
        return FALSE;
    const UINT id = LOWORD(wParam);
    CUIToolBar::RecordCommandUse(id);
    // With a popup open an accelerator acts as Escape on it and goes no further; the user tools
    // get the id only when no popup is open.
    if (CUIPopupMenu* popup = LiveOpenPopup()) {
        popup->SendMessage(WM_KEYDOWN, VK_ESCAPE);
        return TRUE;
    }
    return g_userToolsManager != nullptr && g_userToolsManager->InvokeTool(id);
}

void CUIDialogMenuSupport::OnOwnerNcActivate(BOOL& active)
{
    if (m_owner == nullptr)
        return;
    if (m_owner->m_nFlags & WF_STAYACTIVE)
        active = TRUE;
    // Tested last so that it wins: a disabled owner is drawn inactive even with WF_STAYACTIVE set.
    if (IsLiveWindow(m_owner) && !m_owner->IsWindowEnabled())
        active = FALSE;
}

void CUIDialogMenuSupport::OnOwnerActivate(UINT state, CWnd* other)
{
    if (!IsLiveWindow(m_owner))
        return;
    // The flag is cleared first and set again only if the owner stays active. Left set, it would
    // make OnOwnerNcActivate turn the WM_NCACTIVATE sent below back to active.
    m_owner->m_nFlags &= ~WF_STAYACTIVE;
    // On activation the owner stands in for the other window, so the test below succeeds without
    // asking anyone. On deactivation the window taking over is asked through WM_FLOATSTATUS.
    if (state != WA_INACTIVE)
        other = m_owner;
    const BOOL toOwner = other != nullptr && other->GetSafeHwnd() == m_owner->GetSafeHwnd();
    const BOOL stayActive =
        other != nullptr && (toOwner || other->SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE, 0) != 0);
    if (stayActive) {
        m_owner->m_nFlags |= WF_STAYACTIVE;
        return;
    }
    // The caption was kept drawn active when the deactivation began (the
    // flag was still set then): draw it as it now is.
    m_owner->SendMessage(WM_NCACTIVATE, FALSE);
    if (other == nullptr)
        m_owner->SendMessage(WM_NCPAINT, 1);
}

void CUIDialogMenuSupport::ForgetOwner()
{
    // Owners are compared by window handle, so a different support object for the same window also
    // ends the registration. A popup over another window is left alone.
    if (g_hookOwner == nullptr || m_owner == nullptr || g_hookOwner->m_owner == nullptr ||
        g_hookOwner->m_owner->GetSafeHwnd() != m_owner->GetSafeHwnd())
        return;
    // The popup's commands would go to a window that is going: it closes
    // with its owner, after the hook and the registration are gone.
    CUIPopupMenu* popup = LiveOpenPopup();
    SetOpenPopup(nullptr);
    if (popup != nullptr)
        popup->SendMessage(WM_CLOSE);
}
