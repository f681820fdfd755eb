// The Office 2003 look's tabs, captions, panes and small controls, read at
// chosen pixels of memory DCs at 32 and 8 bits per pixel; the outlines they
// are built from as tables; the theme-drawn parts and the smart-docking
// highlight through the fake theme library.
#include <gtest/gtest.h>

#include <windows.h>
#include <vsstyle.h>
#include <vssym32.h>
#include <functional>
#include <memory>
#include <vector>

#include "FakeTabWnd.h"
#include "InputSupport.h"
#include "LookTestSupport.h"
#include "ThemeFake.h"
#include "UiTestSupport.h"
#include "framework/App.h"
#include "framework/Wnd.h"
#include "framework/Gdi.h"
#include "ui/customize/BrowseButtonEdit.h"
#include "ui/docking/AutoHideButton.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/extras/Calculator.h"
#include "ui/extras/TasksPane.h"
#include "ui/extras/ToolBox.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/BaseTabWnd.h"
#include "ui/looks/TabWnd.h"
#include "ui/looks/TabWndGeometry.h"
#include "ui/looks/VisualManager2003.h"
#include "ui/looks/VisualManager2003Shapes.h"

using looktest::Near;
using looktest::Rgb;
using looktest::SaveBitmap;
using looktest::Surface;

namespace {

// Each surface starts in this colour, which no expected paint colour equals. A pixel that still
// has it was not painted, and many checks below rely on that.
const COLORREF kBackground = RGB(1, 2, 3);
// All bits set, which is no valid RGB value. The tests pass it where a colour is left unset.
const COLORREF kNone = (COLORREF)-1;
const COLORREF kWhite = RGB(255, 255, 255);
// Two ends far apart, so that either end of a gradient is told apart.
const COLORREF kRed = RGB(200, 0, 0);
const COLORREF kBlue = RGB(0, 0, 200);
const COLORREF kGreen = RGB(0, 160, 0);
const COLORREF kYellow = RGB(200, 200, 0);

// The sum of the differences of the three channels, from 0 for equal colours to 765 between black
// and white. kRed and kBlue are 400 apart.
int Distance(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) + abs(GetBValue(a) - GetBValue(b));
}

// A pixel near one end of a gradient: far closer to that end's colour than
// to the other's (a plain fill when both ends are the same).
bool Toward(COLORREF pixel, COLORREF end, COLORREF other)
{
    // With equal ends both distances are the same, and the test below would fail even for an exact
    // match. A plain fill is therefore compared exactly, which also lets a case expect kBackground
    // for "not painted".
    if (end == other)
        return pixel == end;
    // Between kRed and kBlue, 400 apart, a pixel on the straight line passes while it is less than
    // 100 from its end. RGB(160, 0, 40) is 80 from red and 320 from blue, and 240 < 320 holds;
    // RGB(150, 0, 50) gives 300 < 300 and fails.
    return Distance(pixel, end) * 3 < Distance(pixel, other);
}

// Counts the matching pixels with the right and bottom edges left out, as usual for a CRect. Tests
// use it both to show that an area is untouched (0) and that enough of something was drawn.
int Count(Surface& s, const CRect& r, const std::function<bool(COLORREF)>& match)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += match(s.At(x, y));
    return n;
}

// ---- Pure outlines ----

TEST(Look2003Shapes, SlantedTabOutline)
{
    // The points run from the foot of the slope, over the closed edge, down to the open edge on
    // the right. The slope is at 45 degrees: in the first case x goes from 14 to 30 while y goes
    // from 18 to 2. In the cut case the last three points would lie at 128, 130 and 130, and each
    // is held at the strip's edge, 100.
    struct Case
    {
        CRect tab;
        int areaRight;
        BOOL atTop;
        POINT expected[8];
        BOOL cut;
        const char* what;
    } cases[] = {
        {CRect(10, 0, 60, 20), 100, TRUE,
         {{10, 20}, {12, 19}, {14, 18}, {30, 2}, {34, 0}, {58, 0}, {60, 2}, {60, 20}}, FALSE, "whole tab at the top"},
        {CRect(70, 0, 130, 20), 100, TRUE,
         {{70, 20}, {72, 19}, {74, 18}, {90, 2}, {94, 0}, {100, 0}, {100, 2}, {100, 20}}, TRUE,
         "past the strip's edge: capped"},
        {CRect(10, 9, 60, 29), 100, FALSE,
         {{10, 9}, {12, 10}, {14, 11}, {30, 27}, {34, 29}, {58, 29}, {60, 27}, {60, 9}}, FALSE,
         "at the bottom: mirrored, open edge on top"},
        {CRect(0, 0, 30, 20), 30, TRUE,
         {{0, 20}, {2, 19}, {4, 18}, {20, 2}, {24, 0}, {28, 0}, {30, 2}, {30, 20}}, FALSE,
         "ending exactly at the edge is not cut"},
    };
    for (const Case& c : cases) {
        POINT points[8];
        EXPECT_EQ(c.cut, SlantedTabOutline2003(c.tab, c.areaRight, c.atTop, points)) << c.what;
        for (int i = 0; i < 8; i++) {
            EXPECT_EQ(c.expected[i].x, points[i].x) << c.what << ", point " << i;
            EXPECT_EQ(c.expected[i].y, points[i].y) << c.what << ", point " << i;
        }
    }
}

TEST(Look2003Shapes, SlantedTabRoomAtTheStripEdges)
{
    const CRect area(0, 0, 100, 20);
    struct Case
    {
        // In numbers, the visible part has to start at 90 or before, 10 pixels short of the area's
        // right edge. When the neighbour hides the slope, its 20 pixels count as lost: 70 + 20 =
        // 90 fits, 71 + 20 = 91 does not. On the left, the tab's right edge has to lie beyond 10.
        CRect tab;
        BOOL slopeHidden;
        BOOL fits;
    } cases[] = {
        {CRect(90, 0, 130, 20), FALSE, TRUE},   // 10 pixels left before the edge
        {CRect(91, 0, 130, 20), FALSE, FALSE},  // 9
        {CRect(70, 0, 110, 20), TRUE, TRUE},    // the hidden slope ends at 90
        {CRect(71, 0, 110, 20), TRUE, FALSE},   // ... at 91
        {CRect(-40, 0, 11, 20), FALSE, TRUE},   // 11 pixels inside on the left
        {CRect(-40, 0, 10, 20), FALSE, FALSE},  // only 10
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fits, SlantedTabFits2003(c.tab, area, c.slopeHidden))
            << "tab " << c.tab.left << ".." << c.tab.right << (c.slopeHidden ? " behind its neighbour" : "");
}

TEST(Look2003Shapes, GroupCaptionCutsItsTopCorners)
{
    POINT points[7];
    GroupCaptionOutline2003(CRect(5, 10, 105, 30), points);
    // The bevel is on the left side alone: from (5, 14) to (9, 10) it takes 4 pixels each way,
    // while the right corner at (105, 10) stays square.
    const POINT expected[7] = {{5, 30}, {5, 14}, {6, 12}, {7, 11}, {9, 10}, {105, 10}, {105, 30}};
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(expected[i].x, points[i].x) << "point " << i;
        EXPECT_EQ(expected[i].y, points[i].y) << "point " << i;
    }
}

TEST(Look2003Shapes, OutlookSplitterDotsCentredInARow)
{
    struct Case
    {
        // d is the splitter's height less 3, and a dot is d / 2 wide with d from one dot to the
        // next. Ten steps are centred on the splitter: height 9 gives d = 6, so the row starts at
        // 100 - 10 * 6 / 2 = 70. Height 8 gives d = 5 and a start at 60 - 25 = 35.
        CRect splitter;
        int firstLeft, size, step;
    } cases[] = {
        {CRect(0, 0, 200, 9), 100 - 30, 3, 6},   // d = 6
        {CRect(10, 4, 110, 12), 60 - 25, 2, 5},  // d = 5, odd: the dots are 2 wide
    };
    for (const auto& c : cases) {
        CRect dots[10];
        OutlookSplitterDots2003(c.splitter, dots);
        for (int i = 0; i < 10; i++) {
            EXPECT_EQ(c.firstLeft + i * c.step, dots[i].left) << "dot " << i;
            EXPECT_EQ(c.splitter.top + 2, dots[i].top) << "dot " << i;
            EXPECT_EQ(c.size, dots[i].Width()) << "dot " << i;
            EXPECT_EQ(c.size, dots[i].Height()) << "dot " << i;
        }
    }
}

// ---- Painting ----

// The 2003 look made current at a chosen colour depth (made afresh there, so
// members computed only at other depths cannot leak in). Tests that read
// gradient ends first set the members to colours far apart.
class Look2003Panes : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // The depth comes first, then the system colours, then the look, because each step may
        // read what the one before set. A look selected earlier could keep colours worked out for
        // another depth.
        CGlobalUIData::OverrideBitsPerPixel(GetParam());
        GetGlobalData().RefreshSystemColors();
        CUIVisualManager::SelectLook(RUNTIME_CLASS(CUIVisualManager2003));
        look = dynamic_cast<CUIVisualManager2003*>(GetVisualManager());
        ASSERT_NE(nullptr, look);
        d = &GetGlobalData();
    }
    void TearDown() override
    {
        // Undoes the setup so that the depth and the look chosen here do not reach other tests.
        // The colours are refreshed last, once the override has ended.
        CUIVisualManager::SelectLook(nullptr);
        CGlobalUIData::OverrideBitsPerPixel(0);
        GetGlobalData().RefreshSystemColors();
    }
    // Tells the two parameters apart: 32 is true, 8 is false. Most tests below branch on it, since
    // many parts fall back to the Office XP or base drawing at 8 bits.
    bool TrueColor() const { return GetParam() > 8; }

    // Borrowed from GetVisualManager and not deleted by the fixture. The tests change its colour
    // members freely, because SetUp selects the look again for each test.
    CUIVisualManager2003* look = nullptr;
    CGlobalUIData* d = nullptr;
};

// Runs each test of the fixture at both depths and puts the depth in its name, "32bpp" or "8bpp",
// so a failure tells at once which one broke.
INSTANTIATE_TEST_SUITE_P(Depths, Look2003Panes, ::testing::Values(32, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bpp"; });

// Slanted tabs by default, as high as their area.
class CFakeTabWnd : public looktest::CFakeTabWnd
{
public:
    CFakeTabWnd()
    {
        style = UITAB_STYLE_FLAT_HOT;
        // The strip ends at x = 100. The tests that paint tabs running past that point depend on
        // it for where a tab is cut or left out.
        area = CRect(0, 0, 100, 20);
        heightFromArea = true;
    }
};

class Look2003Tabs : public Look2003Panes
{
protected:
    void SetUp() override
    {
        // The base setup has to run first: it sets look, which the lines below write to, and it
        // selects the look whose gradient colours they replace.
        Look2003Panes::SetUp();
        tabs.Add(3);
        // Location 1 puts the tabs at the top of their window and 0 at the bottom, as the cases
        // below show.
        tabs.SetLocation(1);
        look->m_clrToolbarGradientDark = kRed;
        look->m_clrToolbarGradientLight = kBlue;
    }
    CFakeTabWnd tabs;
};

// A parameterized fixture derived from another one needs its own instantiation. The one for
// Look2003Panes does not reach the tests written for this class.
INSTANTIATE_TEST_SUITE_P(Depths, Look2003Tabs, ::testing::Values(32, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bpp"; });

// Slanted tabs of their own exist only above 8 bits per pixel; at 8 bits
// the Office XP way is checked in SlantedTabOutlineAndFill.
class Look2003SlantedTabs : public Look2003Tabs
{
};

// Just 32 bits here, so the tests of this fixture need no branch for the depth.
INSTANTIATE_TEST_SUITE_P(TrueColor, Look2003SlantedTabs, ::testing::Values(32),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bpp"; });

TEST_P(Look2003Tabs, SlantedTabOutlineAndFill)
{
    Surface s(120, 30, kBackground);
    look->PaintTab(s.dc(), CRect(10, 0, 60, 20), 0, FALSE, &tabs);
    const COLORREF outline = d->colorBarDarkShadow;
    if (!TrueColor()) {
        // The Office XP way: a plain button-face interior, no gradient.
        EXPECT_EQ(Rgb(d->colorButtonFace), Rgb(s.At(40, 4)));
        EXPECT_EQ(Rgb(d->colorButtonFace), Rgb(s.At(40, 17)));
        return;
    }
    // The outline pixels are points of the shape tested above for the same rectangle, so the right
    // edge lies on x = 60, one past the rectangle's last column. On the slope x + y is 32, which
    // puts it at x = 27 in row 5 and leaves (12, 5) well outside.
    struct Pixel
    {
        int x, y;
        COLORREF color;
        const char* what;
    } pixels[] = {
        {10, 20, outline, "first outline point"},
        {34, 0, outline, "top-left of the top edge"},
        {45, 0, outline, "top edge"},
        {60, 10, outline, "right edge"},
        {45, 1, d->colorBarHighlight, "inner line under the top edge"},
        {59, 10, d->colorBarHighlight, "inner line inside the right edge"},
        {59, 3, d->colorBarShadow, "short corner segment of an inactive tab"},
        {12, 5, kBackground, "left of the slope"},
        {61, 10, kBackground, "right of the tab"},
        {30, 20, kBackground, "inactive: the open edge is left alone"},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(Rgb(p.color), Rgb(s.At(p.x, p.y))) << p.what;
    // No own colour: the toolbar gradient, light at the top.
    EXPECT_TRUE(Toward(s.At(45, 2), kBlue, kRed)) << Rgb(s.At(45, 2));
    // Row 19 is the last one inside the tab. Together with row 2 it fixes the direction of the
    // gradient, not just that there is one.
    EXPECT_TRUE(Toward(s.At(45, 19), kRed, kBlue)) << Rgb(s.At(45, 19));
}

TEST_P(Look2003SlantedTabs, CutTabEndsAtTheStripEdge)
{
    Surface s(140, 30, kBackground);
    // The tab reaches from 70 to 130 on a strip that ends at 100, so its right part has no room
    // and the outline has to close at the strip's edge.
    look->PaintTab(s.dc(), CRect(70, 0, 130, 20), 0, FALSE, &tabs);
    EXPECT_EQ(Rgb(d->colorBarDarkShadow), Rgb(s.At(100, 10))) << "a line at the strip's edge";
    EXPECT_EQ(Rgb(d->colorBarDarkShadow), Rgb(s.At(98, 0))) << "top edge up to the edge";
    EXPECT_NE(Rgb(d->colorBarHighlight), Rgb(s.At(99, 10))) << "no inner right edge on a cut tab";
    EXPECT_NE(Rgb(kBackground), Rgb(s.At(99, 10))) << "filled up to the edge";
    // Counting starts at 101, because column 100 carries the closing line checked above.
    EXPECT_EQ(0, Count(s, CRect(101, 0, 140, 30), [](COLORREF c) { return c != kBackground; }))
        << "nothing beyond the strip";

    // Less than 10 pixels left before the edge: the Office XP way, which
    // leaves such a tab out.
    Surface narrow(140, 30, kBackground);
    // From 92 to the strip's edge at 100 there are 8 pixels. The surface is counted as a whole, to
    // show that not even part of an outline was drawn.
    look->PaintTab(narrow.dc(), CRect(92, 0, 130, 20), 0, FALSE, &tabs);
    EXPECT_EQ(0, Count(narrow, CRect(0, 0, 140, 30), [](COLORREF c) { return c != kBackground; }));
}

TEST_P(Look2003SlantedTabs, ActiveHotAndOwnColouredTabs)
{
    struct Case
    {
        BOOL active, hot;
        COLORREF own, menuHighlight;
        // The colours near the top and bottom of the tab, then whether to check for a hot tab's
        // dark inner line (0 skips the check), then the pixel on the open edge. That edge takes
        // the tab's colour for the active tab alone; in the other cases it keeps the background,
        // so the line of the strip below can show.
        COLORREF top, bottom, inner, openEdge;
        const char* what;
    } cases[] = {
        {TRUE, FALSE, kNone, kNone, kWhite, kWhite, 0, kWhite, "active without a colour: white, joined below"},
        {FALSE, FALSE, kGreen, kNone, CDrawHelper::ScaleColorByPercent(kGreen, 150), kGreen, 0, kBackground,
         "own colour: it and its lighter shade"},
        {FALSE, TRUE, kGreen, kYellow, CDrawHelper::ScaleColorByPercent(kYellow, 150), kYellow, 1, kBackground,
         "hot: the menu highlight colour"},
        {FALSE, TRUE, kNone, kNone, kBlue, kRed, 1, kBackground, "hot without a scheme: the toolbar gradient"},
    };
    for (const Case& c : cases) {
        // Own colour, hot tab and menu highlight are all set in each round, since the tab window
        // and the look are shared by the cases and would otherwise keep the values of the one
        // before.
        tabs.SetOwnColor(0, c.own);
        tabs.SetHot(c.hot ? 0 : -1);
        look->m_clrMenuItemHighlight = c.menuHighlight;
        Surface s(120, 30, kBackground);
        look->PaintTab(s.dc(), CRect(10, 0, 60, 20), 0, c.active, &tabs);
        EXPECT_TRUE(Toward(s.At(45, 2), c.top, c.bottom)) << c.what << ": " << Rgb(s.At(45, 2));
        EXPECT_TRUE(Toward(s.At(45, 19), c.bottom, c.top)) << c.what << ": " << Rgb(s.At(45, 19));
        // The inner line is the visible difference of a hot tab: dark, where the inactive tab in
        // SlantedTabOutlineAndFill has a highlight line at the same pixel.
        if (c.inner)
            EXPECT_EQ(Rgb(d->colorBarDarkShadow), Rgb(s.At(45, 1))) << c.what << ": a hot tab's inner line";
        EXPECT_EQ(Rgb(c.openEdge), Rgb(s.At(30, 20))) << c.what;
    }
}

TEST_P(Look2003SlantedTabs, BottomTabsMirroredOnePixelHigher)
{
    tabs.SetLocation(0);
    // The strip moves down by 10 so that there is room above the tab. The open edge is expected in
    // row 9, just outside the tab's own rectangle.
    tabs.area = CRect(0, 10, 100, 30);
    Surface s(120, 40, kBackground);
    // The tab is 10..30 high, but its outline is the one tested above for 9..29: closed in row 29,
    // open in row 9. Without the shift by one pixel the closed edge would fall on row 30, outside
    // the strip.
    look->PaintTab(s.dc(), CRect(10, 10, 60, 30), 0, TRUE, &tabs);
    EXPECT_EQ(Rgb(d->colorBarDarkShadow), Rgb(s.At(45, 29))) << "closed edge on the tab's last row";
    EXPECT_EQ(Rgb(kWhite), Rgb(s.At(45, 28))) << "filled above it";
    EXPECT_EQ(Rgb(kWhite), Rgb(s.At(30, 9))) << "open edge above the tab, in its colour";
    // On the mirrored slope x is y + 3, so in row 26 the tab begins at x = 29 and column 12 has to
    // be bare.
    EXPECT_EQ(Rgb(kBackground), Rgb(s.At(12, 26))) << "left of the slope, mirrored";

    // Compared with a tab at the top, the colours change places: the lighter shade stays at the
    // closed edge, which is now the lower one.
    tabs.SetOwnColor(1, kGreen);
    Surface own(120, 40, kBackground);
    look->PaintTab(own.dc(), CRect(10, 10, 60, 30), 1, FALSE, &tabs);
    const COLORREF lighter = CDrawHelper::ScaleColorByPercent(kGreen, 150);
    EXPECT_TRUE(Toward(own.At(45, 10), kGreen, lighter)) << "the darker colour at the top: " << Rgb(own.At(45, 10));
    EXPECT_TRUE(Toward(own.At(45, 28), lighter, kGreen)) << Rgb(own.At(45, 28));
}

TEST_P(Look2003Tabs, TabAreaGradientByLocation)
{
    struct Case
    {
        int location;
        BOOL dialog;
        int style;
        const char* what;
    } cases[] = {
        {1, FALSE, UITAB_STYLE_FLAT_HOT, "tabs at the top"},
        {0, FALSE, UITAB_STYLE_FLAT_HOT, "tabs at the bottom"},
        {1, TRUE, UITAB_STYLE_FLAT_HOT, "dialog tabs"},
    };
    // The dark end lies on the outer side of the strip and the light end next to the pages, so the
    // gradient turns over with the location. Red is the dark colour here and blue the light one.
    for (const Case& c : cases) {
        tabs.SetLocation(c.location);
        tabs.SetDialogTabs(c.dialog);
        tabs.style = c.style;
        Surface s(100, 20, kBackground);
        look->PaintTabAreaBackground(s.dc(), CRect(0, 0, 100, 20), &tabs);
        const COLORREF top = s.At(50, 0), bottom = s.At(50, 19);
        // Dialog tabs are checked before the depth is asked for, because the plain button face is
        // expected at 32 bits as well as at 8.
        if (c.dialog) {
            EXPECT_EQ(Rgb(d->colorButtonFace), Rgb(top)) << c.what << " at every depth";
            EXPECT_EQ(Rgb(d->colorButtonFace), Rgb(bottom)) << c.what;
        } else if (!TrueColor()) {
            EXPECT_EQ(Rgb(top), Rgb(bottom)) << c.what << ": one plain colour";
            EXPECT_EQ(Rgb(d->colorButtonFace), Rgb(top)) << c.what;
        } else {
            const COLORREF atTop = c.location == 1 ? kRed : kBlue, atBottom = c.location == 1 ? kBlue : kRed;
            EXPECT_TRUE(Toward(top, atTop, atBottom)) << c.what << ": " << Rgb(top);
            EXPECT_TRUE(Toward(bottom, atBottom, atTop)) << c.what << ": " << Rgb(bottom);
        }
    }
}

TEST_P(Look2003Tabs, ActiveTabAreaAt45Degrees)
{
    tabs.style = UITAB_STYLE_FLAT;
    tabs.SetOwnColor(0, RGB(100, 50, 20));
    // The fill takes the colour of the active tab, so the tab that was given a colour has to be
    // the active one.
    tabs.ActivateTab(0);
    Surface s(60, 60, kBackground);
    const BOOL filled = look->FillActiveTabArea(s.dc(), CRect(0, 0, 60, 60), &tabs);
    EXPECT_TRUE(filled) << "an own colour always fills";
    if (!TrueColor()) {
        EXPECT_EQ(Rgb(RGB(100, 50, 20)), Rgb(s.At(30, 30))) << "plain at 8 bits";
        return;
    }
    const COLORREF own = RGB(100, 50, 20);
    const COLORREF light = CDrawHelper::ScaleColorByPercent(own, 130);
    // Opposite corners are read because the gradient runs along the diagonal: top-left is one end
    // and bottom-right the other.
    EXPECT_TRUE(Toward(s.At(0, 0), own, light)) << "tabs at the top: the colour first, " << Rgb(s.At(0, 0));
    EXPECT_TRUE(Toward(s.At(59, 59), light, own)) << Rgb(s.At(59, 59));
    // A gradient straight down would leave the two ends of a row equal, and one straight across
    // the two ends of a column. Checking both rules out either.
    EXPECT_NE(Rgb(s.At(0, 0)), Rgb(s.At(59, 0))) << "slanted bands change along the rows";
    EXPECT_NE(Rgb(s.At(0, 0)), Rgb(s.At(0, 59))) << "and down the columns";

    tabs.SetLocation(0);
    Surface bottom(60, 60, kBackground);
    EXPECT_TRUE(look->FillActiveTabArea(bottom.dc(), CRect(0, 0, 60, 60), &tabs));
    EXPECT_TRUE(Toward(bottom.At(0, 0), light, own)) << "tabs at the bottom: the lighter first";
    EXPECT_TRUE(Toward(bottom.At(59, 59), own, light));
    // Back to the top before the remaining fills, or the dock gradient below would be expected the
    // other way round.
    tabs.SetLocation(1);

    tabs.SetOwnColor(0, kNone);
    look->m_clrDockGradientDark = kGreen;
    Surface plain(60, 60, kBackground);
    EXPECT_TRUE(look->FillActiveTabArea(plain.dc(), CRect(0, 0, 60, 60), &tabs));
    EXPECT_TRUE(Toward(plain.At(0, 0), kGreen, CDrawHelper::ScaleColorByPercent(kGreen, 130)))
        << "no own colour, plain flat style: the dock gradient's dark end";
    // The style alone decides here between the dock gradient and white, as the tab still has no
    // colour of its own.
    tabs.style = UITAB_STYLE_FLAT_HOT;
    Surface white(60, 60, kBackground);
    EXPECT_TRUE(look->FillActiveTabArea(white.dc(), CRect(0, 0, 60, 60), &tabs));
    EXPECT_EQ(Rgb(kWhite), Rgb(white.At(30, 30))) << "slanted styles: white";
}

TEST_P(Look2003Tabs, TabInteriors)
{
    const COLORREF window = d->colorBarWindow;
    look->m_clrDockGradientDark = RGB(100, 100, 200);
    // The expected colour is worked out in two steps, as two rounded scalings need not equal one:
    // 95 percent of the dock colour first, then 130 percent of that result for the light end.
    const COLORREF dock = CDrawHelper::ScaleColorByPercent(RGB(100, 100, 200), 95);
    const COLORREF dockLight = CDrawHelper::ScaleColorByPercent(dock, 130);
    const COLORREF greenLight = CDrawHelper::ScaleColorByPercent(kGreen, 130);
    struct Case
    {
        // fillPlain goes into the look's m_fillPlainTabs. An own colour gives a gradient turned by
        // the location, a wide tab that is active a plain window colour. With fillPlain set, the
        // active tab takes the window colour and the inactive one the dock gradient.
        int style, location;
        BOOL active, fillPlain;
        COLORREF own;
        COLORREF top, bottom;  // kBackground: nothing painted
        const char* what;
    } cases[] = {
        {UITAB_STYLE_FLAT, 1, FALSE, FALSE, kGreen, greenLight, kGreen, "own colour, tabs at the top"},
        {UITAB_STYLE_FLAT, 0, FALSE, FALSE, kGreen, kGreen, greenLight, "own colour, tabs at the bottom"},
        {UITAB_STYLE_FLAT, 1, FALSE, FALSE, kNone, kBackground, kBackground, "inactive without a colour"},
        {UITAB_STYLE_FLAT, 1, TRUE, FALSE, kNone, dockLight, dock, "active without a colour"},
        {UITAB_STYLE_FLAT_WIDE, 1, TRUE, FALSE, kNone, window, window, "active, style 5"},
        {UITAB_STYLE_FLAT, 1, TRUE, TRUE, kNone, window, window, "active, window-coloured tabs"},
        {UITAB_STYLE_FLAT, 1, FALSE, TRUE, kNone, dockLight, dock, "inactive, window-coloured tabs"},
    };
    CBrush brush;
    // This is the brush the caller offers. Yellow is in none of the expected true-colour results,
    // so it would show at once if the look used the brush there.
    brush.CreateSolidBrush(kYellow);
    for (const Case& c : cases) {
        tabs.style = c.style;
        tabs.SetLocation(c.location);
        tabs.SetOwnColor(0, c.own);
        look->m_fillPlainTabs = c.fillPlain;
        Surface s(40, 30, kBackground);
        look->PaintTabInterior(s.dc(), CRect(0, 0, 40, 20), &brush, 0, c.active, &tabs);
        if (!TrueColor()) {
            // The Office XP way: an inactive tab's own colour; an active
            // slanted tab without one white (the base look's); else the brush.
            COLORREF plain = kYellow;
            // The order matters: an inactive tab's own colour is looked at first, then white for
            // the active wide style, and what is left gets the yellow brush. For the active flat
            // tab without a colour, that means yellow.
            if (!c.active && c.own != kNone)
                plain = c.own;
            else if (c.style == UITAB_STYLE_FLAT_WIDE && c.own == kNone)
                plain = kWhite;
            // An inactive tab without a colour is not checked at 8 bits, so two of the seven cases
            // assert nothing there.
            if (c.own != kNone || c.active)
                EXPECT_EQ(Rgb(plain), Rgb(s.At(20, 10))) << c.what;
            continue;
        }
        EXPECT_TRUE(Toward(s.At(20, 0), c.top, c.bottom)) << c.what << ": " << Rgb(s.At(20, 0));
        EXPECT_TRUE(Toward(s.At(20, 19), c.bottom, c.top)) << c.what << ": " << Rgb(s.At(20, 19));
        // The interior is 20 rows high on a surface of 30, so row 20 is the first one that has to
        // stay bare.
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(20, 20))) << c.what;
    }
    look->m_fillPlainTabs = FALSE;
}

TEST_P(Look2003Tabs, ColourSetForTabWindows)
{
    COLORREF dark, black, highlight, face, darkShadow, light;
    CBrush* faceBrush = nullptr;
    CBrush* blackBrush = nullptr;
    tabs.style = UITAB_STYLE_FLAT;
    // The values come back through references, and the variables are named after their places in
    // the call, not after what they hold: this look puts the bar's dark shadow into black, while
    // the base set puts the text colour there. No tab has an own colour at this point, which is
    // why face is expected white.
    look->GetTabColors(&tabs, dark, black, highlight, face, darkShadow, light, faceBrush, blackBrush);
    if (!TrueColor()) {
        EXPECT_EQ(Rgb(d->colorBarText), Rgb(black)) << "the base set at 8 bits";
        return;
    }
    EXPECT_EQ(Rgb(d->colorBarShadow), Rgb(dark));
    EXPECT_EQ(Rgb(d->colorBarDarkShadow), Rgb(black));
    EXPECT_EQ(Rgb(d->colorBarLight), Rgb(highlight));
    EXPECT_EQ(Rgb(kWhite), Rgb(face)) << "active tab without a colour";
    EXPECT_EQ(Rgb(d->colorBarShadow), Rgb(darkShadow));
    EXPECT_EQ(Rgb(d->colorBarFace), Rgb(light));

    // The same variables are filled again. The one called black is enough to tell the two sets
    // apart, since it was the dark shadow a moment ago and is now the text colour.
    tabs.style = UITAB_STYLE_FLAT_HOT;
    look->GetTabColors(&tabs, dark, black, highlight, face, darkShadow, light, faceBrush, blackBrush);
    EXPECT_EQ(Rgb(d->colorBarText), Rgb(black)) << "flat style 4 keeps the base set";
}

// ---- Captions ----

TEST_P(Look2003Panes, DockingPaneCaptionGradient)
{
    // The hot pair is meant for the active caption and the toolbar pair for the inactive one. Four
    // different colours make a mix-up of pairs fail as clearly as a gradient turned upside down.
    look->m_clrHotGradientBottom = kRed;
    look->m_clrHotGradientTop = kBlue;
    look->m_clrToolbarGradientDark = kGreen;
    look->m_clrToolbarGradientLight = kYellow;
    struct Case
    {
        BOOL active;
        COLORREF top, bottom;
    } cases[] = {{TRUE, kBlue, kRed}, {FALSE, kYellow, kGreen}};
    for (const Case& c : cases) {
        Surface s(80, 24, kBackground);
        // The caption covers rows 2 to 21 of a surface 24 high, which leaves row 1 to show that
        // nothing spills over. The sampled column, 40, lies left of the last rectangle, which
        // starts at 60. The call returns the colour for the caption's text.
        const COLORREF text = look->PaintDockingPaneCaption(s.dc(), nullptr, c.active, CRect(0, 2, 80, 22),
                                                            CRect(60, 2, 80, 22));
        if (!TrueColor()) {
            EXPECT_EQ(Rgb(c.active ? d->colorActiveCaption : d->colorBarFace), Rgb(s.At(40, 12)))
                << "the Office XP caption at 8 bits";
            continue;
        }
        EXPECT_TRUE(Toward(s.At(40, 2), c.top, c.bottom))
            << (c.active ? "active" : "inactive") << ": " << Rgb(s.At(40, 2));
        EXPECT_TRUE(Toward(s.At(40, 21), c.bottom, c.top)) << Rgb(s.At(40, 21));
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(40, 1))) << "nothing outside the caption";
        EXPECT_EQ(Rgb(d->colorBarText), Rgb(text));
    }
}

TEST_P(Look2003Panes, CaptionBarButtonFrameAtEveryDepth)
{
    Surface s(40, 20, kBackground);
    // There is no branch for the depth in this test, so the same colours have to come out at 8
    // bits. The frame lies inside the rectangle, in its first and last column and its last row.
    look->PaintCaptionBarButton(s.dc(), nullptr, CRect(0, 0, 40, 20), kGreen, FALSE);
    EXPECT_EQ(Rgb(kGreen), Rgb(s.At(20, 10)));
    EXPECT_EQ(Rgb(look->m_clrDockGradientLight), Rgb(s.At(0, 10))) << "left edge";
    EXPECT_EQ(Rgb(look->m_clrToolbarBottomLine), Rgb(s.At(39, 10))) << "right edge";
    EXPECT_EQ(Rgb(look->m_clrToolbarBottomLine), Rgb(s.At(20, 19))) << "bottom edge";

    Surface flat(40, 20, kBackground);
    // Without a colour the button is filled with the bar face, and the flat flag drops the frame:
    // the pixel in column 0, a frame line above, has the fill's colour here.
    look->PaintCaptionBarButton(flat.dc(), nullptr, CRect(0, 0, 40, 20), kNone, TRUE);
    EXPECT_EQ(Rgb(d->colorBarFace), Rgb(flat.At(0, 10))) << "flat: bar face up to the edge";
}

TEST_P(Look2003Panes, OutlookSplitterDotsAndCaption)
{
    look->m_clrCaptionGradientDark = kRed;
    look->m_clrCaptionGradientLight = kBlue;
    look->m_clrGripperDots2003 = kGreen;
    Surface s(200, 9, kBackground);
    // The same rectangle as in the shape test, so the dots start at 70 and go on in steps of 6,
    // the last one at 124, each 3 pixels wide with its top in row 2.
    look->PaintOutlookWndSplitter(s.dc(), CRect(0, 0, 200, 9));
    if (!TrueColor()) {
        EXPECT_EQ(Rgb(d->colorBarFace), Rgb(s.At(100, 4))) << "the base splitter at 8 bits";
        return;
    }
    EXPECT_EQ(Rgb(kGreen), Rgb(s.At(70, 2))) << "first dot";
    EXPECT_EQ(Rgb(kGreen), Rgb(s.At(124, 4))) << "last dot";
    // The first dot covers columns 70 to 72 and rows 2 to 4, its light twin 71 to 73 and 3 to 5.
    // The pixel at (73, 5) is the twin's far corner, which the dot does not cover.
    EXPECT_EQ(Rgb(d->colorButtonHighlight), Rgb(s.At(73, 5))) << "light twin, one right and down";
    EXPECT_FALSE(Near(s.At(69, 2), kGreen, 0)) << "nothing before the first dot";
    // An eleventh dot would begin at 70 + 10 * 6 = 130, so a green pixel there would mean one dot
    // too many.
    EXPECT_FALSE(Near(s.At(130, 2), kGreen, 0)) << "nothing after the tenth";

    Surface caption(60, 20, kBackground);
    COLORREF text = 0;
    // The caption hands back its text colour through the last argument. It starts as 0 here, so
    // that a call which left it alone would be noticed.
    look->PaintOutlookWndCaption(caption.dc(), CRect(0, 0, 60, 20), text);
    EXPECT_TRUE(Toward(caption.At(30, 0), kBlue, kRed));
    EXPECT_TRUE(Toward(caption.At(30, 19), kRed, kBlue));
    EXPECT_EQ(Rgb(d->colorBarHighlight), Rgb(text));
}

// ---- Auto-hide buttons ----

// A button placed on a side with a pane, as the strip would attach it.
class CPlacedAutoHideButton : public CUIAutoHideButton
{
public:
    // Sets the two members directly, so a button can be tested on any side without an auto-hide
    // strip. The pane is only borrowed and has to outlive the painting.
    void Place(CUIDockingControlBar* p, DWORD side)
    {
        pane = p;
        alignment = side;
    }
};

TEST_P(Look2003Panes, AutoHideButtonShowingOrNot)
{
    look->m_clrHotGradientTop = kRed;
    look->m_clrHotGradientBottom = kBlue;
    look->m_clrDockGradientLight = kGreen;
    look->m_clrDockGradientDark = kYellow;

    // The look asks whether the pane is showing, and for that the pane needs a real window. A
    // plain STATIC popup is enough, because nothing but its visibility matters here.
    HWND window = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    CUIDockingControlBar pane;
    pane.Attach(window);
    CPlacedAutoHideButton button;

    struct Case
    {
        DWORD side;
        BOOL showing;
        // The gradient is read from the bottom up for the top and bottom edges, and from left to
        // right for the two sides.
        COLORREF start, end;  // bottom or left, top or right
        const char* what;
    } cases[] = {
        {0x2000, TRUE, kRed, kBlue, "top edge, showing"},
        {0x8000, FALSE, kGreen, kYellow, "bottom edge, hidden"},
        {0x1000, TRUE, kRed, kBlue, "left edge, showing"},
        {0x4000, FALSE, kGreen, kYellow, "right edge, hidden"},
    };
    for (const Case& c : cases) {
        button.Place(&pane, c.side);
        ::ShowWindow(window, c.showing ? SW_SHOWNOACTIVATE : SW_HIDE);
        Surface s(40, 40, kBackground);
        look->PaintAutoHideButtonBackground(s.dc(), CRect(0, 0, 40, 40), &button);
        if (!TrueColor()) {
            EXPECT_EQ(Rgb(s.At(0, 0)), Rgb(s.At(39, 39))) << c.what << ": one plain colour at 8 bits";
            continue;
        }
        // 0xA000 is 0x2000 | 0x8000, the values of the top and bottom edges. For these the
        // gradient runs vertically and is read in column 20; the left and right edges are read
        // along row 20.
        const bool horizontal = (c.side & 0xA000) != 0;
        const COLORREF start = horizontal ? s.At(20, 39) : s.At(0, 20);
        const COLORREF end = horizontal ? s.At(20, 0) : s.At(39, 20);
        EXPECT_TRUE(Toward(start, c.start, c.end)) << c.what << ": " << Rgb(start);
        EXPECT_TRUE(Toward(end, c.end, c.start)) << c.what << ": " << Rgb(end);
    }
    ::ShowWindow(window, SW_HIDE);
    // The pane lets go of the handle before the window is destroyed, so its destructor has no
    // window left to deal with.
    pane.Detach();
    ::DestroyWindow(window);
}

// ---- Calculator and browse button ----

class CDialogCalculator : public CUICalculator
{
public:
    void SetInDialog(BOOL on) { inDialog = on; }
};

TEST_P(Look2003Panes, CalculatorKeysAtEveryDepth)
{
    CDialogCalculator calculator;
    // The frame lies in columns 2 and 31 and in rows 2 and 21. The gradient is therefore read in
    // rows 3 and 20, the first and last ones inside it.
    const CRect key(2, 2, 32, 22);
    struct Case
    {
        // 0 is at rest, 1 pressed and 2 hot. The dialog flag is tried at rest, where it changes
        // the fill and the frame to the button colours.
        int state;
        BOOL dialog;
        COLORREF top, bottom, frame;
        const char* what;
    } cases[] = {
        {0, FALSE, look->m_clrToolbarGradientLight, look->m_clrToolbarGradientDark, look->m_clrToolbarGradientDark,
         "at rest"},
        {0, TRUE, d->colorButtonHighlight, d->colorButtonFace, d->colorButtonShadow, "at rest in a dialog"},
        {1, FALSE, look->m_clrPressedGradientTop, look->m_clrPressedGradientBottom, look->m_clrToolbarGradientDark,
         "pressed"},
        {2, FALSE, look->m_clrHotGradientTop, look->m_clrHotGradientBottom, look->m_clrToolbarGradientDark, "hot"},
    };
    for (const Case& c : cases) {
        calculator.SetInDialog(c.dialog);
        Surface s(40, 30, kBackground);
        EXPECT_TRUE(look->PaintCalculatorButton(s.dc(), key, &calculator, c.state, FALSE, FALSE)) << c.what;
        EXPECT_EQ(Rgb(c.frame), Rgb(s.At(2, 12))) << c.what << ": left frame";
        EXPECT_EQ(Rgb(c.frame), Rgb(s.At(31, 12))) << c.what << ": right frame";
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(32, 12))) << c.what;
        // At rest the gradient is expected in either case. The hot and pressed ones are gradients
        // only if the look has scheme colours, and a plain fill can be compared exactly in the
        // middle.
        if (c.state == 0 || look->m_schemeColors) {
            EXPECT_TRUE(Toward(s.At(15, 3), c.top, c.bottom)) << c.what << ": " << Rgb(s.At(15, 3));
            EXPECT_TRUE(Toward(s.At(15, 20), c.bottom, c.top)) << c.what << ": " << Rgb(s.At(15, 20));
        } else {
            // Without a scheme the hot and pressed brushes fill plainly.
            EXPECT_EQ(Rgb(c.state == 1 ? look->m_clrHotPressed : look->m_clrHot), Rgb(s.At(15, 12))) << c.what;
        }
    }
    if (!TrueColor()) {
        // Defined system colours, not values left from another depth.
        EXPECT_EQ(Rgb(d->colorBarShadow), Rgb(look->m_clrToolbarGradientDark));
        EXPECT_EQ(Rgb(d->colorBarLight), Rgb(look->m_clrToolbarGradientLight));
    }

    Surface display(60, 20, kBackground);
    EXPECT_TRUE(look->PaintCalculatorDisplay(display.dc(), CRect(0, 0, 60, 20), "12", FALSE, &calculator));
    EXPECT_EQ(Rgb(d->colorBarWindow), Rgb(display.At(30, 10)));
    // The display's frame does depend on the depth: the toolbar's dark colour at 32 bits, the hot
    // border colour at 8.
    EXPECT_EQ(Rgb(TrueColor() ? look->m_clrToolbarGradientDark : look->m_clrHotBorder), Rgb(display.At(0, 10)));
}

TEST_P(Look2003Panes, BrowseButtonAtEveryDepth)
{
    CUIBrowseButtonEdit edit;
    const CRect button(10, 5, 30, 25);
    struct Case
    {
        int state;
        COLORREF frame;
        // The grown frame lies one pixel outside the button on three sides. For 10..30 by 5..25
        // that means row 4 at the top, column 30 at the right and row 25 at the bottom, while the
        // left line stays in column 10. At rest the right line is in column 29, inside the button.
        bool grown;
        const char* what;
    } cases[] = {
        {0, d->colorBarHighlight, false, "at rest: framed on itself"},
        {1, look->m_clrToolbarGradientDark, true, "pressed: framed grown up, right and down"},
        {2, look->m_clrToolbarGradientDark, true, "hot"},
    };
    for (const Case& c : cases) {
        Surface s(40, 30, kBackground);
        EXPECT_TRUE(look->PaintEditBrowseButton(s.dc(), button, &edit, c.state, FALSE)) << c.what;
        if (c.grown) {
            EXPECT_EQ(Rgb(c.frame), Rgb(s.At(20, 4))) << c.what << ": top";
            EXPECT_EQ(Rgb(c.frame), Rgb(s.At(30, 15))) << c.what << ": right";
            EXPECT_EQ(Rgb(c.frame), Rgb(s.At(20, 25))) << c.what << ": bottom";
            EXPECT_EQ(Rgb(c.frame), Rgb(s.At(10, 15))) << c.what << ": left, not grown";
            EXPECT_EQ(Rgb(kBackground), Rgb(s.At(9, 15))) << c.what;
        } else {
            EXPECT_EQ(Rgb(c.frame), Rgb(s.At(10, 15))) << c.what;
            EXPECT_EQ(Rgb(c.frame), Rgb(s.At(29, 15))) << c.what;
            EXPECT_EQ(Rgb(kBackground), Rgb(s.At(30, 15))) << c.what;
            const COLORREF face = d->colorButtonFace, highlight = d->colorButtonHighlight;
            EXPECT_TRUE(Toward(s.At(20, 6), highlight, face)) << c.what << ": " << Rgb(s.At(20, 6));
            EXPECT_TRUE(Toward(s.At(20, 23), face, highlight)) << c.what << ": " << Rgb(s.At(20, 23));
        }
    }
}

// ---- Tasks pane ----

TEST_P(Look2003Panes, GroupCaptionsOfTasksPanesAndToolBoxes)
{
    look->m_clrGroupCaptionLeft = kRed;
    look->m_clrGroupCaptionRight = kBlue;
    look->m_clrToolbarGradientDark = RGB(100, 100, 100);
    CUITasksPane pane;
    CUIToolBoxEx toolBox;
    CUITasksGroup group;
    group.m_rectCaption = CRect(0, 0, 100, 20);

    // The class of the group's pane decides how the caption is painted. The same group is hung
    // first under a tasks pane and then under a tool box, so nothing but the pane differs between
    // the two pictures.
    group.m_pPane = &pane;
    Surface s(110, 24, kBackground);
    look->PaintTasksPaneGroupCaption(s.dc(), &group, FALSE, FALSE, FALSE);
    if (TrueColor()) {
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(0, 0))) << "cut corner";
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(1, 1))) << "cut corner";
        // Row 12 lies below the bevel, which takes up the first four rows, so the caption reaches
        // out to column 0 there and the left end of the gradient can be read.
        EXPECT_TRUE(Toward(s.At(0, 12), kRed, kBlue)) << Rgb(s.At(0, 12));
        EXPECT_TRUE(Toward(s.At(99, 12), kBlue, kRed)) << Rgb(s.At(99, 12));
        EXPECT_TRUE(Toward(s.At(99, 0), kBlue, kRed)) << "the right corner is square";
    }

    group.m_pPane = &toolBox;
    Surface t(110, 24, kBackground);
    look->PaintTasksPaneGroupCaption(t.dc(), &group, FALSE, FALSE, FALSE);
    if (!TrueColor()) {
        EXPECT_EQ(Rgb(d->colorBarShadow), Rgb(t.At(50, 5))) << "the Office XP band at 8 bits";
        return;
    }
    // The band is the toolbar's dark grey made lighter, 100 to 115 in each channel, and the line
    // at its bottom a step lighter still, 125. The grey set above keeps both values easy to tell
    // apart.
    EXPECT_EQ(Rgb(RGB(115, 115, 115)), Rgb(t.At(50, 5))) << "band";
    EXPECT_EQ(Rgb(RGB(125, 125, 125)), Rgb(t.At(50, 17))) << "line along the band's bottom";
    // The band covers columns 1 to 98 and rows 0 to 17 of the 100 by 20 caption. Its last row
    // holds the line, which starts further in, so (1, 17) still has the band's colour.
    EXPECT_EQ(Rgb(RGB(115, 115, 115)), Rgb(t.At(1, 17))) << "the line keeps off the band's ends";
    EXPECT_EQ(Rgb(kBackground), Rgb(t.At(0, 5))) << "one pixel in";
    EXPECT_EQ(Rgb(kBackground), Rgb(t.At(50, 18))) << "two pixels off the bottom";
}

TEST_P(Look2003Panes, TasksPaneBodyAndFrame)
{
    look->m_clrTasksBackBottom = kRed;
    look->m_clrTasksBackTop = kBlue;
    look->m_clrGroupBackBottom = kGreen;
    look->m_clrGroupBackTop = kYellow;
    Surface s(50, 50, kBackground);
    look->PaintTasksPaneBackground(s.dc(), CRect(0, 0, 50, 50));
    if (TrueColor()) {
        EXPECT_TRUE(Toward(s.At(25, 0), kBlue, kRed));
        EXPECT_TRUE(Toward(s.At(25, 49), kRed, kBlue));
    } else {
        EXPECT_EQ(Rgb(d->colorBarWindow), Rgb(s.At(25, 25)));
    }

    CUITasksGroup group;
    Surface body(50, 50, kBackground);
    // The area starts in row 10, so its gradient has to start there too. A gradient stretched over
    // the whole surface would already be mixed at that row.
    look->PaintTasksPaneGroupArea(body.dc(), &group, CRect(0, 10, 50, 50), FALSE, FALSE, FALSE);
    if (TrueColor()) {
        EXPECT_TRUE(Toward(body.At(25, 10), kYellow, kGreen));
        EXPECT_TRUE(Toward(body.At(25, 49), kGreen, kYellow));
    }

    // The frame is drawn at every depth, in the group-border pen.
    Surface frame(50, 50, kBackground);
    // The right and bottom arguments lie just outside the frame: with 45 given, the lines run in
    // column and row 44, and column 45 stays bare.
    look->PaintTasksPaneGroupFrame(frame.dc(), 5, 5, 45, 45, FALSE, FALSE);
    const COLORREF border = look->m_clrGroupBorder;
    EXPECT_EQ(Rgb(border), Rgb(frame.At(5, 20)));
    EXPECT_EQ(Rgb(border), Rgb(frame.At(44, 20)));
    EXPECT_EQ(Rgb(border), Rgb(frame.At(20, 5)));
    EXPECT_EQ(Rgb(border), Rgb(frame.At(20, 44)));
    // A GDI line leaves out its last pixel, so a frame drawn from separate lines can miss a
    // corner. This pixel shows that the lines meet.
    EXPECT_EQ(Rgb(border), Rgb(frame.At(44, 44))) << "corner closed";
    EXPECT_EQ(Rgb(kBackground), Rgb(frame.At(45, 20)));
    EXPECT_EQ(Rgb(kBackground), Rgb(frame.At(20, 20)));
}

TEST_P(Look2003Panes, TasksPaneScrollButtons)
{
    struct Case
    {
        BOOL hot;
        COLORREF menuHighlight;
        // At 8 bits a hot button is filled with the bar's window colour, whether or not there is a
        // menu highlight. At 32 bits the menu highlight comes before the look's own hot colour.
        COLORREF fill, frame;
        const char* what;
    } cases[] = {
        {FALSE, kNone, d->colorBarFace, d->colorBarShadow, "at rest"},
        {TRUE, kNone, TrueColor() ? look->m_clrHot : d->colorBarWindow, look->m_clrHotBorder,
         "hot without a menu highlight"},
        {TRUE, kGreen, TrueColor() ? kGreen : d->colorBarWindow, look->m_clrHotBorder, "hot with one"},
    };
    for (const Case& c : cases) {
        look->m_clrMenuItemHighlight = c.menuHighlight;
        Surface s(40, 40, kBackground);
        // The 10 makes the button 10 pixels taller at the top, from 20..35 to 10..35. The pixels
        // at (5, 15) and (20, 10) belong to the frame only after that growth.
        look->PaintTasksPaneScrollButton(s.dc(), CRect(5, 20, 35, 35), 10, CMenuGlyphs::ArrowUp, c.hot);
        EXPECT_EQ(Rgb(c.frame), Rgb(s.At(5, 15))) << c.what << ": frame round the grown area";
        EXPECT_EQ(Rgb(c.frame), Rgb(s.At(20, 10))) << c.what << ": its top";
        EXPECT_EQ(Rgb(c.fill), Rgb(s.At(8, 12))) << c.what;
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(20, 9))) << c.what;
        // The glyph's exact shape is left open. More than three black pixels inside the frame are
        // taken as proof that it was drawn.
        EXPECT_GT(Count(s, CRect(6, 11, 34, 34), [](COLORREF x) { return x == RGB(0, 0, 0); }), 3)
            << c.what << ": a black glyph";
    }
}

TEST_P(Look2003Panes, HotTasksTakeTheHighlightColour)
{
    CUITask task;
    task.m_strName = "Rotate";
    task.m_nCommandID = 100;
    task.m_rect = CRect(0, 0, 120, 20);
    // Kept from before the call, because the look may put another colour into the global data
    // while it paints the task. The check after PaintTask shows that later painting finds the old
    // value again.
    const COLORREF hotText = d->colorHotText;
    Surface s(120, 20, kWhite);
    look->PaintTask(s.dc(), &task, nullptr, TRUE, FALSE);
    EXPECT_EQ(Rgb(hotText), Rgb(d->colorHotText)) << "the global colour is restored";
    // Only pixels in exactly the highlight colour count, so softened letter edges do not. The
    // limit of 10 leaves room for different fonts.
    const int highlighted =
        Count(s, CRect(0, 0, 120, 20), [this](COLORREF c) { return c == d->colorHighlight; });
    if (TrueColor())
        EXPECT_GT(highlighted, 10) << "hot text in the highlight colour";
}

// ---- Theme-drawn parts and smart docking ----

class Look2003Themed : public ::testing::Test
{
protected:
    // No look is selected here, unlike in Look2003Panes. The tests make their own, because it has
    // to be created while the fake theme library is in force.
    void SetUp() override
    {
        CGlobalUIData::OverrideBitsPerPixel(32);
        GetGlobalData().RefreshSystemColors();
    }
    void TearDown() override
    {
        CGlobalUIData::OverrideBitsPerPixel(0);
        GetGlobalData().RefreshSystemColors();
    }
};

TEST_F(Look2003Themed, SmartDockingHighlightFollowsTheSchemeAtEveryCall)
{
    themefake::Fake fake;
    themefake::Scope scope(fake);
    std::unique_ptr<CUIVisualManager2003> look(new CUIVisualManager2003);
    // What the base class answers is the expected value for each case in which the 2003 look has
    // no colour of its own to give.
    const COLORREF base = CUIVisualManager().GetSmartDockingHighlightColor();
    struct Case
    {
        // Homestead comes a second time after "off", which shows that the answer follows the theme
        // of the moment and that neither an earlier colour nor an earlier failure is kept.
        const char* color;  // null: the light theme; "off": no theme
        COLORREF expected;
    } cases[] = {
        {"normalcolor", RGB(61, 123, 241)}, {"homestead", RGB(190, 146, 109)}, {"metallic", RGB(134, 130, 169)},
        {nullptr, base}, {"off", base}, {"homestead", RGB(190, 146, 109)},
    };
    for (const Case& c : cases) {
        // Each round starts again from the light theme and then changes what the case needs, so
        // the E_FAIL of the "off" case does not last into the next one.
        fake.nameResult = S_OK;
        fake.themeFile = "C:\\windows\\resources\\themes\\light\\light.msstyles";
        fake.colorName = "Blue";
        if (c.color && lstrcmpA(c.color, "off") == 0)
            fake.nameResult = E_FAIL;
        else if (c.color)
            fake.Luna(c.color);
        EXPECT_EQ(Rgb(c.expected), Rgb(look->GetSmartDockingHighlightColor())) << (c.color ? c.color : "light");
    }

    COLORREF face = 0, shadow = 0;
    // The last case leaves the homestead scheme in force, and these two colours are read under it.
    look->GetSmartDockingColors(face, shadow);
    EXPECT_EQ(Rgb(RGB(245, 238, 238)), Rgb(face));
    EXPECT_EQ(Rgb(RGB(177, 177, 177)), Rgb(shadow));

    // The same look object is asked again after the change of depth, so it has to check the depth
    // at each call and not just when it is created. TearDown ends this override as well.
    CGlobalUIData::OverrideBitsPerPixel(8);
    GetGlobalData().RefreshSystemColors();
    fake.Luna("metallic");
    EXPECT_EQ(Rgb(base), Rgb(look->GetSmartDockingHighlightColor())) << "8 bits: the base look's";
    look->GetSmartDockingColors(face, shadow);
    EXPECT_EQ(Rgb(GetGlobalData().colorBarFace), Rgb(face));
    EXPECT_EQ(Rgb(GetGlobalData().colorBarShadow), Rgb(shadow));
}

TEST_F(Look2003Themed, SharedThemedPartsAndDropButton)
{
    typedef std::function<BOOL(CUIVisualManager2003&, CDC*)> Paint;
    // Returns a painter for one combination of flags. The inner lambda captures them by value,
    // since it runs long after this call has returned.
    auto drop = [](BOOL disabled, BOOL pressed, BOOL hot) -> Paint {
        return [=](CUIVisualManager2003& l, CDC* dc) {
            return l.PaintThemedDropButton(dc, CRect(0, 0, 16, 16), disabled, pressed, hot, FALSE, FALSE, nullptr);
        };
    };
    const Paint grip = [](CUIVisualManager2003& l, CDC* dc) {
        l.PaintStatusBarSizeGrip(dc, nullptr, CRect(0, 0, 16, 16));
        // The size grip, the header and the expand box are treated as drawn. Returning TRUE lets
        // them share the loop with the drop button, whose own result matters.
        return TRUE;
    };
    const Paint header = [](CUIVisualManager2003& l, CDC* dc) {
        CRect r(0, 0, 40, 16);
        l.PaintHeaderItemBorder(nullptr, dc, r, TRUE, TRUE);
        return TRUE;
    };
    const Paint expand = [](CUIVisualManager2003& l, CDC* dc) {
        l.PaintExpandBox(dc, CRect(0, 0, 9, 9), TRUE, 0);
        return TRUE;
    };
    struct Case
    {
        const char* what;
        Paint paint;
        const char* cls;
        // The flags rank in a fixed order: disabled wins over pressed, and pressed over hot. That
        // is why the disabled row has all three set and the pressed row has hot set as well.
        int part, state;
    } cases[] = {
        {"size grip", grip, "SCROLLBAR", SBP_SIZEBOX, SZB_RIGHTALIGN},
        {"pressed header item", header, "HEADER", HP_HEADERITEM, HIS_PRESSED},
        {"open expand box", expand, "TREEVIEW", TVP_GLYPH, GLPS_OPENED},
        {"disabled drop button", drop(TRUE, TRUE, TRUE), "COMBOBOX", CP_DROPDOWNBUTTON, CBXS_DISABLED},
        {"pressed drop button", drop(FALSE, TRUE, TRUE), "COMBOBOX", CP_DROPDOWNBUTTON, CBXS_PRESSED},
        {"hot drop button", drop(FALSE, FALSE, TRUE), "COMBOBOX", CP_DROPDOWNBUTTON, CBXS_HOT},
        {"drop button at rest", drop(FALSE, FALSE, FALSE), "COMBOBOX", CP_DROPDOWNBUTTON, CBXS_NORMAL},
    };
    for (bool themed : {true, false}) {
        themefake::Fake fake;
        if (!themed)
            fake.ThemesOff();
        // The scope has to be open before the look is made, and the fake has to outlive both. The
        // order of these declarations takes care of it, as locals are destroyed in reverse.
        themefake::Scope scope(fake);
        std::unique_ptr<CUIVisualManager2003> look(new CUIVisualManager2003);
        for (const Case& c : cases) {
            // The records of the previous case are dropped, so that the count below is the number
            // of theme calls made by this one.
            fake.draws.clear();
            Surface s(40, 20, kBackground);
            const BOOL drawn = c.paint(*look, s.dc());
            if (!themed) {
                EXPECT_TRUE(fake.draws.empty()) << c.what << " without a theme";
                continue;
            }
            EXPECT_TRUE(drawn) << c.what;
            // Fatal on purpose: with an empty list the lines below would read an element that does
            // not exist.
            ASSERT_EQ(1u, fake.draws.size()) << c.what;
            EXPECT_EQ(c.cls, fake.draws[0].cls) << c.what;
            EXPECT_EQ(c.part, fake.draws[0].part) << c.what;
            EXPECT_EQ(c.state, fake.draws[0].state) << c.what;
        }
        // FALSE from the two drop calls hands the drawing back to the control. The expand box
        // gives no result, so its pixels are counted instead to show that something was still
        // painted.
        if (!themed) {
            Surface s(40, 20, kBackground);
            EXPECT_FALSE(look->PaintThemedDropButton(s.dc(), CRect(0, 0, 16, 16), FALSE, FALSE, FALSE, FALSE, FALSE,
                                                     nullptr))
                << "the control draws its own button";
            EXPECT_FALSE(look->PaintThemedDropBorder(s.dc(), CRect(0, 0, 16, 16), FALSE, FALSE, TRUE, FALSE, FALSE,
                                                     nullptr));
            // Without the theme the expand box is the base look's.
            look->PaintExpandBox(s.dc(), CRect(0, 0, 9, 9), TRUE, RGB(0, 0, 0));
            EXPECT_GT(Count(s, CRect(0, 0, 9, 9), [](COLORREF c) { return c != kBackground; }), 0);
        }
    }

    // The drop border: hot or dropped draws the highlight frame one pixel in.
    themefake::Fake fake;
    themefake::Scope scope(fake);
    std::unique_ptr<CUIVisualManager2003> look(new CUIVisualManager2003);
    Surface s(20, 20, kBackground);
    // Hot is the one flag set. The frame has to leave the outermost pixel alone, so column 0 keeps
    // the background and column 1 has the highlight.
    EXPECT_TRUE(look->PaintThemedDropBorder(s.dc(), CRect(0, 0, 20, 20), FALSE, FALSE, TRUE, FALSE, FALSE, nullptr));
    EXPECT_EQ(Rgb(GetGlobalData().colorHighlight), Rgb(s.At(1, 10)));
    EXPECT_EQ(Rgb(kBackground), Rgb(s.At(0, 10)));
}

// Edit and combo controls get a one-pixel frame in the theme's combo-box
// border colour; without that colour, the Office XP (base) sunken frame.
TEST_F(Look2003Themed, ControlBorderInTheComboBoxBorderColour)
{
    // The second round leaves the colour out of the fake, so asking the theme for it fails and the
    // other frame has to appear.
    for (bool answered : {true, false}) {
        themefake::Fake fake;
        if (answered)
            fake.SetColor("COMBOBOX", 5, 0, TMT_BORDERCOLOR, kGreen);
        themefake::Scope scope(fake);
        std::unique_ptr<CUIVisualManager2003> look(new CUIVisualManager2003);
        // The border is painted on the window itself and read back from there, so the window has
        // to be visible, and topmost so that no other window covers it.
        HWND window = ::CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 50, 50, 60, 30, nullptr,
                                        nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, window);
        ::UpdateWindow(window);
        look->PaintControlBorder(CWnd::FromHandle(window));
        const std::vector<DWORD> pixels = uitest::ReadPixels(window, 0, 0, 60, 30);
        auto at = [&pixels](int x, int y) {
            // Pixels come row by row, 60 to a row, with red in the high byte, while a COLORREF has
            // red in the low one. 0x00C80000 thus becomes RGB(200, 0, 0).
            const DWORD p = pixels[(size_t)y * 60 + x];
            return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        };
        const CGlobalUIData& d = GetGlobalData();
        // The theme's colour goes round all four sides. The sunken frame is dark at the top and
        // left and light at the bottom and right, so the two halves are checked apart.
        const COLORREF topLeft = answered ? kGreen : d.colorBarDarkShadow;
        const COLORREF bottomRight = answered ? kGreen : d.colorBarHighlight;
        const char* what = answered ? "theme colour" : "no theme colour";
        EXPECT_EQ(Rgb(topLeft), Rgb(at(0, 15))) << what;
        EXPECT_EQ(Rgb(topLeft), Rgb(at(30, 0))) << what;
        EXPECT_EQ(Rgb(bottomRight), Rgb(at(59, 15))) << what;
        EXPECT_EQ(Rgb(bottomRight), Rgb(at(30, 29))) << what;
        ::DestroyWindow(window);
    }
}

// Tool-box buttons: the look paints only checked or hot ones.
TEST_P(Look2003Panes, ToolBoxButtonsCheckedOrHot)
{
    HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, parent);
    CUIToolBoxButton button;
    // The style makes it a check box that looks like a push button, so that SetCheck gives it the
    // checked state the look asks for.
    ASSERT_TRUE(button.Create("", WS_CHILD | BS_AUTOCHECKBOX | BS_PUSHLIKE, CRect(0, 0, 30, 30),
                              CWnd::FromHandle(parent), 1));
    struct Case
    {
        // Hot comes before checked in the choice of the fill: with both set, the hot colour is
        // expected.
        BOOL checked, hot, painted;
        COLORREF fill;
        const char* what;
    } cases[] = {
        {FALSE, FALSE, FALSE, kBackground, "neither: the button draws itself"},
        {TRUE, FALSE, TRUE, look->m_clrChecked, "checked"},
        {FALSE, TRUE, TRUE, look->m_clrHot, "hot"},
        {TRUE, TRUE, TRUE, look->m_clrHot, "checked and hot"},
    };
    for (const Case& c : cases) {
        button.SetCheck(c.checked ? BST_CHECKED : BST_UNCHECKED);
        // Set directly, so the test does not depend on where the mouse pointer is.
        button.m_hot = c.hot;
        Surface s(40, 40, kBackground);
        const BOOL painted = look->PaintToolBoxButton(s.dc(), CRect(5, 5, 35, 35), &button, 0, FALSE, FALSE);
        if (!TrueColor()) {
            EXPECT_FALSE(painted) << c.what << ": the button draws itself at 8 bits";
            continue;
        }
        EXPECT_EQ(c.painted, painted) << c.what;
        if (!c.painted)
            continue;
        EXPECT_EQ(Rgb(look->m_clrHotBorder), Rgb(s.At(5, 20))) << c.what;
        // The exact fill is compared only without scheme colours. With them, the border and the
        // returned value are what is checked.
        if (!look->m_schemeColors)
            EXPECT_EQ(Rgb(c.fill), Rgb(s.At(20, 20))) << c.what;
    }
    // The content is laid out inside the frame the look drew.
    CRect content(5, 5, 35, 35);
    Surface s(40, 40, kBackground);
    EXPECT_TRUE(look->PaintToolBoxButtonContent(s.dc(), content, &button, 0));
    // The rectangle is changed in place, one pixel smaller on each side: 5 becomes 6 and 35
    // becomes 34. The button's content then stays clear of the border. This part runs at both
    // depths.
    EXPECT_EQ(CRect(6, 6, 34, 34), content);
    button.DestroyWindow();
    ::DestroyWindow(parent);
}

// ---- A sheet of the look's elements, saved as a picture on request ----

TEST_P(Look2003Panes, SampleSheet)
{
    // Paints many elements of the look side by side with its real colours, mainly for the eye. The
    // two checks at the end cover just the joined tab and the untouched margin, so a wrong colour
    // elsewhere shows in the saved picture and not as a failure.
    Surface s(460, 260, d->colorBarFace);
    CDC* dc = s.dc();
    ::SetBkMode(dc->GetSafeHdc(), TRANSPARENT);
    ::SelectObject(dc->GetSafeHdc(), d->fontRegular.GetSafeHandle());

    look->PaintDockingPaneCaption(dc, nullptr, TRUE, CRect(10, 10, 200, 27), CRect());
    look->PaintDockingPaneCaption(dc, nullptr, FALSE, CRect(10, 30, 200, 47), CRect());

    // A strip of slanted tabs: the first active, the second hot, the third
    // coloured and cut at the strip's edge.
    CFakeTabWnd tabs;
    tabs.Add(3);
    const char* labels[3] = {"Layers", "History", "Info"};
    for (int i = 0; i < 3; i++)
        tabs.SetTabLabel(i, labels[i]);
    tabs.SetLocation(1);
    tabs.area = CRect(10, 55, 200, 75);
    tabs.SetOwnColor(2, RGB(255, 220, 150));
    tabs.SetHot(1);
    tabs.ActivateTab(0);
    look->PaintTabAreaBackground(dc, tabs.area, &tabs);
    FillRect(dc->GetSafeHdc(), CRect(10, 75, 200, 90), (HBRUSH)::GetStockObject(WHITE_BRUSH));
    // The tabs overlap by 15 pixels, 136..151 and 73..88, so they are painted from the last to the
    // first. Each covers the slope of the one behind it, and the active tab ends up on top. The
    // third reaches to 216 and is cut at 200.
    look->PaintTab(dc, CRect(136, 55, 216, 75), 2, FALSE, &tabs);
    look->PaintTab(dc, CRect(73, 55, 151, 75), 1, FALSE, &tabs);
    look->PaintTab(dc, CRect(10, 55, 88, 75), 0, TRUE, &tabs);

    // Tab strip at the bottom, plain flat style.
    tabs.style = UITAB_STYLE_FLAT;
    tabs.SetLocation(0);
    tabs.area = CRect(10, 110, 200, 128);
    look->FillActiveTabArea(dc, CRect(10, 95, 200, 110), &tabs);
    look->PaintTabAreaBackground(dc, tabs.area, &tabs);
    for (int i = 0; i < 3; i++)
        look->PaintTab(dc, CRect(10 + i * 60, 110, 70 + i * 60, 128), i, i == 0, &tabs);

    // Outlook window: caption, buttons at rest, hot and pressed, splitter.
    COLORREF text = 0;
    look->PaintOutlookWndCaption(dc, CRect(10, 135, 200, 152), text);
    for (int i = 0; i < 3; i++) {
        CRect button(10, 155 + i * 22, 200, 175 + i * 22);
        look->PaintOutlookButtonFace(dc, button, i == 1, i == 2, text);
        look->PaintOutlookButtonBorder(dc, button, i == 1, i == 2);
    }
    look->PaintOutlookWndSplitter(dc, CRect(10, 222, 200, 231));

    // Tasks pane.
    look->PaintTasksPaneBackground(dc, CRect(220, 10, 450, 180));
    CUITasksPane pane;
    CUITasksGroup group;
    group.m_pPane = &pane;
    group.m_strName = "Picture tasks";
    group.m_rectCaption = CRect(230, 20, 440, 45);
    look->PaintTasksPaneGroupCaption(dc, &group, FALSE, FALSE, TRUE);
    look->PaintTasksPaneGroupArea(dc, &group, CRect(230, 45, 440, 90), FALSE, FALSE, FALSE);
    look->PaintTasksPaneGroupFrame(dc, 230, 45, 440, 90, FALSE, FALSE);
    CUITask task;
    task.m_pGroup = &group;
    task.m_strName = "Rotate";
    task.m_nCommandID = 100;
    task.m_rect = CRect(240, 50, 430, 68);
    look->PaintTask(dc, &task, nullptr, TRUE, FALSE);
    CUITasksGroup special;
    special.m_pPane = &pane;
    special.m_bSpecial = TRUE;
    special.m_strName = "Details";
    special.m_rectCaption = CRect(230, 100, 440, 125);
    look->PaintTasksPaneGroupCaption(dc, &special, TRUE, FALSE, TRUE);
    CUIToolBoxEx toolBox;
    CUITasksGroup tools;
    tools.m_pPane = &toolBox;
    tools.m_strName = "Tools";
    tools.m_rectCaption = CRect(230, 135, 440, 155);
    look->PaintTasksPaneGroupCaption(dc, &tools, FALSE, FALSE, TRUE);

    // Auto-hide buttons, calculator keys, browse buttons.
    CPlacedAutoHideButton autoHide;
    look->PaintAutoHideButtonBackground(dc, CRect(220, 190, 300, 210), &autoHide);
    CDialogCalculator calculator;
    for (int state = 0; state < 3; state++)
        look->PaintCalculatorButton(dc, CRect(310 + state * 30, 190, 336 + state * 30, 210), &calculator, state, FALSE,
                                    FALSE);
    CUIBrowseButtonEdit edit;
    for (int state = 0; state < 3; state++)
        look->PaintEditBrowseButton(dc, CRect(222 + state * 30, 225, 240 + state * 30, 243), &edit, state, FALSE);
    look->PaintCaptionBarButton(dc, nullptr, CRect(320, 225, 440, 245), kNone, FALSE);

    // Row 75 is the bottom edge of the strip and the first row of the white page. An outline drawn
    // across the active tab's open side would show in this pixel.
    if (TrueColor())
        EXPECT_EQ(Rgb(kWhite), Rgb(s.At(40, 75))) << "the active slanted tab joins the window below";
    EXPECT_EQ(Rgb(d->colorBarFace), Rgb(s.At(5, 5))) << "nothing painted outside the elements";
    char path[MAX_PATH];
    // Without the variable the call returns 0 and no file is written, so the sheet is saved only
    // on request.
    if (::GetEnvironmentVariableA("ORVANE_LOOK_SAMPLE", path, MAX_PATH) > 0) {
        char depthPath[MAX_PATH + 8];
        // The depth goes into the name so that the two runs do not overwrite each other: "look"
        // becomes "look.32.bmp" and "look.8.bmp". The 8 extra bytes hold ".32.bmp" and the closing
        // zero.
        snprintf(depthPath, sizeof(depthPath), "%s.%d.bmp", path, GetParam());
        SaveBitmap(s, depthPath);
    }
}

// ---- A live tab strip on the display ----

// The strip's scroll button, at rest, shows the strip's gradient behind it:
// the same colours, row by row, as the empty end of the strip.
TEST(Look2003TabStrip, StripButtonsContinueTheStripGradient)
{
    CWinApp app("Look2003PanesTest");
    CGlobalUIData::OverrideBitsPerPixel(32);
    GetGlobalData().RefreshSystemColors();
    CUIVisualManager::SelectLook(RUNTIME_CLASS(CUIVisualManager2003));
    CUIVisualManager2003* look = dynamic_cast<CUIVisualManager2003*>(GetVisualManager());
    ASSERT_NE(nullptr, look);
    // Set before the windows exist, so that each paint of the strip and its buttons already uses
    // the two distant colours. This test has no fixture and does the setup and the cleanup by
    // itself.
    look->m_clrToolbarGradientDark = kRed;
    look->m_clrToolbarGradientLight = kBlue;

    LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, cls, "Strip", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 420, 160, nullptr,
                              nullptr));
    CUITabWnd strip;
    ASSERT_TRUE(strip.CreateTabWindow(UITAB_STYLE_FLAT_HOT, CRect(0, 0, 420, 160), &host, 101, 1));
    strip.SetAutoDestroy(FALSE);
    CWnd pages[2];
    const char* labels[2] = {"One", "Two"};
    for (int i = 0; i < 2; i++) {
        ASSERT_TRUE(pages[i].CreateEx(0, cls, labels[i], WS_CHILD, 0, 0, 10, 10, strip.GetSafeHwnd(),
                                      (HMENU)(UINT_PTR)(1000 + i)));
        ASSERT_GE(strip.AppendTab(&pages[i], labels[i], -1, FALSE), 0);
    }
    // What the strip posted to itself while it was laid out is handled; then
    // the whole host, the strip's buttons with it, is painted at once.
    ASSERT_TRUE(uitest::PumpUntilPostedHandled(host.GetSafeHwnd()));
    ::RedrawWindow(host.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);

    CUITabStripButton* button = strip.GetStripButton(UITAB_BUTTON_LEFT);
    ASSERT_NE(nullptr, button);
    CRect buttonRect;
    button->GetWindowRect(&buttonRect);
    host.ScreenToClient(&buttonRect);
    const CRect area = strip.GetTabArea();
    // The two rows read are one below the button's top and two above its bottom. With more than 4
    // rows they are different ones, so the gradient can be told from a plain fill.
    ASSERT_GT(buttonRect.Height(), 4);
    uitest::ClientShot shot(host);
    // Three pixels before the end of the strip, a place the two short tabs are expected to leave
    // empty.
    const int emptyX = area.right - 3;
    const int rows[2] = {(int)buttonRect.top + 1, (int)buttonRect.bottom - 2};
    // The column is one pixel inside the button, beside its glyph. A button that started a
    // gradient of its own, or filled itself plainly, would differ from the strip in at least one
    // of the two rows.
    for (int y : rows)
        EXPECT_EQ(Rgb(shot.At(emptyX, y)), Rgb(shot.At(buttonRect.left + 1, y))) << "row " << y;
    // Without this the comparison above could pass on a strip painted in a single colour.
    EXPECT_NE(Rgb(shot.At(emptyX, rows[0])), Rgb(shot.At(emptyX, rows[1]))) << "the strip has a gradient";
    char path[MAX_PATH];
    if (::GetEnvironmentVariableA("ORVANE_LOOK_SAMPLE", path, MAX_PATH) > 0)
        uitest::SaveScreenArea(host.GetSafeHwnd(), std::string(path) + ".strip.bmp");

    // The strip goes before its host, and the look is released only after both windows, which
    // paint with it, are gone. The depth and the colours are put back last for the tests that
    // follow.
    strip.DestroyWindow();
    host.DestroyWindow();
    CUIVisualManager::SelectLook(nullptr);
    CGlobalUIData::OverrideBitsPerPixel(0);
    GetGlobalData().RefreshSystemColors();
}

} // namespace
