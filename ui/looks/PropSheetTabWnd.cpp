#include "ui/looks/PropSheetTabWnd.h"

#include "framework/App.h"
#include "ui/frame/BaseControlBar.h"
#include "ui/looks/PropertySheet.h"

CUIPropSheetTabWnd::CUIPropSheetTabWnd()
{
    SetDialogTabs(TRUE);
}

CUIPropSheetTabWnd::~CUIPropSheetTabWnd() = default;

BOOL CUIPropSheetTabWnd::ActivateTab(int index)
{
    if (m_sheet == nullptr || !IsLiveWindow(m_sheet))
        return CUITabWnd::ActivateTab(index);
    if (index < 0 || index >= TabCount())
        return FALSE;
    CWaitCursor wait;
    // A sync comes from the page change itself: the sheet is turning to
    // this page already.
    CPropertyPage* syncing = m_sheet->GetPageBeingSynced();
    const BOOL turning = syncing != nullptr && m_sheet->GetPageIndex(syncing) == index;
    if (!turning && index != m_sheet->GetActiveIndex() && !m_sheet->SetActivePage(index))
        return FALSE;
    CUITabWnd::ActivateTab(index);
    // The pages are the sheet's children, not ours: the page goes where our
    // page area lies in the sheet.
    CWnd* page = m_sheet->GetPage(index);
    if (IsLiveWindow(page)) {
        CRect area = GetWindowArea();
        MapWindowPoints(m_sheet, &area);
        page->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}
