// CUIDockBar: the strip along one edge of a frame's client area into which
// toolbars and the menu bar dock. Its bars sit in rows (CUIDockBarRow)
// stacked from the frame edge inwards; it creates and removes rows, moves a
// dragged bar along its row, into another or a new row, or floats it, and
// keeps its own thickness equal to its visible rows. Docking panes never go
// into a dock bar. The dock manager lays it out like any registered bar.
//
// The dock bar owns its rows, not its bars. Its window deletes the object
// when it is destroyed.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "framework/Wnd.h"
#include "ui/frame/BaseControlBar.h"

class CUIControlBar;
class CUIDockBarRow;

class CUIDockBar : public CUIBaseControlBar
{
    DECLARE_DYNCREATE(CUIDockBar)
public:
    CUIDockBar();
    ~CUIDockBar() override;

    // ---- Replaced operations of the base ----
    // Every bar that is not a docking pane.
    BOOL AcceptsBar(const CUIBaseControlBar* pBar) const override;
    void AdjustLayout() override;
    // Each visible row takes the thickness its bars ask for; the answer is
    // the dock bar's window size after that.
    CSize CalcLayoutSize(BOOL stretch, BOOL horizontal) override;

    // ---- Own virtual operations, in slot order ----
    virtual BOOL IsAnyBarMoving() const;
    virtual CUIDockBarRow* MakeRow(CUIDockBar* pDockBar, int offset, int height);
    // Methods: 1 into the row under the cursor, 2 back to the recent place,
    // 4 (and any other) into the row under the rectangle's top-left corner;
    // rect is in this dock bar's client coordinates. A bar given neither a
    // row nor a place opens a row of its own at the end.
    virtual void DockBarAt(CUIBaseControlBar* pBar, int dockMethod, LPCRECT lpRect);
    // Docks a bar just before one already docked, in that bar's row.
    virtual BOOL InsertBarBefore(CUIBaseControlBar* pBar, CUIBaseControlBar* pDocked);
    virtual void RemoveBar(CUIBaseControlBar* pBar, BOOL ignored = FALSE);
    // One immediate-mode drag step of a docked bar; TRUE when it floated.
    virtual BOOL MoveBarBy(CUIBaseControlBar* pBar, UINT ignored, int dx, int dy);
    // Rows are addressed by their list position here.
    virtual int ShiftFollowingRows(int position);
    virtual int ShiftFollowingRowsBack(int position, BOOL force);
    // The applied change; 0 for an invisible row.
    virtual int ResizeRow(CUIDockBarRow* pRow, int delta);
    virtual void ShowRowAt(int position, BOOL show);
    virtual void ReservedDockHook(int, int, int, int);
    // newRect: the dock bar's new client-size rectangle.
    virtual void OnDockBarResized(const CRect& newRect);
    virtual void StoreAllBarRects();
    virtual BOOL ShowBarInRow(CUIBaseControlBar* pBar, BOOL show, BOOL delay, BOOL activate = FALSE);
    virtual CUIControlBar* BarFromPoint(CPoint screen) const;
    // The window holding the dock bar lays out its docking area again.
    virtual void AdjustFrameLayout();
    virtual UINT GetDockBarId() const;
    virtual void MoveDockBar(const CWnd* pInsertAfter, const CRect& rect, UINT flags);
    virtual BOOL CreateDockBar(DWORD style, const CRect& rect, CWnd* pParent, DWORD behaviourFlags,
                               CCreateContext* pContext);
    virtual BOOL CreateDockBarWithStyles(DWORD exStyle, DWORD style, const CRect& rect, CWnd* pParent,
                                         DWORD behaviourFlags, CCreateContext* pContext);

    // ---- Rows ----
    // pBefore: an existing row of this dock bar, or null for the end.
    CUIDockBarRow* InsertRow(CUIDockBarRow* pBefore, int height);
    void RemoveRow(CUIDockBarRow* pRow);
    // The applied change; 0 when the row would get thinner than its bars.
    int ChangeRowHeight(CUIDockBarRow* pRow, int newHeight, BOOL recalc);
    void ShowRow(CUIDockBarRow* pRow, BOOL show, BOOL recalc);
    void SwapRows(CUIDockBarRow* pFirst, CUIDockBarRow* pSecond);
    // position in/out; -1 starts from the first (forward) or last row.
    CUIDockBarRow* NextVisibleRow(int& position, BOOL forward) const;
    // before: set when no row holds the point and it lies before the dock
    // bar (above a horizontal one, left of a vertical one).
    CUIDockBarRow* FindRowAt(CPoint screen, BOOL& before) const;
    CUIDockBarRow* RowFromClientPoint(CPoint client, BOOL& before) const;
    CUIDockBarRow* FindRowOfBar(const CUIBaseControlBar* pBar) const;
    // Grows the dock bar into the client area by delta.
    void ResizeDockBar(int delta, BOOL recalc);
    // 0 for a null row or one of another dock bar.
    int IndexOfRow(const CUIDockBarRow* pRow) const;
    CUIBaseControlBar* FindBarById(UINT id) const;

    const std::vector<CUIDockBarRow*>& GetRows() const { return rows; }
    const std::vector<CUIControlBar*>& GetBars() const { return bars; }
    // Adds a bar to the list of docked bars after a row took it in.
    void AdoptBar(CUIControlBar* pBar);
    // The visible rows' heights summed.
    int CalcThickness() const;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnDestroy();
    // The object goes with its window, once the window was made.
    void PostNcDestroy() override;

protected:
    DECLARE_MESSAGE_MAP()

    // The dock bar's own window class, registered on first use.
    static CString RegisterDockBarClass();
    int PositionOf(const CUIDockBarRow* pRow) const;
    void RemoveRowAt(int position, BOOL recalc);
    int ThicknessOf(CUIBaseControlBar* pBar) const;

    std::vector<CUIControlBar*> bars;   // not owned, in docking order
    std::vector<CUIDockBarRow*> rows;   // owned, from the frame edge inwards
    UINT dockBarId;
    BOOL destroying;                    // the window is going: bars leave without re-layout
    BOOL created;                       // CreateDockBar succeeded; a failed one leaves the object to its creator
};
