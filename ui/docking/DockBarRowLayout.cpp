/*
 * Works out where the bars of a row lie along its length when they are fitted, dragged or given a
 * longer or shorter row. Bars are reached by index through CUIRowBarList, so the same code can run
 * on real windows or on CPlannedRowBars, which changes rectangles in memory until Commit. Fitting
 * comes down to FitPlacedBars, which separates overlapping bars, pulls them inside the row and has
 * AbsorbShortage shrink them when they are too long together. A drag step first pushes or swaps
 * neighbours and is then fitted too. Layout rectangles mark the places towards which pushed bars
 * later return.
 */
#include "ui/docking/DockBarRowLayout.h"

#include <stdlib.h>
#include <utility>
#include <vector>

#include "ui/frame/ControlBar.h"

namespace {

// The bars of a row as planned before anything moves: their windows are
// rectangles of their own, sized within the limits the real bars have.
class CPlannedRowBars : public CUIRowBarList
{
public:
    CPlannedRowBars(CUIRowBarList& real, BOOL isHorizontal) : base(real), horizontal(isHorizontal)
    {
        // The plan starts from the windows as they are now. Growth is measured against the real
        // windows, so these have to stay still until Commit.
        for (int i = 0; i < base.GetBarCount(); i++)
            planned.push_back(base.GetBarWindowRect(i));
    }

    int GetBarCount() const override { return (int)planned.size(); }
    CRect GetBarWindowRect(int index) const override { return planned[(size_t)index]; }
    CRect GetBarLayoutRect(int index) const override { return base.GetBarLayoutRect(index); }
    BOOL IsBarInPlay(int index) const override { return base.IsBarInPlay(index); }
    BOOL BarSharesRow(int index) const override { return base.BarSharesRow(index); }
    int GetRemainingGrowth(int index) const override
    {
        // A real bar that is 0 from its full size may not grow at all.
        const int growth = base.GetRemainingGrowth(index);
        if (growth <= 0)
            return 0;
        // Growth already planned uses up the real allowance: a bar that may grow by 40 and is
        // planned 15 longer has 25 left.
        const int room = growth - Grown(index);
        return room > 0 ? room : 0;
    }
    // Planned growth can be given back: a bar that can shrink by 10 and is planned 15 longer can
    // give up 25.
    int GetShrinkableSpace(int index) const override { return base.GetShrinkableSpace(index) + Grown(index); }
    int ResizeBarByDelta(int index, int delta) override
    {
        // Only the far edge moves and the start stays, so a caller that needs the bars to close up
        // has to shift them itself.
        const int applied = LimitResizeDelta(delta, GetRemainingGrowth(index), GetShrinkableSpace(index));
        CRect& rect = planned[(size_t)index];
        if (horizontal)
            rect.right += applied;
        else
            rect.bottom += applied;
        return applied;
    }
    void MoveBarWindow(int index, const CRect& rect) override { planned[(size_t)index] = rect; }
    void SwapBars(int first, int second) override
    {
        // Both lists are swapped so that an index names the same bar in the plan and in the real
        // row; Grown compares the two by index.
        std::swap(planned[(size_t)first], planned[(size_t)second]);
        base.SwapBars(first, second);
    }

    // Moves the real bars whose plan differs from their window.
    void Commit()
    {
        // A bar whose plan equals its window is left alone. The others move once, straight to
        // their final place, however many steps the planning took.
        for (int i = 0; i < GetBarCount(); i++) {
            if (planned[(size_t)i] != base.GetBarWindowRect(i))
                base.MoveBarWindow(i, planned[(size_t)i]);
        }
    }

private:
    int Grown(int index) const
    {
        const CRect& now = planned[(size_t)index];
        const CRect was = base.GetBarWindowRect(index);
        return horizontal ? now.Width() - was.Width() : now.Height() - was.Height();
    }

    CUIRowBarList& base;
    BOOL horizontal;
    std::vector<CRect> planned;
};

} // namespace

CUIDockRowLayout::CUIDockRowLayout(CUIRowBarList& list, const CRect& rowRect, BOOL isHorizontal)
    : bars(list), row(rowRect), horizontal(isHorizontal)
{
}

CRect CUIDockRowLayout::Shifted(CRect rect, int delta) const
{
    if (horizontal)
        rect.OffsetRect(delta, 0);
    else
        rect.OffsetRect(0, delta);
    return rect;
}

CRect CUIDockRowLayout::WithExtent(CRect rect, int start, int end) const
{
    if (horizontal) {
        rect.left = start;
        rect.right = end;
    } else {
        rect.top = start;
        rect.bottom = end;
    }
    return rect;
}

int CUIDockRowLayout::AvailableLength(BOOL useLayoutRects) const
{
    // Gaps and positions do not matter, only lengths: a row of 300 with bars of 120 and 100 has 80
    // free, and with bars of 200 and 150 it has -50, a shortage.
    int free = Length(row);
    for (int i = 0; i < bars.GetBarCount(); i++) {
        if (bars.IsBarInPlay(i))
            free -= Length(useLayoutRects ? bars.GetBarLayoutRect(i) : bars.GetBarWindowRect(i));
    }
    return free;
}

int CUIDockRowLayout::LastBarFarEdge() const
{
    const int count = bars.GetBarCount();
    return count > 0 ? End(bars.GetBarWindowRect(count - 1)) : 0;
}

int CUIDockRowLayout::AppendStart(int gap) const
{
    // The gap separates bars only, so in an empty row the bar begins at the row's start. The last
    // bar counts even when it is out of play, and the result may lie past the row's end until the
    // bars are fitted.
    return bars.GetBarCount() > 0 ? LastBarFarEdge() + gap : Start(row);
}

int CUIDockRowLayout::FirstBarInPlay(BOOL fromFront) const
{
    const int count = bars.GetBarCount();
    for (int k = 0; k < count; k++) {
        const int i = fromFront ? k : count - 1 - k;
        if (bars.IsBarInPlay(i))
            return i;
    }
    return -1;
}

// The -1 at either end of the row is what stops the loops that walk from bar to bar.
int CUIDockRowLayout::NextBarInPlay(int bar, BOOL forward) const
{
    for (int i = forward ? bar + 1 : bar - 1; i >= 0 && i < bars.GetBarCount(); i += forward ? 1 : -1) {
        if (bars.IsBarInPlay(i))
            return i;
    }
    return -1;
}

int CUIDockRowLayout::OverhangAt(int bar, BOOL atStart) const
{
    const CRect window = bars.GetBarWindowRect(bar);
    // Positive means the bar sticks out, negative is the room left. In a row from 0 to 300, a bar
    // ending at 320 gives 20 at the end, and one ending at 280 gives -20.
    return atStart ? Start(row) - Start(window) : End(window) - End(row);
}

void CUIDockRowLayout::OffsetBar(int bar, int delta)
{
    if (delta != 0)
        bars.MoveBarWindow(bar, Shifted(bars.GetBarWindowRect(bar), delta));
}

void CUIDockRowLayout::ShiftBarsFrom(int bar, int delta, BOOL forward)
{
    int previous = -1;
    // The first bar moves by delta and each later one only by its overlap with the bar moved
    // before it, so gaps are used up first and the walk ends at the first bar not reached. With
    // bars at 0 to 100 and 120 to 220, shifting the last by -30 puts it at 90 to 190 and the first
    // at -10 to 90.
    for (int i = bar; i >= 0; i = NextBarInPlay(i, forward)) {
        if (previous >= 0) {
            const CRect before = bars.GetBarWindowRect(previous);
            const CRect window = bars.GetBarWindowRect(i);
            delta = forward ? End(before) - Start(window) : Start(before) - End(window);
        }
        if (forward ? delta <= 0 : delta >= 0)
            break;
        OffsetBar(i, delta);
        previous = i;
    }
}

void CUIDockRowLayout::PushNeighbours(int bar, BOOL forward)
{
    int previous = bar;
    // The given bar itself stays put. Unlike ShiftBarsFrom, this does not stop at a gap, so
    // overlaps further along are cleared as well.
    for (int i = NextBarInPlay(bar, forward); i >= 0; i = NextBarInPlay(i, forward)) {
        const CRect before = bars.GetBarWindowRect(previous);
        const CRect window = bars.GetBarWindowRect(i);
        const int overlap = forward ? End(before) - Start(window) : Start(before) - End(window);
        if (forward ? overlap > 0 : overlap < 0)
            OffsetBar(i, overlap);
        previous = i;
    }
}

void CUIDockRowLayout::AbsorbShortage(int shortage, BOOL fromEnd)
{
    for (int i = FirstBarInPlay(!fromEnd); i >= 0 && shortage > 0; i = NextBarInPlay(i, !fromEnd)) {
        // A bar gives what it can and passes the rest on. In a row of 300 with bars at 0 to 200
        // and 200 to 350, the shortage is 50. If the last bar gives 20, it moves back by the other
        // 30 to 170 to 300, and the first bar then shrinks to 0 to 170.
        const int absorbed = -bars.ResizeBarByDelta(i, -shortage);
        if (fromEnd) {
            shortage -= absorbed;
            OffsetBar(i, -shortage);
        } else {
            // From the start, the bar moves by the whole shortage before its own share comes off,
            // because shrinking pulled in its far edge and not the near one. A bar at -50 to 100
            // that gives 20 becomes -50 to 80 and then 0 to 130, leaving 30 for the next.
            OffsetBar(i, shortage);
            shortage -= absorbed;
        }
    }
}

void CUIDockRowLayout::FitBars(int bar)
{
    // FitPlacedBars relies on a row with some length and at least one bar; its other callers check
    // this themselves.
    if (bars.GetBarCount() == 0 || row.IsRectEmpty())
        return;
    FitPlacedBars(bar);
}

void CUIDockRowLayout::FitPlacedBars(int bar)
{
    // Pushing and shifting change no lengths, so this value holds until the bars are resized.
    const int free = AvailableLength(FALSE);
    // A lone bar has no neighbours to push: it takes the shortage itself and is put at the row's
    // start.
    if (bars.GetBarCount() == 1 && free < 0) {
        bars.ResizeBarByDelta(0, free);
        const CRect window = bars.GetBarWindowRect(0);
        bars.MoveBarWindow(0, WithExtent(window, Start(row), Start(row) + Length(window)));
        return;
    }
    if (bar >= 0)
        PushNeighbours(bar, FALSE);
    const int from = bar >= 0 ? bar : FirstBarInPlay(TRUE);
    if (from >= 0)
        PushNeighbours(from, TRUE);

    // The start is put right before the end, because shifting bars in from the start can push the
    // last one out at the end.
    const int first = FirstBarInPlay(TRUE);
    if (first < 0)
        return;
    int overhang = OverhangAt(first, TRUE);
    if (overhang > 0)
        ShiftBarsFrom(first, overhang, TRUE);

    const int last = FirstBarInPlay(FALSE);
    overhang = OverhangAt(last, FALSE);
    if (overhang <= 0)
        return;
    // With length to spare, the gaps take up the overhang and no bar needs to shrink.
    if (free >= 1) {
        ShiftBarsFrom(last, -overhang, FALSE);
        return;
    }
    // Packed back until only the shortage sticks out, which the bars then
    // take on from the last one.
    ShiftBarsFrom(last, -free - overhang, FALSE);
    // In a row of 300 with bars at 0 to 150 and 180 to 380, the shortage is 50 and the overhang
    // 80. The shift by -30 closes the gap and leaves 50 for the bars to give up.
    if (free < 0)
        AbsorbShortage(-free, TRUE);
}

void CUIDockRowLayout::ShrinkBarsToFit()
{
    if (bars.GetBarCount() == 0)
        return;
    int free = AvailableLength(FALSE);
    for (int i = FirstBarInPlay(TRUE); i >= 0; i = NextBarInPlay(i, TRUE)) {
        // Free length is handed out from the first bar on, each taking as much as it can. If free
        // is negative, the first bar is asked to shrink by it and the loop ends; FitBars takes any
        // remaining shortage from the last bar backwards.
        free -= bars.ResizeBarByDelta(i, free);
        if (free <= 0)
            break;
    }
    FitBars(-1);
}

void CUIDockRowLayout::ExpandBars()
{
    if (bars.GetBarCount() == 0 || row.IsRectEmpty())
        return;
    // Growing and shifting are tried on the copy, so no real window passes through the steps in
    // between.
    CPlannedRowBars planned(bars, horizontal);
    CUIDockRowLayout plan(planned, row, horizontal);
    int free = plan.AvailableLength(FALSE);
    // The free length may also be negative here, in which case the bars shrink in turn from the
    // front until it is used up.
    for (int i = plan.FirstBarInPlay(TRUE); i >= 0 && free != 0; i = plan.NextBarInPlay(i, TRUE))
        free -= planned.ResizeBarByDelta(i, free);
    plan.FitPlacedBars(-1);
    planned.Commit();
}

BOOL CUIDockRowLayout::CanMove(int bar, BOOL forward, int& room) const
{
    // Room is how far the bar could go if the bars ahead were packed against the row's end: with
    // 200 between bar and end and one bar of 80 ahead, it is 120. It is positive forward and
    // negative backward, so it can replace a delta directly.
    const CRect window = bars.GetBarWindowRect(bar);
    if (forward) {
        room = End(row) - End(window);
        for (int i = NextBarInPlay(bar, TRUE); i >= 0; i = NextBarInPlay(i, TRUE))
            room -= Length(bars.GetBarWindowRect(i));
        return room > 0;
    }
    room = Start(row) - Start(window);
    for (int i = NextBarInPlay(bar, FALSE); i >= 0; i = NextBarInPlay(i, FALSE))
        room += Length(bars.GetBarWindowRect(i));
    return room < 0;
}

void CUIDockRowLayout::MoveBarBy(int bar, int delta, BOOL swapAllowed)
{
    if (bar < 0 || bar >= bars.GetBarCount() || delta == 0)
        return;
    // The direction is taken from the requested delta, because a bar held fast has its delta set
    // to 0 and the swap still needs to know which way the drag goes.
    const BOOL forward = delta >= 0;
    int room = 0;
    if (!CanMove(bar, forward, room))
        delta = 0;
    else if (abs(room) < abs(delta))
        delta = room;
    // Held against a neighbour the bar may still trade places with it.
    if (delta == 0 && !swapAllowed)
        return;

    CRect candidate = Shifted(bars.GetBarWindowRect(bar), delta);
    // A swap changes bar to its new index and candidate to its new place, so the comparison and
    // the fitting below still concern the dragged bar.
    if (ResolveOverlap(candidate, bar, forward, delta, swapAllowed) && candidate != bars.GetBarWindowRect(bar))
        bars.MoveBarWindow(bar, candidate);
    FitBars(bar);
}

BOOL CUIDockRowLayout::ResolveOverlap(CRect& candidate, int& bar, BOOL forward, int delta, BOOL swapAllowed)
{
    int inPlay = 0;
    for (int i = 0; i < bars.GetBarCount(); i++)
        inPlay += bars.IsBarInPlay(i) ? 1 : 0;
    if (bars.GetBarCount() == 1 || inPlay == 1)
        return TRUE;

    int obstacle = -1;
    for (int i = 0; i < bars.GetBarCount() && obstacle < 0; i++) {
        CRect common;
        CRect window = bars.GetBarWindowRect(i);
        // Rectangles that only touch do not intersect, so a bar flush against its neighbour finds
        // no obstacle here.
        if (i != bar && bars.IsBarInPlay(i) && common.IntersectRect(&window, &candidate))
            obstacle = i;
    }
    if (obstacle < 0 && swapAllowed) {
        // A neighbour the bar is pressed against counts too: the row's end
        // may hold both back while the cursor goes on past it.
        const int next = NextBarInPlay(bar, forward);
        if (next >= 0) {
            const CRect window = bars.GetBarWindowRect(next);
            if (forward ? Start(window) <= End(candidate) : End(window) >= Start(candidate))
                obstacle = next;
        }
    }
    if (obstacle < 0) {
        PushFollowing(bar, delta, forward);
        return TRUE;
    }

    const CRect obstacleWindow = bars.GetBarWindowRect(obstacle);
    // Where the cursor has taken the bar, whether or not its window could follow.
    const int dragStart = Start(bars.GetBarLayoutRect(bar));
    const int obstacleHome = Start(bars.GetBarLayoutRect(obstacle));
    // The dragged bar has to pass the start of the obstacle's own place. With that place at 100, a
    // forward drag swaps from 101 on and a backward one from 100 down.
    const BOOL passed = forward ? obstacleHome < dragStart : obstacleHome >= dragStart;
    if (swapAllowed && passed) {
        const CRect window = bars.GetBarWindowRect(bar);
        int start = dragStart;
        // The end is checked before the start, so a bar longer than the row ends up at the row's
        // start.
        if (start > End(row) - Length(window))
            start = End(row) - Length(window);
        if (start < Start(row))
            start = Start(row);
        candidate = WithExtent(window, start, start + Length(window));
        // The obstacle goes to the side the dragged bar came from, touching it. If a bar 60 long
        // is dragged forward to 110 past an obstacle 80 long, the bar takes 110 to 170 and the
        // obstacle 30 to 110.
        const int length = Length(obstacleWindow);
        const CRect other = forward ? WithExtent(obstacleWindow, Start(candidate) - length, Start(candidate))
                                    : WithExtent(obstacleWindow, End(candidate), End(candidate) + length);
        if (candidate != window)
            bars.MoveBarWindow(bar, candidate);
        bars.MoveBarWindow(obstacle, other);
        bars.SwapBars(bar, obstacle);
        // The list order has just changed, so the two indices change over as well: bar again names
        // the dragged bar and obstacle the other one.
        std::swap(bar, obstacle);
        PushNeighbours(obstacle, FALSE);
        PushNeighbours(obstacle, TRUE);
        // Bars the obstacle had pushed ahead of it come back by what it
        // no longer takes there.
        const int back = length - abs(delta);
        // For an obstacle 80 long and a step of 10 this is 70, applied only to bars ahead that are
        // away from their own place.
        if (back > 0) {
            for (int i = NextBarInPlay(bar, forward); i >= 0; i = NextBarInPlay(i, forward)) {
                if (bars.GetBarWindowRect(i) != bars.GetBarLayoutRect(i))
                    OffsetBar(i, forward ? -back : back);
            }
        }
        return TRUE;
    }

    // Without a swap the obstacle gives way by the overlap alone: a candidate at 60 to 120 against
    // a bar starting at 100 pushes it by 20. The dragged bar itself is moved by the caller
    // afterwards.
    const int overlap = forward ? End(candidate) - Start(obstacleWindow) : Start(candidate) - End(obstacleWindow);
    if (forward ? overlap > 0 : overlap < 0) {
        OffsetBar(obstacle, overlap);
        PushNeighbours(obstacle, forward);
    }
    PushFollowing(obstacle, delta, forward);
    return TRUE;
}

void CUIDockRowLayout::PushFollowing(int bar, int delta, BOOL forward)
{
    for (int i = NextBarInPlay(bar, forward); i >= 0; i = NextBarInPlay(i, forward)) {
        const CRect window = bars.GetBarWindowRect(i);
        // Only bars pushed aside earlier follow, and no further than back
        // to their own place.
        const int home = Start(bars.GetBarLayoutRect(i)) - Start(window);
        if (home == 0 || (home > 0) != (forward != FALSE))
            continue;
        // A bar follows by the smaller of the drag step and its distance from home, so a step of
        // 10 with 4 left to go moves it by 4. After a delta of 0 nothing follows.
        int step = abs(delta) < abs(home) ? delta : home;
        int room = 0;
        if (!CanMove(i, forward, room))
            step = 0;
        else if (abs(room) < abs(step))
            step = room;
        if (step != 0) {
            OffsetBar(i, step);
            PushNeighbours(i, forward);
        }
    }
}

void CUIDockRowLayout::OnDockBarResized(const CRect& newRow, int edge, BOOL grow, int amount)
{
    const int firstInPlay = FirstBarInPlay(TRUE);
    if (firstInPlay < 0 || row.IsRectEmpty())
        return;
    int change = Length(newRow) - Length(row);

    for (int i = 0; i < bars.GetBarCount(); i++) {
        if (!bars.BarSharesRow(i)) {
            // A row with a bar that wants it to itself: its first bar spans
            // all of it.
            const CRect window = bars.GetBarWindowRect(0);
            bars.MoveBarWindow(0, WithExtent(window, Start(window), Start(window) + Length(newRow)));
            bars.RedrawBar(0);
            return;
        }
    }

    // The layout rectangles give the lengths of the bars in their own places, which may be more
    // than their present windows if these were squeezed.
    const int free = AvailableLength(TRUE);
    if (free < 0 && change > 0) {
        for (int i = firstInPlay; i >= 0 && change > 0; i = NextBarInPlay(i, TRUE)) {
            // Growth moves only a bar's far edge, so the bars after it are shifted by the same
            // amount to keep them from being covered.
            const int taken = bars.ResizeBarByDelta(i, change);
            if (taken > 0) {
                for (int k = NextBarInPlay(i, TRUE); k >= 0; k = NextBarInPlay(k, TRUE))
                    OffsetBar(k, taken);
            }
            change -= taken;
        }
        // A row made too short for its bars' minimums had pushed the first
        // ones out past its start; the longer row takes them in again.
        row = WithExtent(row, Start(row), Start(row) + Length(newRow));
        FitPlacedBars(-1);
        return;
    }

    // This branch is for a row that loses more than its free length; a smaller loss is handled
    // further down by moving bars alone.
    if (change < 0 && (free < 0 || free < -change)) {
        const BOOL atStart = edge == UIROW_EDGE_LEFT || edge == UIROW_EDGE_TOP;
        if (free >= 0) {
            // The bars close up against the far side, so that all the free
            // space lies where the row gets shorter.
            const int side = FirstBarInPlay(atStart);
            // OverhangAt is negative when there is a gap on this side, so the sum is the free
            // length lying elsewhere. With 100 free in all and 20 of it behind the last bar, the
            // bars close up by 80.
            const int shift = AvailableLength(FALSE) + OverhangAt(side, atStart);
            if (shift > 0)
                ShiftBarsFrom(side, atStart ? shift : -shift, atStart);
        }
        // What then sticks out of the shorter row is taken from the bars.
        const int shortage = atStart ? End(row) - Length(newRow) - Start(bars.GetBarWindowRect(firstInPlay))
                                     : End(bars.GetBarWindowRect(FirstBarInPlay(FALSE))) - Start(row) - Length(newRow);
        // At the start the shortage is measured with the row's far end held still, otherwise with
        // its start held still. Bars that take up 0 to 200 in a row cut to 150 at its end have to
        // give 50.
        if (shortage > 0)
            AbsorbShortage(shortage, !atStart);
        return;
    }

    // The new extent has to be set first, because the overhangs, CanMove and the fitting inside
    // MoveBarBy all measure against it.
    row = WithExtent(row, Start(row), Start(row) + Length(newRow));
    const int first = FirstBarInPlay(TRUE);
    int overhang = OverhangAt(first, TRUE);
    if (overhang > 0)
        MoveBarBy(first, overhang, FALSE);
    const int last = FirstBarInPlay(FALSE);
    overhang = OverhangAt(last, FALSE);
    if (overhang > 0)
        MoveBarBy(last, -overhang, FALSE);

    const BOOL alongRow = horizontal ? (edge == UIROW_EDGE_LEFT || edge == UIROW_EDGE_RIGHT)
                                     : (edge == UIROW_EDGE_TOP || edge == UIROW_EDGE_BOTTOM);
    // Only growth at one of the row's own two ends gives pushed bars room to return; a change of
    // thickness does not.
    if (edge == UIROW_EDGE_NONE || !grow || !alongRow || change + free <= 0)
        return;
    // Bars pushed aside earlier go back towards their own places.
    for (int i = FirstBarInPlay(TRUE); i >= 0; i = NextBarInPlay(i, TRUE)) {
        const int distance = Start(bars.GetBarLayoutRect(i)) - Start(bars.GetBarWindowRect(i));
        if (distance == 0)
            continue;
        // Each bar goes at most amount towards its place: 25 away with an amount of 10, it moves
        // 10, and 4 away it moves 4. CanMove may shorten the step further.
        int step = abs(distance) < amount ? distance : (distance > 0 ? amount : -amount);
        int room = 0;
        if (!CanMove(i, step > 0, room))
            continue;
        if (abs(room) < abs(step))
            step = room;
        OffsetBar(i, step);
    }
}
