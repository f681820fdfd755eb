/*
 * Draws and drives the menu bar items that act on a child window: an icon that drops a copy of
 * that window's system menu, and buttons that each carry one system command. The icon's items are
 * built once, at construction; each BuildMenuHandle call makes a new menu from them and lays the
 * live menu's states over it. A double click first drops the open popup, then sends SC_CLOSE to
 * the active child if IsSystemCloseDisabled allows it. The system menu is a borrowed handle that
 * nothing here destroys.
 */
#include "ui/frame/MenuBarButtons.h"

#include "framework/Gdi.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_SERIAL(CUIToolbarSystemMenuButton, CUIToolbarMenuButton, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CUIToolbarMenuButtonsButton, CUIToolbarButton, VERSIONABLE_SCHEMA | 1)

// ---- System-menu icon ----

CUIToolbarSystemMenuButton::CUIToolbarSystemMenuButton() : m_icon(nullptr), m_systemMenu(nullptr) {}

// The base constructor builds the items from the system menu (in a
// constructor its own CreateFromMenu runs, not the override).
CUIToolbarSystemMenuButton::CUIToolbarSystemMenuButton(HMENU systemMenu, HICON icon)
    : CUIToolbarMenuButton(0, systemMenu, -1, nullptr), m_icon(icon), m_systemMenu(systemMenu)
{
}

void CUIToolbarSystemMenuButton::AssignFrom(const CUIToolbarButton& source)
{
    CUIToolbarMenuButton::AssignFrom(source);
    // A source of another class leaves the icon and menu as they were. Only the handles are
    // copied, so both items then refer to the same icon and menu.
    if (const CUIToolbarSystemMenuButton* other = dynamic_cast<const CUIToolbarSystemMenuButton*>(&source)) {
        m_icon = other->m_icon;
        m_systemMenu = other->m_systemMenu;
    }
}

CSize CUIToolbarSystemMenuButton::MeasureSize(CDC*, const CSize& defaultSize, BOOL)
{
    return CSize(::GetSystemMetrics(SM_CXMENUSIZE), defaultSize.cy);
}

void CUIToolbarSystemMenuButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip*, BOOL, BOOL, BOOL, BOOL, BOOL)
{
    if (m_icon == nullptr)
        return;
    const int cx = ::GetSystemMetrics(SM_CXMENUSIZE);
    // Only the height is centred: in a 22 pixel high rect an 18 pixel icon starts (22 - 18) / 2 =
    // 2 pixels down.
    const int cy = ::GetSystemMetrics(SM_CYMENUSIZE);
    ::DrawIconEx(dc->GetSafeHdc(), rect.left, rect.top + (rect.Height() - cy) / 2, m_icon, cx, cy, 0, nullptr,
                 DI_NORMAL);
}

void CUIToolbarSystemMenuButton::HandleDoubleClick(CWnd* bar)
{
    if (CUIToolBar::IsCustomizeMode())
        return;
    OnPopupDestroyed();
    CUIMenuBar* menuBar = dynamic_cast<CUIMenuBar*>(bar != nullptr ? bar : m_parentBar);
    HWND child = menuBar != nullptr ? menuBar->GetActiveChildWindow() : nullptr;
    // SendMessage returns only once the child has handled SC_CLOSE, so no member is used after it.
    if (child == nullptr || IsSystemCloseDisabled(::GetSystemMenu(child, FALSE)))
        return;
    ::SendMessageA(child, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CUIToolbarSystemMenuButton::OnPopupDestroyed()
{
    CUIPopupMenu* popup = m_popup;
    if (popup != nullptr && ::IsWindow(popup->GetSafeHwnd())) {
        // With a command in progress m_popup is kept as well, so a later call can still close the
        // popup.
        if (popup->IsCommandInProgress())
            return;
        popup->WriteBackEditedItems();
        // The popup loses its link to this item before it closes, so it cannot refer back here on
        // the way out.
        popup->SetParentButton(nullptr);
        popup->CloseMenu(FALSE);
    }
    m_popup = nullptr;
    if (m_parentBar != nullptr && ::IsWindow(m_parentBar->GetSafeHwnd()))
        m_parentBar->InvalidateRect(&m_rect, TRUE);
}

void CUIToolbarSystemMenuButton::CreateFromMenu(HMENU menu) { m_systemMenu = menu; }

HMENU CUIToolbarSystemMenuButton::BuildMenuHandle() const
{
    HMENU menu = CUIToolbarMenuButton::BuildMenuHandle();
    if (menu == nullptr || m_systemMenu == nullptr || !::IsMenu(m_systemMenu))
        return menu;
    // The window changes its system menu's states as it is sized and moved:
    // they are taken now, by id, from the live menu.
    const int count = ::GetMenuItemCount(m_systemMenu);
    for (int i = 0; i < count; i++) {
        const UINT id = ::GetMenuItemID(m_systemMenu, i);
        // Separators report 0 and sub-menus -1, so neither can be addressed by command id.
        if (id == 0 || id == (UINT)-1)
            continue;
        // MF_ENABLED and MF_UNCHECKED are zero, so a bit that is clear in the live state is
        // cleared in the copy too: an item no longer grey there becomes enabled here.
        const UINT state = ::GetMenuState(m_systemMenu, (UINT)i, MF_BYPOSITION);
        ::EnableMenuItem(menu, id, MF_BYCOMMAND | (state & (MF_GRAYED | MF_DISABLED)));
        ::CheckMenuItem(menu, id, MF_BYCOMMAND | (state & MF_CHECKED));
    }
    return menu;
}

// ---- Window buttons ----

CUIToolbarMenuButtonsButton::CUIToolbarMenuButtonsButton() : m_systemCommand(0) {}

CUIToolbarMenuButtonsButton::CUIToolbarMenuButtonsButton(UINT systemCommand) : m_systemCommand(systemCommand) {}

void CUIToolbarMenuButtonsButton::AssignFrom(const CUIToolbarButton& source)
{
    CUIToolbarButton::AssignFrom(source);
    if (const CUIToolbarMenuButtonsButton* other = dynamic_cast<const CUIToolbarMenuButtonsButton*>(&source))
        m_systemCommand = other->m_systemCommand;
}

CSize CUIToolbarMenuButtonsButton::MeasureSize(CDC*, const CSize&, BOOL)
{
    return CSize(::GetSystemMetrics(SM_CXMENUSIZE), ::GetSystemMetrics(SM_CYMENUSIZE));
}

void CUIToolbarMenuButtonsButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip*, BOOL, BOOL, BOOL highlighted,
                                        BOOL, BOOL)
{
    GetVisualManager()->PaintMdiChildButton(dc, rect, m_systemCommand, m_nStyle, highlighted);
}

BOOL IsSystemCloseDisabled(HMENU systemMenu)
{
    if (systemMenu == nullptr)
        return TRUE;
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    // FALSE looks SC_CLOSE up as a command id, not as a position. A menu without that item counts
    // as disabled.
    if (!::GetMenuItemInfoA(systemMenu, SC_CLOSE, FALSE, &info))
        return TRUE;
    return (info.fState & (MFS_GRAYED | MFS_DISABLED)) != 0;
}
