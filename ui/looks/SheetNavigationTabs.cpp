// CUIPropertySheet, tab-window look: a toolkit tab window in place of the
// framework's tab row, one tab per page; the sheet's pages are moved into
// its page area.
#include "ui/looks/PropertySheet.h"

#include "ui/frame/BaseControlBar.h"
#include "ui/looks/PropSheetTabWnd.h"
#include "ui/looks/SheetNavigationLayout.h"

CWnd* CUIPropertySheet::CreateTabWindowNavigation()
{
    const int active = GetActiveIndex();
    m_tabWnd.reset(new CUIPropSheetTabWnd);
    if (!m_tabWnd->CreateTabWindow(UITAB_STYLE_FLAT_HOT, CRect(0, 0, 0, 0), this, SHEET_NAV_TABWND_ID, 1, FALSE))
        return nullptr;
    m_tabWnd->SetSheet(this);
    m_tabWnd->EnableTabMoving(FALSE);
    // The pages are the sheet's children: the sheet places them itself and
    // destroys them with itself.
    m_tabWnd->SetAutoSizeWindows(FALSE);
    m_tabWnd->SetAutoDestroy(FALSE);
    if (m_pageIcons.GetSafeHandle() != nullptr)
        m_tabWnd->AttachImageList(m_pageIcons.GetSafeHandle());
    CTabCtrl* tabs = GetTabControl();
    const int count = tabs != nullptr ? tabs->GetItemCount() : 0;
    for (int i = 0; i < count; i++)
        AddPageNavItem(i);
    if (active >= 0)
        m_tabWnd->ActivateTab(active);
    return m_tabWnd.get();
}

void CUIPropertySheet::AddTabWindowTab(int tabIndex, const CString& text)
{
    if (!IsLiveWindow(m_tabWnd.get()))
        return;
    const int image = m_pageIcons.GetSafeHandle() != nullptr && m_pageIcons.GetImageCount() > 0 ? tabIndex : -1;
    // Every page has its tab, so that tab index and page index agree; a page
    // the sheet has not made yet has no window until it is first shown.
    m_tabWnd->InsertTabEntry(GetPage(tabIndex), text, m_tabWnd->TabCount(), image, FALSE);
}

void CUIPropertySheet::SyncTabWindowToPage(int index)
{
    if (!IsLiveWindow(m_tabWnd.get()))
        return;
    m_tabWnd->ActivateTab(index);
    m_tabWnd->EnsureTabVisible(index);
}

void CUIPropertySheet::LayoutTabWindowNavigation()
{
    CTabCtrl* tabs = GetTabControl();
    if (tabs == nullptr)
        return;
    CRect rect;
    tabs->GetWindowRect(&rect);
    ScreenToClient(&rect);
    const CRect placed = ComputeTabWindowRect(rect);
    m_tabWnd->MoveWindow(&placed);
    tabs->ModifyStyle(WS_TABSTOP, 0);
    tabs->ShowWindow(SW_HIDE);
    if (tabs->GetItemCount() > 0)
        m_tabWnd->ActivateTab(GetActiveIndex());
}
