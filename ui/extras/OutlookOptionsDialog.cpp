/*
 * Lets the user choose which pages of an outlook window are shown and in what order. A list row
 * carries its page index as item data, so rows can move while the window's own tabs stay
 * untouched. OnInitDialog fills the list from the window, the move and reset handlers rearrange
 * rows, and OnOK reads the rows back into the window. UpdateButtons has to follow a change of
 * selection or row order, or the move buttons show the wrong state.
 */
#include "ui/extras/OutlookOptionsDialog.h"

#include <algorithm>
#include "framework/App.h"
#include "res/extras_ids.h"
#include "ui/extras/OutlookWnd.h"
#include "ui/looks/OutlookBar.h"

IMPLEMENT_DYNAMIC(CNavigationPaneOptionsDlg, CDialog)

BEGIN_MESSAGE_MAP(CNavigationPaneOptionsDlg, CDialog)
    ON_LBN_SELCHANGE(IDC_UI_NAVIGATION_LIST, OnSelChange)
    ON_LBN_DBLCLK(IDC_UI_NAVIGATION_LIST, OnDblClk)
    ON_BN_CLICKED(IDC_UI_NAVIGATION_MOVE_UP, OnMoveUp)
    ON_BN_CLICKED(IDC_UI_NAVIGATION_MOVE_DOWN, OnMoveDown)
    ON_BN_CLICKED(IDC_UI_NAVIGATION_RESET, OnReset)
END_MESSAGE_MAP()

BOOL OutlookDefaultPageOrder(const std::vector<DWORD>& recordedIds, const std::vector<int>& pageIds,
                             std::vector<int>& order)
{
    order.clear();
    // Page ids {7, 3, 5} with nothing recorded give the order {1, 2, 0}: page indexes sorted by
    // id. The sort is stable, so equal ids keep their page order.
    if (recordedIds.empty()) {
        for (int page = 0; page < (int)pageIds.size(); page++)
            order.push_back(page);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return pageIds[(size_t)a] < pageIds[(size_t)b]; });
        return TRUE;
    }
    // Recorded ids {5, 7, 3} with page ids {7, 3, 5} give {2, 0, 1}. One unmatched id voids the
    // whole result, so a caller can't pick up part of an order.
    for (DWORD id : recordedIds) {
        auto it = std::find(pageIds.begin(), pageIds.end(), (int)id);
        if (it == pageIds.end()) {
            order.clear();
            return FALSE;
        }
        order.push_back((int)(it - pageIds.begin()));
    }
    return TRUE;
}

CNavigationPaneOptionsDlg::CNavigationPaneOptionsDlg(CUIOutlookWnd* wnd, CWnd* parent)
    : CDialog(IDD_UI_NAVIGATION_OPTIONS, parent), outlookWnd(wnd)
{
}

BOOL CNavigationPaneOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The dialog takes its right-to-left layout from the main window.
    CWnd* main = AfxGetMainWnd();
    if (main != nullptr && main->GetSafeHwnd() != nullptr &&
        (::GetWindowLongA(main->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL))
        ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, ::GetWindowLongA(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
    pageList.SubclassDlgItem(IDC_UI_NAVIGATION_LIST, this);
    for (int page = 0; outlookWnd != nullptr && page < outlookWnd->TabCount(); page++)
        AddPageItem(page, outlookWnd->IsTabVisible(page));
    pageList.SetCurSel(0);
    UpdateButtons();
    // Reset needs the tab ids recorded by the bar, so without a bar the button is hidden as well
    // as disabled.
    if (outlookWnd == nullptr || outlookWnd->GetOutlookBar() == nullptr) {
        if (HWND reset = ::GetDlgItem(m_hWnd, IDC_UI_NAVIGATION_RESET)) {
            ::EnableWindow(reset, FALSE);
            ::ShowWindow(reset, SW_HIDE);
        }
    }
    return TRUE;
}

void CNavigationPaneOptionsDlg::AddPageItem(int page, BOOL checked)
{
    CString label;
    outlookWnd->GetTabLabel(page, label);
    const int row = pageList.AddString(label);
    pageList.SetItemData(row, (DWORD_PTR)page);
    pageList.SetCheck(row, checked ? 1 : 0);
}

void CNavigationPaneOptionsDlg::UpdateButtons()
{
    // GetCurSel gives -1 with nothing selected, which disables both buttons. With three rows, row
    // 0 leaves just Move Down enabled and row 2 just Move Up.
    const int selection = pageList.GetCurSel();
    const int count = pageList.GetCount();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_UI_NAVIGATION_MOVE_UP), selection > 0);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_UI_NAVIGATION_MOVE_DOWN), selection >= 0 && selection < count - 1);
}

void CNavigationPaneOptionsDlg::OnSelChange() { UpdateButtons(); }

void CNavigationPaneOptionsDlg::OnDblClk()
{
    const int selection = pageList.GetCurSel();
    if (selection >= 0)
        pageList.SetCheck(selection, pageList.GetCheck(selection) ? 0 : 1);
}

// Text, page index and check are read before the delete, which discards them. The target counts
// rows after the delete: moving row 1 to 2 first shifts old row 2 up to 1, so inserting at 2 lands
// below it.
void CNavigationPaneOptionsDlg::MoveItem(int from, int to)
{
    CString text;
    pageList.GetText(from, text);
    const DWORD_PTR data = pageList.GetItemData(from);
    const int check = pageList.GetCheck(from);
    pageList.DeleteString((UINT)from);
    const int row = pageList.InsertString(to, text);
    pageList.SetItemData(row, data);
    pageList.SetCheck(row, check);
    pageList.SetCurSel(row);
    UpdateButtons();
}

void CNavigationPaneOptionsDlg::OnMoveUp()
{
    const int selection = pageList.GetCurSel();
    if (selection > 0)
        MoveItem(selection, selection - 1);
}

void CNavigationPaneOptionsDlg::OnMoveDown()
{
    const int selection = pageList.GetCurSel();
    if (selection >= 0 && selection < pageList.GetCount() - 1)
        MoveItem(selection, selection + 1);
}

void CNavigationPaneOptionsDlg::OnReset()
{
    CUIOutlookBar* bar = outlookWnd != nullptr ? outlookWnd->GetOutlookBar() : nullptr;
    if (bar == nullptr)
        return;
    std::vector<int> pageIds;
    for (int page = 0; page < outlookWnd->TabCount(); page++)
        pageIds.push_back(outlookWnd->TabIdAt(page));
    std::vector<int> order;
    // When the default order can't be built, the list keeps its rows and checks.
    if (!OutlookDefaultPageOrder(bar->GetLoadedTabIds(), pageIds, order))
        return;
    pageList.ResetContent();
    for (int page : order)
        AddPageItem(page, TRUE);
    pageList.SetCurSel(0);
    UpdateButtons();
}

void CNavigationPaneOptionsDlg::OnOK()
{
    // The item data are page indexes from before the reorder, so visibility is applied while they
    // still hold and ReorderTabs comes last.
    std::vector<int> order;
    for (int row = 0; row < pageList.GetCount(); row++) {
        const int page = (int)pageList.GetItemData(row);
        const BOOL tick = pageList.GetCheck(row) != 0;
        if (tick != outlookWnd->IsTabVisible(page))
            outlookWnd->ShowTab(page, tick, FALSE, FALSE);
        order.push_back(page);
    }
    outlookWnd->ReorderTabs(order);
    EndDialog(IDOK);
}
