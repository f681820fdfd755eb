// CUIButtonImageGrid: an owner-drawn button that shows toolbar items as a
// scrolling grid of image-only cells, one of which is selected. The Button
// Appearance dialog offers the user images in it. The items are the
// caller's; the grid only places, paints and selects them, and tells its
// parent about a new selection with WM_COMMAND (its id, notification 0).
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Collections.h"
#include "framework/Controls.h"
#include "framework/Geometry.h"

class CUIToolbarButton;
class CUIImageStrip;

// Where the grid's cells go, worked out from the client size alone.
struct ImageGridLayout
{
    std::vector<CRect> cells;  // unscrolled client coordinates
    int rows = 0;
    int visibleRows = 0;
    int scrollTotal = 0;       // 0: no scroll bar
    int pageRows = 0;
    CRect area;                // the part the cells are laid in
};

// Gaps between cells and around them.
const int kImageGridGapX = 4;
const int kImageGridGapY = 5;

// count cells of one size laid out inside client; when they need more rows
// than fit, room is kept for a scroll bar of scrollBarWidth at the right.
ImageGridLayout LayOutImageGrid(const CRect& client, CSize cell, int count, int scrollBarWidth);
// The scroll offset after a WM_VSCROLL code (SB_LINEUP...); thumb is the
// position the thumb was dropped at. The answer stays within 0..total.
int ImageGridScrollTo(int code, int thumb, int offset, int rowStep, int pageRows, int total);
// The offset that brings rows top..bottom (unscrolled) into the visible
// height, moving by as few whole rows as possible.
int ImageGridOffsetToShow(int top, int bottom, int offset, int visibleTop, int visibleBottom, int rowStep,
                          int total);

class CUIButtonImageGrid : public CButton
{
    DECLARE_DYNAMIC(CUIButtonImageGrid)
public:
    CUIButtonImageGrid();
    ~CUIButtonImageGrid() override;

    // Takes the strip and its cell size; removes all items.
    void SetImages(CUIImageStrip* strip);
    // Appends an item, makes the grid its parent window and lays out again.
    void AddButton(CUIToolbarButton* button);
    void RemoveAll();
    // Selects the item (null: none) and scrolls it into view.
    void SelectButton(CUIToolbarButton* button);
    // Selects the item that shows this image; -1 selects none. FALSE when
    // no item shows it.
    BOOL SelectByImage(int image);

    CUIToolbarButton* GetSelected() const { return m_selected; }
    int GetButtonCount() const { return (int)m_buttons.size(); }
    CUIToolbarButton* GetButton(int index) const;
    CSize GetCellSize() const { return m_cellSize; }
    int GetScrollOffset() const { return m_scrollOffset; }
    int GetScrollTotal() const { return m_scrollTotal; }
    int GetPageRows() const { return m_pageRows; }
    BOOL HasScrollBar() const { return ::IsWindow(m_scrollBar.GetSafeHwnd()); }
    // The item's cell on screen, in client coordinates (scroll applied).
    CRect GetButtonRect(int index) const;

    void DrawItem(LPDRAWITEMSTRUCT dis) override;

protected:
    void LayOut();
    int IndexOf(const CUIToolbarButton* button) const;
    int HitTest(CPoint point) const;
    void SetScrollOffset(int offset);
    void NotifyParent();

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()

    // Fields, in order.
    std::vector<CUIToolbarButton*> m_buttons;  // not owned
    CScrollBar m_scrollBar;                    // made when the rows overflow
    CUIImageStrip* m_strip;
    CSize m_cellSize;
    BOOL m_laidOut;
    BOOL m_focused;
    CUIToolbarButton* m_selected;
    int m_scrollOffset;
    int m_scrollTotal;
    int m_pageRows;
    BOOL m_dragEnabled;
};
