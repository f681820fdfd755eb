// CUIListCtrl: the toolkit's list view. A click on a column header sorts the
// rows by that column (first click ascending, from the smallest key, then
// alternating), the sorted column can be tinted, and each cell can get its
// own colours and font through the hooks below. Its header is a
// CUIHeaderCtrl attached to the list view's own header window, which shows
// the sort marks.
//
// The rows are compared by their item data (LPARAM) through CompareRows,
// which derived lists supply; the base compares nothing.
#pragma once

#include <windows.h>
#include "framework/Controls.h"
#include "framework/Core.h"
#include "ui/looks/HeaderCtrl.h"

class CUIListCtrl : public CListCtrl
{
    DECLARE_DYNAMIC(CUIListCtrl)
public:
    CUIListCtrl();
    ~CUIListCtrl() override;
    CUIListCtrl(const CUIListCtrl&) = delete;
    CUIListCtrl& operator=(const CUIListCtrl&) = delete;

    // ---- Virtual operations, in slot order ----
    virtual CUIHeaderCtrl& GetHeaderCtrl() { return header; }
    // Marks the header, records the column and direction and sorts the rows
    // by that one column, under a wait cursor.
    virtual void SortByColumn(int column, BOOL ascending, BOOL add = FALSE);
    // Negative, 0 or positive as the first row sorts before, with or after
    // the second by that column.
    virtual int CompareRows(LPARAM itemData1, LPARAM itemData2, int column);
    virtual COLORREF GetCellTextColor(int row, int column);
    virtual COLORREF GetCellBkColor(int row, int column);
    // A font for that cell, null for the list's. The list does not own it.
    virtual HFONT GetCellFont(int row, int column, LPARAM itemData);
    // Routes the list view's header window through the embedded header;
    // nothing while the list view has none or it is attached.
    virtual void AttachHeader();

    // ---- Options ----
    void EnableTintSortedColumn(BOOL enable = TRUE, BOOL redraw = TRUE);
    BOOL IsTintSortedColumn() const { return tintSortedColumn; }
    // Shift+click then adds a column to the header's marks.
    void EnableMultipleSort(BOOL enable = TRUE) { header.EnableMultipleSort(enable); }
    int GetSortColumn() const { return sortColumn; }
    BOOL IsSortAscending() const { return ascending; }

    // The sorted column's tint for a list background: each channel times
    // 0.97, truncated.
    static COLORREF TintColorFor(COLORREF background);

    CUIHeaderCtrl header;
    int sortColumn;
    BOOL ascending;
    BOOL tintSortedColumn;
    COLORREF tintColor;
    // The DC font a cell drawn in its own font replaced, put back after it.
    HFONT savedFont;

protected:
    void PreSubclassWindow() override;
    // A window that existed before it was routed through this object.
    void OnSubclassed();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSysColorChange();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
    afx_msg LRESULT OnInsertColumn(WPARAM, LPARAM);
    afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void UpdateTintColor();
    static int CALLBACK CompareThunk(LPARAM itemData1, LPARAM itemData2, LPARAM list);
};
