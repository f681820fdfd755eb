// CUIHeaderCtrl: the toolkit's column header. It paints every item itself
// through the current look (border, sort mark, image or bitmap, text),
// tracks the item under the mouse and keeps sort marks on one column or, when
// allowed, several. CUIListCtrl attaches one to its list view's own header.
#pragma once

#include <windows.h>
#include "framework/Collections.h"
#include "framework/Controls.h"
#include "framework/Core.h"
#include "framework/Geometry.h"

class CDC;

// Where an item's sort mark goes: the arrow's rectangle and the right edge
// the item's text area keeps.
struct HeaderSortMark
{
    CRect arrow;
    int textRight;
};

// The sort mark of an item drawn in that rectangle (after its border): a
// square 5 pixels inside its right end, grown by 1 to the right and bottom
// while pressed, then shrunk vertically to an arrow's proportions.
HeaderSortMark ComputeHeaderSortMark(const CRect& item, BOOL pressed);

class CUIHeaderCtrl : public CHeaderCtrl
{
    DECLARE_DYNAMIC(CUIHeaderCtrl)
public:
    CUIHeaderCtrl();
    ~CUIHeaderCtrl() override;
    CUIHeaderCtrl(const CUIHeaderCtrl&) = delete;
    CUIHeaderCtrl& operator=(const CUIHeaderCtrl&) = delete;

    // column < 0 clears every mark. Otherwise the other marks go too unless
    // add is set and several columns may be marked; the column gets +1
    // (ascending) or -1, and the header repaints at once.
    void SetSortColumn(int column, BOOL ascending = TRUE, BOOL add = FALSE);
    // +1 ascending, -1 descending, 0 none.
    int GetColumnState(int column) const;
    // The first marked column in index order; -1 with several columns
    // allowed, without items or without a mark.
    int SortedColumn() const;
    // -1 with several columns allowed, 0 without items; else whether the
    // first marked column is ascending, and without a mark the item count
    // (non-zero, read as ascending).
    int IsSortAscending() const;
    // Shift+click may then add columns to the sort.
    void EnableMultipleSort(BOOL enable = TRUE) { severalColumns = enable; }
    BOOL IsMultipleSort() const { return severalColumns; }

    // ---- Virtual operations, in slot order ----
    // index -1: the area right of the last item.
    virtual void DrawItem(CDC* dc, int index, CRect rect, BOOL pressedItem, BOOL highlighted);
    virtual void FillBackground(CDC* dc);
    virtual void DrawSortArrow(CDC* dc, CRect rect);

    // column -> +1 / -1.
    CMap<int, int, int, int> sortMarks;
    // The left button went down on the header and is not up yet.
    BOOL pressed;
    BOOL severalColumns;
    // Direction of the arrow being drawn.
    BOOL arrowUp;
    int hotItem;
    BOOL leaveTracking;
    // Set when an ancestor is a dialog: the look paints with the button
    // colour set instead of the bar set.
    BOOL useButtonColors;
    HFONT font;

protected:
    void PreSubclassWindow() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeaveMessage(WPARAM, LPARAM);
    afx_msg void OnCancelMode();
    afx_msg LRESULT OnSetFont(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    void PaintItems(CDC* dc);
    // The item at the client point on its header area, -1 for none.
    int ItemAt(CPoint point) const;
    static BOOL HasDialogAncestor(HWND hWnd);
};
