// The dock bar and its rows. The length negotiation of a row (fit, shrink,
// expand, drag steps that push, shift and overtake, the dock bar getting
// longer or shorter, the bar that takes a whole row) runs as tables over a
// plain list of bars, each table once along x and once along y; the dock
// bar's row list is checked with bars of known sizes in a frame; and two
// toolbars are dragged with the real mouse within and across the rows of
// one dock bar.
#include "DockFrameFixture.h"
#include "InputSupport.h"
#include "UiTestSupport.h"

#include <stdlib.h>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/docking/DockBar.h"
#include "ui/docking/DockBarRow.h"
#include "ui/docking/DockBarRowLayout.h"
#include "ui/docking/DockManager.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/ToolBar.h"

using namespace uitest;

namespace {

// ---- A row of plain bars ----

// One bar of a table row, in row coordinates (0 is the row's start): its
// window, the place it wants (its layout rectangle), the length it cannot
// go below, and whether it shows and shares its row.
struct TableBar
{
    // The key a table uses to pick a bar. IndexOf returns the first match, so names must differ
    // within one row.
    char name;
    // The window runs from start up to end, so its length is end - start. Both may lie outside the
    // row: a negative start means the bar sticks out before the row begins.
    int start, end;
    // The wanted length, wantEnd - wantStart, limits growth, and the wanted position is what a bar
    // held back by its neighbours returns to. Drag moves it; resizes and window moves leave it
    // alone.
    int wantStart, wantEnd;
    // Low enough by default that a case which says nothing about minimums can take nearly all of a
    // bar's length. Cases about shortage set it with Min.
    int minLength = 10;
    bool visible = true;
    bool shares = true;

    // This and the other modifiers return a changed copy, so they chain on a temporary, as in
    // Bar('A', 0, 200).Min(120), and the order of the calls does not matter.
    TableBar Wants(int s, int e) const
    {
        TableBar b = *this;
        b.wantStart = s;
        b.wantEnd = e;
        return b;
    }
    TableBar Min(int length) const
    {
        TableBar b = *this;
        b.minLength = length;
        return b;
    }
    TableBar Hidden() const
    {
        TableBar b = *this;
        b.visible = false;
        return b;
    }
    // The menu bar: a row of its own, and no limit to its growth.
    TableBar WholeRow() const
    {
        TableBar b = *this;
        b.shares = false;
        return b;
    }
};

// The wanted place starts equal to the window, so a bar is at rest unless the case adds Wants: it
// has nothing to grow and no place to go back to.
TableBar Bar(char name, int start, int end) { return TableBar{name, start, end, start, end}; }

// The two ways a row lies: along x in a top dock bar, along y in a left one,
// there placed away from the origin so that a rule that forgets the row's
// start shows.
struct Orientation
{
    const char* name;
    BOOL horizontal;
    // Added by RowRect on the way out and subtracted by MoveBarWindow on the way in. The tables
    // stay in row coordinates, so the same expected text serves both directions.
    int origin;
};
const Orientation kOrientations[] = {{"along x", TRUE, 0}, {"along y", FALSE, 30}};

// The row's bars as the negotiation sees them. Lengths change the way a
// control bar's do: growth up to the length it wants, shrinking down to its
// minimum, the far end moving.
class PlainRow : public CUIRowBarList
{
public:
    // The bars are copied, so the table stays untouched and each run of a case, in either
    // direction, starts from the same windows.
    PlainRow(const std::vector<TableBar>& tableBars, const Orientation& o) : bars(tableBars), along(o) {}

    int GetBarCount() const override { return (int)bars.size(); }
    CRect GetBarWindowRect(int i) const override { return RowRect(bars[(size_t)i].start, bars[(size_t)i].end); }
    CRect GetBarLayoutRect(int i) const override
    {
        return RowRect(bars[(size_t)i].wantStart, bars[(size_t)i].wantEnd);
    }
    // With includeHidden set, hidden bars count like the others, both for lengths and for what is
    // in their way.
    BOOL IsBarInPlay(int i) const override { return includeHidden || bars[(size_t)i].visible; }
    BOOL BarSharesRow(int i) const override { return bars[(size_t)i].shares; }
    int GetRemainingGrowth(int i) const override
    {
        const TableBar& b = bars[(size_t)i];
        // A bar that shares its row may grow by what its window lacks of the wanted length: 80
        // long and wanting 100 leaves 20. A whole-row bar skips that limit and gets a figure far
        // beyond the rows used here, so its wanted length never holds it back.
        return b.shares ? CalcFullSizeRoom(b.end - b.start, b.wantEnd - b.wantStart) : 0xFFFF;
    }
    int GetShrinkableSpace(int i) const override
    {
        const TableBar& b = bars[(size_t)i];
        // How much the bar can still give: 150 long with a minimum of 100 gives 50, and a bar at
        // its minimum gives 0.
        return b.end - b.start - b.minLength;
    }
    int ResizeBarByDelta(int i, int delta) override
    {
        // The delta is cut to the room the bar has in that direction, and the part that was
        // applied is returned. The caller needs this figure because the rest has to come from
        // another bar. Only the far end moves here, so closing or opening gaps to the followers is
        // left to MoveBarWindow calls.
        const int applied = LimitResizeDelta(delta, GetRemainingGrowth(i), GetShrinkableSpace(i));
        bars[(size_t)i].end += applied;
        return applied;
    }
    void MoveBarWindow(int i, const CRect& rect) override
    {
        TableBar& b = bars[(size_t)i];
        // Every bar has the same extent across the row, so a move must hand back that same value.
        // A layout that mixed up its axes would fail here even if the positions along the row came
        // out right.
        const CRect across = RowRect(b.start, b.end);
        EXPECT_EQ(along.horizontal ? rect.top : rect.left, along.horizontal ? across.top : across.left)
            << "bar " << b.name << " was moved across the row";
        // Back to row coordinates: along y with the origin at 30, a window whose top is at 130 is
        // stored as starting at 100.
        b.start = (along.horizontal ? rect.left : rect.top) - along.origin;
        b.end = (along.horizontal ? rect.right : rect.bottom) - along.origin;
        // Counts every call, even one that puts a bar where it already is. Resizes through
        // ResizeBarByDelta are not counted.
        moves++;
    }
    // The whole entries trade places, windows and wanted places included, so an index taken before
    // the swap means the other bar afterwards. Windows() prints in list order, which makes a swap
    // visible in the expected text.
    void SwapBars(int first, int second) override { std::swap(bars[(size_t)first], bars[(size_t)second]); }

    // A drag step as the control bar makes it: the place the bar wants
    // follows the cursor, then the row moves the window.
    void Drag(CUIDockRowLayout& layout, char name, int delta, BOOL swapAllowed)
    {
        // Looked up again for each step, because an earlier step may have swapped the dragged bar
        // to another index.
        const int i = IndexOf(name);
        ASSERT_GE(i, 0) << "no bar " << name;
        // The wanted place takes the full delta even when the window cannot follow. In the case
        // with steps 150 and 20, A ends up wanting 170-270 while its window is held at 100-200.
        // That lead of the wanted place over the window is how the row learns that the cursor has
        // gone past a neighbour.
        bars[(size_t)i].wantStart += delta;
        bars[(size_t)i].wantEnd += delta;
        layout.MoveBarBy(i, delta, swapAllowed);
    }
    int IndexOf(char name) const
    {
        for (size_t i = 0; i < bars.size(); i++) {
            if (bars[i].name == name)
                return (int)i;
        }
        // The same value that FitBars takes for \"no changed bar\", so a misspelt name in a table
        // would not stand out there; Drag checks for it.
        return -1;
    }
    // "A:0-100 B:114-214" in list order: the windows along the row.
    std::string Windows() const
    {
        std::string text;
        // Hidden bars are listed like the others and without a mark, so the expected text also
        // proves that their windows were left alone.
        for (const TableBar& b : bars)
            text += (text.empty() ? "" : " ") + std::string(1, b.name) + ":" + std::to_string(b.start) + "-" +
                    std::to_string(b.end);
        return text;
    }
    CRect RowRect(int start, int end) const
    {
        return along.horizontal ? CRect(along.origin + start, 4, along.origin + end, 28)
                                : CRect(4, along.origin + start, 28, along.origin + end);
    }

    std::vector<TableBar> bars;
    Orientation along;
    // Set by a test before it asks the layout anything; only the free length table uses it.
    BOOL includeHidden = FALSE;
    int moves = 0;
};

// The row's own rectangle, `length` long and a little thicker than its bars.
CRect RowOf(const PlainRow& row, int length)
{
    // The extent along the row comes from RowRect, origin included. The extent across is then
    // widened to 0-32 around the bars' 4-28, so a layout that used the row's edge for a bar's
    // would trip the check in MoveBarWindow.
    CRect rect = row.RowRect(0, length);
    if (row.along.horizontal) {
        rect.top = 0;
        rect.bottom = 32;
    } else {
        rect.left = 0;
        rect.right = 32;
    }
    return rect;
}

TEST(DockRowLayout, FreeLengthCountsTheBarsInPlayAndAppendingLeavesTheGap)
{
    struct Case
    {
        const char* what;
        std::vector<TableBar> bars;
        BOOL includeHidden;
        // For the first case the free length is 300 - 100 - 80 = 120 and the next bar goes to 230
        // + 14 = 244. The layout figure counts wanted lengths instead: A at 80 wanting 100 beside
        // a B of 100 leaves 120 by windows but 100 by layout. The append position follows the last
        // bar of the list even when that bar is hidden, so H ending at 200 gives 214, while an
        // empty row gets no gap at all.
        int freeByWindows, freeByLayout, appendAt;
    } cases[] = {
        {"two bars with room", {Bar('A', 0, 100), Bar('B', 150, 230)}, FALSE, 120, 120, 244},
        {"a bar shorter than it wants counts its want in the layout free length",
         {Bar('A', 0, 80).Wants(0, 100), Bar('B', 100, 200)}, FALSE, 120, 100, 214},
        {"a hidden bar takes no length", {Bar('A', 0, 100), Bar('H', 100, 200).Hidden()}, FALSE, 200, 200, 214},
        {"a hidden bar takes its length while the row includes hidden bars",
         {Bar('A', 0, 100), Bar('H', 100, 200).Hidden()}, TRUE, 100, 100, 214},
        {"bars longer than the row leave a negative free length", {Bar('A', 0, 200), Bar('B', 200, 350)}, FALSE, -50,
         -50, 364},
        {"an empty row appends at its start", {}, FALSE, 300, 300, 0},
    };
    for (const Orientation& o : kOrientations) {
        for (const Case& c : cases) {
            PlainRow row(c.bars, o);
            row.includeHidden = c.includeHidden;
            CUIDockRowLayout layout(row, RowOf(row, 300), o.horizontal);
            EXPECT_EQ(layout.AvailableLength(FALSE), c.freeByWindows) << o.name << ", " << c.what;
            EXPECT_EQ(layout.AvailableLength(TRUE), c.freeByLayout) << o.name << ", " << c.what;
            // AppendStart answers in the dock bar's coordinates, not the row's, hence the origin:
            // 244 in the table is 274 along y.
            EXPECT_EQ(layout.AppendStart(14), o.origin + c.appendAt) << o.name << ", " << c.what;
        }
    }
}

TEST(DockRowLayout, RoomToMoveIsTheDistanceToTheEndLessTheBarsOnTheWay)
{
    struct Case
    {
        const char* what;
        std::vector<TableBar> bars;
        char bar;
        BOOL forward;
        BOOL canMove;
        // Signed like a drag delta, so room to move back is negative. A with its end at 100 has
        // 200 up to the row's end, less B's 80, which gives 120. B starting at 150 has 150 back to
        // the row's start, less A's 80, which gives -70. Gaps count as room because the bars on
        // the way can be pushed together.
        int room;
    } cases[] = {
        {"forward to the row's end", {Bar('A', 0, 100), Bar('B', 150, 230)}, 'B', TRUE, TRUE, 70},
        {"forward past a neighbour", {Bar('A', 0, 100), Bar('B', 150, 230)}, 'A', TRUE, TRUE, 120},
        {"back past a neighbour", {Bar('A', 20, 100), Bar('B', 150, 230)}, 'B', FALSE, TRUE, -70},
        {"back at the row's start", {Bar('A', 0, 100), Bar('B', 150, 230)}, 'A', FALSE, FALSE, 0},
        {"forward, packed against the row's end", {Bar('A', 100, 200), Bar('B', 200, 300)}, 'A', TRUE, FALSE, 0},
        {"a hidden bar on the way takes no room",
         {Bar('A', 0, 100), Bar('H', 100, 300).Hidden(), Bar('B', 200, 250)}, 'A', TRUE, TRUE, 150},
    };
    for (const Orientation& o : kOrientations) {
        for (const Case& c : cases) {
            PlainRow row(c.bars, o);
            CUIDockRowLayout layout(row, RowOf(row, 300), o.horizontal);
            // A value that no case expects. It shows whether CanMove writes the room in the cases
            // where it answers FALSE too.
            int room = 12345;
            EXPECT_EQ(layout.CanMove(row.IndexOf(c.bar), c.forward, room), c.canMove) << o.name << ", " << c.what;
            EXPECT_EQ(room, c.room) << o.name << ", " << c.what;
        }
    }
}

// FitBars: the bar that changed keeps its place, its neighbours move away,
// the row's ends push back, and what still does not fit is taken from the
// bars' lengths from the last one on, each as far as its minimum allows.
TEST(DockRowLayout, FitPushesNeighboursAwayAndTakesTheShortageFromTheLastBars)
{
    struct Case
    {
        const char* what;
        // Lengths and minimums decide who pays. With A 200 (minimum 120) and B 200 (minimum 150)
        // in a row of 300, 100 is missing: B gives its 50, A gives the other 50, and the result is
        // 0-150 and 150-300. When A is 120 long and B and C are already at their minimum of 100,
        // the 20 missing come from A alone.
        std::vector<TableBar> bars;
        // The changed bar is the fixed point of the pushing. In the case where B moved to 140 it
        // stays there and A is pushed back from 50-150 to 40-140. With no changed bar the pushing
        // starts at the first bar and goes forward.
        char changed;  // 0: none
        // When minimums leave the row too short, several bars line up with the row's end and the
        // first sticks out before the start: two bars of 200 in 300 become -100-100 and 100-300. A
        // single bar behaves the other way round: it stays at the start and runs past the end,
        // 0-350.
        const char* after;
    } cases[] = {
        {"bars that fit exactly stay", {Bar('A', 0, 150), Bar('B', 150, 300)}, 0, "A:0-150 B:150-300"},
        {"a longer bar pushes its follower", {Bar('A', 0, 120), Bar('B', 100, 200)}, 'A', "A:0-120 B:120-220"},
        {"a moved bar pushes the bar before it back", {Bar('A', 50, 150), Bar('B', 140, 240)}, 'B',
         "A:40-140 B:140-240"},
        {"a push reaches every bar in turn", {Bar('A', 0, 100), Bar('B', 90, 190), Bar('C', 195, 295)}, 'A',
         "A:0-100 B:100-200 C:200-300"},
        {"without a changed bar overlaps are undone from the first bar", {Bar('A', 0, 100), Bar('B', 90, 190)}, 0,
         "A:0-100 B:100-200"},
        {"a bar before the row's start comes in and pushes", {Bar('A', -20, 80), Bar('B', 90, 190)}, 0,
         "A:0-100 B:100-200"},
        {"a bar past the row's end comes back while there is room", {Bar('A', 0, 100), Bar('B', 250, 350)}, 0,
         "A:0-100 B:200-300"},
        {"one pixel of room left", {Bar('A', 0, 150), Bar('B', 160, 309)}, 0, "A:0-150 B:151-300"},
        {"no room left: the bars close up", {Bar('A', 0, 150), Bar('B', 160, 310)}, 0, "A:0-150 B:150-300"},
        {"one pixel short: the last bar gives it", {Bar('A', 0, 150), Bar('B', 150, 301)}, 0, "A:0-150 B:150-300"},
        {"one pixel short, the last bar at its minimum: the one before gives it",
         {Bar('A', 0, 150), Bar('B', 150, 301).Min(151)}, 0, "A:0-149 B:149-300"},
        {"the shortage is split from the last bar back to each one's minimum",
         {Bar('A', 0, 200).Min(120), Bar('B', 200, 400).Min(150)}, 0, "A:0-150 B:150-300"},
        {"a bar that grew into a full row is shrunk back",
         {Bar('A', 0, 120).Min(100), Bar('B', 100, 200).Min(100), Bar('C', 200, 300).Min(100)}, 'A',
         "A:0-100 B:100-200 C:200-300"},
        {"bars at their minimum cannot fit and stick out at the start",
         {Bar('A', 0, 200).Min(200), Bar('B', 200, 400).Min(200)}, 0, "A:-100-100 B:100-300"},
        {"a single bar longer than the row shrinks to it at the start", {Bar('A', 20, 370).Min(100)}, 0, "A:0-300"},
        {"a single bar at its minimum keeps its length at the start", {Bar('A', 20, 370).Min(350)}, 0, "A:0-350"},
        {"a single bar past the end comes back", {Bar('A', 250, 350)}, 0, "A:200-300"},
        {"a hidden bar is neither pushed nor pushes",
         {Bar('A', 0, 100), Bar('H', 50, 250).Hidden(), Bar('B', 100, 200)}, 0, "A:0-100 H:50-250 B:100-200"},
    };
    for (const Orientation& o : kOrientations) {
        for (const Case& c : cases) {
            PlainRow row(c.bars, o);
            CUIDockRowLayout layout(row, RowOf(row, 300), o.horizontal);
            // The table's 0 becomes index -1, which stands for a fit without a changed bar.
            layout.FitBars(c.changed != 0 ? row.IndexOf(c.changed) : -1);
            EXPECT_EQ(row.Windows(), c.after) << o.name << ", " << c.what;
        }
    }
}

// ShrinkBarsToFit hands the free length to the bars in order; ExpandBars
// does the same on a plan and then moves only the bars whose plan changed.
TEST(DockRowLayout, ShrinkAndExpandHandTheFreeLengthToTheBarsInOrder)
{
    struct Case
    {
        const char* what;
        // Shrinking here starts with the first bar, unlike FitBars. A 150 and B 200 in a row of
        // 300 are 50 too long; A has 50 above its minimum of 100 and gives all of it, so B keeps
        // its 200 at 100-300. Only when A is at its minimum does the shortage reach B, which then
        // ends as 150-300.
        std::vector<TableBar> bars;
        // Growth depends on what the row has free. In a row of 180 with two bars of 80, 20 are
        // free: A wants 20 more and takes them all, so B keeps its 80 and only moves on to
        // 100-180.
        int rowLength;
        const char* after;
    } cases[] = {
        {"room: bars grow back to the length they want, the first first",
         {Bar('A', 0, 80).Wants(0, 100), Bar('B', 90, 170).Wants(90, 190)}, 300, "A:0-100 B:100-200"},
        {"less room than wanted: the first bars take it",
         {Bar('A', 0, 80).Wants(0, 100), Bar('B', 80, 160).Wants(80, 200)}, 180, "A:0-100 B:100-180"},
        {"no bar grows past the length it wants", {Bar('A', 0, 120).Wants(0, 100), Bar('B', 150, 250)}, 300,
         "A:0-120 B:150-250"},
        {"too little room: the first bar shrinks as far as it can, the rest is fitted",
         {Bar('A', 0, 150).Min(100), Bar('B', 150, 350).Min(100)}, 300, "A:0-100 B:100-300"},
        {"too little room, the first bar at its minimum: the last one shrinks",
         {Bar('A', 0, 150).Min(150), Bar('B', 150, 350).Min(100)}, 300, "A:0-150 B:150-300"},
        {"a hidden bar does not grow", {Bar('A', 0, 100), Bar('H', 100, 150).Wants(100, 250).Hidden()}, 300,
         "A:0-100 H:100-150"},
    };
    for (const Orientation& o : kOrientations) {
        for (const Case& c : cases) {
            // Each method gets its own copy of the case, since both change the bars. One expected
            // text for both pins that the two ways of sharing out the length agree.
            PlainRow shrunk(c.bars, o);
            CUIDockRowLayout(shrunk, RowOf(shrunk, c.rowLength), o.horizontal).ShrinkBarsToFit();
            EXPECT_EQ(shrunk.Windows(), c.after) << o.name << ", shrink to fit: " << c.what;
            PlainRow expanded(c.bars, o);
            CUIDockRowLayout(expanded, RowOf(expanded, c.rowLength), o.horizontal).ExpandBars();
            EXPECT_EQ(expanded.Windows(), c.after) << o.name << ", expand: " << c.what;
        }
    }
    // Both bars have the length they want and there are 100 free, so there is nothing to hand out.
    // The gap of 50 between them must stay, because expanding is not meant to close gaps.
    PlainRow settled({Bar('A', 0, 100), Bar('B', 150, 250)}, kOrientations[0]);
    CUIDockRowLayout(settled, RowOf(settled, 300), TRUE).ExpandBars();
    // Comparing the windows would not notice a bar moved onto its own place, so the calls are
    // counted instead.
    EXPECT_EQ(settled.moves, 0) << "expanding a row with nothing to do moved a bar";
}

// Drag steps along the row: the dragged bar's wanted place follows the
// cursor; its window goes as far as the row lets it, pushes the bars in
// its way, and with swapping jumps over a neighbour once the cursor has
// taken it past that neighbour's own place.
TEST(DockRowLayout, DragStepsPushShiftAndOvertake)
{
    struct Case
    {
        const char* what;
        std::vector<TableBar> bars;
        int rowLength;
        char dragged;
        // Each step is a call of its own, and the wanted place adds up over the steps. With steps
        // 120 and 40, A first wants 120-220, which is not past B's own 150-250, so B is pushed to
        // 220-320. The second step makes A want 160-260, past B's place, so they swap: A takes
        // 160-260 and B sits right before it at 60-160.
        std::vector<int> steps;
        // Without swapping the order of the list is fixed, and a drag can only push or be held. B
        // dragged back to want 0-100 then stays at 100-200 behind A, where with swapping it takes
        // A's place.
        BOOL swapAllowed;
        // What counts for a swap is the neighbour's wanted place, not the place it was pushed to.
        // A bar pushed aside also returns once the way is free: C, pushed from 220 to 260 by the
        // first step of 60, is back at 220-320 after A has overtaken B.
        const char* after;
    } cases[] = {
        {"along free room", {Bar('A', 0, 100), Bar('B', 150, 250)}, 300, 'A', {30}, TRUE, "A:30-130 B:150-250"},
        {"held at the row's start", {Bar('A', 20, 120), Bar('B', 150, 250)}, 300, 'A', {-50}, TRUE,
         "A:0-100 B:150-250"},
        {"a single bar to the row's end", {Bar('A', 50, 150)}, 300, 'A', {200}, TRUE, "A:200-300"},
        {"pushes its neighbour to the row's end", {Bar('A', 0, 100), Bar('B', 114, 214)}, 300, 'A', {100}, FALSE,
         "A:100-200 B:200-300"},
        {"held with its neighbour at the row's end", {Bar('A', 0, 100), Bar('B', 114, 214)}, 300, 'A', {150, 20},
         FALSE, "A:100-200 B:200-300"},
        {"pushes a chain of neighbours",
         {Bar('A', 0, 100), Bar('B', 110, 200), Bar('C', 210, 260)}, 400, 'A', {50}, FALSE,
         "A:50-150 B:150-240 C:240-290"},
        {"not yet past the neighbour's place: pushes it", {Bar('A', 0, 100), Bar('B', 150, 250)}, 400, 'A', {120},
         TRUE, "A:120-220 B:220-320"},
        {"past the neighbour's place: overtakes it", {Bar('A', 0, 100), Bar('B', 150, 250)}, 400, 'A', {120, 40},
         TRUE, "B:60-160 A:160-260"},
        {"held at the row's end, the cursor goes past the neighbour: overtakes it",
         {Bar('A', 0, 100), Bar('B', 114, 214)}, 300, 'A', {100, 20}, TRUE, "B:20-120 A:120-220"},
        {"the second bar dragged back to the first one's start: they trade places",
         {Bar('A', 0, 100), Bar('B', 114, 214)}, 300, 'B', {-14, -100}, TRUE, "B:0-100 A:100-200"},
        {"the second bar dragged back short of the first one's start: held",
         {Bar('A', 0, 100), Bar('B', 114, 214)}, 300, 'B', {-14, -50}, TRUE, "A:0-100 B:100-200"},
        {"without swapping the second bar stays behind the first",
         {Bar('A', 0, 100), Bar('B', 114, 214)}, 300, 'B', {-14, -100}, FALSE, "A:0-100 B:100-200"},
        {"overtaking a bar that had pushed a third brings the third back",
         {Bar('A', 0, 100), Bar('B', 110, 210), Bar('C', 220, 320)}, 500, 'A', {60, 60}, TRUE,
         "B:20-120 A:120-220 C:220-320"},
        {"a bar held back by an earlier push follows towards its place, no further",
         {Bar('A', 0, 100), Bar('B', 150, 200), Bar('C', 200, 300).Wants(250, 350)}, 400, 'A', {20, 40}, FALSE,
         "A:60-160 B:160-210 C:250-350"},
        {"a hidden bar is passed over", {Bar('A', 0, 100), Bar('H', 120, 220).Hidden(), Bar('B', 250, 350)}, 400, 'A',
         {100}, FALSE, "A:100-200 H:120-220 B:250-350"},
    };
    for (const Orientation& o : kOrientations) {
        for (const Case& c : cases) {
            PlainRow row(c.bars, o);
            CUIDockRowLayout layout(row, RowOf(row, c.rowLength), o.horizontal);
            // All steps run on the same row and layout, so a later step starts from the pushed
            // windows and the moved wanted place the earlier ones left.
            for (int step : c.steps)
                row.Drag(layout, c.dragged, step, c.swapAllowed);
            EXPECT_EQ(row.Windows(), c.after) << o.name << ", " << c.what;
        }
    }
}

// The dock bar got longer or shorter at its far end (or the row is refitted
// without an edge, as when a bar is hidden).
TEST(DockRowLayout, DockBarResizeGrowsShrinksAndGivesTheMenuBarTheWholeRow)
{
    // Which side of the dock bar moved: the far end of the row, no side at all, or the side across
    // the row, which changes the dock bar's thickness and not the row's length.
    enum Edge { AtEnd, NoEdge, Across };
    struct Case
    {
        const char* what;
        std::vector<TableBar> bars;
        // The row's length before and after. For a longer row it is the difference that is handed
        // out, not the whole free length: from 180 to 210, A takes 20 of the 30 to reach 100 and B
        // gets the last 10, ending at 100-190, although 20 are still free behind it.
        int from, to;
        Edge edge;
        // A shorter row uses up its free room before any bar loses length, wherever that room
        // lies. With A 130 and B 150 in a row going from 300 to 250, 20 are free and 30 are
        // missing. B gives them all, or, when its minimum is 140, gives 10 and A gives 20, which
        // ends as 0-110 and 110-250.
        const char* after;
    } cases[] = {
        {"longer, bars in place: nothing moves", {Bar('A', 0, 100), Bar('B', 100, 200)}, 300, 400, AtEnd,
         "A:0-100 B:100-200"},
        {"longer: a bar held back goes towards its place by at most the change",
         {Bar('A', 0, 100), Bar('B', 100, 200).Wants(150, 250)}, 300, 320, AtEnd, "A:0-100 B:120-220"},
        {"longer: a bar held back reaches its place", {Bar('A', 0, 100), Bar('B', 100, 200).Wants(150, 250)}, 300, 400,
         AtEnd, "A:0-100 B:150-250"},
        {"longer while bars are short of their length: they grow from the first, the rest move on",
         {Bar('A', 0, 80).Wants(0, 100), Bar('B', 80, 160).Wants(100, 200)}, 180, 210, AtEnd, "A:0-100 B:100-190"},
        {"longer while bars are short, a gap between them: the next moves on by what the first took",
         {Bar('A', 0, 80).Wants(0, 100), Bar('B', 100, 160).Wants(100, 200)}, 180, 200, AtEnd, "A:0-100 B:120-180"},
        {"much longer while bars are short: each grows to its length", 
         {Bar('A', 0, 80).Wants(0, 100), Bar('B', 80, 160).Wants(100, 200)}, 180, 400, AtEnd, "A:0-100 B:100-200"},
        {"longer after a shorter row pushed the bars past its start: they come back in and grow",
         {Bar('A', -20, 130).Wants(0, 200).Min(150), Bar('B', 130, 250).Wants(214, 414).Min(120)}, 250, 600, AtEnd,
         "A:0-200 B:200-400"},
        {"longer by just what the bars at their minimum stuck out: they fit again",
         {Bar('A', -10, 50).Wants(0, 100).Min(60), Bar('B', 50, 150).Wants(100, 200).Min(100)}, 150, 160, AtEnd,
         "A:0-60 B:60-160"},
        {"shorter within the free room at the end: nothing moves", {Bar('A', 0, 100), Bar('B', 100, 200)}, 300, 250,
         AtEnd, "A:0-100 B:100-200"},
        {"shorter within the free room: the last bar comes back inside", {Bar('A', 0, 100), Bar('B', 180, 280)}, 300,
         250, AtEnd, "A:0-100 B:150-250"},
        {"shorter by exactly the free room: the bars close up", {Bar('A', 0, 100), Bar('B', 180, 280)}, 300, 200,
         AtEnd, "A:0-100 B:100-200"},
        {"shorter by one pixel more than the free room: the last bar gives it",
         {Bar('A', 0, 100), Bar('B', 180, 280)}, 300, 199, AtEnd, "A:0-100 B:100-199"},
        {"one pixel more, the last bar at its minimum: the one before gives it",
         {Bar('A', 0, 100), Bar('B', 180, 280).Min(100)}, 300, 199, AtEnd, "A:0-99 B:99-199"},
        {"shorter by 50 with 20 free before the bars: shifted by 20, the last shrinks by 30",
         {Bar('A', 20, 150), Bar('B', 150, 300)}, 300, 250, AtEnd, "A:0-130 B:130-250"},
        {"shorter by 50 with 20 free after the bars: the last shrinks by 30",
         {Bar('A', 0, 130), Bar('B', 130, 280)}, 300, 250, AtEnd, "A:0-130 B:130-250"},
        {"shorter by 50 with 20 free between the bars: closed up, the last shrinks by 30",
         {Bar('A', 0, 130), Bar('B', 150, 300)}, 300, 250, AtEnd, "A:0-130 B:130-250"},
        {"shorter by 50 with 20 free, the last bar can give only 10: the one before gives 20",
         {Bar('A', 20, 150), Bar('B', 150, 300).Min(140)}, 300, 250, AtEnd, "A:0-110 B:110-250"},
        {"shorter while the bars are already short of their length: the last bar shrinks",
         {Bar('A', 0, 80).Wants(0, 100), Bar('B', 80, 160).Wants(100, 200)}, 160, 150, AtEnd, "A:0-80 B:80-150"},
        {"shorter beyond the room the layout leaves: the bars close up by what their windows leave",
         {Bar('A', 0, 80).Wants(0, 100), Bar('B', 100, 180)}, 300, 150, AtEnd, "A:0-80 B:80-150"},
        {"shorter, every bar at its minimum: they move back past the start",
         {Bar('A', 0, 100).Min(60), Bar('B', 100, 200).Min(100)}, 200, 150, AtEnd, "A:-10-50 B:50-150"},
        {"a refit without an edge brings no bar back", {Bar('A', 0, 100), Bar('B', 100, 200).Wants(150, 250)}, 300,
         300, NoEdge, "A:0-100 B:100-200"},
        {"a change across the row brings no bar back", {Bar('A', 0, 100), Bar('B', 100, 200).Wants(150, 250)}, 300,
         300, Across, "A:0-100 B:100-200"},
        {"the menu bar takes the whole longer row", {Bar('M', 0, 300).WholeRow()}, 300, 420, AtEnd, "M:0-420"},
        {"the menu bar takes the whole shorter row", {Bar('M', 0, 300).WholeRow()}, 300, 180, AtEnd, "M:0-180"},
        {"the menu bar shorter than its row gets all of it", {Bar('M', 0, 240).WholeRow()}, 300, 300, NoEdge,
         "M:0-300"},
        {"a hidden menu bar is left alone", {Bar('M', 0, 300).WholeRow().Hidden()}, 300, 420, AtEnd, "M:0-300"},
    };
    for (const Orientation& o : kOrientations) {
        for (const Case& c : cases) {
            PlainRow row(c.bars, o);
            // Built on the old rectangle. The new one comes with OnDockBarResized, so the layout
            // can work from the row as it was before the change.
            CUIDockRowLayout layout(row, RowOf(row, c.from), o.horizontal);
            // The edge is named by its side of the window, so it depends on the direction: the far
            // end is the right side along x and the bottom along y, and the side across is the
            // other of the two.
            int edge = UIROW_EDGE_NONE;
            if (c.edge == AtEnd)
                edge = o.horizontal ? UIROW_EDGE_RIGHT : UIROW_EDGE_BOTTOM;
            else if (c.edge == Across)
                edge = o.horizontal ? UIROW_EDGE_BOTTOM : UIROW_EDGE_RIGHT;
            // The case across the row reports growth by 20 although its length stays 300. A layout
            // that ignored the edge would bring B from 100 towards its wanted 150, and the
            // expected text would catch it.
            const BOOL grow = c.to > c.from || c.edge == Across;
            // The amount carries no sign; the direction is in grow alone.
            const int amount = c.edge == Across ? 20 : abs(c.to - c.from);
            layout.OnDockBarResized(RowOf(row, c.to), edge, grow, amount);
            EXPECT_EQ(row.Windows(), c.after) << o.name << ", " << c.what;
        }
    }
}

// ---- The dock bar's rows in a frame ----

// A bar of a fixed size (length along a horizontal row, thickness across),
// named by its window text.
class CSizedBar : public CUIControlBar
{
public:
    // Set before the bar is docked, since the dock bar asks for it through CalcLayoutSize when it
    // lays out its rows.
    CSize size;
    // In a vertical dock bar length and thickness trade places: the 90 x 26 bar in the left dock
    // bar asks for 26 wide and 90 high.
    CSize CalcLayoutSize(BOOL, BOOL horizontal) override { return horizontal ? size : CSize(size.cy, size.cx); }
    // A framed white box with the name, so that a screenshot shows where
    // each bar is.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only painting is replaced. Everything else goes to the control bar, so docking, sizing
        // and hiding run through the real code.
        if (message != WM_PAINT)
            return CUIControlBar::WindowProc(message, wParam, lParam);
        PAINTSTRUCT paint;
        // BeginPaint also marks the window as painted. Without it and its EndPaint Windows would
        // keep sending WM_PAINT, and a message pump that waits for an empty queue might not come
        // to an end.
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        CRect client;
        GetClientRect(&client);
        ::FillRect(dc, &client, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        ::FrameRect(dc, &client, (HBRUSH)::GetStockObject(BLACK_BRUSH));
        char name[16] = {};
        GetWindowText(name, sizeof(name));
        ::DrawTextA(dc, name, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
};

// What the top dock bar shows: its height, then each row as
// "[offset+height name:left-right@top ...]" in dock bar client coordinates,
// "hidden" for a row that does not show.
std::string DescribeDockBar(CUIDockBar* dock)
{
    // The window's height is taken rather than the sum of the rows, so the text shows when the
    // dock bar itself did not follow its rows.
    CRect window;
    dock->GetWindowRect(&window);
    std::string text = "h" + std::to_string(window.Height()) + (dock->IsWindowVisible() ? "" : " hidden");
    for (CUIDockBarRow* row : dock->GetRows()) {
        text += " [" + std::to_string(row->GetOffset()) + "+" + std::to_string(row->GetHeight());
        // A hidden row still prints the height it keeps for when it shows again, as in \"[24+30
        // hidden B]\", while the offset of the row after it shows that it takes no space.
        if (!row->IsVisible())
            text += " hidden";
        for (CUIControlBar* bar : row->GetBars()) {
            char name[16] = {};
            bar->GetWindowText(name, sizeof(name));
            CRect rect;
            bar->GetWindowRect(&rect);
            // GetWindowRect gives screen coordinates; converting them makes the text independent
            // of where the frame stands.
            dock->ScreenToClient(&rect);
            text += std::string(" ") + name;
            // A hidden bar appears by name only, since its old rectangle says nothing about the
            // row. A row without bars prints just its offset and height.
            if (bar->IsWindowVisible())
                text += ":" + std::to_string(rect.left) + "-" + std::to_string(rect.right) + "@" +
                        std::to_string(rect.top);
        }
        text += "]";
    }
    return text;
}

class DockBarRowsTest : public DockFrameFixture
{
protected:
    DockBarRowsTest() : DockFrameFixture("OrvaneDockBarRows", CRect(40, 40, 680, 440), 0) {}

    void SetUp() override
    {
        DockFrameFixture::SetUp();
        // Looked up after the base SetUp, which provides the frame. If it is missing, the fatal
        // failure in SetUp keeps the test body from running with a null pointer.
        top = frame->dockManager.FindEdgeDockBar(CBRS_ALIGN_TOP);
        ASSERT_NE(top, nullptr);
    }
    // Makes the bar, length x thickness, and docks it in a row of its own
    // at the end, or at x in the row under y.
    CSizedBar* Dock(const char* name, int length, int thickness, CPoint at = CPoint(-1, -1),
                    UINT dockBarId = UI_IDW_DOCKBAR_TOP)
    {
        CSizedBar* bar = new CSizedBar;
        // Handed over before the window is created, so TearDown frees the bar even if creating or
        // docking it fails.
        owned.emplace_back(bar);
        bar->size = CSize(length, thickness);
        const CRect place(at, CSize(length, thickness));
        // The control ID comes from the number of bars owned so far. Nothing leaves the list
        // before TearDown, so the IDs within one test differ, even after a bar has been floated.
        EXPECT_TRUE(bar->CreateBar(nullptr, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, place, frame,
                                   0xE900 + (UINT)owned.size()));
        bar->SetWindowText(name);
        bar->SetEnabledAlignment(CBRS_ALIGN_ANY);
        // Only a real position is passed on. The default of -1 gives a null rectangle, which asks
        // for a new row at the end; otherwise the y picks the row and the x the place in it.
        EXPECT_TRUE(frame->DockBar(bar, dockBarId, at.x >= 0 ? &place : nullptr)) << name;
        PumpMessages();
        return bar;
    }
    void Float(CSizedBar* bar)
    {
        ASSERT_TRUE(bar->FloatBar(CRect(300, 300, 400, 330), UIDM_RECT, true));
        PumpMessages();
    }
    void TearDown() override
    {
        // The frame is closed while the bar objects still exist, so the window messages sent
        // during closing find live objects. Freeing the bars comes after that.
        CloseFrame();
        owned.clear();
        DockFrameFixture::TearDown();
    }

    struct Destroyer
    {
        void operator()(CSizedBar* bar)
        {
            // A bar whose window went down with the frame is only deleted. One that still has a
            // window loses it first, so that no window outlives its object.
            if (::IsWindow(bar->GetSafeHwnd()))
                bar->DestroyWindow();
            delete bar;
        }
    };
    std::vector<std::unique_ptr<CSizedBar, Destroyer>> owned;
    // Belongs to the frame's docking, not to the fixture; do not use it after CloseFrame.
    CUIDockBar* top = nullptr;
};

TEST_F(DockBarRowsTest, RowsStackFromTheEdgeAndFollowTheirThickestBar)
{
    CRect window;
    top->GetWindowRect(&window);
    EXPECT_FALSE(top->IsWindowVisible()) << "a dock bar without bars shows";
    EXPECT_EQ(window.Height(), 0);
    EXPECT_TRUE(top->GetRows().empty());

    Dock("A", 120, 24);
    EXPECT_EQ(DescribeDockBar(top), "h24 [0+24 A:0-120@0]");
    CSizedBar* b = Dock("B", 100, 30);
    EXPECT_EQ(DescribeDockBar(top), "h54 [0+24 A:0-120@0] [24+30 B:0-100@24]") << "a second bar gets a row below";
    // The y of 2 falls into the first row, which covers 0-24, so C joins A there and keeps its x
    // of 200. At 20 thick it leaves the row at 24.
    Dock("C", 80, 20, CPoint(200, 2));
    EXPECT_EQ(DescribeDockBar(top), "h54 [0+24 A:0-120@0 C:200-280@0] [24+30 B:0-100@24]")
        << "a thinner bar joins the row under its place";
    // The row grows from 24 to 28, so B's row moves from offset 24 to 28 and the dock bar from 54
    // to 58.
    CSizedBar* d = Dock("D", 60, 28, CPoint(300, 2));
    EXPECT_EQ(DescribeDockBar(top), "h58 [0+28 A:0-120@0 C:200-280@0 D:300-360@0] [28+30 B:0-100@28]")
        << "a thicker bar makes its row thicker and the rows after it move";
    Float(d);
    EXPECT_EQ(DescribeDockBar(top), "h54 [0+24 A:0-120@0 C:200-280@0] [24+30 B:0-100@24]")
        << "the row gets as thin as its thickest remaining bar";
    // B was alone in its row, so the row leaves the list altogether. A row whose bar is merely
    // hidden stays in it, as the next test shows.
    Float(b);
    EXPECT_EQ(DescribeDockBar(top), "h24 [0+24 A:0-120@0 C:200-280@0]") << "a row whose last bar left goes";
}

TEST_F(DockBarRowsTest, HiddenRowsGiveBackTheirHeightAndRowsSwapWithTheirNeighbour)
{
    Dock("A", 120, 24);
    CSizedBar* b = Dock("B", 100, 30);
    Dock("C", 80, 20);
    ASSERT_EQ(DescribeDockBar(top), "h74 [0+24 A:0-120@0] [24+30 B:0-100@24] [54+20 C:0-80@54]");

    // The row stays in the list with its bar, but its 30 no longer count: C's row moves from
    // offset 54 to 24 and the dock bar shrinks from 74 to 44.
    b->ShowBar(FALSE, FALSE, FALSE);
    PumpMessages();
    EXPECT_EQ(DescribeDockBar(top), "h44 [0+24 A:0-120@0] [24+30 hidden B] [24+20 C:0-80@24]");
    EXPECT_EQ(top->GetRows()[1]->CalcSize(FALSE, TRUE), CSize(0x7FFF, 0)) << "a hidden row takes no height";
    b->ShowBar(TRUE, FALSE, FALSE);
    PumpMessages();
    EXPECT_EQ(DescribeDockBar(top), "h74 [0+24 A:0-120@0] [24+30 B:0-100@24] [54+20 C:0-80@54]");

    // A copy of the list, so rows[0], rows[1] and rows[2] go on meaning the rows of A, B and C
    // while the swaps below reorder the dock bar's own list.
    const std::vector<CUIDockBarRow*> rows = top->GetRows();
    top->SwapRows(rows[0], rows[2]);
    EXPECT_EQ(DescribeDockBar(top), "h74 [0+24 A:0-120@0] [24+30 B:0-100@24] [54+20 C:0-80@54]")
        << "rows that are not neighbours swapped";
    top->SwapRows(rows[0], rows[1]);
    EXPECT_EQ(DescribeDockBar(top), "h74 [0+30 B:0-100@0] [30+24 A:0-120@30] [54+20 C:0-80@54]");
    // The order is now B, A, C, so C's row and A's row are neighbours. The later row is passed
    // first to show that the order of the arguments does not matter.
    top->SwapRows(rows[2], rows[0]);
    EXPECT_EQ(DescribeDockBar(top), "h74 [0+30 B:0-100@0] [30+20 C:0-80@30] [50+24 A:0-120@50]")
        << "a row swaps with the one before it";

    // C is 20 thick, so the row cannot go down to 12. The call reports 0 and every offset stays as
    // it was.
    EXPECT_EQ(top->ChangeRowHeight(rows[2], 12, TRUE), 0) << "a row was made thinner than its bar";
    EXPECT_EQ(DescribeDockBar(top), "h74 [0+30 B:0-100@0] [30+20 C:0-80@30] [50+24 A:0-120@50]");

    // The new row goes in front of the given one. C's row is at index 1 after the swaps, so the
    // new row takes that index and pushes C and A down by its 16, from a total of 74 to 90.
    CUIDockBarRow* inserted = top->InsertRow(rows[2], 16);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(top->IndexOfRow(inserted), 1);
    EXPECT_EQ(DescribeDockBar(top), "h90 [0+30 B:0-100@0] [30+16] [46+20 C:0-80@46] [66+24 A:0-120@66]");
    // The rows behind close the gap again, and the dock bar is back at 74.
    top->RemoveRow(inserted);
    EXPECT_EQ(DescribeDockBar(top), "h74 [0+30 B:0-100@0] [30+20 C:0-80@30] [50+24 A:0-120@50]");
}

TEST_F(DockBarRowsTest, RowsAreFoundByPointAndByIndex)
{
    Dock("A", 120, 24);
    Dock("B", 100, 30);
    CUIDockBar* left = frame->dockManager.FindEdgeDockBar(CBRS_ALIGN_LEFT);
    ASSERT_NE(left, nullptr);
    CSizedBar* l = Dock("L", 90, 26, CPoint(-1, -1), UI_IDW_DOCKBAR_LEFT);
    ASSERT_EQ(left->GetRows().size(), 1u);
    const std::vector<CUIDockBarRow*> rows = top->GetRows();
    ASSERT_EQ(rows.size(), 2u);

    CRect window;
    top->GetWindowRect(&window);
    struct Case
    {
        const char* what;
        // Screen coordinates. The first row is 24 high, so top + 23 is its last line of pixels and
        // top + 24 the first of the next row. The x of 300 lies to the right of both bars: the row
        // is found by its band, not by a bar under the point.
        CPoint point;
        CUIDockBarRow* row;
        // Tells the two misses apart, since both return a null row: TRUE when the point lies
        // before the first row, FALSE when it lies after the last.
        BOOL before;
    } cases[] = {
        {"in the first row", CPoint(window.left + 300, window.top + 23), rows[0], FALSE},
        {"in the second row", CPoint(window.left + 300, window.top + 24), rows[1], FALSE},
        {"above the dock bar", CPoint(window.left + 300, window.top - 5), nullptr, TRUE},
        {"below the dock bar", CPoint(window.left + 300, window.bottom + 5), nullptr, FALSE},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves it unset fails.
        BOOL before = !c.before;
        EXPECT_EQ(top->FindRowAt(c.point, before), c.row) << c.what;
        EXPECT_EQ(before, c.before) << c.what;
    }
    EXPECT_EQ(top->IndexOfRow(rows[1]), 1);
    // A row that is not in this dock bar, and a null one, get 0, which is also the index of the
    // first row. The index alone therefore does not tell whether a row belongs here.
    EXPECT_EQ(top->IndexOfRow(left->GetRows()[0]), 0) << "a row of another dock bar";
    EXPECT_EQ(top->IndexOfRow(nullptr), 0);
    // For bars the answer is clear: a bar docked elsewhere has no row here and gives null.
    EXPECT_EQ(top->FindRowOfBar(l), nullptr);
    EXPECT_EQ(left->FindRowOfBar(l), left->GetRows()[0]);
}

TEST_F(DockBarRowsTest, BarInsertedBeforeADockedBarEndsTenPixelsBeforeIt)
{
    CSizedBar* a = Dock("A", 120, 24, CPoint(200, 0));
    ASSERT_EQ(DescribeDockBar(top), "h24 [0+24 A:200-320@0]");
    // Made by hand because Dock would dock the bar itself, and here InsertBarBefore has to do
    // that.
    CSizedBar* e = new CSizedBar;
    owned.emplace_back(e);
    e->size = CSize(80, 24);
    ASSERT_TRUE(e->CreateBar(nullptr, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 80, 24), frame, 0xE9F0));
    e->SetWindowText("E");
    // E is 80 long and A starts at 200, so E ends at 190 and starts at 110. A keeps its place
    // because there is enough room before it.
    EXPECT_TRUE(top->InsertBarBefore(e, a));
    PumpMessages();
    EXPECT_EQ(DescribeDockBar(top), "h24 [0+24 E:110-190@0 A:200-320@0]");
    ASSERT_EQ(top->GetBars().size(), 2u);
    EXPECT_EQ(top->GetBars()[0], e) << "the bars list has the new bar before the docked one";
    EXPECT_FALSE(top->InsertBarBefore(e, nullptr));
}

// A bar that wants a row to itself, as the menu bar does: a bar docked
// into its row opens another, and it spans its dock bar however wide the
// frame gets.
TEST_F(DockBarRowsTest, BarThatWantsItsRowSpansItAndSharesItWithNone)
{
    CSizedBar* m = new CSizedBar;
    owned.emplace_back(m);
    m->size = CSize(200, 22);
    ASSERT_TRUE(m->CreateBar(nullptr, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 200, 22), frame, 0xE9F1));
    m->SetWindowText("M");
    m->SetEnabledAlignment(CBRS_ALIGN_ANY);
    // Set before docking, so that the row already knows when the next bar arrives that it is not
    // to be shared.
    m->SetFullRowFlag(TRUE);
    ASSERT_TRUE(frame->DockBar(m, UI_IDW_DOCKBAR_TOP, nullptr));
    PumpMessages();
    // The point (300, 2) lies in M's row, which covers 0-22, to the right of M's 200 pixels. The
    // free space there does not count, and A gets a new row below. M still has its own length at
    // this stage; the resizes further down make it span the row.
    Dock("A", 120, 24, CPoint(300, 2));
    EXPECT_EQ(DescribeDockBar(top), "h46 [0+22 M:0-200@0] [22+24 A:300-420@22]")
        << "a bar docked over the whole-row bar's row did not open a row of its own";

    CRect client;
    frame->GetClientRect(&client);
    CRect outer;
    frame->GetWindowRect(&outer);
    // SetWindowPos takes the outer width while the test thinks in client widths, so the difference
    // is measured once and added to each.
    const int border = outer.Width() - client.Width();
    // Narrower twice and then wider, so the bar has to follow its dock bar in both directions.
    for (int width : {500, 450, 610}) {
        frame->SetWindowPos(nullptr, 0, 0, width + border, outer.Height(), SWP_NOMOVE | SWP_NOZORDER);
        PumpMessages();
        CRect dock, bar;
        top->GetClientRect(&dock);
        m->GetWindowRect(&bar);
        top->ScreenToClient(&bar);
        EXPECT_EQ(bar.left, 0) << "frame " << width << " wide";
        EXPECT_EQ(bar.right, dock.right) << "frame " << width << " wide: the bar does not span its row";
    }
}

// The frame gets narrower than the bars of a row and wide again: the bars
// shrink from the last one to their minimum, never overlap, stick out at the
// row's start only while the row is shorter than their minimums, and grow
// back.
TEST_F(DockBarRowsTest, RowBarsShrinkWithTheFrameAndGrowBack)
{
    CSizedBar* a = Dock("A", 200, 24);
    CSizedBar* b = Dock("B", 200, 24, CPoint(214, 0));
    // Together the minimums are 270 long, so 270 is the row length below which the bars can no
    // longer fit.
    a->SetMinSize(CSize(150, 24));
    b->SetMinSize(CSize(120, 24));
    ASSERT_EQ(DescribeDockBar(top), "h24 [0+24 A:0-200@0 B:214-414@0]");
    CRect client;
    frame->GetClientRect(&client);
    CRect outer;
    frame->GetWindowRect(&outer);
    const int border = outer.Width() - client.Width();
    // Each step makes the client area that wide, or hides or shows A.
    const int hideA = -1, showA = -2;
    struct Case
    {
        const char* what;
        // A client width, or one of the two negative marks, which no width can be mistaken for.
        int step;
        // At 330, A keeps 200 and B gives 70. At 300, B stops at its minimum of 120 and A gives
        // 20. At 250 the 270 of both minimums do not fit, so A starts at -20. At 600 both have
        // their 200 again, but B follows A directly at 200: the first gap of 14 does not come
        // back.
        const char* after;
    } cases[] = {
        {"wide enough for both", 420, "h24 [0+24 A:0-200@0 B:214-414@0]"},
        {"the gap goes first", 400, "h24 [0+24 A:0-200@0 B:200-400@0]"},
        {"then the last bar's length", 330, "h24 [0+24 A:0-200@0 B:200-330@0]"},
        {"A hidden: B takes its full length at the row's end", hideA, "h24 [0+24 A B:130-330@0]"},
        {"A shown again: B gives the room back", showA, "h24 [0+24 A:0-200@0 B:200-330@0]"},
        {"then the first bar's, once the last is at its minimum", 300, "h24 [0+24 A:0-180@0 B:180-300@0]"},
        {"narrower than both minimums: the first sticks out at the start", 250,
         "h24 [0+24 A:-20-130@0 B:130-250@0]"},
        {"wide again: both grow back", 600, "h24 [0+24 A:0-200@0 B:200-400@0]"},
    };
    // The steps build on each other: each starts from the windows the one before left, so a step
    // added or moved changes what the later ones should expect.
    for (const Case& c : cases) {
        if (c.step == hideA || c.step == showA)
            a->ShowBar(c.step == showA, FALSE, FALSE);
        else
            frame->SetWindowPos(nullptr, 0, 0, c.step + border, outer.Height(), SWP_NOMOVE | SWP_NOZORDER);
        PumpMessages();
        EXPECT_EQ(DescribeDockBar(top), c.after) << c.what;
    }
    // Repaints the frame and all its children at once, so the picture does not show remains of
    // earlier sizes.
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(100);
    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string shot = std::string(dir ? dir : "/tmp") + "/dockbar-regrown.bmp";
    EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), shot)) << shot;
}

// ---- Two toolbars dragged with the mouse ----

class ToolbarDragTest : public DockFrameFixture
{
protected:
    ToolbarDragTest() : DockFrameFixture("OrvaneDockBarDrag", CRect(40, 40, 680, 440), 0) {}

    void SetUp() override
    {
        DockFrameFixture::SetUp();
        top = frame->dockManager.FindEdgeDockBar(CBRS_ALIGN_TOP);
        ASSERT_NE(top, nullptr);
        const std::string names[] = {"A", "B"};
        for (int i = 0; i < 2; i++) {
            // The toolbars are members of the fixture and so outlive the frame, whose windows
            // TearDown closes before the fixture is destroyed.
            CUIToolBar& bar = i == 0 ? a : b;
            ASSERT_TRUE(bar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP, 0xE810 + i));
            bar.SetWindowText(names[i].c_str());
            for (UINT command = 0x8000; command < 0x8003; command++) {
                // Gives the labels A1 to A3 and B1 to B3, since 0x8000 - 0x7FFF is 1. Both
                // toolbars use the same three commands.
                const std::string text = names[i] + std::to_string(command - 0x7FFF);
                CUIToolbarButton* item = new CUIToolbarButton(command, -1, text.c_str());
                item->m_showText = TRUE;
                bar.InsertButton(item);
            }
            bar.SetEnabledAlignment(CBRS_ALIGN_ANY);
            // The docked bar itself follows the mouse, as under the
            // application's looks.
            bar.SetDockingMode(UIDOCK_MODE_IMMEDIATE);
        }
        // Only A is docked here. Each test places B itself through DockB, as the starting rows are
        // what the tests differ in.
        ASSERT_TRUE(frame->DockBar(&a, UI_IDW_DOCKBAR_TOP, nullptr));
        ::SetForegroundWindow(frame->GetSafeHwnd());
        Pump(100);
    }
    void TearDown() override
    {
        // A drag that failed halfway may have left the mouse captured, and the next test's press
        // would then go to the wrong window.
        if (::GetCapture() != nullptr)
            ::ReleaseCapture();
        CloseFrame();
        DockFrameFixture::TearDown();
    }
    // B docked in A's row, gap pixels after it, or in a row of its own.
    void DockB(int gap)
    {
        // Any negative gap asks for a row of its own.
        if (gap < 0) {
            ASSERT_TRUE(frame->DockBar(&b, UI_IDW_DOCKBAR_TOP, nullptr));
        } else {
            // B's place is A's rectangle moved right by A's width plus the gap, so with a gap of
            // 40 it starts 40 pixels after A's right end at the same height.
            CRect place = Place(&a);
            place.OffsetRect(place.Width() + gap, 0);
            ASSERT_TRUE(frame->DockBar(&b, UI_IDW_DOCKBAR_TOP, &place));
        }
        Pump(50);
    }
    // The bar's window in the dock bar's client coordinates.
    CRect Place(CWnd* bar)
    {
        CRect rect;
        bar->GetWindowRect(&rect);
        top->ScreenToClient(&rect);
        return rect;
    }
    // A point on the bar's gripper, screen coordinates.
    CPoint Grip(CUIToolBar& bar)
    {
        CRect window;
        bar.GetWindowRect(&window);
        // Four pixels in from the left end, halfway up. That is the gripper only while the bar
        // lies horizontally, as it does in these tests.
        CPoint p(window.left + 4, window.CenterPoint().y);
        CPoint inBar = p;
        bar.ScreenToClient(&inBar);
        // A negative hit means no item is there. A press on an item would work the button and not
        // start a drag.
        EXPECT_LT(bar.HitTestButton(inBar), 0) << "the grip point is on an item";
        return p;
    }
    // Presses at `from`, moves through the waypoints a few pixels at a time,
    // each step through the message loop, and releases.
    void Drag(CPoint from, std::initializer_list<CPoint> waypoints)
    {
        MoveTo(from);
        Button(TRUE);
        // A drag holds the mouse capture, so the window under the press must have it now. Without
        // this check the moves would go nowhere, and the test would fail later with a less telling
        // message.
        ASSERT_EQ(::GetCapture(), ::WindowFromPoint(from)) << "the press did not start a drag";
        CPoint at = from;
        for (CPoint to : waypoints) {
            // The longer axis decides, at no more than 3 pixels a step: 60 pixels make 21 steps.
            // The + 1 avoids a division by zero for a waypoint at the current point.
            const int steps = (std::max)(abs(to.x - at.x), abs(to.y - at.y)) / 3 + 1;
            for (int i = 1; i <= steps; i++) {
                // Each position is worked out from the start of the leg, so rounding does not add
                // up and the last step lands exactly on the waypoint.
                Send(MouseMoveInput(CPoint(at.x + (to.x - at.x) * i / steps, at.y + (to.y - at.y) * i / steps)));
                // Windows merges mouse moves that have not been read yet. Pumping after each one
                // makes the bar see every small step, as in a drag by hand.
                Pump(15);
            }
            at = to;
        }
        // Lets the last move be handled before the button goes up, so the bar is dropped at the
        // final waypoint.
        Pump(30);
        Button(FALSE);
        Pump(50);
    }
    void Screenshot(const char* name)
    {
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump(100);
        const char* dir = getenv("ORVANE_BINARY_DIR");
        const std::string path = std::string(dir ? dir : "/tmp") + "/" + name;
        EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), path)) << path;
    }
    // The top is passed in and not read from the rectangle, so the caller states which row offset
    // it expects.
    std::string Range(const CRect& rect, int top) const
    {
        return std::to_string(rect.left) + "-" + std::to_string(rect.right) + "@" + std::to_string(top);
    }

    CUIToolBar a, b;
    CUIDockBar* top = nullptr;
};

TEST_F(ToolbarDragTest, DraggedAlongItsRowTheToolbarMovesAndOvertakesTheOther)
{
    // A fatal failure inside DockB only leaves DockB, so the test has to stop itself here. The
    // same holds for the other tests that call it.
    ASSERT_NO_FATAL_FAILURE(DockB(40));
    const CRect startA = Place(&a);
    const CRect startB = Place(&b);
    // Toolbar sizes are measured and not written down, since they follow from the button texts.
    const int h = startA.Height();
    ASSERT_EQ(DescribeDockBar(top), "h" + std::to_string(h) + " [0+" + std::to_string(h) + " A:" + Range(startA, 0) +
                                        " B:" + Range(startB, 0) + "]");

    CPoint grip = Grip(b);
    Drag(grip, {CPoint(grip.x + 60, grip.y)});
    CRect movedB = startB;
    movedB.OffsetRect(60, 0);
    EXPECT_EQ(DescribeDockBar(top), "h" + std::to_string(h) + " [0+" + std::to_string(h) + " A:" + Range(startA, 0) +
                                        " B:" + Range(movedB, 0) + "]")
        << "B did not move 60 pixels along its row";

    // Back past A's start: B takes the row's start and A goes after it.
    grip = Grip(b);
    // The drag goes back by B's whole offset plus 2, so B wants to start at -2, just past A's
    // start at 0. That is enough to swap, and the window itself is held at the row's start.
    Drag(grip, {CPoint(grip.x - movedB.left - 2, grip.y)});
    const CRect firstB(0, 0, startB.Width(), h);
    // After trading places the two close up: A starts exactly where B ends, and the old gap is
    // gone.
    const CRect secondA(startB.Width(), 0, startB.Width() + startA.Width(), h);
    EXPECT_EQ(DescribeDockBar(top), "h" + std::to_string(h) + " [0+" + std::to_string(h) + " B:" + Range(firstB, 0) +
                                        " A:" + Range(secondA, 0) + "]")
        << "B dragged past A's start did not trade places with it";
    Screenshot("dockbar-overtaken.bmp");

    // A, now second, pushes nothing when dragged into free room and comes
    // to rest where it was dropped.
    grip = Grip(a);
    Drag(grip, {CPoint(grip.x + 100, grip.y)});
    CRect movedA = secondA;
    movedA.OffsetRect(100, 0);
    EXPECT_EQ(DescribeDockBar(top), "h" + std::to_string(h) + " [0+" + std::to_string(h) + " B:" + Range(firstB, 0) +
                                        " A:" + Range(movedA, 0) + "]");
}

TEST_F(ToolbarDragTest, DraggedOntoTheOtherRowTheToolbarJoinsIt)
{
    ASSERT_NO_FATAL_FAILURE(DockB(-1));
    const CRect startA = Place(&a);
    const CRect startB = Place(&b);
    const int h = startA.Height();
    ASSERT_EQ(top->GetRows().size(), 2u);
    ASSERT_EQ(startB.top, h) << "B is not in the second row";

    // Along its own row past A's end, then up into A's row.
    const CPoint grip = Grip(b);
    // Far enough right that B enters A's row in free space, 60 pixels behind A. Going straight up
    // would bring it down on A and mix pushing or swapping into the result.
    const int along = startA.right + 60;
    Drag(grip, {CPoint(grip.x + along, grip.y), CPoint(grip.x + along, grip.y - h)});
    CRect joined = startB;
    joined.OffsetRect(along, -h);
    // One row is left: B was the only bar of the second, which goes when B leaves it.
    EXPECT_EQ(DescribeDockBar(top), "h" + std::to_string(h) + " [0+" + std::to_string(h) + " A:" + Range(startA, 0) +
                                        " B:" + Range(joined, 0) + "]")
        << "B dragged up did not join A's row at the cursor";
    EXPECT_EQ(b.GetDockRow(), a.GetDockRow());
}

TEST_F(ToolbarDragTest, DraggedDownOffASharedRowTheToolbarOpensARowBelow)
{
    ASSERT_NO_FATAL_FAILURE(DockB(40));
    const CRect startA = Place(&a);
    const CRect startB = Place(&b);
    const int h = startA.Height();

    const CPoint grip = Grip(b);
    // The grip is halfway up the only row, so moving down by one row height takes the cursor half
    // a row below the dock bar's edge. That is still close enough to dock in a new row.
    Drag(grip, {CPoint(grip.x, grip.y + h)});
    CRect below = startB;
    below.OffsetRect(0, h);
    EXPECT_EQ(DescribeDockBar(top), "h" + std::to_string(2 * h) + " [0+" + std::to_string(h) + " A:" +
                                        Range(startA, 0) + "] [" + std::to_string(h) + "+" + std::to_string(h) +
                                        " B:" + Range(below, h) + "]")
        << "B dragged down did not open a row of its own below A's";
    EXPECT_NE(b.GetDockRow(), a.GetDockRow());
    // Leaving the dock bar's area by this little must not turn the toolbar into a floating one.
    EXPECT_FALSE(b.IsFloating());
    Screenshot("dockbar-new-row.bmp");
}

} // namespace
