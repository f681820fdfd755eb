// The container tree and its manager: how a node shares its extent as it
// grows and shrinks, how far an outer edge may move, how a pane is split
// off an existing one, the drag limits of the sliders, slider ids, the
// order a returning pane takes in the list; then groups of real panes in a
// frame (moving an edge, removing and bringing back a pane, collapsing a
// node nobody remembers) and the group's record in the layout archive,
// pinned against an encoder written here.
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include <limits.h>
#include <algorithm>
#include <memory>
#include <vector>

#include "framework/Archive.h"
#include "tests/framework/ArchiveBytes.h"
#include "ui/docking/BarContainer.h"
#include "ui/docking/BarContainerManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/RecentPlacement.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"

using namespace uitest;

namespace {

// ---- The node's shares ----

TEST(ContainerResize, GrowthGoesByTheOtherSidesShareAndShrinkingByOwn)
{
    // A 100-pixel node: 30 above, a 4-pixel slider, 66 below.
    struct Case
    {
        const char* what;
        // first and second leave out the slider, so the parts add up with its 4 pixels: 30 + 4 +
        // 66 = 100 and 100 + 4 + 96 = 200.
        int total, first, second, newTotal;
        // share is the percentage of the old extent that the first side held: 30 of 100 gives 30,
        // 100 of 200 gives 50. It comes from the extents before the resize, so it stays 30 in the
        // first case although that side ends with 100 of 200.
        int firstExtent, share;
    } cases[] = {
        {"30/70 grows by 100: the top takes 70 of it", 100, 30, 66, 200, 100, 30},
        {"back to 100: each side gives its own half", 200, 100, 96, 100, 50, 50},
        {"shrinking 30/70 by 50 takes 15 from the top", 100, 30, 66, 50, 15, 30},
        {"same size: the split stays", 100, 30, 66, 100, 30, 30},
        {"growth of 1 rounds towards the first side keeping nothing", 100, 30, 66, 101, 30, 30},
    };
    for (const Case& c : cases) {
        // Both flags say that neither side is empty, and the remembered shares of 50 must not
        // influence the result. Growth of 100 gives the first side 100 - 30 = 70 percent of it, so
        // 30 + 70 = 100. A shrink of 50 takes 30 percent, so 30 - 15 = 15. Growth of 1 would give
        // 0.7, which is cut to 0.
        UIContainerResize r = CalcContainerResize(c.total, c.first, FALSE, c.second, FALSE, 50, 50, c.newTotal);
        EXPECT_EQ(r.firstExtent, c.firstExtent) << c.what;
        EXPECT_EQ(r.share, c.share) << c.what;
        EXPECT_EQ(r.split, -1) << c.what << ": both sides were laid out, nothing to remember";
    }
}

TEST(ContainerResize, AHiddenSideComesBackWithItsRememberedShare)
{
    struct Case
    {
        const char* what;
        // An extent equal to the total means that this side covered the whole node while the other
        // was hidden, so these rows do not add up to the total. An extent of 0 marks an empty
        // side.
        int total, first, second, firstShare, secondShare, newTotal;
        // split is the share handed back for the node to remember; it is -1 in the table above,
        // where both sides had been laid out.
        int firstExtent, share, split;
    } cases[] = {
        {"the top covered the node, the bottom remembers 30", 200, 200, 200, 50, 30, 200, 140, 70, 70},
        {"the bottom covered it, the top remembers 25", 200, 40, 200, 25, 50, 200, 50, 25, 25},
        {"a remembered share of 100 counts as none", 200, 200, 200, 50, 100, 200, 100, 50, 50},
        {"a remembered share of 0 counts as none", 200, 40, 200, 0, 50, 200, 100, 50, 50},
        {"an empty side and no cover: halves", 200, 0, 100, 50, 50, 200, 0, 50, 50},
    };
    // The total does not change in any of these cases, so whatever moves comes from the remembered
    // share and not from growth.
    for (const Case& c : cases) {
        // If the first side covered the node, it gets what the second does not remember: 100 - 30
        // = 70 percent of 200 is 140. If the second covered it, the first takes its own 25
        // percent, which is 50. Shares of 0 and 100 would leave one side with nothing, so 50
        // replaces them. An empty side whose neighbour did not cover the node keeps its extent of
        // 0 and just gets the split of 50.
        UIContainerResize r = CalcContainerResize(c.total, c.first, c.first == 0, c.second, c.second == 0,
                                                  c.firstShare, c.secondShare, c.newTotal);
        EXPECT_EQ(r.firstExtent, c.firstExtent) << c.what;
        EXPECT_EQ(r.share, c.share) << c.what;
        EXPECT_EQ(r.split, c.split) << c.what;
    }
}

TEST(ContainerResize, ANodeOfNoExtentKeepsItsRememberedSplitAndSharesGrowthInHalves)
{
    // Dividing by the extent would make the share NaN and its truncation
    // undefined.
    struct Case
    {
        int newTotal;
        int firstExtent, share;
    } cases[] = {{0, 0, 30}, {100, 50, 50}};
    for (const Case& c : cases) {
        // With no old extent there is no ratio to work out. A new extent of 0 hands the remembered
        // 30 back as the share, but real growth ignores it: of 100 new pixels the first side gets
        // 50, not 30.
        UIContainerResize r = CalcContainerResize(0, 0, TRUE, 0, TRUE, 30, 70, c.newTotal);
        EXPECT_EQ(r.firstExtent, c.firstExtent) << "new extent " << c.newTotal;
        EXPECT_EQ(r.share, c.share) << "new extent " << c.newTotal;
    }
}

TEST(ContainerEdge, AMoveIsCutToTheRoomAboveTheMinimumInEitherAxis)
{
    const CRect node(0, 0, 110, 70);  // 10 above a 100 x 60 minimum in both axes
    const CSize least(100, 60);
    struct Case
    {
        const char* what;
        int dx, dy;
        // TRUE moves the right or bottom edge, where a negative offset shrinks the node. FALSE
        // moves the left or top edge, where a positive one does. The room is cut from the offset's
        // size and the sign is kept, so 25 becomes 10 and -25 becomes -10.
        BOOL farSide;
        CSize expected;
    } cases[] = {
        {"shrink 25 from the right with room 10", -25, 0, TRUE, CSize(-10, 0)},
        {"shrink 25 from the left with room 10", 25, 0, FALSE, CSize(10, 0)},
        {"shrink 25 from the bottom: y as x", 0, -25, TRUE, CSize(0, -10)},
        {"shrink 25 from the top", 0, 25, FALSE, CSize(0, 10)},
        {"growing is never cut", 40, 0, TRUE, CSize(40, 0)},
        {"a shrink within the room passes", -7, -3, TRUE, CSize(-7, -3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampEdgeOffset(node, least, c.dx, c.dy, c.farSide), c.expected) << c.what;
    EXPECT_EQ(ClampEdgeOffset(CRect(0, 0, 100, 60), least, -5, -5, TRUE), CSize(0, 0)) << "at the minimum: nothing";
    EXPECT_EQ(ClampEdgeOffset(CRect(0, 0, 90, 60), least, -5, 0, TRUE), CSize(0, 0))
        << "below the minimum: no room, not a negative one";
}

// ---- Splitting a part ----

TEST(ContainerSplit, TheNewPartTakesAtMostHalfAndASliderFollows)
{
    const CRect existing(0, 0, 300, 200);
    struct Case
    {
        const char* what;
        DWORD alignment;
        // Just the extent across the split counts: the width for left and right, the height for
        // top and bottom. In the other direction the new part is stretched to the existing one, so
        // a height of 50 becomes 200.
        CSize newSize;
        CRect newRect, sliderRect, existingRect;
        DWORD style;
    } cases[] = {
        {"right, a narrow pane keeps its width", CBRS_ALIGN_RIGHT, CSize(100, 50), CRect(200, 0, 300, 200),
         CRect(196, 0, 200, 200), CRect(0, 0, 196, 200), UISS_VERT},
        {"right, a wide pane gets half", CBRS_ALIGN_RIGHT, CSize(250, 50), CRect(150, 0, 300, 200),
         CRect(146, 0, 150, 200), CRect(0, 0, 146, 200), UISS_VERT},
        {"left", CBRS_ALIGN_LEFT, CSize(100, 50), CRect(0, 0, 100, 200), CRect(100, 0, 104, 200),
         CRect(104, 0, 300, 200), UISS_VERT},
        {"top, half of 200 at most", CBRS_ALIGN_TOP, CSize(50, 150), CRect(0, 0, 300, 100), CRect(0, 100, 300, 104),
         CRect(0, 104, 300, 200), UISS_HORZ},
        {"bottom, raised to the minimum of 80", CBRS_ALIGN_BOTTOM, CSize(50, 60), CRect(0, 120, 300, 200),
         CRect(0, 116, 300, 120), CRect(0, 0, 300, 116), UISS_HORZ},
        {"a pane smaller than its minimum is raised to it first", CBRS_ALIGN_RIGHT, CSize(10, 10),
         CRect(220, 0, 300, 200), CRect(216, 0, 220, 200), CRect(0, 0, 216, 200), UISS_VERT},
    };
    for (const Case& c : cases) {
        CRect existingRect = existing;
        // The new pane brings its size but no useful position. 500, 500 lies outside the existing
        // rectangle, so a result that kept any of it would fail.
        CRect newRect(CPoint(500, 500), c.newSize);
        CRect sliderRect;
        DWORD style = 0;
        // existingRect goes in as the whole area and comes back as what is left of it. For a width
        // of 100 at the right: it is above the minimum of 80 and below half of 300, so the new
        // part is 200..300, the slider takes 196..200 and the old part keeps 0..196. The slider's
        // 4 pixels come out of the old part, not the new one.
        CUIBarContainerManager::CalcSplitRects(existingRect, newRect, sliderRect, style, c.alignment, CSize(80, 80));
        EXPECT_EQ(newRect, c.newRect) << c.what;
        EXPECT_EQ(sliderRect, c.sliderRect) << c.what;
        EXPECT_EQ(existingRect, c.existingRect) << c.what;
        EXPECT_EQ(style, c.style) << c.what;
    }
}

// ---- Slider limits ----

TEST(SliderLimits, AnInnerSliderStopsAtEitherSidesMinimum)
{
    // A node 0..204 high: top part 0..100, slider 100..104, bottom 104..204.
    const CRect node(0, 0, 300, 204);
    int minimum = 0, maximum = 0;
    // The limits are offsets from the slider's present place, not coordinates. Upwards there are
    // 100 - 30 = 70 pixels before the top part is at its minimum, less one gives -69. Downwards
    // the bottom part can lose 100 - 40 = 60, less one gives 59.
    CalcInnerSliderLimits(node, CSize(10, 30), CSize(10, 40), CRect(0, 100, 300, 104), TRUE, minimum, maximum);
    EXPECT_EQ(minimum, -69) << "the top keeps 30 (and one more)";
    EXPECT_EQ(maximum, 59) << "the bottom keeps 40 and one";

    // Side by side: left 0..100, slider 100..104, right 104..204.
    CalcInnerSliderLimits(CRect(0, 0, 204, 300), CSize(30, 10), CSize(40, 10), CRect(100, 0, 104, 300), FALSE,
                          minimum, maximum);
    // Here the left part's room of 100 - 30 = 70 is used in full, while the right limit still
    // gives up one pixel: 100 - 40 - 1 = 59.
    EXPECT_EQ(minimum, -70) << "a vertical slider has no extra pixel on its left limit";
    EXPECT_EQ(maximum, 59);
}

TEST(SliderLimits, ADefaultSliderStopsShortOfTheViewAndAtTheGroupsMinimum)
{
    // The frame's client area is 0..600 x 0..400; the inner docking area is
    // what the group leaves: the view, which may ask to keep 300 x 100.
    const CSize none(0, 0), view(300, 100);
    struct Case
    {
        const char* what;
        DWORD alignment;
        CRect root, slider, inner;
        CSize viewMin;
        // Offsets from the slider's present position. For groups at the right or bottom the signs
        // change roles: there the negative limit guards the view and the positive one the group.
        int minimum, maximum;
    } cases[] = {
        {"left: 5 before the view's right edge, down to the minimum width", CBRS_ALIGN_LEFT,
         CRect(0, 0, 150, 400), CRect(150, 0, 154, 400), CRect(154, 0, 600, 400), none, -99, 441},
        {"right", CBRS_ALIGN_RIGHT, CRect(450, 0, 600, 400), CRect(446, 0, 450, 400), CRect(0, 0, 446, 400), none,
         -441, 99},
        {"top", CBRS_ALIGN_TOP, CRect(0, 0, 600, 100), CRect(0, 100, 600, 104), CRect(0, 104, 600, 400), none, -69,
         291},
        {"bottom", CBRS_ALIGN_BOTTOM, CRect(0, 300, 600, 400), CRect(0, 296, 600, 300), CRect(0, 0, 600, 296), none,
         -291, 69},
        {"a view minimum below the slider's thickness changes nothing", CBRS_ALIGN_LEFT, CRect(0, 0, 150, 400),
         CRect(150, 0, 154, 400), CRect(154, 0, 600, 400), CSize(2, 2), -99, 441},
        {"left: the view keeps its minimum width", CBRS_ALIGN_LEFT, CRect(0, 0, 150, 400), CRect(150, 0, 154, 400),
         CRect(154, 0, 600, 400), view, -99, 145},
        {"right: the view keeps its minimum width", CBRS_ALIGN_RIGHT, CRect(450, 0, 600, 400),
         CRect(446, 0, 450, 400), CRect(0, 0, 446, 400), view, -145, 99},
        {"top: the view keeps its minimum height", CBRS_ALIGN_TOP, CRect(0, 0, 600, 100), CRect(0, 100, 600, 104),
         CRect(0, 104, 600, 400), view, -69, 195},
        {"bottom: the view keeps its minimum height", CBRS_ALIGN_BOTTOM, CRect(0, 300, 600, 400),
         CRect(0, 296, 600, 300), CRect(0, 0, 600, 296), view, -195, 69},
        {"a group laid out over the whole view must come back", CBRS_ALIGN_LEFT, CRect(0, 0, 596, 400),
         CRect(596, 0, 600, 400), CRect(600, 0, 600, 400), view, -545, -301},
    };
    for (const Case& c : cases) {
        int minimum = 0, maximum = 0;
        // Left case: the group can lose 150 - 50 = 100 pixels, less one gives -99. The view is 600
        // - 154 = 446 wide, less 5 gives 441. If the view asks for 300, its room is 446 - 300 =
        // 146, less one gives 145. The top case does the same with heights: 100 - 30 - 1 = 69 and
        // 296 - 100 - 1 = 195.
        CalcDefaultSliderLimits(c.root, CSize(50, 30), c.inner, c.viewMin, c.slider, c.alignment, minimum, maximum);
        EXPECT_EQ(minimum, c.minimum) << c.what;
        // The maximum may be negative. In the last case the view has no width at all but wants
        // 300, so the limit is 0 - 300 - 1 = -301, and whatever move is allowed hands at least
        // that much back to the view.
        EXPECT_EQ(maximum, c.maximum) << c.what;
    }
}

TEST(SliderLimits, ADefaultSliderMovesTheGroupsInnerEdgeNoFurtherThanItsMinimum)
{
    const CRect root(0, 0, 150, 400);
    const CSize least(50, 30);
    EXPECT_EQ(MoveGroupEdge(root, least, CBRS_ALIGN_LEFT, 30, FALSE), CRect(0, 0, 180, 400));
    // The edge would land at 150 - 130 = 20, below the minimum width of 50, so it stops at 50.
    EXPECT_EQ(MoveGroupEdge(root, least, CBRS_ALIGN_LEFT, -130, FALSE), CRect(0, 0, 50, 400));
    // A group docked right has its inner edge on the left, so a negative offset makes it wider.
    EXPECT_EQ(MoveGroupEdge(CRect(450, 0, 600, 400), least, CBRS_ALIGN_RIGHT, -30, FALSE),
              CRect(420, 0, 600, 400));
    // 450 + 200 = 650 would pass the group's own outer edge at 600. The cut leaves the minimum
    // width: 600 - 50 = 550.
    EXPECT_EQ(MoveGroupEdge(CRect(450, 0, 600, 400), least, CBRS_ALIGN_RIGHT, 200, FALSE),
              CRect(550, 0, 600, 400));
    // At the bottom the minimum height of 30 decides: 300 + 90 = 390 is cut to 400 - 30 = 370.
    EXPECT_EQ(MoveGroupEdge(CRect(0, 300, 600, 400), least, CBRS_ALIGN_BOTTOM, 90, FALSE),
              CRect(0, 370, 600, 400));
    // In a mirrored layout the offset is applied to the left edge, so -30 widens the group from
    // 150 to 180 although it is docked left.
    EXPECT_EQ(MoveGroupEdge(root, least, CBRS_ALIGN_LEFT, -30, TRUE), CRect(-30, 0, 150, 400))
        << "right to left: the other edge is the inner one";
}

TEST(SliderDrag, TheOutlineFollowsTheCursorInsideItsBounds)
{
    const CRect window(100, 0, 104, 300);
    // The minimum is added to the near edge and the maximum to the far edge: 100 - 40 = 60 and 104
    // + 60 = 164. The bounds therefore hold the slider's own thickness as well as its travel.
    const CRect bounds = CalcSliderDragBounds(window, -40, 60, FALSE);
    EXPECT_EQ(bounds, CRect(60, 0, 164, 300));
    struct Case
    {
        const char* what;
        int x;
        int left;
    } cases[] = {
        {"centred on the cursor", 130, 128},
        {"stops at the minimum", 0, 60},
        {"stops at the maximum", 900, 160},
    };
    for (const Case& c : cases) {
        // The left edge is the cursor less half the thickness: 130 - 2 = 128. At x = 900 the
        // outline is held so that its far edge meets the bounds, 164 - 4 = 160. The cursor's y
        // plays no part for a vertical slider.
        CRect r = CalcSliderDragRect(CPoint(c.x, 5), bounds, window, 4, FALSE);
        EXPECT_EQ(r, CRect(c.left, 0, c.left + 4, 300)) << c.what;
    }
    // The horizontal case works on y: the bounds run from 100 - 20 = 80 to 104 + 20 = 124, so a
    // cursor at 500 leaves the outline at 120..124.
    const CRect horizontalBounds = CalcSliderDragBounds(CRect(0, 100, 300, 104), -20, 20, TRUE);
    EXPECT_EQ(CalcSliderDragRect(CPoint(5, 500), horizontalBounds, CRect(0, 100, 300, 104), 4, TRUE),
              CRect(0, 120, 300, 124));
}

TEST(SliderStrip, TheSliderTakesTheInnerEdgeOfItsGroupsRectangle)
{
    const CRect rect(0, 0, 200, 100);
    struct Case
    {
        DWORD alignment;
        CRect slider, rest;
    } cases[] = {
        {CBRS_ALIGN_LEFT, CRect(196, 0, 200, 100), CRect(0, 0, 196, 100)},
        {CBRS_ALIGN_RIGHT, CRect(0, 0, 4, 100), CRect(4, 0, 200, 100)},
        {CBRS_ALIGN_TOP, CRect(0, 96, 200, 100), CRect(0, 0, 200, 96)},
        {CBRS_ALIGN_BOTTOM, CRect(0, 0, 200, 4), CRect(0, 4, 200, 100)},
    };
    for (const Case& c : cases) {
        CRect slider, rest;
        // The inner edge is the one that faces the view, so a group docked left has its slider at
        // the right end of the rectangle. Slider and rest share no pixel and together fill the
        // rectangle: 0..196 and 196..200.
        SplitSliderStrip(rect, c.alignment, 4, slider, rest);
        EXPECT_EQ(slider, c.slider) << std::hex << c.alignment;
        EXPECT_EQ(rest, c.rest) << std::hex << c.alignment;
    }
}

// ---- Slider ids and list order ----

TEST(SliderIds, ALoadedIdKeepsTheNextFreeIdPastIt)
{
    // The id counter is static and shared with the other tests in the process, so the checks are
    // made relative to the first id taken here instead of to fixed numbers.
    const int first = CUIBarContainerManager::TakeSliderId();
    EXPECT_EQ(CUIBarContainerManager::TakeSliderId(), first + 1) << "ids are consecutive";
    // An id read from a stored layout may lie ahead of the counter. Noting first + 7 moves the
    // counter to at least first + 8, so a slider made later cannot get the same id.
    CUIBarContainerManager::NoteSliderId(first + 7);
    EXPECT_GE(CUIBarContainerManager::GetNextSliderId(), first + 8);
    CUIBarContainerManager::NoteSliderId(first);
    EXPECT_GE(CUIBarContainerManager::GetNextSliderId(), first + 8) << "a smaller id changes nothing";

    // The largest acceptable id wraps the counter instead of overflowing it.
    CUIBarContainerManager::NoteSliderId(CUIBarContainerManager::kMaxSliderId);
    // After the largest id the count starts again at 1, which keeps the next id positive.
    EXPECT_EQ(CUIBarContainerManager::GetNextSliderId(), 1);
    EXPECT_FALSE(CUIBarContainerManager::IsValidSliderId(INT_MAX));
    EXPECT_FALSE(CUIBarContainerManager::IsValidSliderId(-2));
    EXPECT_TRUE(CUIBarContainerManager::IsValidSliderId(-1)) << "a default slider's window id";
    // The wrap above left the shared counter at 1. Noting first + 8 lifts it past the ids used
    // here, so sliders made by later tests do not repeat them.
    CUIBarContainerManager::NoteSliderId(first + 8);
}

TEST(ReturnOrder, AReturningPaneFollowsTheNearestEarlierPaneStillListed)
{
    // These handles are plain numbers with no windows behind them, so the search has to work by
    // comparing values.
    HWND a = (HWND)0x10, b = (HWND)0x20, c = (HWND)0x30, d = (HWND)0x40;
    struct Case
    {
        const char* what;
        std::vector<HWND> remembered;
        HWND self;
        std::vector<HWND> current;
        // The index in the current list of the pane to follow, not the index to insert at. -1
        // stands for the head of the list.
        int expected;
    } cases[] = {
        {"the second of three comes back after the first", {a, b, c}, b, {a, c}, 0},
        {"the first is gone too: to the head", {a, b, c}, b, {c}, -1},
        {"skips panes that left, takes the next earlier one", {a, b, c, d}, d, {a, b}, 1},
        {"not remembered: to the head", {a, c}, b, {a, c}, -1},
    };
    // For d in a, b, c, d with a and b still listed, the search goes backwards from d: c is not in
    // the current list, b is at index 1, so the result is 1. A pane missing from the remembered
    // list has no place to search from and gives -1.
    for (const Case& c : cases)
        EXPECT_EQ(FindReturnPosition(c.remembered, c.self, c.current), c.expected) << c.what;
}

// ---- Remembered slots ----

TEST(RecentSlots, EverySlotThatNamesAContainerHoldsOneReference)
{
    // The two containers are declared outside the inner block so that they outlive the placements.
    // The placements give back their references when the block ends, and the counts can still be
    // read afterwards.
    CUIBarContainer node;
    CUIBarContainer other;
    {
        CUIRecentPlacement first;
        CUIRecentPlacement second;
        first.GetSlot(TRUE).SetContainer(&node);
        // The flag is set to FALSE because a new placement has TRUE here. That difference is what
        // shows below which of the two copies carries the flag along.
        first.GetSlot(TRUE).firstSide = FALSE;
        first.GetSlot(FALSE).SetSecondContainer(&other);
        EXPECT_EQ(node.GetRefCount(), 1);
        EXPECT_EQ(other.GetRefCount(), 1);

        // This copies just the slot chosen by TRUE, which is the one that names node, so node has
        // a holder in each placement.
        second.CopyFrom(TRUE, first);
        EXPECT_EQ(node.GetRefCount(), 2) << "a copied slot holds its own reference";
        EXPECT_TRUE(second.GetRecentFirstSide(TRUE)) << "a partial copy leaves the side flag";
        // Both slots are taken over. The slot for TRUE already names node, so its old reference
        // has to be balanced against the new one and the count stays at 2. The slot for FALSE
        // brings the second reference to other.
        second.Assign(first);
        EXPECT_EQ(node.GetRefCount(), 2) << "assigning over the same container changes nothing";
        EXPECT_EQ(other.GetRefCount(), 2);
        EXPECT_FALSE(second.GetRecentFirstSide(TRUE)) << "a full copy takes the side flag";

        // Setting another container swaps the references. node is left with the one in second.
        // other now has three: two from the slots of first and one from second.
        first.GetSlot(TRUE).SetContainer(&other);
        EXPECT_EQ(node.GetRefCount(), 1);
        EXPECT_EQ(other.GetRefCount(), 3);
    }
    EXPECT_EQ(node.GetRefCount(), 0) << "placements give their references back when they go";
    EXPECT_EQ(other.GetRefCount(), 0);
}

// ---- Groups of real panes ----

class ContainerFrame : public ::testing::Test
{
protected:
    // Builds the group that the tests work on: a frame, a default slider docked left and that
    // slider's manager. Two tests also call this by hand between their cases, so it sets all three
    // pointers anew.
    void SetUp() override
    {
        // MFC has to be initialised by hand because the test program does not start through an MFC
        // application's own entry point. The cast is there because the command line parameter is a
        // non-const string.
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Create(nullptr, "Containers", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(30, 30, 730, 530)));
        // A default slider of a group docked left that no dock manager lays
        // out: only the operations under test move its panes.
        slider = new CUISlider(TRUE, frame);
        // A default slider has the window id -1; inner sliders get theirs from the shared counter.
        // The same -1 shows up as the slider's id in the archive record.
        ASSERT_TRUE(slider->CreateEx(0, WS_VISIBLE | UISS_VERT, CRect(300, 0, 304, 400), frame, (UINT)-1));
        slider->SetAlignment(CBRS_ALIGN_LEFT);
        // The manager comes with the default slider, so this pointer is good only as long as the
        // slider's window exists.
        manager = slider->GetContainerManager();
        ASSERT_NE(manager, nullptr);
    }

    // The order matters. The windows go first and the messages still waiting are handled while the
    // pane objects exist; then the panes are deleted. Afterwards the fixture is ready for another
    // SetUp, which the tests that loop over cases rely on.
    void TearDown() override
    {
        // The window may already be gone, or never have been created if SetUp stopped early, so it
        // is destroyed only if it still exists.
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
        panes.clear();
        AfxDeleteTempMaps();
    }

    // Creates a pane that knows its slider but is not in the group yet: a test still has to call
    // AddBar or InsertBar. The fixture owns the pane, so the returned pointer is good until
    // TearDown. The small default minimum of 20 x 20 keeps the split sizes in the tests free of
    // minimum cuts.
    CUIDockingControlBar* MakePane(UINT id, const CRect& rect, CSize least = CSize(20, 20))
    {
        panes.emplace_back(new CUIDockingControlBar);
        CUIDockingControlBar* pane = panes.back().get();
        EXPECT_TRUE(pane->CreatePane("Pane", frame, rect, TRUE, id, WS_CHILD | WS_VISIBLE | CBRS_LEFT));
        pane->SetMinSize(least);
        pane->SetHostSlider(slider->GetSafeHwnd());
        pane->SetAlignment(CBRS_ALIGN_LEFT);
        return pane;
    }

    // Converts to the frame's client coordinates, the system in which the tests create panes and
    // sliders, so the results can be compared with those numbers directly.
    CRect ClientRectOf(CWnd* wnd) const
    {
        CRect r;
        wnd->GetWindowRect(&r);
        frame->ScreenToClient(&r);
        return r;
    }

    // Accepts a null node, so a failed lookup ends as a failed check on the result and not as a
    // crash in the call.
    CUISlider* InnerSlider(CUIBarContainer* node) const { return node != nullptr ? node->GetSlider() : nullptr; }

    CTestDockFrame* frame = nullptr;
    CUISlider* slider = nullptr;  // deletes itself with its window
    CUIBarContainerManager* manager = nullptr;
    // Holding the panes by pointer keeps their addresses fixed while the vector grows, which the
    // group needs because it refers to them by pointer.
    std::vector<std::unique_ptr<CUIDockingControlBar>> panes;
};

TEST_F(ContainerFrame, APaneDockedBesideAnotherTakesItsShareAndASlider)
{
    CUIDockingControlBar* a = MakePane(101, CRect(0, 0, 200, 300));
    CUIDockingControlBar* b = MakePane(102, CRect(0, 0, 60, 10));
    slider->AddBar(a);
    // The new pane's position and height do not matter. Its width of 60 is below half of 200, so
    // it gets 140..200, the slider 136..140, and a keeps 0..136.
    ASSERT_TRUE(slider->InsertBar(b, a, CBRS_ALIGN_RIGHT));

    EXPECT_EQ(ClientRectOf(b), CRect(140, 0, 200, 300)) << "60 of 200 at the right, its own width";
    EXPECT_EQ(ClientRectOf(a), CRect(0, 0, 136, 300));
    // Tells on which side of the found node the pane sits: TRUE for the first part, which is left
    // or top, FALSE for the second.
    BOOL first = FALSE;
    CUIBarContainer* node = manager->FindContainerOfBar(b, first);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(first);
    EXPECT_EQ(node->GetFirstBar(), a);
    ASSERT_NE(InnerSlider(node), nullptr);
    EXPECT_EQ(ClientRectOf(InnerSlider(node)), CRect(136, 0, 140, 300));
    EXPECT_EQ(manager->GetRoot()->GetLeftChild(), node) << "the node took the old pane's place under the root";
    EXPECT_EQ(manager->GetBars(), (std::vector<CUIDockingControlBar*>{a, b})) << "a pane on the right follows";

    // Laid out 100 pixels wider: a had 136 of 200 (68 %), so it takes 32 of
    // the growth and b the other 68.
    HDWP hdwp = ::BeginDeferWindowPos(4);
    hdwp = manager->ResizeBarContainers(CRect(0, 0, 300, 300), hdwp);
    ::EndDeferWindowPos(hdwp);
    EXPECT_EQ(ClientRectOf(a), CRect(0, 0, 168, 300));
    EXPECT_EQ(ClientRectOf(InnerSlider(node)), CRect(168, 0, 172, 300));
    EXPECT_EQ(ClientRectOf(b), CRect(172, 0, 300, 300));
    // The share is taken from the extents before the resize, 136 of 200. Measured afterwards it
    // would be 168 of 300, which is 56.
    EXPECT_EQ(a->GetContainerShare(), 68);
    EXPECT_EQ(b->GetContainerShare(), 32);
}

TEST_F(ContainerFrame, MovingAnOuterEdgeAcrossTheSliderMovesTheSliderHalfWay)
{
    CUIDockingControlBar* a = MakePane(101, CRect(0, 0, 200, 300));
    CUIDockingControlBar* b = MakePane(102, CRect(0, 0, 60, 10));
    slider->AddBar(a);
    ASSERT_TRUE(slider->InsertBar(b, a, CBRS_ALIGN_RIGHT));
    BOOL first = FALSE;
    CUIBarContainer* node = manager->FindContainerOfBar(a, first);
    ASSERT_NE(node, nullptr);

    // With a null handle the move is not batched, which is why the rectangles can be checked right
    // after the call.
    HDWP hdwp = nullptr;
    // The return value is the distance the edge really went, which can be less than asked for. The
    // node grows from 200 to 210; the slider moves by 10 / 2 + 1 = 6, from 136 to 142, and b keeps
    // the rest, 146..210.
    EXPECT_EQ(node->MoveSplitter(10, TRUE, TRUE, TRUE, hdwp), 10);
    EXPECT_EQ(ClientRectOf(InnerSlider(node)), CRect(142, 0, 146, 300)) << "both sides could grow by 10: 10 / 2 + 1";
    EXPECT_EQ(ClientRectOf(a), CRect(0, 0, 142, 300));
    EXPECT_EQ(ClientRectOf(b), CRect(146, 0, 210, 300)) << "the moved edge went the full 10";

    // Shrinking a node at its minimum moves nothing.
    a->SetMinSize(CSize(142, 20));
    b->SetMinSize(CSize(64, 20));
    EXPECT_EQ(node->MoveSplitter(-10, TRUE, TRUE, TRUE, hdwp), 0);
    EXPECT_EQ(ClientRectOf(b), CRect(146, 0, 210, 300));
}

TEST_F(ContainerFrame, RemovingAPaneRemembersTheGroupAndCollapsesANodeNobodyHolds)
{
    struct Case
    {
        const char* what;
        BOOL remembered;
    } cases[] = {{"nobody remembers the node", FALSE}, {"the removed pane remembers its node", TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once for the whole test, so each case throws the
        // current group away and builds a new one. Pane and slider pointers from the previous case
        // are dead after this.
        TearDown();
        SetUp();
        // root -> N1 (a | N2 (b / c))
        CUIDockingControlBar* a = MakePane(101, CRect(0, 0, 300, 300));
        CUIDockingControlBar* b = MakePane(102, CRect(0, 0, 100, 10));
        CUIDockingControlBar* cPane = MakePane(103, CRect(0, 0, 10, 80));
        slider->AddBar(a);
        ASSERT_TRUE(slider->InsertBar(b, a, CBRS_ALIGN_RIGHT));
        // Docking below b puts a new node in b's place: N1 keeps a on its left and now has N2 as
        // its right child, with b and cPane in it.
        ASSERT_TRUE(slider->InsertBar(cPane, b, CBRS_ALIGN_BOTTOM));
        BOOL first = FALSE;
        CUIBarContainer* n2 = manager->FindContainerOfBar(cPane, first);
        ASSERT_NE(n2, nullptr);
        CUIBarContainer* n1 = n2->GetParentNode();
        ASSERT_NE(n1, nullptr);
        EXPECT_EQ(n1->GetRightChild(), n2);
        // The handle is kept, not the slider object, because the object deletes itself with its
        // window and must not be touched once the node has collapsed.
        HWND innerSlider = InnerSlider(n2)->GetSafeHwnd();
        // Taken before the removal, since the pane has to remember the group as it was while it
        // still belonged to it, itself included.
        const std::vector<HWND> group = {a->GetSafeHwnd(), b->GetSafeHwnd(), cPane->GetSafeHwnd()};

        // Saving the placement takes one reference on N2. That reference is the whole difference
        // between the two cases: with it the node outlives the removal, without it the node is
        // merged into its parent.
        if (c.remembered)
            cPane->GetRecentPlacement().SaveCurrentPlacement(n2, nullptr);
        EXPECT_EQ(n2->GetRefCount(), c.remembered ? 1 : 0);
        ASSERT_TRUE(manager->RemoveBar(cPane));
        EXPECT_EQ(cPane->GetRecentPlacement().GetRecentValueList(TRUE), group)
            << "the handles of the whole group, in list order";
        EXPECT_EQ(manager->GetBars(), (std::vector<CUIDockingControlBar*>{a, b}));
        if (!c.remembered) {
            EXPECT_EQ(n1->GetSecondBar(), b) << "the remaining pane moved up into the parent";
            EXPECT_EQ(n1->GetRightChild(), nullptr);
            EXPECT_FALSE(::IsWindow(innerSlider)) << "the collapsed node's slider is gone";
            // The root and N1 are left; the root counts as a node although it has no slider.
            EXPECT_EQ(manager->CountNodes(), 2);
            continue;
        }
        EXPECT_EQ(n1->GetRightChild(), n2) << "a remembered node stays";
        EXPECT_TRUE(::IsWindow(innerSlider));
        EXPECT_FALSE(::IsWindowVisible(innerSlider)) << "with one part its slider hides";

        // Back into its slot: below b, and after b in the list.
        CUIBaseControlBar* back = manager->InsertBarIntoRecentSlot(cPane, n2);
        EXPECT_EQ(back, cPane);
        EXPECT_EQ(n2->GetSecondBar(), cPane);
        EXPECT_EQ(n2->GetFirstBar(), b);
        EXPECT_EQ(manager->GetBars(), (std::vector<CUIDockingControlBar*>{a, b, cPane}));
        EXPECT_TRUE(::IsWindowVisible(innerSlider));
        EXPECT_LE(ClientRectOf(b).bottom, ClientRectOf(cPane).top) << "b stays above";

        // Dropping the last reference to a node that holds two parts keeps it.
        cPane->GetRecentPlacement().GetSlot(TRUE).Reset();
        EXPECT_EQ(n2->GetRefCount(), 0);
        EXPECT_EQ(n1->GetRightChild(), n2);
    }
}

TEST_F(ContainerFrame, AGroupEndsWithItsLastPaneUnlessThePaneRemembersItsPlace)
{
    struct Case
    {
        const char* what;
        BOOL remembered;
    } cases[] = {{"the last pane leaves for good", FALSE}, {"the last pane remembers its place", TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        CUIDockingControlBar* a = MakePane(101, CRect(0, 0, 200, 300));
        slider->AddBar(a);
        frame->dockManager.RegisterControlBar(slider);
        // Kept as a handle because the slider object may be deleted below, after which only the
        // handle can still be asked about.
        const HWND hSlider = slider->GetSafeHwnd();
        // Has to come before the pane leaves: the recorded position is what refers to the group
        // and keeps it alive when it is empty.
        if (c.remembered)
            a->RecordDockPosition();
        // Clearing the host slider takes the pane out of the group, and a was its last pane.
        a->SetHostSlider(nullptr);
        // A reference to the live list, not a copy, so the check at the end of the loop sees the
        // slider leave it.
        const std::vector<CUIBaseControlBar*>& bars = frame->dockManager.GetBars();
        // The search compares the pointer's value and does not follow it, which matters because in
        // the first case the slider is already deleted here.
        const BOOL listed = std::find(bars.begin(), bars.end(), slider) != bars.end();
        if (!c.remembered) {
            EXPECT_FALSE(::IsWindow(hSlider)) << "an empty group nobody remembers goes";
            continue;
        }
        ASSERT_TRUE(::IsWindow(hSlider)) << "the pane may come back to it";
        EXPECT_TRUE(listed);
        EXPECT_FALSE(slider->IsWindowVisible()) << "with nothing to show it hides";
        EXPECT_EQ(a->GetRecentPlacement().GetRecentSlider(), slider);

        // The place is forgotten: the group has no reason to stay.
        a->GetRecentPlacement().GetSlot(TRUE).Reset();
        // Giving back the last reference destroyed the slider's window and with it the slider. The
        // fixture's slider and manager pointers are dead from here on; TearDown uses neither.
        EXPECT_FALSE(::IsWindow(hSlider));
        EXPECT_TRUE(bars.empty()) << "and it left the dock manager";
    }
}

TEST_F(ContainerFrame, AReferencedNodeCollapsesWhenItsLastReferenceGoes)
{
    CUIDockingControlBar* a = MakePane(101, CRect(0, 0, 300, 300));
    CUIDockingControlBar* b = MakePane(102, CRect(0, 0, 100, 10));
    CUIDockingControlBar* cPane = MakePane(103, CRect(0, 0, 10, 80));
    slider->AddBar(a);
    ASSERT_TRUE(slider->InsertBar(b, a, CBRS_ALIGN_RIGHT));
    ASSERT_TRUE(slider->InsertBar(cPane, b, CBRS_ALIGN_BOTTOM));
    BOOL first = FALSE;
    CUIBarContainer* n2 = manager->FindContainerOfBar(cPane, first);
    CUIBarContainer* n1 = n2->GetParentNode();
    // The one reference on N2. It keeps the node in the tree after the removal although b is then
    // its only part.
    cPane->GetRecentPlacement().SaveCurrentPlacement(n2, nullptr);
    ASSERT_TRUE(manager->RemoveBar(cPane));
    ASSERT_EQ(n1->GetRightChild(), n2);

    // The count is kept for the whole process, so the test compares it with its value just before
    // the release.
    const int released = CUIBarContainer::CountReleasedNodes();
    // The count drops to 0 while the node has a single part, so the collapse that the removal put
    // off happens now: b moves up into N1's second side.
    cPane->GetRecentPlacement().GetSlot(TRUE).Reset();
    EXPECT_EQ(n1->GetSecondBar(), b);
    EXPECT_EQ(CUIBarContainer::CountReleasedNodes(), released + 1) << "kept aside, not deleted";
    // Reading the node is allowed here because a released node stays in memory; code higher up the
    // call chain may still hold a pointer to it.
    EXPECT_TRUE(n2->IsReleased());
}

TEST_F(ContainerFrame, AHiddenPanesSpaceGoesToTheOtherSideAndItsSliderHides)
{
    CUIDockingControlBar* a = MakePane(101, CRect(0, 0, 200, 300));
    CUIDockingControlBar* b = MakePane(102, CRect(0, 0, 60, 10));
    slider->AddBar(a);
    ASSERT_TRUE(slider->InsertBar(b, a, CBRS_ALIGN_RIGHT));
    BOOL first = FALSE;
    CUIBarContainer* node = manager->FindContainerOfBar(a, first);

    // The window is hidden first and the group told afterwards, since the layout goes by which
    // panes are visible at the time of the report.
    a->ShowWindow(SW_HIDE);
    slider->OnBarShown(a, FALSE);
    EXPECT_FALSE(InnerSlider(node)->IsWindowVisible());
    // b grows from 140..200 to the full 0..200, over the place of both the hidden pane and the
    // hidden slider.
    EXPECT_EQ(ClientRectOf(b), CRect(0, 0, 200, 300)) << "the node's whole rectangle";
    EXPECT_TRUE(slider->IsWindowVisible()) << "the group still shows a pane";

    b->ShowWindow(SW_HIDE);
    slider->OnBarShown(b, FALSE);
    EXPECT_FALSE(slider->IsWindowVisible()) << "nothing left to show";

    a->ShowWindow(SW_SHOW);
    b->ShowWindow(SW_SHOW);
    // One report is enough for two panes: both windows are visible again by now, so the node's two
    // sides count as shown and its slider returns.
    slider->OnBarShown(b, TRUE);
    EXPECT_TRUE(slider->IsWindowVisible());
    EXPECT_TRUE(InnerSlider(node)->IsWindowVisible());
}

TEST_F(ContainerFrame, APointFindsThePaneByItsCaptionItsEdgeOrItsSurroundings)
{
    CUIDockingControlBar* a = MakePane(101, CRect(0, 0, 200, 300));
    slider->AddBar(a);
    CRect window;
    a->GetWindowRect(&window);
    // Without a caption the first point would lie on the pane's top edge and the case would test
    // something else.
    ASSERT_GT(a->GetCaptionHeight(), 0);
    // All the points are in screen coordinates, like the rectangle they are derived from.
    const CPoint onCaption(window.CenterPoint().x, window.top + a->GetCaptionHeight() / 2);
    const CPoint nearEdge(window.left + 5, window.CenterPoint().y);
    const CPoint deepInside = window.CenterPoint();
    const CPoint outside(window.right + 10, window.CenterPoint().y);
    struct Case
    {
        const char* what;
        CPoint point;
        BOOL exact;
        CUIDockingControlBar* expected;
        BOOL caption;
    } cases[] = {
        {"on the caption", onCaption, TRUE, a, TRUE},
        {"5 pixels inside the left edge", nearEdge, TRUE, a, FALSE},
        {"deep inside, exact", deepInside, TRUE, nullptr, FALSE},
        {"deep inside, anywhere near", deepInside, FALSE, a, FALSE},
        {"10 pixels outside, anywhere near", outside, FALSE, a, FALSE},
        {"10 pixels outside, exact", outside, TRUE, nullptr, FALSE},
    };
    for (const Case& c : cases) {
        // Both outputs start with the opposite of what is expected, so a call that leaves one of
        // them unset fails the check.
        BOOL tabArea = TRUE, caption = !c.caption;
        // The 15 is the width of the sensitive border. An exact search accepts the caption and the
        // border inside the edge, so 5 pixels in is a hit while the middle, 100 pixels from the
        // sides, is not. Without exact the inside counts too, and so does the surrounding up to 15
        // pixels, which includes the point 10 pixels out.
        EXPECT_EQ(manager->FindBarAtPoint(c.point, 15, c.exact, tabArea, caption), c.expected) << c.what;
        EXPECT_EQ(caption, c.caption) << c.what;
        EXPECT_FALSE(tabArea) << c.what;
    }
}

TEST_F(ContainerFrame, AnotherGroupDockedBesideAPaneJoinsThisGroupWithItsSliders)
{
    CUIDockingControlBar* a = MakePane(101, CRect(0, 0, 300, 400));
    slider->AddBar(a);
    // A second group: b above c.
    CUISlider* other = new CUISlider(TRUE, frame);
    ASSERT_TRUE(other->CreateEx(0, WS_VISIBLE | UISS_VERT, CRect(500, 0, 504, 400), frame, (UINT)-1));
    CUIBarContainerManager* otherManager = other->GetContainerManager();
    CUIDockingControlBar* b = MakePane(102, CRect(400, 0, 500, 250));
    CUIDockingControlBar* cPane = MakePane(103, CRect(400, 0, 500, 100));
    other->AddBar(b);
    ASSERT_TRUE(other->InsertBar(cPane, b, CBRS_ALIGN_BOTTOM));
    BOOL first = FALSE;
    CUISlider* otherInner = otherManager->FindContainerOfBar(b, first)->GetSlider();
    ASSERT_NE(otherInner, nullptr);

    // The other manager's tree is hung under a new node beside a. Its panes and inner slider
    // change managers; its default slider stays behind with an empty manager.
    ASSERT_TRUE(slider->AddManagerBesideBar(a, CBRS_ALIGN_RIGHT, otherManager));
    EXPECT_EQ(manager->GetBars(), (std::vector<CUIDockingControlBar*>{a, b, cPane})) << "after a, in their order";
    EXPECT_TRUE(otherManager->GetBars().empty());
    EXPECT_EQ(otherManager->GetSliderList().GetCount(), 0);
    // The slider must point to its new manager, because the old one goes with the other default
    // slider at the end of the test.
    EXPECT_EQ(otherInner->GetContainerManager(), manager) << "the inner slider came along";
    EXPECT_NE(manager->GetSliderList().Find(otherInner), nullptr);

    CUIBarContainer* aNode = manager->FindContainerOfBar(a, first);
    ASSERT_NE(aNode, nullptr);
    // Has to be checked before the next lookup, which writes to the same variable.
    EXPECT_TRUE(first) << "a stays on the left";
    ASSERT_NE(aNode->GetRightChild(), nullptr);
    EXPECT_EQ(manager->FindContainerOfBar(b, first)->GetSlider(), otherInner);
    ASSERT_NE(aNode->GetSlider(), nullptr);
    EXPECT_FALSE(aNode->GetSlider()->IsHorizontal()) << "a new slider between a and the group";
    EXPECT_LE(ClientRectOf(a).right, ClientRectOf(aNode->GetSlider()).left);
    EXPECT_LE(ClientRectOf(aNode->GetSlider()).right, ClientRectOf(b).left);
    EXPECT_EQ(ClientRectOf(b).left, ClientRectOf(cPane).left) << "the group keeps its own layout";
    // Destroying the emptied group must not reach the slider it gave away.
    other->DestroyWindow();
    EXPECT_TRUE(::IsWindow(otherInner->GetSafeHwnd())) << "the slider belongs to this group now";
}

// ---- The group's record in the layout archive ----

using archivebytes::Bytes;

// Little-endian 32-bit values, written here without the archive.
Bytes Ints(std::initializer_list<int> values)
{
    Bytes bytes;
    // The value is made unsigned first so that shifting a negative number is well defined: -1
    // becomes four bytes of FF and 101 becomes 65 00 00 00.
    for (int v : values)
        for (int i = 0; i < 4; i++)
            bytes.push_back((BYTE)(((unsigned)v >> (8 * i)) & 0xFF));
    return bytes;
}

Bytes RectBytes(const CRect& r)
{
    // The fields of a CRect are of type long, and a braced list of int does not accept them
    // without the casts.
    return Ints({(int)r.left, (int)r.top, (int)r.right, (int)r.bottom});
}

int IntAt(const Bytes& bytes, size_t offset)
{
    // Goes from the highest byte down, the reverse of Ints. There is no range check, so the caller
    // has to make sure that four bytes exist from the offset on.
    int value = 0;
    for (int i = 3; i >= 0; i--)
        value = (value << 8) | bytes[offset + (size_t)i];
    return value;
}

TEST_F(ContainerFrame, ATabbedPaneWithoutAnIdIsWrittenAsItsRecordAndFoundByItsTabs)
{
    CUIDockingControlBar* a = MakePane(101, CRect(0, 0, 300, 400));
    CUIDockingControlBar* cPane = MakePane(103, CRect(0, 0, 300, 400));
    frame->dockManager.RegisterControlBar(a);
    slider->AddBar(a);
    CUIDockingControlBar* tabbed = nullptr;
    // Attaching makes a new tabbed pane that holds a and cPane and stands in the tree where a
    // stood, so the group goes on having one entry.
    ASSERT_NE(cPane->AttachAsTab(a, UIDM_RECENT, TRUE, tabbed), nullptr);
    ASSERT_NE(tabbed, nullptr);
    ASSERT_EQ(manager->GetRoot()->GetFirstBar(), tabbed) << "the tabbed pane took a's place";
    ASSERT_EQ(manager->GetBars(), std::vector<CUIDockingControlBar*>{tabbed});

    const Bytes stored = archivebytes::Store([this](CArchive& ar) { slider->ArchiveState(ar); });
    // After the slider's 56 bytes: the id field is the -1 that starts the
    // tabbed-pane record, written once, then the tab ids a and c.
    ASSERT_GT(stored.size(), 56u + 16u + 28u);
    EXPECT_EQ(IntAt(stored, 56), -1);
    EXPECT_EQ(IntAt(stored, 60), 2) << "two tab ids";
    EXPECT_EQ(IntAt(stored, 64), 101);
    EXPECT_EQ(IntAt(stored, 68), 103);
    // Only the start and the last 7 values of the record are compared. The part between them
    // belongs to the tabbed pane's own record, and its length is not assumed here.
    const size_t tail = stored.size() - 28;
    const Bytes rest(stored.begin() + (long)tail, stored.end());
    EXPECT_EQ(rest, Ints({0, 0, 0, 0, 1, -1, 101}))
        << "no second bar, slider or children; one entry: -1 and the first tab's id";

    // The record is read into a second slider while the first group still exists, so the tabbed
    // pane found there has to be a new object and not the old one.
    CUISlider* loaded = new CUISlider(TRUE, frame);
    ASSERT_EQ(archivebytes::Load(stored, [loaded](CArchive& ar) { loaded->ArchiveState(ar); }),
              CArchiveException::none);
    CUIBarContainerManager* m = loaded->GetContainerManager();
    CUIDockingControlBar* again = m->GetRoot()->GetFirstBar();
    ASSERT_NE(again, nullptr) << "the tabbed pane is made again";
    EXPECT_NE(again, tabbed);
    EXPECT_TRUE(again->IsKindOf(RUNTIME_CLASS(CUIBaseTabbedBar)));
    EXPECT_EQ(again->GetParent(), frame);
    EXPECT_EQ(m->GetBars(), std::vector<CUIDockingControlBar*>{again}) << "listed through its first tab";
    // The tabbed pane has no id of its own, so it answers to the ids of its tabs, the second one
    // included.
    EXPECT_EQ(m->FindBarById(103), again);
    // The handle is saved because the pane may be deleted together with the group.
    HWND hAgain = again->GetSafeHwnd();
    loaded->DestroyWindow();
    EXPECT_FALSE(::IsWindow(hAgain)) << "a tabbed pane no dock manager took goes with the group";
}

TEST_F(ContainerFrame, ATabbedPaneWithoutTabsIsAnEmptySide)
{
    CUIDockingControlBar* a = MakePane(101, CRect(0, 0, 300, 400));
    slider->AddBar(a);
    CUITabbedControlBar* empty = new CUITabbedControlBar;
    empty->SetAutoDestroy(TRUE);
    ASSERT_TRUE(empty->CreatePane("", frame, CRect(0, 0, 100, 100), TRUE, (UINT)-1, WS_CHILD | WS_VISIBLE));
    ASSERT_TRUE(slider->InsertBar(empty, a, CBRS_ALIGN_BOTTOM));

    const Bytes stored = archivebytes::Store([this](CArchive& ar) { slider->ArchiveState(ar); });
    // The root, then the node: a, an empty side, the slider.
    EXPECT_EQ(IntAt(stored, 56 + 16), 101);
    EXPECT_EQ(IntAt(stored, 56 + 20), 0);
    // The last 8 bytes are the pane list, a count of 1 and one id. The pane without tabs is left
    // out here too, so the count agrees with what follows.
    const Bytes tail(stored.end() - 8, stored.end());
    EXPECT_EQ(tail, Ints({1, 101})) << "only a is listed";

    CUISlider* loaded = new CUISlider(TRUE, frame);
    EXPECT_EQ(archivebytes::Load(stored, [loaded](CArchive& ar) { loaded->ArchiveState(ar); }),
              CArchiveException::none);
    loaded->DestroyWindow();
}

// Adds the smallest group with an inner slider, a above b, and builds the bytes that its record
// should have. The tests then compare, reread, shorten and damage that record.
class ContainerArchive : public ContainerFrame
{
protected:
    void SetUp() override
    {
        ContainerFrame::SetUp();
        a = MakePane(101, CRect(0, 0, 300, 400));
        b = MakePane(102, CRect(0, 0, 100, 120));
        frame->dockManager.RegisterControlBar(a);
        frame->dockManager.RegisterControlBar(b);
        slider->AddBar(a);
        // b keeps its height of 120, as it is below half of 400: it gets 280..400, the slider
        // 276..280 and a 0..276.
        ASSERT_TRUE(slider->InsertBar(b, a, CBRS_ALIGN_BOTTOM));
        BOOL first = FALSE;
        inner = InnerSlider(manager->FindContainerOfBar(a, first));
        ASSERT_NE(inner, nullptr);
    }

    // The record as the slider's fields and the windows say it should be.
    Bytes Expected() const
    {
        // An inner slider's record has the same 14 values, 56 bytes, as the default slider's. They
        // differ in the alignment, which is 0, in a real id in place of -1, and in owning no
        // manager.
        const Bytes innerRecord = archivebytes::Concat({
            Ints({0, 1, inner->GetSliderId(), -1}),  // no alignment, visible, id, no step
            RectBytes(ClientRectOf(inner)),
            // Visible, its style with the visible bit, thickness, owns none,
            // no limits yet.
            Ints({1, (int)(WS_VISIBLE | UISS_HORZ), 4, 0, 0, 0}),
        });
        // The tree is written from the root down, each node as two pane ids, a slider id, that
        // slider's record if there is one, and a flag before each child. With that the node begins
        // at byte 72, its slider id is at 80, the slider's own record at 84 with the same id at
        // 92, and the pane list at 152. The tests that change single values use these offsets.
        return archivebytes::Concat({
            Ints({CBRS_ALIGN_LEFT, 1, -1, -1}),  // base part, window id -1, no step
            RectBytes(ClientRectOf(slider)),
            Ints({1, (int)(WS_VISIBLE | UISS_VERT), 4, 1, 0, 0}),
            // The root: no bars, no slider, the node on its left.
            Ints({0, 0, 0, 1}),
            // The node: a above b, its slider's id and record, no children.
            Ints({101, 102, inner->GetSliderId()}), innerRecord, Ints({0, 0}),
            Ints({0}),            // the root has no right child
            Ints({2, 101, 102}),  // the panes in list order
        });
    }

    // Looks at the windows that really exist under the frame, not at the managers' lists, so a
    // slider that a failed load left behind is counted even if nobody refers to it.
    int CountSliderWindows() const
    {
        int count = 0;
        for (HWND h = ::GetWindow(frame->GetSafeHwnd(), GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
            if (UI_PERMANENT_AS(CUISlider, h) != nullptr)
                count++;
        return count;
    }

    CUIDockingControlBar* a = nullptr;
    CUIDockingControlBar* b = nullptr;
    CUISlider* inner = nullptr;
};

TEST_F(ContainerArchive, OneSliderWithTwoPanesWritesItsRecordThenTheManagers)
{
    const Bytes stored = archivebytes::Store([this](CArchive& ar) { slider->ArchiveState(ar); });
    const Bytes expected = Expected();
    EXPECT_EQ(stored, expected) << archivebytes::Hex(stored, 256) << "\n" << archivebytes::Hex(expected, 256);
    // The sum is 164 bytes: default slider, root, the node's ids, the inner slider, the node's two
    // child flags, the root's right flag and the pane list.
    EXPECT_EQ(expected.size(), 56u + 16u + 12u + 56u + 8u + 4u + 12u);
}

TEST_F(ContainerArchive, ReadingTheRecordRebuildsTheTreeWithOneSliderPerNode)
{
    const Bytes stored = archivebytes::Store([this](CArchive& ar) { slider->ArchiveState(ar); });
    // Counted after the original group was made, so the difference shows just what the load
    // creates.
    const int before = CountSliderWindows();
    CUISlider* loaded = new CUISlider(TRUE, frame);
    ASSERT_EQ(archivebytes::Load(stored, [loaded](CArchive& ar) { loaded->ArchiveState(ar); }),
              CArchiveException::none);
    EXPECT_EQ(CountSliderWindows(), before + 2) << "the default slider and one inner slider";
    EXPECT_EQ(ClientRectOf(loaded), ClientRectOf(slider));
    EXPECT_TRUE(loaded->IsWindowVisible());
    CUIBarContainerManager* m = loaded->GetContainerManager();
    ASSERT_NE(m, nullptr);
    // The record holds ids, yet the loaded group has to end up with the same pane objects, not new
    // ones.
    EXPECT_EQ(m->GetBars(), (std::vector<CUIDockingControlBar*>{a, b}));
    BOOL first = FALSE;
    CUIBarContainer* node = m->FindContainerOfBar(b, first);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(first);
    EXPECT_EQ(node->GetFirstBar(), a);
    ASSERT_NE(node->GetSlider(), nullptr);
    // The stored id is kept on loading, even though the original slider with that id still exists
    // beside it.
    EXPECT_EQ(node->GetSlider()->GetSliderId(), inner->GetSliderId());
    EXPECT_EQ(ClientRectOf(node->GetSlider()), ClientRectOf(inner));
    // The default slider is not in its manager's list; the list holds the inner ones.
    EXPECT_EQ(m->GetSliderList().GetCount(), 1);
    EXPECT_GT(CUIBarContainerManager::GetNextSliderId(), inner->GetSliderId());

    // Written again it gives the same bytes.
    const Bytes again = archivebytes::Store([loaded](CArchive& ar) { loaded->ArchiveState(ar); });
    EXPECT_EQ(again, stored) << archivebytes::Hex(again, 256) << "\n" << archivebytes::Hex(stored, 256);
    loaded->DestroyWindow();

    // A slider read with a higher id than any made so far keeps new ids
    // clear of it.
    const int high = CUIBarContainerManager::GetNextSliderId() + 500;
    Bytes raised = stored;
    // The inner slider's id is stored twice, in the node at 80 and in the slider's own record at
    // 92. Both are changed so that the record stays consistent.
    for (size_t offset : {(size_t)(56 + 16 + 8), (size_t)(56 + 16 + 12 + 8)}) {
        const Bytes value = Ints({high});
        std::copy(value.begin(), value.end(), raised.begin() + (long)offset);
    }
    CUISlider* second = new CUISlider(TRUE, frame);
    ASSERT_EQ(archivebytes::Load(raised, [second](CArchive& ar) { second->ArchiveState(ar); }),
              CArchiveException::none);
    EXPECT_GT(CUIBarContainerManager::GetNextSliderId(), high);
    second->DestroyWindow();
}

TEST_F(ContainerArchive, ARecordCutAnywhereFailsAndLeavesNoWindowBehind)
{
    const Bytes stored = archivebytes::Store([this](CArchive& ar) { slider->ArchiveState(ar); });
    const int before = CountSliderWindows();
    // Tries every length from 0 to one byte short of the full 164, so the cut falls between
    // values, inside them, and at points where some windows have already been created.
    for (size_t length = 0; length < stored.size(); length++) {
        const Bytes cut(stored.begin(), stored.begin() + length);
        CUISlider* loaded = new CUISlider(TRUE, frame);
        const int cause = archivebytes::Load(cut, [loaded](CArchive& ar) { loaded->ArchiveState(ar); });
        EXPECT_EQ(cause, CArchiveException::endOfFile) << "cut at " << length;
        EXPECT_EQ(loaded->GetSafeHwnd(), nullptr) << "cut at " << length;
        // After a failed load there is no window whose end would delete the object, so the test
        // deletes it. A loaded slider is ended with DestroyWindow instead.
        delete loaded;
        // Checked inside the loop, so that a window left behind is reported with the length that
        // caused it. Inner sliders made before the cut have to be gone as well.
        EXPECT_EQ(CountSliderWindows(), before) << "cut at " << length;
    }
}

TEST_F(ContainerArchive, DamagedSliderValuesAreArchiveErrors)
{
    const Bytes stored = archivebytes::Store([this](CArchive& ar) { slider->ArchiveState(ar); });
    // Offsets into the record: the default slider's id, thickness and
    // owns-manager fields, and the inner slider's id in its node record.
    const size_t innerIdInNode = 56 + 16 + 8;
    struct Case
    {
        const char* what;
        // Byte offsets in the default slider's record: 8 is the id after alignment and visibility,
        // 40 the thickness after the rectangle, visibility and style, and 44 the owns-manager
        // field. 56 + 12 = 68 is the flag that says whether the root has a left child.
        size_t offset;
        int value;
    } cases[] = {
        {"a slider id near INT_MAX", 8, INT_MAX},
        {"an inner slider id near INT_MAX", innerIdInNode, INT_MAX - 1},
        {"an inner slider's own id near INT_MAX", innerIdInNode + 4 + 8, INT_MAX},
        {"a negative thickness", 40, -4},
        {"a default slider that owns no manager", 44, 0},
        {"a child flag that is neither 0 nor 1", 56 + 12, 7},
    };
    const int before = CountSliderWindows();
    for (const Case& c : cases) {
        // Each case starts from an intact copy, so exactly one value is wrong at a time.
        Bytes damaged = stored;
        const Bytes value = Ints({c.value});
        std::copy(value.begin(), value.end(), damaged.begin() + (long)c.offset);
        CUISlider* loaded = new CUISlider(TRUE, frame);
        const int cause = archivebytes::Load(damaged, [loaded](CArchive& ar) { loaded->ArchiveState(ar); });
        // The kind of error is left open here; what counts is that the load reports one and cleans
        // up after itself.
        EXPECT_NE(cause, CArchiveException::none) << c.what;
        EXPECT_EQ(loaded->GetSafeHwnd(), nullptr) << c.what;
        delete loaded;
        EXPECT_EQ(CountSliderWindows(), before) << c.what;
        // Even an id close to INT_MAX must not push the shared counter over its end, because every
        // slider made later takes its id from there.
        EXPECT_GT(CUIBarContainerManager::GetNextSliderId(), 0) << c.what << ": the next id never overflows";
    }
}

} // namespace
