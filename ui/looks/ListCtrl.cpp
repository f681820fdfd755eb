/*
 * Adds sorting, per-cell colours and a tinted sort column to a list view. A header click picks the
 * direction from the header's marks, and SortByColumn stores column and direction in members that
 * the static compare callback reads back through its list pointer. Painting uses the same
 * sortColumn: custom draw tints the cells, and background erasing tints the rest of the column's
 * band. The header is attached from several places, because the list view may create it late.
 */
#include "ui/looks/ListCtrl.h"

#include <algorithm>
#include "framework/App.h"
#include "framework/Gdi.h"
#include "ui/frame/GlobalUIData.h"

IMPLEMENT_DYNAMIC(CUIListCtrl, CListCtrl)

// Column clicks and custom draw carry the same codes whether the list view
// notifies in ANSI or in Unicode (WM_NOTIFYFORMAT), so one entry each serves
// both.
BEGIN_MESSAGE_MAP(CUIListCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SIZE()
    ON_WM_STYLECHANGED()
    ON_MESSAGE(LVM_INSERTCOLUMNA, OnInsertColumn)
    ON_MESSAGE(LVM_INSERTCOLUMNW, OnInsertColumn)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

CUIListCtrl::CUIListCtrl()
    : sortColumn(-1), ascending(TRUE), tintSortedColumn(FALSE), tintColor((COLORREF)-1), savedFont(nullptr)
{
}

CUIListCtrl::~CUIListCtrl() = default;

COLORREF CUIListCtrl::TintColorFor(COLORREF background)
{
    // Truncation rounds down: 255 gives 247 (247.35), 240 gives 232 (232.8), and 0 stays 0.
    auto scale = [](int channel) { return std::min(255, (int)(channel * 0.97)); };
    return RGB(scale(GetRValue(background)), scale(GetGValue(background)), scale(GetBValue(background)));
}

void CUIListCtrl::UpdateTintColor()
{
    // CLR_NONE and CLR_DEFAULT are markers rather than colours, so scaling their bytes would give
    // a meaningless tint; the system window colour stands in for them.
    COLORREF background = GetBkColor();
    if (background == CLR_NONE || background == CLR_DEFAULT)
        background = ::GetSysColor(COLOR_WINDOW);
    tintColor = TintColorFor(background);
}

void CUIListCtrl::EnableTintSortedColumn(BOOL enable, BOOL redraw)
{
    // The flag may be set before the window exists; only the redraw needs a handle.
    tintSortedColumn = enable;
    if (redraw && GetSafeHwnd() != nullptr)
        RedrawWindow();
}

// ---- Header ----

void CUIListCtrl::AttachHeader()
{
    // Makes repeated calls harmless: a header that is already attached must not be subclassed
    // again, and without a list window there is nothing to ask.
    if (header.GetSafeHwnd() != nullptr || GetSafeHwnd() == nullptr)
        return;
    HWND headerWnd = (HWND)SendMessage(LVM_GETHEADER);
    if (headerWnd != nullptr)
        header.SubclassWindow(headerWnd);
}

void CUIListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    OnSubclassed();
}

void CUIListCtrl::OnSubclassed()
{
    // On the creation path the list view is not made yet: it has no header,
    // and WM_CREATE computes the tint again.
    AttachHeader();
    UpdateTintColor();
}

int CUIListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    AttachHeader();
    UpdateTintColor();
    return 0;
}

void CUIListCtrl::OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct)
{
    CListCtrl::OnStyleChanged(nStyleType, lpStyleStruct);
    // Acts only when the style's lowest bit goes from clear to set, after the base class has
    // handled the change.
    if (nStyleType == GWL_STYLE && (lpStyleStruct->styleNew & 1) && !(lpStyleStruct->styleOld & 1))
        AttachHeader();
}

// The list view makes its header when it first needs one: in report view,
// or for the first column.
LRESULT CUIListCtrl::OnInsertColumn(WPARAM, LPARAM)
{
    // The list view must process the insertion first, since that is what may create the header.
    // Its result, the new column's index or -1, is passed on unchanged.
    const LRESULT result = Default();
    AttachHeader();
    return result;
}

// ---- Sorting ----

void CUIListCtrl::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLISTVIEW* view = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    const int column = view->iSubItem;
    const int state = header.GetColumnState(column);
    // An unmarked or descending column sorts ascending (from the smallest
    // key), an ascending one descending.
    const BOOL up = state <= 0;
    // A negative key state means that Shift is down. Without multiple sorting enabled, Shift is
    // ignored and the other marks are cleared.
    const BOOL add = ::GetKeyState(VK_SHIFT) < 0 && header.IsMultipleSort();
    SortByColumn(column, up, add);
    *pResult = 0;
}

void CUIListCtrl::SortByColumn(int column, BOOL up, BOOL add)
{
    CWaitCursor wait;
    // The mark, column and direction are all set before SortItems, because CompareThunk reads
    // sortColumn and ascending while the sort runs. With several marks shown, the rows are still
    // ordered by this last column alone.
    header.SetSortColumn(column, up, add);
    sortColumn = column;
    ascending = up;
    SortItems(CompareThunk, (DWORD_PTR)this);
}

int CALLBACK CUIListCtrl::CompareThunk(LPARAM itemData1, LPARAM itemData2, LPARAM list)
{
    // SortItems passes the item data of two rows, not their indexes, plus the list pointer given
    // by SortByColumn.
    CUIListCtrl* self = reinterpret_cast<CUIListCtrl*>(list);
    const int result = self->CompareRows(itemData1, itemData2, self->sortColumn);
    if (self->ascending)
        return result;
    // Reverses by sign instead of negating, as negating the smallest int would overflow: -5
    // becomes 1, 7 becomes -1 and 0 stays 0.
    return result < 0 ? 1 : (result > 0 ? -1 : 0);
}

int CUIListCtrl::CompareRows(LPARAM, LPARAM, int)
{
    // Every pair counts as equal until a derived list overrides this.
    return 0;
}

// ---- Cells ----

COLORREF CUIListCtrl::GetCellTextColor(int, int)
{
    return (COLORREF)SendMessage(LVM_GETTEXTCOLOR);
}

COLORREF CUIListCtrl::GetCellBkColor(int, int)
{
    return GetBkColor();
}

HFONT CUIListCtrl::GetCellFont(int, int, LPARAM)
{
    return nullptr;
}

void CUIListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVCUSTOMDRAW* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    // The list view asks stage by stage: the replies to the first two stages request item and then
    // subitem notifications, without which the cell stage would never arrive.
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT:
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const int row = (int)draw->nmcd.dwItemSpec;
        const int column = draw->iSubItem;
        const COLORREF background = GetCellBkColor(row, column);
        draw->clrTextBk = background;
        draw->clrText = GetCellTextColor(row, column);
        // The tint replaces only the list's plain background, so a cell that GetCellBkColor gave
        // its own colour keeps it even in the sorted column.
        if (column == sortColumn && tintSortedColumn && background == GetBkColor())
            draw->clrTextBk = tintColor;
        HFONT cellFont = GetCellFont(row, column, draw->nmcd.lItemlParam);
        if (cellFont != nullptr) {
            // One slot is enough, because each cell's post-paint puts the font back before the
            // next cell is drawn. Post-paint is requested only for cells with their own font.
            savedFont = (HFONT)::SelectObject(draw->nmcd.hdc, cellFont);
            *pResult = CDRF_NEWFONT | CDRF_NOTIFYPOSTPAINT;
        } else {
            *pResult = CDRF_DODEFAULT;
        }
        return;
    }
    case CDDS_ITEMPOSTPAINT | CDDS_SUBITEM:
        if (savedFont != nullptr) {
            ::SelectObject(draw->nmcd.hdc, savedFont);
            savedFont = nullptr;
        }
        *pResult = CDRF_DODEFAULT;
        return;
    default:
        *pResult = CDRF_DODEFAULT;
        return;
    }
}

// ---- Background and colours ----

BOOL CUIListCtrl::OnEraseBkgnd(CDC* pDC)
{
    const BOOL result = CListCtrl::OnEraseBkgnd(pDC);
    if (sortColumn < 0 || !tintSortedColumn || header.GetSafeHwnd() == nullptr)
        return result;
    CRect item;
    if (!header.GetItemRect(sortColumn, &item))
        return result;
    // The item rectangle is relative to the header window and has to be moved into list
    // coordinates before filling.
    header.MapWindowPoints(this, &item);
    CRect client;
    GetClientRect(&client);
    // Fills the full client height, so the tinted band continues below the last row, where no cell
    // is drawn.
    pDC->FillSolidRect(CRect(item.left, client.top, item.right, client.bottom), tintColor);
    return result;
}

void CUIListCtrl::OnSysColorChange()
{
    CListCtrl::OnSysColorChange();
    UpdateTintColor();
    RedrawWindow();
}

void CUIListCtrl::OnSize(UINT nType, int cx, int cy)
{
    CListCtrl::OnSize(nType, cx, cy);
    // The erase flag makes OnEraseBkgnd run again, so that the band follows the new client height.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}
