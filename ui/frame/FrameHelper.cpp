#include "ui/frame/FrameHelper.h"

#include "framework/Frame.h"
#include "ui/customize/KeyboardServices.h"
#include "ui/docking/DockManager.h"
#include "ui/extras/ExtraRecords.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

namespace {

BOOL IsLive(const CWnd* wnd) { return wnd != nullptr && ::IsWindow(wnd->GetSafeHwnd()); }

CUIPopupMenu* LivePopup()
{
    CUIPopupMenu* popup = ActivePopupMenu;
    return IsLive(popup) ? popup : nullptr;
}

BOOL AnyToolbarButtonHasFocus()
{
    for (CUIToolBar* bar : CUIToolBar::GetAllToolbars()) {
        if (!IsLive(bar))
            continue;
        for (int i = 0; i < bar->GetButtonCount(); i++)
            if (bar->GetButton(i)->HasFocus())
                return TRUE;
    }
    return FALSE;
}

// The item's rectangle on the screen.
CRect ItemScreenRect(CUIToolbarButton* item, CWnd* bar)
{
    CRect rect = item->m_rect;
    bar->ClientToScreen(&rect);
    return rect;
}

void DeleteBars(std::vector<CUIToolBar*>& bars)
{
    for (CUIToolBar* bar : bars) {
        if (IsLive(bar))
            bar->DestroyWindow();
        delete bar;
    }
    bars.clear();
}

} // namespace

CFrameHelper* FindFrameHelper(CWnd* frame)
{
    CUIFrameHelperOwner* owner = dynamic_cast<CUIFrameHelperOwner*>(frame);
    return owner ? owner->GetFrameHelper() : nullptr;
}

CFrameHelper::CFrameHelper(CFrameWnd* frameWnd)
    : firstUserToolbarId(-1), lastUserToolbarId(-1), menuBar(nullptr), defaultMenu(nullptr), frame(frameWnd),
      dockManager(nullptr), frameResourceId(0), loadDockingLayout(TRUE),
      userToolbarClass(RUNTIME_CLASS(CUIToolBar))
{
}

CFrameHelper::~CFrameHelper()
{
    DeleteBars(userToolbars);
    DeleteBars(tearOffBars);
}

void CFrameHelper::AttachMenuBar(CUIMenuBar* bar)
{
    menuBar = bar;
    if (bar == nullptr || frame == nullptr || frame->GetSafeHwnd() == nullptr)
        return;
    defaultMenu = ::GetMenu(frame->GetSafeHwnd());
    bar->OnNewDefaultMenu(defaultMenu);
    bar->CreateFromMenu(defaultMenu, TRUE, FALSE);
    ::SetMenu(frame->GetSafeHwnd(), nullptr);
    bar->SetDefaultMenuResourceId(frameResourceId);
}

void CFrameHelper::AddTearOffBar(CUIToolBar* bar)
{
    if (bar != nullptr)
        tearOffBars.push_back(bar);
}

void CFrameHelper::RemoveTearOffBar(CUIToolBar* bar)
{
    for (auto it = tearOffBars.begin(); it != tearOffBars.end(); ++it) {
        if (*it == bar) {
            tearOffBars.erase(it);
            return;
        }
    }
}

BOOL CFrameHelper::ProcessKeyDown(UINT virtualKey, BOOL* translate)
{
    if (translate)
        *translate = TRUE;
    if (CUIPopupMenu* popup = LivePopup()) {
        popup->SendMessage(WM_KEYDOWN, virtualKey);
        return TRUE;
    }
    if (frame && frame->GetSafeHwnd() && frame->IsIconic())
        return TRUE;
    if (CUIToolBar::IsCustomizeMode())
        return FALSE;

    const BOOL buttonHasFocus = AnyToolbarButtonHasFocus();
    BYTE flags = FVIRTKEY;
    if (::GetKeyState(VK_CONTROL) & 0x8000)
        flags |= FCONTROL;
    if (::GetKeyState(VK_MENU) & 0x8000)
        flags |= FALT;
    if (::GetKeyState(VK_SHIFT) & 0x8000)
        flags |= FSHIFT;

    if (!buttonHasFocus && frame) {
        CFrameWnd* active = frame->GetSafeHwnd() ? frame->GetActiveFrame() : nullptr;
        if (IsKeyInFrameTable(virtualKey, flags, frame, TRUE) ||
            (active && active != frame && IsKeyInFrameTable(virtualKey, flags, active, FALSE)))
            return FALSE;
    }
    if (flags == (FVIRTKEY | FALT) && ProcessMnemonicKey(virtualKey))
        return TRUE;
    if (buttonHasFocus && translate)
        *translate = FALSE;
    return FALSE;
}

BOOL CFrameHelper::ProcessMnemonicKey(UINT character)
{
    const BOOL preview = dockManager != nullptr && dockManager->printPreview;
    if (!preview && IsLive(menuBar) && menuBar->IsWindowVisible() && menuBar->ProcessMnemonic(character))
        return TRUE;
    for (CUIToolBar* bar : CUIToolBar::GetAllToolbars()) {
        if (bar == menuBar || !IsLive(bar) || !bar->IsWindowVisible())
            continue;
        if (bar->GetTopLevelFrame() != frame)
            continue;
        if (preview && !bar->IsKindOf(RUNTIME_CLASS(CUIPrintPreviewToolBar)))
            continue;
        if (bar->ProcessMnemonic(character))
            return TRUE;
    }
    return FALSE;
}

BOOL CFrameHelper::ProcessMouseClick(UINT message, int x, int y, CWnd* window)
{
    const CPoint point(x, y);
    const BOOL customizing = CUIToolBar::IsCustomizeMode();

    // A press on an item's own control while customising (or with Alt) goes
    // to the bar, so that the item can be dragged although its control
    // took the click.
    if (message == WM_LBUTTONDOWN && (customizing || (::GetKeyState(VK_MENU) & 0x8000))) {
        for (CUIToolBar* bar : CUIToolBar::GetAllToolbars()) {
            if (!IsLive(bar))
                continue;
            CPoint local = point;
            bar->ScreenToClient(&local);
            CUIToolbarButton* item = bar->GetButton(bar->HitTestButton(local));
            if (item == nullptr)
                continue;
            HWND control = item->GetControlWindow();
            if (control != nullptr && window != nullptr && control == window->GetSafeHwnd() &&
                item->m_rect.PtInRect(local)) {
                bar->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(local.x, local.y));
                return TRUE;
            }
            break;
        }
    }

    if (customizing)
        return FALSE;
    CUIPopupMenu* popup = LivePopup();
    if (popup == nullptr)
        return FALSE;

    switch (popup->HitTestArea(point)) {
    case 1:
    case 2:
        popup->SendMessage(WM_CLOSE);
        if (frame && frame->GetSafeHwnd())
            frame->SetFocus();
        return TRUE;
    case 4:
        break;
    default:
        return FALSE;
    }

    CUIToolbarMenuButton* opener = popup->GetParentButton();
    CWnd* openerBar = opener ? opener->GetParentBar() : nullptr;
    if (opener && IsLive(openerBar) && ItemScreenRect(opener, openerBar).PtInRect(point)) {
        if (openerBar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar)))
            return TRUE;
        if (!popup->IsCommandInProgress())
            popup->SendMessage(WM_CLOSE);
        return TRUE;
    }

    if (CUIPopupMenu* parent = popup->GetParentPopupMenu()) {
        parent->GetItemsBar()->CloseSubmenuNow();
        switch (parent->HitTestArea(point)) {
        case 0:
        case 3:
        case 5:
            return FALSE;
        case 1:
        case 2:
            parent->SendMessage(WM_CLOSE);
            if (frame && frame->GetSafeHwnd())
                frame->SetFocus();
            return TRUE;
        default:
            break;
        }
        // The sub-menu may have gone with its parent's pending close.
        popup = LivePopup();
    }

    if (popup && !popup->IsCommandInProgress())
        popup->SendMessage(WM_CLOSE);
    CWnd* focus = CWnd::GetFocus();
    if (focus && focus->IsKindOf(RUNTIME_CLASS(CUIToolBar)) && frame && frame->GetSafeHwnd())
        frame->SetFocus();
    return FALSE;
}

BOOL CFrameHelper::SetActivePopupMenu(CUIPopupMenu* popup)
{
    if (dockManager != nullptr && dockManager->GetSmartDockingController()->IsActive())
        return FALSE;
    ActivePopupMenu = popup;
    if (popup == nullptr)
        return TRUE;
    if (!CUIToolBar::IsCustomizeMode()) {
        CUIPopupMenu* outermost = popup;
        while (CUIPopupMenu* parent = outermost->GetParentPopupMenu())
            outermost = parent;
        CUIToolBar* bar = outermost->GetOpeningToolBar();
        if (IsLive(bar) && !bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar)) && !bar->IsFloating() &&
            ::GetFocus() != bar->GetSafeHwnd() && CUIPopupMenu::s_focusOption)
            bar->SetFocus();
    }
    return TRUE;
}

void CFrameHelper::HandleDeactivate()
{
    if (!CUIToolBar::IsCustomizeMode() && ActivePopupMenu != nullptr && IsLive(menuBar))
        menuBar->LeaveKeyboardMode();
}

BOOL CFrameHelper::IsPlainHelpKey(const MSG* message)
{
    return message != nullptr && message->message == WM_KEYDOWN && message->wParam == VK_F1 &&
           (message->lParam & 0x40000000) == 0 && (::GetKeyState(VK_SHIFT) & 0x8000) == 0 &&
           (::GetKeyState(VK_CONTROL) & 0x8000) == 0 && (::GetKeyState(VK_MENU) & 0x8000) == 0;
}
