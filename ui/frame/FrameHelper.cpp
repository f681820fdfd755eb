#include "ui/frame/FrameHelper.h"

#include "framework/Frame.h"
#include "res/frame_ids.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/FrameKind.h"
#include "ui/customize/CustomizeMenuButton.h"
#include "ui/customize/ToolbarCustomize.h"
#include "ui/customize/KeyboardServices.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/extras/DropDownToolBar.h"
#include "ui/extras/ExtraRecords.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

#include <algorithm>

namespace {

CUIPopupMenu* LivePopup()
{
    CUIPopupMenu* popup = ActivePopupMenu;
    return IsLiveWindow(popup) ? popup : nullptr;
}

BOOL AnyToolbarButtonHasFocus()
{
    for (CUIToolBar* bar : CUIToolBar::GetAllToolbars()) {
        if (!IsLiveWindow(bar))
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
        if (IsLiveWindow(bar))
            bar->DestroyWindow();
        delete bar;
    }
    bars.clear();
}

BOOL IsPress(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        return TRUE;
    default:
        return FALSE;
    }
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
      fullScreen(new CUIFullScreenMode(this)), userToolbarClass(RUNTIME_CLASS(CUIToolBar)),
      addRemoveBar(nullptr)
{
}

CFrameHelper::~CFrameHelper()
{
    DeleteBars(userToolbars);
    DeleteBars(tearOffBars);
    delete fullScreen;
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

BOOL CFrameHelper::ProcessKeyDown(UINT virtualKey, BOOL* translate)
{
    return ProcessKeyDownWithAlt(virtualKey, translate, (::GetKeyState(VK_MENU) & 0x8000) != 0);
}

BOOL CFrameHelper::ProcessKeyDown(const MSG* msg, BOOL* translate)
{
    // A system key's press says itself whether Alt was held with it. The
    // thread's key state, read later, need not: Wine brings it in line with
    // the display server's word on the modifiers whenever it handles a
    // pointer event, and so lets go an Alt that came past the display server
    // (typed by a tool for the user) before the frame takes the key pressed
    // with it. (Ctrl+Alt with a key comes as WM_KEYDOWN, which carries no
    // word on Alt.)
    const BOOL altHeld = msg->message == WM_SYSKEYDOWN ? (HIWORD(msg->lParam) & KF_ALTDOWN) != 0
                                                       : (::GetKeyState(VK_MENU) & 0x8000) != 0;
    return ProcessKeyDownWithAlt((UINT)msg->wParam, translate, altHeld);
}

BOOL CFrameHelper::ProcessKeyDownWithAlt(UINT virtualKey, BOOL* translate, BOOL altHeld)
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
    if (altHeld)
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
    if (!preview && IsLiveWindow(menuBar) && menuBar->IsWindowVisible() && menuBar->ProcessMnemonic(character))
        return TRUE;
    for (CUIToolBar* bar : CUIToolBar::GetAllToolbars()) {
        if (bar == menuBar || !IsLiveWindow(bar) || !bar->IsWindowVisible())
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
            if (!IsLiveWindow(bar))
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
    if (popup == nullptr) {
        // A press anywhere but on the menu bar ends the bar's keyboard mode,
        // as on the platform's menu bar, and then does what it does.
        if (IsPress(message) && MenuBarHoldsKeyboard() && !IsOnMenuBar(window))
            menuBar->LeaveKeyboardMode();
        return FALSE;
    }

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
    if (opener && IsLiveWindow(openerBar) && ItemScreenRect(opener, openerBar).PtInRect(point)) {
        if (!openerBar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar))) {
            const HWND popupWindow = popup->GetSafeHwnd();
            popup->OnOpenerPressed();
            // The press on its title closed the menu: the bar is done with
            // the keyboard too.
            if (!::IsWindow(popupWindow) && openerBar == menuBar)
                menuBar->LeaveKeyboardMode();
        }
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

BOOL CFrameHelper::MenuBarHoldsKeyboard() const
{
    return IsLiveWindow(menuBar) && ::GetFocus() == menuBar->GetSafeHwnd();
}

BOOL CFrameHelper::IsOnMenuBar(CWnd* window) const
{
    const HWND hWnd = window != nullptr ? window->GetSafeHwnd() : nullptr;
    return hWnd != nullptr && IsLiveWindow(menuBar) &&
           (hWnd == menuBar->GetSafeHwnd() || ::IsChild(menuBar->GetSafeHwnd(), hWnd));
}

BOOL CFrameHelper::SetActivePopupMenu(CUIPopupMenu* popup)
{
    if (dockManager != nullptr && dockManager->GetSmartDockingController()->IsActive())
        return FALSE;
    ActivePopupMenu = popup;
    if (popup == nullptr)
        return TRUE;
    if (IsAddRemoveSubmenu(popup))
        FillAddRemoveSubmenu(popup);
    if (!CUIToolBar::IsCustomizeMode()) {
        CUIPopupMenu* outermost = popup;
        while (CUIPopupMenu* parent = outermost->GetParentPopupMenu())
            outermost = parent;
        CUIToolBar* bar = outermost->GetOpeningToolBar();
        // Escape closing a menu of the menu bar leaves the bar holding the
        // keyboard. A menu the bar did not open (a context menu) ends that
        // before it shows: the bar would take the menu's keys, and under
        // Wine the focus the bar gives back later raises the frame over the
        // menu, which then stays open unseen.
        if (bar != menuBar && MenuBarHoldsKeyboard())
            menuBar->LeaveKeyboardMode();
        if (IsLiveWindow(bar) && !bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar)) && !bar->IsFloating() &&
            ::GetFocus() != bar->GetSafeHwnd() && CUIPopupMenu::s_focusOption) {
            const HWND before = ::GetFocus();
            bar->SetFocus();
            bar->SaveFocusForMenu(before);
        }
    }
    return TRUE;
}

void CFrameHelper::HandleDeactivate()
{
    if (!CUIToolBar::IsCustomizeMode() && ActivePopupMenu != nullptr && IsLiveWindow(menuBar))
        menuBar->LeaveKeyboardMode();
}

BOOL CFrameHelper::IsPlainHelpKey(const MSG* message)
{
    return message != nullptr && message->message == WM_KEYDOWN && message->wParam == VK_F1 &&
           (message->lParam & 0x40000000) == 0 && (::GetKeyState(VK_SHIFT) & 0x8000) == 0 &&
           (::GetKeyState(VK_CONTROL) & 0x8000) == 0 && (::GetKeyState(VK_MENU) & 0x8000) == 0;
}

// ---- "&Add or Remove Buttons" ----

namespace {

CString LoadResourceText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The options button that opened this popup, or null.
CCustomizeButton* OptionsButtonOf(CUIPopupMenu* popup)
{
    return popup != nullptr ? dynamic_cast<CCustomizeButton*>(popup->GetParentButton()) : nullptr;
}

// The toolbar of a floating toolbar's options menu, opened by the options
// button in its floating frame's caption, or null.
CUIToolBar* FloatingOptionsToolbarOf(CUIPopupMenu* popup)
{
    CUIToolBar* toolbar = CUIMiniFrameWnd::GetOptionsMenuToolbar(popup);
    return IsLiveWindow(toolbar) && toolbar->GetOptionsButton() != nullptr ? toolbar : nullptr;
}

// The toolbar a bar's sub-menu of the list stands for: the one named by its
// first item (its text holds the bar's control id) when that bar shows an
// options button, else the options button's own toolbar.
CUIToolBar* FindAddRemoveToolbar(CUIPopupMenu* popup)
{
    if (CUIToolbarButton* first = popup->GetItem(0)) {
        const int id = atoi(first->m_strText);
        for (CUIToolBar* bar : CUIToolBar::GetAllToolbars()) {
            if (IsLiveWindow(bar) && id != 0 && bar->GetDlgCtrlID() == id && bar->GetOptionsButton() != nullptr)
                return bar;
        }
    }
    CUIPopupMenu* list = popup->GetParentPopupMenu();
    CUIPopupMenu* outer = list != nullptr ? list->GetParentPopupMenu() : nullptr;
    CCustomizeButton* options = OptionsButtonOf(outer);
    CUIToolBar* bar = options != nullptr ? options->GetOwnerToolbar() : FloatingOptionsToolbarOf(outer);
    return IsLiveWindow(bar) ? bar : nullptr;
}

// Whether a menu item of the bar already lists the command among its
// sub-items.
BOOL IsInBarSubItems(CUIToolBar* bar, UINT command)
{
    for (int i = 0; i < bar->GetButtonCount(); i++) {
        CUIToolbarMenuButton* menu = dynamic_cast<CUIToolbarMenuButton*>(bar->GetButton(i));
        if (menu == nullptr)
            continue;
        for (POSITION pos = menu->GetSubItems().GetHeadPosition(); pos != nullptr;) {
            CUIToolbarButton* sub = dynamic_cast<CUIToolbarButton*>(menu->GetSubItems().GetNext(pos));
            if (sub != nullptr && !sub->IsSeparator() && sub->m_nID == command)
                return TRUE;
        }
    }
    return FALSE;
}

} // namespace

BOOL CFrameHelper::IsAddRemoveSubmenu(CUIPopupMenu* popup)
{
    CUIPopupMenu* list = popup != nullptr ? popup->GetParentPopupMenu() : nullptr;
    if (list == nullptr || list->GetParentButton() == nullptr)
        return FALSE;
    const CString addRemove = LoadResourceText(IDS_UI_ADD_REMOVE_BUTTONS);
    if (addRemove.IsEmpty() || list->GetParentButton()->m_strText.Find(addRemove) < 0)
        return FALSE;
    return OptionsButtonOf(list->GetParentPopupMenu()) != nullptr ||
           FloatingOptionsToolbarOf(list->GetParentPopupMenu()) != nullptr;
}

void CFrameHelper::FillAddRemoveSubmenu(CUIPopupMenu* popup)
{
    if (popup == nullptr)
        return;
    CUIToolBar* bar = FindAddRemoveToolbar(popup);
    if (bar == nullptr)
        return;
    addRemoveBar = bar;
    addRemoveIds.clear();
    CUICustomizeMenuButton::SetTargetToolbar(bar);
    popup->RemoveAllItems();

    // Command names for items without a text.
    CUIToolbarCustomize names(frame, TRUE, 0x100);
    for (int i = 0; i < bar->GetButtonCount(); i++) {
        CUIToolbarButton* item = bar->GetButton(i);
        if (item == nullptr || item->IsSeparator() || dynamic_cast<CCustomizeButton*>(item) != nullptr)
            continue;
        const UINT command = item->m_nID == 0 || item->m_nID == (UINT)-1 ? 0xFFFFFFEC : item->m_nID;
        CString text = item->m_strText;
        if (text.IsEmpty()) {
            LPCSTR name = names.GetCommandName(item->m_nID);
            text = name != nullptr ? name : "";
        }
        CUICustomizeMenuButton entry(command, nullptr, item->GetImage(), text, item->IsUserImage());
        entry.BindToToolbarButton(i, TRUE, FALSE);
        popup->InsertItem(entry);
        addRemoveIds.push_back(item->m_nID);
    }

    if (CUIFrameKind* kind = FindFrameKind(frame))
        kind->FillAddRemoveButtonsMenu(popup, (UINT)bar->GetResourceId());
    else
        FillAddRemoveButtonsMenu(popup);
    if (popup->GetItemCount() > 0)
        popup->InsertSeparator();

    CUICustomizeMenuButton reset(0, nullptr, -1, LoadResourceText(IDS_UI_RESET_TOOLBAR));
    reset.BindToToolbarButton(CUICustomizeMenuButton::kResetToolbarIndex, FALSE, FALSE);
    popup->InsertItem(reset);
}

void CFrameHelper::FillAddRemoveButtonsMenu(CUIPopupMenu* popup, UINT)
{
    CUIToolBar* bar = addRemoveBar;
    if (popup == nullptr || !IsLiveWindow(bar))
        return;
    CUICustomizeMenuButton::SetTargetToolbar(bar);
    CUIToolbarCustomize names(frame, TRUE, 0x100);
    int index = 0;
    for (POSITION pos = bar->GetResetItems().GetHeadPosition(); pos != nullptr; index++) {
        CUIToolbarButton* item = dynamic_cast<CUIToolbarButton*>(bar->GetResetItems().GetNext(pos));
        if (item == nullptr || item->IsSeparator() || dynamic_cast<CCustomizeButton*>(item) != nullptr)
            continue;
        if (std::find(addRemoveIds.begin(), addRemoveIds.end(), item->m_nID) != addRemoveIds.end())
            continue;
        if (IsInBarSubItems(bar, item->m_nID))
            continue;
        // A drop-down button stands for its drop-down bar, whose command it
        // sends: it is not one of this bar's own buttons to put back.
        const CUIDropDownToolbarButton* dropDown = dynamic_cast<const CUIDropDownToolbarButton*>(item);
        const CUIDropDownToolBar* dropDownBar = dropDown != nullptr ? dropDown->GetDropDownToolBar() : nullptr;
        if (dropDownBar != nullptr && dropDownBar->FindCommandIndex(item->m_nID) >= 0)
            continue;
        CString text = item->m_strText;
        if (text.IsEmpty()) {
            LPCSTR name = names.GetCommandName(item->m_nID);
            text = name != nullptr ? name : "";
        }
        CUICustomizeMenuButton entry(item->m_nID, nullptr, item->GetImage(), text, item->IsUserImage());
        entry.BindToToolbarButton(index, FALSE, FALSE);
        if (popup->InsertItem(entry, index) < 0)
            popup->InsertItem(entry);
        addRemoveIds.push_back(item->m_nID);
    }
}
