// The length negotiation of one dock bar row: bars are pushed together,
// shrunk when the row gets shorter, grown back when it gets longer, and a
// bar dragged along the row pushes its neighbours or jumps over them.
//
// It runs over an abstract list of bars so that one body serves the dock
// bar row (its control bars) and plain rectangles alike. Everything here is
// in the dock bar's client coordinates; "along" is x for a horizontal row
// and y for a vertical one, a bar's length its extent along the row.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"

// The bars of a row as the negotiation sees them, in row order.
class CUIRowBarList
{
public:
    virtual ~CUIRowBarList() = default;

    virtual int GetBarCount() const = 0;
    virtual CRect GetBarWindowRect(int index) const = 0;
    // The place the bar wants. While the bar itself is dragged this follows
    // the cursor, even where the row holds the window back.
    virtual CRect GetBarLayoutRect(int index) const = 0;
    // Visible bars take part; hidden ones only while the row says so.
    virtual BOOL IsBarInPlay(int index) const = 0;
    // FALSE for a bar that wants a row to itself (the menu bar).
    virtual BOOL BarSharesRow(int index) const = 0;
    // How much longer the bar may still become (0 at its full size).
    virtual int GetRemainingGrowth(int index) const = 0;
    // How much shorter it may become.
    virtual int GetShrinkableSpace(int index) const = 0;
    // Moves the bar's far end by delta within those limits; the change made.
    virtual int ResizeBarByDelta(int index, int delta) = 0;
    virtual void MoveBarWindow(int index, const CRect& rect) = 0;
    // The two bars exchange their places in the list.
    virtual void SwapBars(int first, int second) = 0;
    // Paints the bar at once after it was stretched over the row.
    virtual void RedrawBar(int index) { (void)index; }
};

// Edges named by a dock bar resize.
enum UIRowEdge
{
    UIROW_EDGE_NONE = -1,
    UIROW_EDGE_LEFT = 1,
    UIROW_EDGE_RIGHT = 2,
    UIROW_EDGE_TOP = 3,
    UIROW_EDGE_BOTTOM = 6,
};

class CUIDockRowLayout
{
public:
    // row: the row's rectangle; only its extent along the row is read.
    CUIDockRowLayout(CUIRowBarList& bars, const CRect& row, BOOL horizontal);

    // The row's length minus the lengths of the bars in play (their layout
    // rectangles, or their windows); negative when they do not fit.
    int AvailableLength(BOOL useLayoutRects) const;
    // Makes the bars fit the row without overlapping; bar (or -1) is the one
    // that changed and keeps its place while its neighbours move away.
    void FitBars(int bar);
    // The free length is handed to the bars in play in order (the first bar
    // shrinks when there is too little), then FitBars.
    void ShrinkBarsToFit();
    // The dock bar kept its size: the bars grow back into free space.
    void ExpandBars();
    // A drag step of a bar along the row by the along-row part of a cursor
    // move; with swapping, a bar dragged past its neighbour's start trades
    // places with it.
    void MoveBarBy(int bar, int delta, BOOL swapAllowed);
    // The dock bar changed its length: newRow is the row's new rectangle.
    // edge: UIRowEdge; grow and amount describe the change.
    void OnDockBarResized(const CRect& newRow, int edge, BOOL grow, int amount);

    // The far end of the last bar in the list; 0 for an empty row.
    int LastBarFarEdge() const;
    // Where a bar appended to the row starts: the gap after the last bar,
    // or the row's start.
    int AppendStart(int gap) const;

    // The room the bar has in a direction: the distance to the row's end
    // less the lengths of the bars in play beyond it (negative backwards).
    BOOL CanMove(int bar, BOOL forward, int& room) const;

    int Start(const CRect& rect) const { return horizontal ? rect.left : rect.top; }
    int End(const CRect& rect) const { return horizontal ? rect.right : rect.bottom; }
    int Length(const CRect& rect) const { return End(rect) - Start(rect); }
    // The rectangle moved along the row by delta.
    CRect Shifted(CRect rect, int delta) const;
    // The rectangle with the given along-row extent.
    CRect WithExtent(CRect rect, int start, int end) const;

private:
    int FirstBarInPlay(BOOL fromFront) const;
    int NextBarInPlay(int bar, BOOL forward) const;
    int OverhangAt(int bar, BOOL atStart) const;
    void OffsetBar(int bar, int delta);
    // Walking from the bar in the direction, each bar in play moves by what
    // is left of delta once the gap before it is taken off; stops when
    // delta no longer points that way.
    void ShiftBarsFrom(int bar, int delta, BOOL forward);
    void PushNeighbours(int bar, BOOL forward);
    void FitPlacedBars(int bar);
    // bar: the moved bar's index, which a swap changes.
    BOOL ResolveOverlap(CRect& candidate, int& bar, BOOL forward, int delta, BOOL swapAllowed);
    void PushFollowing(int bar, int delta, BOOL forward);
    // The shortage is taken from the bars in play, walking from the far end
    // (forward: from the last bar), each moved by the part it did not absorb.
    void AbsorbShortage(int shortage, BOOL fromEnd);

    CUIRowBarList& bars;
    CRect row;
    BOOL horizontal;
};
