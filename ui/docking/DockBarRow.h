// CUIDockBarRow: one row of bars inside an edge dock bar, a strip across
// the dock bar at an offset from the frame edge. It places the bars that
// arrive, keeps them in positional order and lets them negotiate the row's
// length (DockBarRowLayout.h); the dock bar owns it.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "ui/docking/DockBarRowLayout.h"

class CUIBaseControlBar;
class CUIControlBar;
class CUIDockBar;

class CUIDockBarRow : public CObject, private CUIRowBarList
{
    DECLARE_DYNAMIC(CUIDockBarRow)
public:
    CUIDockBarRow(CUIDockBar* pDockBar, int offset, int height);
    ~CUIDockBarRow() override;

    // ---- Virtual operations, in slot order ----
    virtual BOOL Create();
    // The row's screen rectangle less, on both ends, the length of every
    // bar in play.
    virtual void ShrinkRectByBars(CRect& rect) const;
    virtual int CountBarsInPlay() const;
    // Along the row the sum of the bars' lengths, across the thickest bar
    // plus the margin; an invisible row is (0 across, 0x7FFF along).
    virtual CSize CalcSize(BOOL stretch, BOOL horizontal);
    // screenRect: where the bar goes (null: the row start, or after the last
    // bar with append).
    virtual void AddBar(CUIControlBar* pBar, int dockMethod, LPCRECT screenRect, BOOL append);
    // Method 1 places the bar under the cursor, any other keeps its place
    // along the row.
    virtual void PlaceBar(CUIControlBar* pBar, int method);
    virtual void RemoveBar(CUIControlBar* pBar);
    virtual void ArrangeBarsSequential(int start, int gap);
    virtual BOOL ReservedQuery() const;
    // The row gets thicker by delta; its bars record their places.
    virtual int Resize(int delta);
    // The row and its bars move across by delta; the new offset.
    virtual int Offset(int delta);
    virtual void FitBars(CUIControlBar* pBar);
    virtual void OnDockBarResized(const CRect& newRect, int edge, BOOL grow, int amount);
    virtual BOOL IsEmpty() const;
    virtual BOOL UpdateVisibility(BOOL noRecalc);
    virtual void ShowRow(BOOL show, BOOL noRecalc);
    virtual BOOL ReplaceBar(CUIControlBar* pOld, CUIControlBar* pNew);
    virtual BOOL ShowBarInRow(CUIControlBar* pBar, BOOL show, BOOL delay);
    // The bar-resized notification of a bar's WM_SIZE; the row ignores it.
    virtual void OnBarResized(CUIBaseControlBar* pBar);
    virtual BOOL IsVisible() const;
    virtual int AvailableLength(BOOL useLayoutRects) const;
    // A bar of the row wants the row to itself (the menu bar).
    virtual BOOL HasFixedBar() const;
    virtual void InsertBarInOrder(CUIControlBar* pBar);

    // ---- Non-virtual operations ----
    CRect GetRowScreenRect() const;
    // The row's rectangle in its dock bar's client coordinates, across
    // measured from the row itself (0 to the height).
    void GetRowClientRect(CRect& rect) const;
    void ShrinkBarsToFit();
    void ExpandBars();
    // Without move every bar in play stores its layout rectangle from its
    // window; with it, a bar whose window left its layout rectangle goes
    // back to it along the row.
    void RelayoutRowBars(BOOL move = TRUE, CUIControlBar* pExclude = nullptr);
    // position: from the row's start; the third argument is not read.
    void MoveBarAlongRow(CUIControlBar* pBar, int position, BOOL unused = FALSE);
    // A drag step along the row (see CUIDockRowLayout::MoveBarBy).
    void MoveBarBy(CUIControlBar* pBar, int dx, int dy, BOOL swapAllowed);
    int MaxBarThickness(BOOL visibleOnly) const;
    // The bars of the group the bar belongs to, first to last.
    void CollectGroup(CUIControlBar* pBar, std::vector<CUIControlBar*>& group) const;

    BOOL HasBar(const CUIBaseControlBar* pBar) const;
    const std::vector<CUIControlBar*>& GetBars() const { return bars; }
    CUIDockBar* GetDockBar() const { return dockBar; }
    int GetHeight() const { return height; }
    int GetOffset() const { return offset; }
    BOOL IsHorizontal() const;
    int GetMargin() const { return margin; }
    void SetMargin(int value, int mode);
    void SetIncludeHidden(BOOL value) { includeHidden = value; }

private:
    // ---- The row as the length negotiation sees it ----
    int GetBarCount() const override;
    CRect GetBarWindowRect(int index) const override;
    CRect GetBarLayoutRect(int index) const override;
    BOOL IsBarInPlay(int index) const override;
    BOOL BarSharesRow(int index) const override;
    int GetRemainingGrowth(int index) const override;
    int GetShrinkableSpace(int index) const override;
    int ResizeBarByDelta(int index, int delta) override;
    void MoveBarWindow(int index, const CRect& rect) override;
    void SwapBars(int first, int second) override;
    void RedrawBar(int index) override;

    CUIDockRowLayout Layout();
    CUIDockRowLayout LayoutFor(const CRect& rowRect);
    int IndexOf(const CUIBaseControlBar* pBar) const;
    BOOL InPlay(const CUIControlBar* pBar) const;
    // The bar's thickness across the row, from its layout size.
    int BarThickness(CUIControlBar* pBar) const;
    void SetBarExtent(CUIControlBar* pBar, int start, int end, HDWP* pBatch);

    BOOL includeHidden;
    BOOL visible;
    int height;
    int offset;
    std::vector<CUIControlBar*> bars;  // not owned, in positional order
    DWORD alignment;
    CUIDockBar* dockBar;               // not owned: the dock bar owns the row
    int margin;
    int marginMode;
};
