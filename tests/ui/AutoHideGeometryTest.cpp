// Auto-hide arithmetic without windows: how a pane slides out of and back
// behind its strip tick by tick, how two meeting auto-hide dock bars share
// their corner, and how big a strip button and its text are.
#include <gtest/gtest.h>

#include <ostream>

#include "ui/docking/AutoHideGeometry.h"

// GoogleTest finds PrintTo by argument-dependent lookup, so it stands outside the unnamed
// namespace below. With it a failed EXPECT_EQ on two rectangles prints their four edges instead of
// a dump of raw bytes.
void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

const DWORD L = 0x1000;
const DWORD T = 0x2000;
const DWORD R = 0x4000;
const DWORD B = 0x8000;

TEST(AutoHideSlideStep, ATwelfthWhenAnimatedElseOneTick)
{
    struct Case
    {
        int extent;
        BOOL animate;
        BOOL remote;
        // The extent divided by 12 in whole numbers, but at least 1: 240 and 250 both give 20,
        // while 11 and 0 would give 0 and are raised to 1, because a pane moved by 0 a tick would
        // never arrive. Without animation, or over a remote session, the whole extent is a single
        // step.
        int expected;
    } cases[] = {
        {240, TRUE, FALSE, 20},
        {250, TRUE, FALSE, 20},
        {11, TRUE, FALSE, 1},   // narrower than 12: still moves
        {0, TRUE, FALSE, 1},
        {240, TRUE, TRUE, 240},  // remote desktop: one step
        {240, FALSE, FALSE, 240},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CalcAutoHideSlideStep(c.extent, c.animate, c.remote))
            << "extent " << c.extent << " animate " << c.animate << " remote " << c.remote;
}

// Slides a hidden pane in until it is finished, then out again; counts the
// ticks and checks where each slide stops.
TEST(AutoHideSlide, SlidesInToTheDockBarEdgeAndBackBehindIt)
{
    struct Case
    {
        const char* what;
        DWORD side;
        BOOL rtl;
        BOOL remote;
        CRect dockBar;
        CRect hidden;  // pane behind the dock bar
        // The distance divided by the step, rounded up. For 240 that is 240 / 20 = 12 ticks; for
        // 250 twelve ticks cover 240 and one more the last 10; for 8 the step is raised to 1,
        // which takes 8 ticks.
        int ticks;
        CRect shown;
    } cases[] = {
        {"left 240", L, FALSE, FALSE, CRect(0, 0, 24, 600), CRect(-216, 0, 24, 600), 12, CRect(24, 0, 264, 600)},
        {"right 240", R, FALSE, FALSE, CRect(776, 0, 800, 600), CRect(776, 0, 1016, 600), 12,
         CRect(536, 0, 776, 600)},
        {"top 120", T, FALSE, FALSE, CRect(0, 0, 800, 24), CRect(0, -96, 800, 24), 12, CRect(0, 24, 800, 144)},
        {"bottom 120", B, FALSE, FALSE, CRect(0, 576, 800, 600), CRect(0, 576, 800, 696), 12,
         CRect(0, 456, 800, 576)},
        // A mirrored frame lays its left side out on the right.
        {"left, right-to-left", L, TRUE, FALSE, CRect(776, 0, 800, 600), CRect(776, 0, 1016, 600), 12,
         CRect(536, 0, 776, 600)},
        {"right, right-to-left", R, TRUE, FALSE, CRect(0, 0, 24, 600), CRect(-216, 0, 24, 600), 12,
         CRect(24, 0, 264, 600)},
        // 250 / 12 = 20: the thirteenth tick is cut back at the dock bar.
        {"left 250", L, FALSE, FALSE, CRect(0, 0, 24, 600), CRect(-226, 0, 24, 600), 13, CRect(24, 0, 274, 600)},
        {"left 8", L, FALSE, FALSE, CRect(0, 0, 24, 600), CRect(16, 0, 24, 600), 8, CRect(24, 0, 32, 600)},
        {"left 240 remote", L, FALSE, TRUE, CRect(0, 0, 24, 600), CRect(-216, 0, 24, 600), 1,
         CRect(24, 0, 264, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The step comes from the hidden pane's extent across its side, width for left and right,
        // height for top and bottom, and stays the same for both directions. The 120 high panes
        // therefore move 10 a tick.
        const int step = CalcAutoHideSlideStep(AutoHideExtentAcross(c.hidden, c.side), TRUE, c.remote);
        CRect pane = c.hidden;
        // The slider is 4 wide and lies left of the pane whatever the side. Only its distance to
        // the pane matters here, since the checks below compare how far the two have moved.
        const CRect sliderStart(pane.left - 4, pane.top, pane.left, pane.bottom);
        CRect slider = sliderStart;
        ASSERT_FALSE(IsAutoHideSlideOver(pane, c.dockBar, c.side, c.rtl, TRUE));
        int ticks = 0;
        // The limit of 1000 ends the loop if a slide never reports its end; the longest case needs
        // 13 ticks, so the count below then fails instead of the test hanging.
        while (!IsAutoHideSlideOver(pane, c.dockBar, c.side, c.rtl, TRUE) && ticks < 1000) {
            SlideAutoHideRects(pane, slider, c.side, c.rtl, TRUE, step, c.dockBar);
            ticks++;
        }
        EXPECT_EQ(c.ticks, ticks);
        EXPECT_EQ(c.shown, pane);
        // The slider keeps its place beside the pane.
        EXPECT_EQ(pane.left - c.hidden.left, slider.left - sliderStart.left);
        // Pane and slider must have moved equally far, also on a last tick that was cut short, as
        // with the 250 wide pane, where the slider too may go only 10 instead of 20.
        EXPECT_EQ(pane.top - c.hidden.top, slider.top - sliderStart.top);

        int back = 0;
        while (!IsAutoHideSlideOver(pane, c.dockBar, c.side, c.rtl, FALSE) && back < 1000) {
            SlideAutoHideRects(pane, slider, c.side, c.rtl, FALSE, step, c.dockBar);
            back++;
        }
        EXPECT_EQ(c.ticks, back);
        // The way out takes as many ticks as the way in and must leave the size alone: the pane
        // moves behind the dock bar, it is not squeezed against it.
        EXPECT_EQ(c.hidden.Size(), pane.Size());
    }
}

TEST(AutoHideCorner, MeetingStripsGiveWayByTheOtherStripsThickness)
{
    // Left and right strips 24 wide, top 20 and bottom 30 high: a corner
    // that took the wrong strip's thickness shows as a wrong number.
    const int kept = 7;  // offsets a meeting must not change
    struct Case
    {
        const char* what;
        CRect w;
        DWORD a;
        CRect r;
        DWORD o;
        // A dock bar that runs through the corner gets an offset as large as the other's
        // thickness: in "left beside top" the left bar starts at 0 and gets the top bar's 20.
        // Where both stop short of the corner, both get one: "top beside right" yields 24 and 20.
        UIAutoHideCorners expected;
    } cases[] = {
        {"left under top", CRect(0, 20, 24, 570), L, CRect(0, 0, 800, 20), T, {kept, kept, 24, kept}},
        {"left beside top", CRect(0, 0, 24, 570), L, CRect(24, 0, 800, 20), T, {20, kept, kept, kept}},
        {"top beside right", CRect(0, 0, 776, 20), T, CRect(776, 20, 800, 570), R, {kept, 24, 20, kept}},
        {"right over bottom", CRect(776, 0, 800, 570), R, CRect(0, 570, 800, 600), B, {kept, kept, kept, 24}},
        {"right beside bottom", CRect(776, 0, 800, 570), R, CRect(0, 570, 776, 600), B, {kept, 30, kept, 24}},
        {"left over bottom", CRect(0, 0, 24, 570), L, CRect(24, 570, 800, 600), B, {kept, 30, 24, kept}},
        {"parallel sides", CRect(0, 0, 24, 570), L, CRect(776, 0, 800, 570), R, {kept, kept, kept, kept}},
        {"no row for top against left", CRect(0, 0, 800, 20), T, CRect(0, 20, 24, 570), L,
         {kept, kept, kept, kept}},
        {"empty other bar", CRect(0, 20, 24, 570), L, CRect(0, 0, 0, 0), T, {kept, kept, kept, kept}},
    };
    for (const Case& c : cases) {
        UIAutoHideCorners corners = {kept, kept, kept, kept};
        // The order of the two bars matters: the first case with its bars swapped, top before
        // left, is a case of its own and changes nothing. Offsets are written over, not added to,
        // so 7 becomes 24 and not 31.
        ApplyAutoHideCorner(c.w, c.a, c.r, c.o, corners);
        EXPECT_EQ(c.expected.dStart, corners.dStart) << c.what;
        EXPECT_EQ(c.expected.dEnd, corners.dEnd) << c.what;
        EXPECT_EQ(c.expected.oStart, corners.oStart) << c.what;
        EXPECT_EQ(c.expected.oEnd, corners.oEnd) << c.what;
    }
}

TEST(AutoHideButtonSize, IconTextAndGapAlongTheStrip)
{
    const CSize icon(16, 16);
    struct Case
    {
        const char* what;
        BOOL hasPane;
        BOOL hasIcon;
        // Already turned for a vertical strip: the same text is 50 by 15 along a horizontal strip
        // and 15 by 50 along a vertical one.
        CSize text;
        BOOL horizontal;
        // An icon adds 20 to the length, 76 to 96, and makes the thickness 16 + 4 = 20 instead of
        // the text's 15 + 4 = 19. With an icon but no text length the button is 23 long. Without a
        // pane neither icon nor text counts.
        CSize expected;
    } cases[] = {
        {"no pane", FALSE, TRUE, CSize(50, 15), TRUE, CSize(4, 4)},
        {"no icon, horizontal: 4 + text + 22", TRUE, FALSE, CSize(50, 15), TRUE, CSize(76, 19)},
        {"no icon, vertical", TRUE, FALSE, CSize(15, 50), FALSE, CSize(19, 76)},
        {"icon and text, horizontal", TRUE, TRUE, CSize(50, 15), TRUE, CSize(96, 20)},
        {"icon only, horizontal", TRUE, TRUE, CSize(0, 15), TRUE, CSize(23, 20)},
        {"icon and text, vertical", TRUE, TRUE, CSize(15, 50), FALSE, CSize(20, 96)},
        {"icon only, vertical", TRUE, TRUE, CSize(15, 0), FALSE, CSize(20, 23)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CalcAutoHideButtonSize(c.hasPane, c.hasIcon, icon, c.text, c.horizontal)) << c.what;
}

TEST(AutoHideButtonText, TurnedOnVerticalSidesAndDroppedOnInactiveStrips)
{
    // Each dimension grows by 2, so 40 by 13 becomes 42 by 15, and a vertical side swaps the two.
    // Text dropped on an inactive strip loses only its length; the thickness of 15 stays. Without
    // text both are 0.
    const CSize extent(40, 13);
    struct Case
    {
        const char* what;
        BOOL hasText;
        BOOL horizontal;
        BOOL active;
        BOOL iconsOnly;
        CSize expected;
    } cases[] = {
        {"horizontal", TRUE, TRUE, TRUE, TRUE, CSize(42, 15)},
        {"vertical", TRUE, FALSE, TRUE, TRUE, CSize(15, 42)},
        {"inactive horizontal, icons only", TRUE, TRUE, FALSE, TRUE, CSize(0, 15)},
        {"inactive vertical, icons only", TRUE, FALSE, FALSE, TRUE, CSize(15, 0)},
        {"inactive, look shows all text", TRUE, TRUE, FALSE, FALSE, CSize(42, 15)},
        {"no text", FALSE, TRUE, TRUE, FALSE, CSize(0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, MeasureAutoHideText(extent, c.hasText, c.horizontal, c.active, c.iconsOnly)) << c.what;
}

} // namespace
