// The docking geometry without windows: where a bar goes in what is left of
// the frame, how a layout pass cuts strips and finds the outer and inner
// docking areas, the edge bands around a rectangle, the docking preview and
// its share limit, rotating and fitting rectangles, and the hover wait of a
// floating frame on an injected clock.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "ui/docking/DockManager.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/SmartDockingController.h"

// Rectangles in failure messages as their four edges.
void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// Each side is one bit, so sides can be combined with | into a mask of allowed sides. All four
// together make 0xF000, the value the band cases pass when no side is refused.
const DWORD L = CBRS_ALIGN_LEFT;
const DWORD T = CBRS_ALIGN_TOP;
const DWORD R = CBRS_ALIGN_RIGHT;
const DWORD B = CBRS_ALIGN_BOTTOM;

// The bar's own position does not count when a side is given, only its thickness across that side.
// The bar is 40 wide and 60 high: at the top its height gives 50 to 110, at the right its width
// gives 760 to 800. The rest starts at y = 50, so a result measured from the client origin instead
// of from the rest would show up.
TEST(PlaceBarInRest, TheBarSpansTheRestOnItsSideKeepingItsThickness)
{
    const CRect rest(0, 50, 800, 550);
    struct Case
    {
        const char* what;
        DWORD alignment;
        BOOL horizontal;
        CRect bar;
        // Decides what happens when the bar is thicker than the rest, which is 500 high. A height
        // of 600 at the top ends at 550 with clip and at 650 without it. At the bottom or right it
        // is the far edge that moves, so an uncut width of 900 at the right starts at -100.
        BOOL clip;
        CRect expected;
    } cases[] = {
        {"top", T, TRUE, CRect(300, 300, 340, 360), FALSE, CRect(0, 50, 800, 110)},
        {"left", L, FALSE, CRect(300, 300, 340, 360), FALSE, CRect(0, 50, 40, 550)},
        {"right", R, FALSE, CRect(300, 300, 340, 360), FALSE, CRect(760, 50, 800, 550)},
        {"bottom", B, TRUE, CRect(300, 300, 340, 360), FALSE, CRect(0, 490, 800, 550)},
        {"no side keeps the rectangle", 0, TRUE, CRect(300, 300, 340, 360), TRUE, CRect(300, 300, 340, 360)},
        {"a pane taller than the rest is cut to it", T, TRUE, CRect(0, 0, 10, 600), TRUE, CRect(0, 50, 800, 550)},
        {"cut at the bottom keeps its bottom edge", B, TRUE, CRect(0, 0, 10, 600), TRUE, CRect(0, 50, 800, 550)},
        {"a toolbar taller than the rest is not cut", T, TRUE, CRect(0, 0, 10, 600), FALSE, CRect(0, 50, 800, 650)},
        {"a pane wider than the rest is cut on the right", R, FALSE, CRect(0, 0, 900, 10), TRUE,
         CRect(0, 50, 800, 550)},
        {"a dock bar wider than the rest overlaps", R, FALSE, CRect(0, 0, 900, 10), FALSE, CRect(-100, 50, 800, 550)},
    };
    for (const Case& c : cases) {
        // PlaceBarInRest rewrites the rectangle it is given, so each case works on a copy of its
        // const input.
        CRect bar = c.bar;
        CUIFrameDockManager::PlaceBarInRest(rest, bar, c.alignment, c.horizontal, c.clip);
        EXPECT_EQ(bar, c.expected) << c.what;
    }
}

// A strip as the layout pass builds it from a bar.
UIDockStrip Strip(DWORD alignment, int thickness, BOOL clip, BOOL dockBar = FALSE, BOOL skip = FALSE)
{
    // The empty braces initialise the fields not set below. Among them is placed, which the cases
    // with a skipped strip expect to read (0, 0, 0, 0) after the pass.
    UIDockStrip strip = {};
    // The same 60 by 60 window for each strip, whatever its thickness. The expected strips follow
    // layoutSize instead: a pane of thickness 200 comes out 200 wide, and a dock bar of thickness
    // 0 takes no room.
    strip.window = CRect(300, 300, 360, 360);
    const BOOL horizontal = (alignment & (T | B)) != 0;
    // Only the measure across the side is a real thickness. The one along it is 0x7FFF, far longer
    // than the client area, yet the expected strips end where the rest ends, such as at 800 for a
    // top bar.
    strip.layoutSize = horizontal ? CSize(0x7FFF, thickness) : CSize(thickness, 0x7FFF);
    strip.alignment = alignment;
    strip.horizontal = horizontal;
    strip.clip = clip;
    strip.isDockBar = dockBar;
    strip.skip = skip;
    return strip;
}

// The same five strips go through in two orders, because each one is cut from what the earlier
// ones left. With the pane last, the bars leave y from 30 to 580 and the pane gets only that
// height. With the pane first, it takes 0 to 600 and the top bar starts at x = 200.
TEST(DockingStrips, PanesAfterTheEdgeDockBarsLieInsideThemAndBeforeThemOutside)
{
    const CRect client(0, 0, 800, 600);
    const UIDockStrip top = Strip(T, 30, FALSE, TRUE);
    const UIDockStrip bottom = Strip(B, 20, FALSE, TRUE);
    const UIDockStrip left = Strip(L, 0, FALSE, TRUE);
    const UIDockStrip right = Strip(R, 0, FALSE, TRUE);
    const UIDockStrip pane = Strip(L, 200, TRUE);

    // The pass writes its results into the placed fields of the vector's own copies. The results
    // are therefore read from the vector, and the const strips above can be used again for the
    // second order.
    std::vector<UIDockStrip> after = {top, bottom, left, right, pane};
    UIDockAreas areas = CUIFrameDockManager::CutDockingStrips(client, after, FALSE);
    EXPECT_EQ(after[0].placed, CRect(0, 0, 800, 30));
    EXPECT_EQ(after[1].placed, CRect(0, 580, 800, 600));
    EXPECT_EQ(after[4].placed, CRect(0, 30, 200, 580)) << "the pane lies between the toolbar rows";
    EXPECT_EQ(areas.outer, CRect(0, 30, 800, 580)) << "the outer area is taken after the last dock bar";
    EXPECT_EQ(areas.inner, CRect(200, 30, 800, 580));

    std::vector<UIDockStrip> before = {pane, top, bottom, left, right};
    areas = CUIFrameDockManager::CutDockingStrips(client, before, FALSE);
    EXPECT_EQ(before[0].placed, CRect(0, 0, 200, 600)) << "the pane takes the frame's whole left edge";
    EXPECT_EQ(before[1].placed, CRect(200, 0, 800, 30)) << "the toolbars start right of it";
    EXPECT_EQ(areas.outer, CRect(200, 30, 800, 580)) << "the pane's edge counts toward the outer area";
    // Here the last dock bar is also the last strip, so nothing is cut after the outer area is
    // taken and the two areas coincide.
    EXPECT_EQ(areas.inner, areas.outer);
}

// The outer area is what is left right after the last dock bar, the inner one what is left at the
// end. In the last case the left pane leaves (100, 0, 800, 600) at the skipped dock bar, which
// becomes the outer area; the right pane then takes 50 more, giving the inner right edge of 750.
TEST(DockingStrips, ThicknessesCutsAndSkipsAsTheBarsAsk)
{
    const CRect client(0, 0, 800, 600);
    struct Case
    {
        const char* what;
        std::vector<UIDockStrip> strips;
        // When set, the dock bar position no longer matters. In the case that uses it, the rest
        // after the second dock bar is (0, 30, 800, 600), but the outer area expected is (200, 30,
        // 800, 600), the rest after the pane.
        BOOL allHidden;
        std::vector<CRect> placed;
        // May be inverted, and is compared edge by edge as it stands. An uncut bar of 700 placed
        // from y = 30 moves the top of the rest to 730 while its bottom stays at 600.
        CRect outer;
        CRect inner;
    } cases[] = {
        {"no bars: both areas are the client area", {}, FALSE, {}, client, client},
        {"a pane thicker than the rest is cut to it",
         {Strip(T, 30, FALSE, TRUE), Strip(T, 700, TRUE)},
         FALSE,
         {CRect(0, 0, 800, 30), CRect(0, 30, 800, 600)},
         CRect(0, 600, 800, 600),
         CRect(0, 600, 800, 600)},
        {"a toolbar in the same place keeps its thickness and overlaps",
         {Strip(T, 30, FALSE, TRUE), Strip(T, 700, FALSE)},
         FALSE,
         {CRect(0, 0, 800, 30), CRect(0, 30, 800, 730)},
         CRect(0, 730, 800, 600),
         CRect(0, 730, 800, 600)},
        {"a skipped bar takes no strip",
         {Strip(T, 30, FALSE, TRUE), Strip(L, 200, TRUE, FALSE, TRUE), Strip(R, 100, TRUE)},
         FALSE,
         {CRect(0, 0, 800, 30), CRect(0, 0, 0, 0), CRect(700, 30, 800, 600)},
         CRect(0, 30, 700, 600),
         CRect(0, 30, 700, 600)},
        {"a dock bar that is the first entry does not mark the outer area",
         {Strip(T, 30, FALSE, TRUE), Strip(L, 200, TRUE)},
         FALSE,
         {CRect(0, 0, 800, 30), CRect(0, 30, 200, 600)},
         CRect(200, 30, 800, 600),
         CRect(200, 30, 800, 600)},
        {"with all bars hidden the outer area is the inner one",
         {Strip(T, 30, FALSE, TRUE), Strip(B, 0, FALSE, TRUE), Strip(L, 200, TRUE)},
         TRUE,
         {CRect(0, 0, 800, 30), CRect(0, 600, 800, 600), CRect(0, 30, 200, 600)},
         CRect(200, 30, 800, 600),
         CRect(200, 30, 800, 600)},
        {"a hidden dock bar before the marker still marks it",
         {Strip(L, 100, TRUE), Strip(T, 30, FALSE, TRUE, TRUE), Strip(R, 50, TRUE)},
         FALSE,
         {CRect(0, 0, 100, 600), CRect(0, 0, 0, 0), CRect(750, 0, 800, 600)},
         CRect(100, 0, 800, 600),
         CRect(100, 0, 750, 600)},
    };
    // The reference is not const because the pass fills in the placed field of each strip in the
    // case's own list.
    for (Case& c : cases) {
        const UIDockAreas areas = CUIFrameDockManager::CutDockingStrips(client, c.strips, c.allHidden);
        // A fatal check, since the loop below indexes both lists with one counter and would read
        // past the end of a shorter placed list.
        ASSERT_EQ(c.strips.size(), c.placed.size()) << c.what;
        for (size_t i = 0; i < c.strips.size(); i++)
            EXPECT_EQ(c.strips[i].placed, c.placed[i]) << c.what << ", bar " << i;
        EXPECT_EQ(areas.outer, c.outer) << c.what;
        EXPECT_EQ(areas.inner, c.inner) << c.what;
    }
}

// The marker is an index one past the last dock bar, and the list size when there is none to
// count. With dock bars at 1 and 2 of four entries it is 3. A dock bar at index 0 alone does not
// count, so three entries give 3 and not 1.
TEST(DockingStrips, TheOuterAreaMarkerFollowsTheLastDockBarButNeverTheFirstEntry)
{
    struct Case
    {
        const char* what;
        std::vector<BOOL> dockBars;
        size_t marker;
    } cases[] = {
        {"empty list", {}, 0},
        {"no dock bar", {FALSE, FALSE}, 2},
        {"dock bars in the middle", {FALSE, TRUE, TRUE, FALSE}, 3},
        {"only the first entry is a dock bar", {TRUE, FALSE, FALSE}, 3},
        {"the last entry is a dock bar", {FALSE, TRUE}, 2},
    };
    for (const Case& c : cases) {
        std::vector<UIDockStrip> strips;
        for (BOOL dockBar : c.dockBars)
            strips.push_back(Strip(T, 10, FALSE, dockBar));
        EXPECT_EQ(CUIFrameDockManager::FindOuterAreaMarker(strips), c.marker) << c.what;
    }
}

// The bands are 15 deep and half open. Inside, the top band covers y from 100 to 114, and 115
// misses. Outside, 90 is near enough and 84, which is 16 above, is not. The right and bottom edges
// of a CRect lie outside it, so x = 300 is already in the outer right band.
TEST(SideBands, ThePointPicksTheFirstAllowedBandTopLeftBottomRight)
{
    const CRect rect(100, 100, 300, 200);
    struct Case
    {
        const char* what;
        CPoint point;
        BOOL outer;
        // Added to the depth of the inner top band: 20 + 15 = 35, so with the top edge at 100 the
        // last row that hits is 134.
        int caption;
        // Added to the inner bottom band in the same way. With 10 it starts at 200 - 25 = 175, so
        // y = 176 hits; without it the band would start at 185.
        int tabArea;
        // A refused side is passed over and the search goes on. The point (95, 90) is near both
        // the top and the left edge, and gives left once top is not allowed.
        DWORD allowed;
        BOOL found;
        DWORD side;
    } cases[] = {
        {"10 above, outside", CPoint(150, 90), TRUE, 0, 0, 0xF000, TRUE, T},
        {"top refused, also near the left edge", CPoint(95, 90), TRUE, 0, 0, L | R | B, TRUE, L},
        {"top refused, nowhere else", CPoint(150, 90), TRUE, 0, 0, L | R | B, FALSE, 0},
        {"the corner goes to the top first", CPoint(95, 95), TRUE, 0, 0, 0xF000, TRUE, T},
        {"inside is no outer band", CPoint(150, 105), TRUE, 0, 0, 0xF000, FALSE, 0},
        {"outside beyond the sensitivity", CPoint(150, 84), TRUE, 0, 0, 0xF000, FALSE, 0},
        {"right edge itself, outside", CPoint(300, 150), TRUE, 0, 0, 0xF000, TRUE, R},
        {"just below, outside", CPoint(150, 214), TRUE, 0, 0, 0xF000, TRUE, B},
        {"inner top band without caption", CPoint(150, 114), FALSE, 0, 0, 0xF000, TRUE, T},
        {"inner band ends at the sensitivity", CPoint(150, 115), FALSE, 0, 0, 0xF000, FALSE, 0},
        {"a 20-pixel caption reaches 35 down", CPoint(150, 134), FALSE, 20, 0, 0xF000, TRUE, T},
        {"and not further", CPoint(150, 135), FALSE, 20, 0, 0xF000, FALSE, 0},
        {"the lower tab area widens the bottom band", CPoint(150, 176), FALSE, 0, 10, 0xF000, TRUE, B},
        {"inner left band", CPoint(114, 150), FALSE, 0, 0, 0xF000, TRUE, L},
        {"inner right band", CPoint(286, 150), FALSE, 0, 0, 0xF000, TRUE, R},
    };
    for (const Case& c : cases) {
        DWORD side = 0;
        EXPECT_EQ(CUIDockingHelper::SideInBands(c.point, rect, 15, c.caption, c.tabArea, c.outer, c.allowed, side),
                  c.found)
            << c.what;
        // The side is compared only on a hit; the cases leave open what the output holds after a
        // miss.
        if (c.found)
            EXPECT_EQ(side, c.side) << c.what;
    }
}

// The first call has neither window nor rectangle and must fail without touching a window. The
// second passes a rectangle, which is enough by itself: the point is 10 above it, within the 15
// allowed.
TEST(SideBands, WithoutWindowOrRectangleNothingIsNearAndARectangleIsTestedAsGiven)
{
    DWORD side = 0;
    EXPECT_FALSE(CUIDockingHelper::SideNearPoint(CPoint(0, 0), nullptr, 15, nullptr, TRUE, side, 0xF000));
    const CRect rect(100, 100, 300, 200);
    ASSERT_TRUE(CUIDockingHelper::SideNearPoint(CPoint(150, 90), nullptr, 15, nullptr, TRUE, side, 0xF000, &rect));
    EXPECT_EQ(side, T);
}

// The outer flag must match the marker's group, so an inner marker asked for as outer gives no
// side, and the other way round. The centre marker and no marker have no side to give.
TEST(SideBands, AnActiveMarkerNamesTheSideOfItsGroup)
{
    struct Case
    {
        int marker;
        BOOL outer;
        BOOL found;
        DWORD side;
    } cases[] = {
        {UISD_OUTER_LEFT, TRUE, TRUE, L},   {UISD_OUTER_RIGHT, TRUE, TRUE, R}, {UISD_OUTER_TOP, TRUE, TRUE, T},
        {UISD_OUTER_BOTTOM, TRUE, TRUE, B}, {UISD_INNER_LEFT, FALSE, TRUE, L}, {UISD_INNER_BOTTOM, FALSE, TRUE, B},
        {UISD_INNER_TOP, TRUE, FALSE, 0},   {UISD_OUTER_TOP, FALSE, FALSE, 0}, {UISD_CENTER, FALSE, FALSE, 0},
        {UISD_NONE, TRUE, FALSE, 0},
    };
    for (const Case& c : cases) {
        DWORD side = 0;
        EXPECT_EQ(CUIDockingHelper::SideOfMarker(c.marker, c.outer, side), c.found) << c.marker;
        if (c.found)
            EXPECT_EQ(side, c.side) << c.marker;
    }
}

// The four different edge values show where each one goes. A turn of 90 makes the old bottom, 4,
// the new left, and 180 swaps only top and bottom. The results are not normalised, so right may be
// less than left. 270 is not taken as -90 and leaves the rectangle alone.
TEST(RotateRect, QuarterAndHalfTurnsMoveTheEdgesAndOtherAnglesKeepThem)
{
    struct Case
    {
        int angle;
        CRect expected;
    } cases[] = {
        {90, CRect(4, 1, 2, 3)}, {180, CRect(1, 4, 3, 2)}, {-90, CRect(2, 3, 4, 1)},
        {270, CRect(1, 2, 3, 4)}, {0, CRect(1, 2, 3, 4)},
    };
    for (const Case& c : cases) {
        CRect rect(1, 2, 3, 4);
        EXPECT_EQ(CUIDockingHelper::RotateRect(rect, c.angle), c.expected) << c.angle;
    }
}

// The rectangle is moved, never resized, and just far enough. A right edge of -100 has to reach
// 18, a shift of 118, so the left edge goes from -300 to -182. On the other side the left edge may
// be at most 1024 - 18 = 1006, a shift of -94.
TEST(WorkArea, AtLeastTheMarginOfARectangleStaysOnTheWorkArea)
{
    const CRect work(0, 0, 1024, 768);
    struct Case
    {
        const char* what;
        CRect rect;
        CRect expected;
    } cases[] = {
        {"inside stays", CRect(100, 100, 300, 200), CRect(100, 100, 300, 200)},
        {"dragged off the left: its right 18 pixels show", CRect(-300, 100, -100, 200), CRect(-182, 100, 18, 200)},
        {"partly off the left, more than the margin shows", CRect(-100, 100, 50, 200), CRect(-100, 100, 50, 200)},
        {"off the right: its left 18 pixels show", CRect(1100, 100, 1300, 200), CRect(1006, 100, 1206, 200)},
        {"below the bottom", CRect(100, 800, 300, 900), CRect(100, 750, 300, 850)},
        {"above the top", CRect(100, -200, 300, -10), CRect(100, -172, 300, 18)},
        {"a bottom exactly at the margin stays", CRect(100, -82, 300, 18), CRect(100, -82, 300, 18)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUIDockingHelper::FitRectToArea(c.rect, work, 18, 18, 18, 18), c.expected) << c.what;

    // The override is set through a static call and stays in force until it is taken back. It is
    // cleared before the result is checked, so that later tests do not run against this area.
    CUIDockingHelper::SetWorkAreaOverride(&work);
    CRect rect(-300, 100, -100, 200);
    CUIDockingHelper::FitRectToWorkArea(rect, 18, 18, 18, 18);
    CUIDockingHelper::SetWorkAreaOverride(nullptr);
    EXPECT_EQ(rect, CRect(-182, 100, 18, 200)) << "the injected work area is the one used";
}

// The window's height of 150 counts at the top and bottom, its width of 200 at the left and right:
// 620 - 150 = 470 and 1010 - 200 = 810. The area does not start at the origin, so a forgotten
// offset would show. Right-to-left swaps left and right only.
TEST(DockPreview, TheEdgePreviewTakesTheWindowsExtentOnItsSide)
{
    const CRect area(10, 20, 1010, 620);
    const CSize window(200, 150);
    struct Case
    {
        const char* what;
        DWORD side;
        BOOL rtl;
        CRect expected;
    } cases[] = {
        {"top", T, FALSE, CRect(10, 20, 1010, 170)},
        {"bottom", B, FALSE, CRect(10, 470, 1010, 620)},
        {"left", L, FALSE, CRect(10, 20, 210, 620)},
        {"right", R, FALSE, CRect(810, 20, 1010, 620)},
        {"left, right-to-left frame", L, TRUE, CRect(810, 20, 1010, 620)},
        {"right, right-to-left frame", R, TRUE, CRect(10, 20, 210, 620)},
        {"top is the same right-to-left", T, TRUE, CRect(10, 20, 1010, 170)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUIFrameDockManager::CalcEdgePreviewRect(area, c.side, window, c.rtl), c.expected) << c.what;
}

// The limit is 50 percent of the inner size across the docking side, in whole pixels: 1000 gives
// 500 and 601 gives 300. The edge on the docked side stays and the opposite one moves, so a bar at
// the right becomes 500 to 1000. A right-to-left frame mirrors which edge stays.
TEST(DockPreview, AnEdgeDockedBarTakesAtMostHalfTheInnerArea)
{
    const CSize inner(1000, 601);
    struct Case
    {
        const char* what;
        CRect rect;
        DWORD side;
        BOOL rtl;
        // Means the limit was reached, not that the rectangle changed: a width of 500 returns TRUE
        // and comes back as it was, while 499 returns FALSE.
        BOOL cut;
        CRect expected;
    } cases[] = {
        {"left, 1000 wide: 500", CRect(0, 0, 1000, 600), L, FALSE, TRUE, CRect(0, 0, 500, 600)},
        {"left, narrower than the limit", CRect(0, 0, 499, 600), L, FALSE, FALSE, CRect(0, 0, 499, 600)},
        {"left, exactly at the limit counts", CRect(0, 0, 500, 600), L, FALSE, TRUE, CRect(0, 0, 500, 600)},
        {"right keeps its right edge", CRect(0, 0, 1000, 600), R, FALSE, TRUE, CRect(500, 0, 1000, 600)},
        {"left, right-to-left", CRect(0, 0, 1000, 600), L, TRUE, TRUE, CRect(500, 0, 1000, 600)},
        {"right, right-to-left", CRect(0, 0, 1000, 600), R, TRUE, TRUE, CRect(0, 0, 500, 600)},
        {"top: half of 601 is 300", CRect(0, 0, 1000, 600), T, FALSE, TRUE, CRect(0, 0, 1000, 300)},
        {"bottom keeps its bottom edge", CRect(0, 0, 1000, 600), B, FALSE, TRUE, CRect(0, 300, 1000, 600)},
        {"no side", CRect(0, 0, 1000, 600), 0, FALSE, FALSE, CRect(0, 0, 1000, 600)},
    };
    for (const Case& c : cases) {
        CRect rect = c.rect;
        EXPECT_EQ(CUIFrameDockManager::LimitRectToShare(rect, c.side, inner, 50, c.rtl), c.cut) << c.what;
        EXPECT_EQ(rect, c.expected) << c.what;
    }
}

// One hover state is carried through all the steps, so their order matters and each time is
// measured from the last restart. The pane's wait starts at 1250, so with a delay of 220 it is
// over at 1470 and not at 1469.
TEST(HoverWait, TheDelayRunsFromTheFirstStepOverATargetAndRestartsForANewOne)
{
    // No window is created for either object; their addresses serve only as two different targets.
    CWnd dockBar, pane;
    UIDockHover hover;
    struct Step
    {
        const char* what;
        CWnd* target;
        // Part of what identifies a target: the same pane under another kind starts a new wait. A
        // null target is a valid one too and gets its own full wait.
        int kind;
        DWORD delay;
        DWORD now;
        BOOL restarted;
        BOOL elapsed;
    } steps[] = {
        {"first step over a dock bar", &dockBar, UIDROP_DOCK_BAR, 200, 1000, TRUE, FALSE},
        {"199 ms later", &dockBar, UIDROP_DOCK_BAR, 200, 1199, FALSE, FALSE},
        {"200 ms later", &dockBar, UIDROP_DOCK_BAR, 200, 1200, FALSE, TRUE},
        {"a pane: the wait starts again", &pane, UIDROP_BESIDE, 220, 1250, TRUE, FALSE},
        {"219 ms over the pane", &pane, UIDROP_BESIDE, 220, 1469, FALSE, FALSE},
        {"220 ms over the pane", &pane, UIDROP_BESIDE, 220, 1470, FALSE, TRUE},
        {"the same pane as a tab starts again", &pane, UIDROP_TAB, 220, 1500, TRUE, FALSE},
        {"a frame edge (no target)", nullptr, UIDROP_BESIDE, 220, 1600, TRUE, FALSE},
        {"220 ms at the frame edge", nullptr, UIDROP_BESIDE, 220, 1600 + 220, FALSE, TRUE},
    };
    for (const Step& s : steps) {
        BOOL restarted = FALSE;
        EXPECT_EQ(CUIFrameDockManager::StepHoverWait(hover, s.target, s.kind, s.delay, s.now, restarted), s.elapsed)
            << s.what;
        EXPECT_EQ(restarted, s.restarted) << s.what;
    }

    // A fresh state, so the next call starts its wait at 0xFFFFFF00, shortly before the 32-bit
    // tick count wraps to zero.
    UIDockHover wrapped;
    BOOL restarted = FALSE;
    CUIFrameDockManager::StepHoverWait(wrapped, &pane, UIDROP_BESIDE, 220, 0xFFFFFF00u, restarted);
    // The unsigned difference 0x10 - 0xFFFFFF00 is 0x110, or 272, which is past 220. Comparing
    // against start plus delay would fail here, because 0xFFFFFFDC is greater than 0x10.
    EXPECT_TRUE(CUIFrameDockManager::StepHoverWait(wrapped, &pane, UIDROP_BESIDE, 220, 0x10u, restarted))
        << "272 ms across the wrap of the tick count";
    // The same moment with a delay of 300: 272 is not enough. The delay is the one passed with
    // each step, and a wait that has elapsed keeps its start time.
    EXPECT_FALSE(CUIFrameDockManager::StepHoverWait(wrapped, &pane, UIDROP_BESIDE, 300, 0x10u, restarted));
}

} // namespace
