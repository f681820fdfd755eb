// CUIPropertySheet: the navigation control of looks 1 to 3 as a whole: its
// creation, its entries, the sheet's layout around it and keeping it in
// step with the active page. The tree's own handling is in
// SheetNavigationTree.cpp, the pane's in SheetNavigationPane.cpp and the tab
// window's in SheetNavigationTabs.cpp.
#include "ui/looks/PropertySheet.h"

#include "ui/frame/BaseControlBar.h"
#include "ui/looks/PropertyPage.h"
#include "ui/looks/SheetNavigationLayout.h"

namespace {

// SetWindowPos's insert-after for the top of the z-order (HWND_TOP).
const CWnd* const kTopOfZOrder = nullptr;

} // namespace

CWnd* CUIPropertySheet::CreateNavigationControl()
{
    switch (m_look) {
    case SheetLookOutlookPane:
        return CreateOutlookNavigation();
    case SheetLookTree:
        return CreateTreeNavigation();
    case SheetLookTabWindow:
        return CreateTabWindowNavigation();
    default:
        return nullptr;
    }
}

// Gives one tab of the framework's row its entry in the controls that are live; an index outside
// the row is ignored. AddPaneButton and AddTabWindowTab test their own control, so only the tree
// is tested here. The tab window appends, so tabs must be passed in ascending order for its
// indexes to match the pages'.
void CUIPropertySheet::AddPageNavItem(int tabIndex)
{
    CTabCtrl* tabs = GetTabControl();
    if (tabs == nullptr || tabIndex < 0 || tabIndex >= tabs->GetItemCount())
        return;
    const CString text = tabs->GetItemText(tabIndex, 255);
    AddPaneButton(tabIndex, text);
    if (IsLiveWindow(&m_tree))
        AddPageTreeItem(GetPage(tabIndex), text);
    AddTabWindowTab(tabIndex, text);
}

void CUIPropertySheet::LayoutSideNavigation(CWnd* navigation)
{
    CTabCtrl* tabs = GetTabControl();
    if (tabs == nullptr)
        return;
    // The tab row is about to move out of view, so the Tab key must no longer stop on it.
    tabs->ModifyStyle(WS_TABSTOP, 0);
    CRect firstTab(0, 0, 0, 0);
    tabs->GetItemRect(0, &firstTab);
    tabs->MapWindowPoints(this, &firstTab);

    CRect window, client;
    GetWindowRect(&window);
    // A 400 by 300 window with a first tab 20 high and a navigation width of 100 becomes 500 by
    // 290. The client area is read only after the resize, as the rectangles below must fit the new
    // size.
    const CSize size = ComputeSideNavigationWindowSize(window.Size(), firstTab, m_navigationWidth);
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(&client);
    const SideNavigationRects rects = ComputeSideNavigationRects(client, firstTab, m_navigationWidth);
    tabs->MoveWindow(&rects.tabControl);
    navigation->SetWindowPos(kTopOfZOrder, rects.navigation.left, rects.navigation.top, rects.navigation.Width(),
                             rects.navigation.Height(), SWP_NOACTIVATE);

    // The page takes its place in the tab control's new page area.
    SetActivePage(GetActiveIndex());

    static const int kButtons[] = {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP};
    std::vector<CWnd*> present;
    std::vector<CRect> buttonRects;
    for (int id : kButtons) {
        // A Help or Apply button that the sheet's flags leave out is skipped, so that it cannot
        // count as the last one, by whose right edge PlaceSheetButtons aligns the row.
        if (id == IDHELP && !(m_psh.dwFlags & PSH_HASHELP))
            continue;
        if (id == ID_APPLY_NOW && (m_psh.dwFlags & PSH_NOAPPLYNOW))
            continue;
        CWnd* button = GetDlgItem(id);
        if (button == nullptr)
            continue;
        CRect rect;
        button->GetWindowRect(&rect);
        ScreenToClient(&rect);
        present.push_back(button);
        buttonRects.push_back(rect);
    }
    const std::vector<CRect> moved = PlaceSheetButtons(buttonRects, client.Size());
    for (size_t i = 0; i < present.size(); i++)
        present[i]->SetWindowPos(kTopOfZOrder, moved[i].left, moved[i].top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void CUIPropertySheet::SyncNavigationToPage(CPropertyPage* page)
{
    if (page == nullptr)
        return;
    // The former value is put back at the end, so that a sync nested in another leaves the outer
    // one its page. While the page is set here, OnTreeSelChanged accepts it without calling
    // SetActivePage again.
    CPropertyPage* outer = m_pageBeingSynced;
    m_pageBeingSynced = page;
    const int index = GetPageIndex(page);
    SyncPaneToPage(index);
    if (IsLiveWindow(&m_tree) && page->IsKindOf(RUNTIME_CLASS(CUIPropertyPage))) {
        const HTREEITEM item = static_cast<CUIPropertyPage*>(page)->GetTreeItem();
        if (item != nullptr) {
            // While OnTreeSelChanged runs, the tree's selection stands. It may be a category whose
            // page is being shown, and selecting the page's item here would move the selection off
            // it.
            if (!m_inTreeSelection)
                m_tree.SelectItem(item);
            m_tree.EnsureVisible(item);
        }
    }
    SyncTabWindowToPage(index);
    m_pageBeingSynced = outer;
}
