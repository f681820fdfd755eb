// The Visual Studio 2005 look: its colour adjustments per theme scheme (as
// pure rules and through a faked theme), what creating it does to the
// docking library, the GDI objects its refresh remakes, and its drawing read
// at chosen pixels of memory DCs at 32 and 8 bits per pixel.
#include <gtest/gtest.h>

#include <windows.h>
#include <algorithm>
#include <memory>
#include <set>
#include <string.h>
#include <utility>
#include <vector>
#include <vssym32.h>

#include "LookTestSupport.h"
#include "ThemeFake.h"
#include "framework/App.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/docking/AutoHideButton.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/looks/TabWnd.h"
#include "ui/looks/VisualManager2003.h"
#include "ui/looks/VisualManagerVS2005.h"

using looktest::Rgb;
using looktest::SaveBitmap;
using looktest::Surface;

namespace {

// Builds the look, either directly on the stack or by selecting it as the current one, paints into
// memory surfaces prefilled with a marker colour and compares single pixels or members with
// expected values. The fixtures share process-wide state: the selected look, the scheme switch,
// the bit-depth override and the global colours. A depth change therefore runs in a fixed order:
// override the depth, re-read the system colours, then build or refresh the look. A faked theme
// has to be in scope before the look is built, because the look's constructor already reads
// colours from it.
typedef CUIVisualManagerVS2005::SchemeAdjustment Adjustment;

// Wine's <winuser.h> declares GetGuiResources without its flag values.
const DWORD kGdiObjects = 0;  // GR_GDIOBJECTS

// Since this value marks untouched pixels, a look colour equal to it would make a drawn pixel pass
// as empty. Tests where that matters assert the difference first.
const COLORREF kPaper = RGB(1, 254, 2);  // the test surfaces' background, drawn by no look

// Asks GDI for the colour the live brush really has, not for the value the look meant to give it,
// so a brush that was not remade after a colour change shows up.
COLORREF BrushColor(const CBrush& brush)
{
    // Zeroed beforehand, so a handle GetObjectA cannot read yields 0, which is black.
    LOGBRUSH lb = {};
    ::GetObjectA(brush.GetSafeHandle(), sizeof(lb), &lb);
    return lb.lbColor;
}

// A result equal to width times height proves that nothing was drawn anywhere on the surface; the
// tests for hidden buttons and pane borders rely on that.
int CountPaper(const Surface& s)
{
    const std::vector<COLORREF> all = s.All();
    return (int)std::count(all.begin(), all.end(), kPaper);
}

// Pen counterpart of BrushColor, with the same zeroed start. LOGPEN describes pens made with a
// plain style, width and colour.
COLORREF PenColor(const CPen& pen)
{
    LOGPEN lp = {};
    ::GetObjectA(pen.GetSafeHandle(), sizeof(lp), &lp);
    return lp.lopnColor;
}

// ---- Adjustments per scheme, as a pure rule ----

TEST(VS2005SchemeRule, AdjustsTheOffice2003PaletteOnlyForBlueAndOlive)
{
    // The channels are picked so that percentages are easy to follow and rounding shows: 79 % of
    // (200, 100, 50) is (158, 79, 39.5), and the blue case wants 39, so the fraction is dropped
    // there.
    const Adjustment in = {RGB(200, 100, 50), RGB(10, 20, 30), RGB(100, 200, 40),
                           RGB(100, 100, 100), RGB(200, 200, 200), RGB(1, 2, 3), RGB(4, 5, 6)};
    // Face and window get the same grey, so the expected light gradient end of 220 depends on the
    // lightening alone and not on the proportions of the mix.
    const COLORREF grey200 = RGB(200, 200, 200);
    struct Case
    {
        // Printed with each failed comparison, since the cases share one loop and the line number
        // would not tell them apart.
        const char* what;
        int bpp, scheme;
        COLORREF highlight;
        // Unaffected members repeat the input, so a case also fails when a scheme touches a colour
        // it should leave alone. In the olive cases just the last two, hot and hotPressed, differ
        // from it.
        Adjustment want;
    } cases[] = {
        {"no theme: unchanged", 32, -1, RGB(0, 100, 200), in},
        {"another theme: unchanged", 32, 0, RGB(0, 100, 200), in},
        {"silver keeps the 2003 silver palette", 32, 3, RGB(0, 100, 200), in},
        // Dark gradient 79 %, the light end a lightened face/window mix,
        // bottom line 85 %, options button 90 % and 115 %.
        {"blue",
         32,
         1,
         RGB(0, 100, 200),
         {RGB(158, 79, 39), RGB(220, 220, 220), RGB(85, 170, 34), RGB(90, 90, 90), RGB(230, 230, 230), RGB(1, 2, 3),
          RGB(4, 5, 6)}},
        // Hot: the highlight times 1.24, rounded; a zero channel becomes 61.
        {"olive: zero channel lifts to 61",
         32,
         2,
         RGB(0, 100, 200),
         {in.toolbarGradientDark, in.toolbarGradientLight, in.toolbarBottomLine, in.customizeDark, in.customizeLight,
          RGB(61, 124, 248), RGB(0, 100, 200)}},
        {"olive: rounding and the cap",
         32,
         2,
         RGB(10, 11, 230),
         {in.toolbarGradientDark, in.toolbarGradientLight, in.toolbarBottomLine, in.customizeDark, in.customizeLight,
          RGB(12, 14, 255), RGB(10, 11, 230)}},
        {"blue at 8 bpp: unchanged", 8, 1, RGB(0, 100, 200), in},
        {"olive at 8 bpp: unchanged", 8, 2, RGB(0, 100, 200), in},
    };
    for (const Case& c : cases) {
        // Depth, scheme and colours all come in as arguments, so no theme, display or look object
        // is involved. For olive, highlight (10, 11, 230) times 1.24 is 12.4, 13.64 and 285.2,
        // giving (12, 14, 255), while hotPressed is the highlight itself.
        const Adjustment got = CUIVisualManagerVS2005::AdjustForScheme(c.bpp, c.scheme, in, grey200, grey200,
                                                                       c.highlight);
        EXPECT_EQ(Rgb(c.want.toolbarGradientDark), Rgb(got.toolbarGradientDark)) << c.what;
        EXPECT_EQ(Rgb(c.want.toolbarGradientLight), Rgb(got.toolbarGradientLight)) << c.what;
        EXPECT_EQ(Rgb(c.want.toolbarBottomLine), Rgb(got.toolbarBottomLine)) << c.what;
        EXPECT_EQ(Rgb(c.want.customizeDark), Rgb(got.customizeDark)) << c.what;
        EXPECT_EQ(Rgb(c.want.customizeLight), Rgb(got.customizeLight)) << c.what;
        EXPECT_EQ(Rgb(c.want.hot), Rgb(got.hot)) << c.what;
        EXPECT_EQ(Rgb(c.want.hotPressed), Rgb(got.hotPressed)) << c.what;
    }
}

// ---- Auto-hide outlines ----

// The outlines as lists of corner points, for a rectangle (l, t, r, b).
std::vector<POINT> ExpectedOutline(DWORD alignment, int l, int t, int r, int b)
{
    // Right and bottom are exclusive as in a Windows RECT, so the last pixels inside are one less:
    // for r = 27 and b = 14 the outline ends at column 26 and row 13.
    const int r1 = r - 1, b1 = b - 1;
    // The codes are 0x1000 left, 0x2000 top and 0x4000 right; anything else is taken as bottom.
    // Each list returns to its starting point, because PathPixels walks from point to point and
    // does not close the path itself.
    switch (alignment) {
    case 0x1000:
        // With (3, 2, 27, 14) the points are (3, 2), (24, 2), (26, 4), (26, 11), (24, 13), (3, 13)
        // and back. The left corners stay square and the right ones are cut by two pixels.
        return {{l, t}, {r - 3, t}, {r1, t + 2}, {r1, b - 3}, {r - 3, b1}, {l, b1}, {l, t}};
    case 0x2000:
        return {{l, t}, {l, b - 3}, {l + 2, b1}, {r - 3, b1}, {r1, b - 3}, {r1, t}, {l, t}};
    case 0x4000:
        return {{r1, t}, {l + 2, t}, {l, t + 2}, {l, b - 3}, {l + 2, b1}, {r1, b1}, {r1, t}};
    default:
        return {{l, b1}, {l, t + 2}, {l + 2, t}, {r - 3, t}, {r1, t + 2}, {r1, b1}, {l, b1}};
    }
}

// Every pixel of a closed path whose segments are straight or at 45 degrees.
std::set<std::pair<int, int>> PathPixels(const std::vector<POINT>& points)
{
    // A set, because consecutive segments share their corner pixel and the path ends where it
    // began; duplicates collapse and lookup stays simple.
    std::set<std::pair<int, int>> out;
    for (size_t i = 0; i + 1 < points.size(); i++) {
        int x = points[i].x, y = points[i].y;
        // The difference of the two comparisons is the sign of the step: 1, 0 or -1. From (24, 2)
        // to (26, 4) both signs are 1, which gives the diagonal.
        const int dx = (points[i + 1].x > x) - (points[i + 1].x < x);
        const int dy = (points[i + 1].y > y) - (points[i + 1].y < y);
        // Both coordinates must reach the end at the same moment. A segment that is neither
        // straight nor at 45 degrees would step past its end and the loop would not stop there, so
        // new outlines have to keep to those directions.
        for (; x != points[i + 1].x || y != points[i + 1].y; x += dx, y += dy)
            out.insert(std::make_pair(x, y));
        // The loop stops before the end point, so it is added here.
        out.insert(std::make_pair(x, y));
    }
    return out;
}

// An auto-hide button on a given side, without a strip or a pane.
class SideButton : public CUIAutoHideButton
{
public:
    // Sets the alignment field directly, which spares the tests a dock site; the painting calls
    // below take the button's side from this object.
    explicit SideButton(DWORD side) { alignment = side; }
};

// Looks made by a test; the faked theme scope must outlive them.
class VS2005LookTest : public looktest::TrueColorTest
{
protected:
    // Starts from no selected look, so that one chosen by an earlier test cannot influence the
    // library settings or colours seen here.
    void SetUp() override
    {
        looktest::TrueColorTest::SetUp();
        CUIVisualManager::SelectLook(nullptr);
        // The switch is a static member shared by the looks, and the theme test turns it off for
        // some cases, so its value is kept for TearDown.
        m_savedAllow = CUIVisualManager2003::m_allowSchemeColors;
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed ASSERT has left the test body early, so the
        // look and the switch are put back in that case too.
        CUIVisualManager::SelectLook(nullptr);
        CUIVisualManager2003::m_allowSchemeColors = m_savedAllow;
        looktest::TrueColorTest::TearDown();
    }
    BOOL m_savedAllow = TRUE;
};

TEST_F(VS2005LookTest, AutoHideOutlinesCutTheTwoCornersAwayFromTheDockingEdge)
{
    // Leaves a margin of paper on all four sides of the 32 by 18 surface, so an outline that
    // strays outside its rectangle is noticed.
    const int l = 3, t = 2, r = 27, b = 14;
    const struct
    {
        const char* side;
        DWORD alignment;
    } sides[] = {{"left", 0x1000}, {"top", 0x2000}, {"right", 0x4000}, {"bottom", 0x8000}};
    for (int bpp : {32, 8}) {
        // The look is built after the system colours have been re-read for this depth, so the
        // shadow colour read below and the one the look draws with agree.
        CGlobalUIData::OverrideBitsPerPixel(bpp);
        GetGlobalData().RefreshSystemColors();
        CUIVisualManagerVS2005 look;
        const COLORREF shadow = GetGlobalData().colorBarShadow;
        // If the shadow matched the paper, a look that drew nothing at all would pass.
        ASSERT_NE(Rgb(kPaper), Rgb(shadow));
        for (const auto& side : sides) {
            SideButton button(side.alignment);
            Surface s(32, 18, kPaper);
            look.PaintAutoHideButtonBorder(s.dc(), l, t, r, b, 1, 1, 1, 1, &button);
            // Compared pixel for pixel over the whole surface, which checks two things at once:
            // the outline is complete, and neither the interior nor the cut corners are painted.
            const std::set<std::pair<int, int>> path = PathPixels(ExpectedOutline(side.alignment, l, t, r, b));
            int wrong = 0;
            for (int y = 0; y < s.Height(); y++)
                for (int x = 0; x < s.Width(); x++) {
                    const COLORREF want = path.count(std::make_pair(x, y)) ? shadow : kPaper;
                    // The counter moves on a mismatch only, and the limit of four keeps a wholly
                    // wrong outline from flooding the log with hundreds of messages per side.
                    if (s.At(x, y) != want && wrong++ < 4)
                        ADD_FAILURE() << side.side << " at " << bpp << " bpp: pixel (" << x << ", " << y << ") is "
                                      << Rgb(s.At(x, y)) << ", want " << Rgb(want);
                }
        }
    }
}

TEST_F(VS2005LookTest, AutoHideBackgroundRunsFromTheDarkDockColourAtTheDockingEdge)
{
    CUIVisualManagerVS2005 look;
    const COLORREF dark = look.m_clrDockGradientDark;
    const COLORREF light = look.m_clrDockGradientLight;
    // Without a difference between the two ends, a plain fill would pass as a gradient in either
    // direction.
    ASSERT_NE(Rgb(dark), Rgb(light));
    const CRect rect(0, 0, 40, 20);
    // Horizontal buttons have horizontal bands, dark at the bottom; the
    // others vertical bands, dark at the left. The outer ring is left alone.
    struct Case
    {
        const char* what;
        DWORD side;
        // Sample points lie just inside the outer ring: rows 1 and 18 of 0 to 19, columns 1 and 38
        // of 0 to 39. With 18 inner rows for 64 bands, a row covers about three and a half of
        // them, hence the tolerance of 2 in the comparisons.
        POINT darkAt, lightAt;
    } cases[] = {
        {"bottom", 0x8000, {20, 18}, {20, 1}},
        {"top", 0x2000, {20, 18}, {20, 1}},
        {"left", 0x1000, {1, 10}, {38, 10}},
        {"right", 0x4000, {1, 10}, {38, 10}},
    };
    for (const Case& c : cases) {
        SideButton button(c.side);
        Surface s(40, 20, kPaper);
        look.PaintAutoHideButtonBackground(s.dc(), rect, &button);
        // A short rectangle packs several of the 64 bands into one row.
        EXPECT_TRUE(looktest::Near(dark, s.At(c.darkAt.x, c.darkAt.y), 2))
            << c.what << ": " << Rgb(s.At(c.darkAt.x, c.darkAt.y)) << " at the dark end, want " << Rgb(dark);
        EXPECT_TRUE(looktest::Near(light, s.At(c.lightAt.x, c.lightAt.y), 2))
            << c.what << ": " << Rgb(s.At(c.lightAt.x, c.lightAt.y)) << " at the light end, want " << Rgb(light);
        // Two opposite corners stand for the untouched ring, which belongs to the outline drawn by
        // PaintAutoHideButtonBorder.
        EXPECT_EQ(Rgb(kPaper), Rgb(s.At(0, 0))) << c.what;
        EXPECT_EQ(Rgb(kPaper), Rgb(s.At(39, 19))) << c.what;
    }

    CGlobalUIData::OverrideBitsPerPixel(8);
    GetGlobalData().RefreshSystemColors();
    // This look was built at the earlier depth, so it has to be refreshed by hand once the global
    // colours have changed.
    look.RefreshColors();
    // A left button's gradient would run across its width, so equal colours at columns 1 and 38
    // show that there is none.
    SideButton left(0x1000);
    Surface s(40, 20, kPaper);
    look.PaintAutoHideButtonBackground(s.dc(), rect, &left);
    EXPECT_EQ(Rgb(GetGlobalData().colorBarFace), Rgb(s.At(1, 10))) << "8 bpp: a plain bar-face button";
    EXPECT_EQ(Rgb(GetGlobalData().colorBarFace), Rgb(s.At(38, 10))) << "8 bpp: a plain bar-face button";
}

// ---- Creating the look ----

TEST_F(VS2005LookTest, CreatingTheLookSwitchesTheLibraryToSmartDockingAndLabelsEveryAutoHideButton)
{
    // The starting values are asserted under the look in force before the switch; otherwise a
    // setting that was already on would make the later checks pass without the new look doing
    // anything.
    GetVisualManager();
    ASSERT_EQ(0u, CUIFrameDockManager::GetGlobalDockingMode() & UIDOCK_MODE_SMART);
    ASSERT_EQ(0, CUIFrameDockManager::paneCaptionMenuButton);
    ASSERT_TRUE(CUIAutoHideButton::IconsOnlyOnInactiveStrips());

    CUIVisualManager::SelectLook(RUNTIME_CLASS(CUIVisualManagerVS2005));
    CUIVisualManager* look = GetVisualManager();
    ASSERT_TRUE(look->IsKindOf(RUNTIME_CLASS(CUIVisualManagerVS2005)));
    EXPECT_NE(0u, CUIFrameDockManager::GetGlobalDockingMode() & UIDOCK_MODE_SMART);
    EXPECT_EQ(1, CUIFrameDockManager::paneCaptionMenuButton) << "docking-pane captions show their menu button";
    EXPECT_FALSE(CUIAutoHideButton::IconsOnlyOnInactiveStrips()) << "every auto-hide button shows its label";
    // The ASSERT on IsKindOf above makes this cast valid, since a look of another class would have
    // ended the test there.
    CUIVisualManagerVS2005* vs = static_cast<CUIVisualManagerVS2005*>(look);
    EXPECT_TRUE(vs->m_fillPlainTabs);
    EXPECT_FALSE(vs->m_darkTabEdges);
    EXPECT_FALSE(vs->m_shadowUnderOpenButton);
    EXPECT_EQ(1, vs->GetMdiTabBorderSize());
    EXPECT_EQ(0, vs->GetDockingTabBorderSize());

    // Another look puts the library back.
    CUIVisualManager::SelectLook(nullptr);
    // Fetches the look that takes over after the selection was cleared, and the library settings
    // are read after that. They must equal the starting values asserted at the top.
    GetVisualManager();
    EXPECT_EQ(0u, CUIFrameDockManager::GetGlobalDockingMode() & UIDOCK_MODE_SMART);
    EXPECT_EQ(0, CUIFrameDockManager::paneCaptionMenuButton);
    EXPECT_TRUE(CUIAutoHideButton::IconsOnlyOnInactiveStrips());
}

// ---- Colours through a faked theme ----

TEST_F(VS2005LookTest, RefreshUsesTheThemePaletteOnlyForSilverAndRestoresTheSchemeSwitch)
{
    const COLORREF highlight = RGB(0, 100, 200);
    struct Case
    {
        const char* what;
        const char* luna;  // null: Wine's own light theme
        // Silver gives 3 just when schemes are allowed beforehand. Blue and olive expect 0 even
        // then, because the look computes the 2003 palette for them with schemes off and adjusts
        // it afterwards.
        int wantScheme;    // the scheme the 2003 palette was computed for
        BOOL allowBefore;
    } cases[] = {
        {"blue Luna", "normalcolor", 0, TRUE},
        {"olive Luna", "homestead", 0, TRUE},
        {"silver Luna", "metallic", 3, TRUE},
        {"another theme", nullptr, 0, TRUE},
        {"blue Luna, schemes already off", "normalcolor", 0, FALSE},
        {"silver Luna, schemes already off", "metallic", 0, FALSE},
    };
    for (const Case& c : cases) {
        themefake::Fake fake;
        if (c.luna)
            fake.Luna(c.luna);
        // Gives the theme a distinctive border colour, which must come back as the tab border in
        // both the colour member and the pen.
        fake.SetColor("COMBOBOX", 5, 0, TMT_BORDERCOLOR, RGB(7, 8, 9));
        // Declared after the fake and before the look, so destruction runs look, scope, fake and
        // neither of the first two outlives what it uses.
        themefake::Scope scope(fake);
        CUIVisualManager2003::m_allowSchemeColors = c.allowBefore;

        // The Office 2003 look under the same theme, schemes as the VS 2005
        // look uses them.
        CUIVisualManager2003::m_allowSchemeColors = c.allowBefore && c.wantScheme == 3;
        // Constructing a look re-reads the system colours; the highlight
        // is set in between.
        std::unique_ptr<CUIVisualManager2003> office(new CUIVisualManager2003);
        GetGlobalData().colorHighlight = highlight;
        office->RefreshColors();
        // Copies are taken because the look is destroyed below and the global bar face is computed
        // again when the VS 2005 look refreshes.
        const COLORREF officeDark = office->m_clrToolbarGradientDark;
        const COLORREF officeBottom = office->m_clrToolbarBottomLine;
        const COLORREF officeHot = office->m_clrHot;
        const COLORREF officeHotPressed = office->m_clrHotPressed;
        const COLORREF officeBarFace = GetGlobalData().colorBarFace;
        office.reset();

        // Back to the caller's setting before the look under test is built: the look has to switch
        // schemes off by itself for blue and olive, and restore this value afterwards.
        CUIVisualManager2003::m_allowSchemeColors = c.allowBefore;
        CUIVisualManagerVS2005 look;
        GetGlobalData().colorHighlight = highlight;
        look.RefreshColors();
        EXPECT_EQ(c.allowBefore, CUIVisualManager2003::m_allowSchemeColors) << c.what << ": switch restored";
        EXPECT_EQ(c.wantScheme, look.m_scheme) << c.what;
        EXPECT_EQ(Rgb(officeBarFace), Rgb(GetGlobalData().colorBarFace)) << c.what << ": global bar face";
        EXPECT_EQ(Rgb(RGB(7, 8, 9)), Rgb(look.m_clrTabBorder)) << c.what;
        EXPECT_EQ(Rgb(RGB(7, 8, 9)), Rgb(PenColor(look.m_penTabBorder))) << c.what;

        // The blue and olive changes are expected from the theme's colour name alone. They apply
        // although m_scheme reads 0, and also in the case where schemes were already off. A null
        // name, the other theme, counts as neither.
        const BOOL blue = c.luna && lstrcmpA(c.luna, "normalcolor") == 0;
        const BOOL olive = c.luna && lstrcmpA(c.luna, "homestead") == 0;
        EXPECT_EQ(Rgb(blue ? CDrawHelper::ScaleColorByPercent(officeDark, 79) : officeDark),
                  Rgb(look.m_clrToolbarGradientDark))
            << c.what;
        EXPECT_EQ(Rgb(blue ? CDrawHelper::ScaleColorByPercent(officeBottom, 85) : officeBottom),
                  Rgb(look.m_clrToolbarBottomLine))
            << c.what;
        // Highlight (0, 100, 200) times 1.24 gives 124 and 248, and the zero channel becomes 61,
        // as in the pure rule. In the other cases the 2003 colour stays.
        EXPECT_EQ(Rgb(olive ? RGB(61, 124, 248) : officeHot), Rgb(look.m_clrHot)) << c.what;
        EXPECT_EQ(Rgb(olive ? highlight : officeHotPressed), Rgb(look.m_clrHotPressed)) << c.what;
        // The hot colours change after the 2003 palette has been computed, so brushes made from
        // that palette would be stale; the brush must carry the adjusted colour.
        EXPECT_EQ(Rgb(look.m_clrHot), Rgb(BrushColor(look.m_brHot))) << c.what << ": hot brush remade";
        EXPECT_EQ(Rgb(look.m_clrHotPressed), Rgb(BrushColor(look.m_brHotPressed))) << c.what;
        EXPECT_EQ(Rgb(CDrawHelper::ScaleColorByPercent(look.m_clrBarBack, 107)),
                  Rgb(BrushColor(look.m_brOpenMenuButton)))
            << c.what;
    }
}

TEST_F(VS2005LookTest, TabBorderFallsBackToTheHotBorderWithoutAComboBoxTheme)
{
    themefake::Fake fake;
    // Makes opening the COMBOBOX class fail, the first of two ways to end up without a border
    // colour. The second, below, opens the class but finds no colour in it.
    fake.closedClasses.insert("COMBOBOX");
    themefake::Scope scope(fake);
    CUIVisualManagerVS2005 look;
    EXPECT_EQ(Rgb(look.m_clrHotBorder), Rgb(look.m_clrTabBorder));

    themefake::Fake noColour;  // the class opens, the colour is missing
    themefake::Scope scope2(noColour);
    CUIVisualManagerVS2005 look2;
    EXPECT_EQ(Rgb(look2.m_clrHotBorder), Rgb(look2.m_clrTabBorder));
}

// ---- GDI objects of the refresh ----

TEST_F(VS2005LookTest, RepeatedRefreshesNeitherLeakNorKeepStaleObjects)
{
    CUIVisualManagerVS2005 look;
    // One refresh before counting, so that the handles and the total are taken from a look that
    // has already been through the path repeated below.
    look.RefreshColors();
    const HGDIOBJ before[] = {look.m_brOpenMenuButton.GetSafeHandle(), look.m_penTabBorder.GetSafeHandle()};
    const DWORD gdiBefore = ::GetGuiResources(::GetCurrentProcess(), kGdiObjects);
    // Fifty rounds turn a leak of even one object per refresh into a difference of 50 in the
    // count.
    for (int i = 0; i < 50; i++)
        look.RefreshColors();
    const DWORD gdiAfter = ::GetGuiResources(::GetCurrentProcess(), kGdiObjects);
    // Wine 8 answers 0 (not counted); there the handles below tell a leak:
    // an object remade into a member that still held one survives, since
    // the member cannot take the new one.
    if (gdiBefore != 0)
        EXPECT_EQ(gdiBefore, gdiAfter) << "GDI objects before and after 50 refreshes";
    // GetObjectType returns 0 for a handle that no longer names an object, so this shows that the
    // first brush and pen were really deleted.
    for (HGDIOBJ old : before)
        EXPECT_EQ(0u, (unsigned)::GetObjectType(old)) << "an object of an earlier refresh is still alive";

    // The objects follow a change of colour depth: a remake that failed on a
    // live handle would keep the old colours.
    CGlobalUIData::OverrideBitsPerPixel(8);
    GetGlobalData().RefreshSystemColors();
    look.RefreshColors();
    // At 8 bits the open-menu brush is the bar colour itself, while at 32 it is 107 % of it. The
    // two expectations differ, so a brush kept from the other depth is caught.
    EXPECT_EQ(Rgb(look.m_clrBarBack), Rgb(BrushColor(look.m_brOpenMenuButton)));
    CGlobalUIData::OverrideBitsPerPixel(32);
    GetGlobalData().RefreshSystemColors();
    look.RefreshColors();
    EXPECT_EQ(Rgb(CDrawHelper::ScaleColorByPercent(look.m_clrBarBack, 107)), Rgb(BrushColor(look.m_brOpenMenuButton)));
}

TEST_F(VS2005LookTest, OliveRefreshesRemakeTheHotBrushesWithoutLeaking)
{
    themefake::Fake fake;
    fake.Luna("homestead");
    themefake::Scope scope(fake);
    CUIVisualManagerVS2005 look;
    // Handles of the brushes made during construction. The refresh below must delete both and
    // create new ones with the new highlight.
    const HGDIOBJ hot = look.m_brHot.GetSafeHandle();
    const HGDIOBJ pressed = look.m_brHotPressed.GetSafeHandle();
    // Black shows both olive rules at once: each zero channel of the hot colour lifts to 61, while
    // the pressed colour stays the plain highlight. It is set after the look is built, because
    // building re-reads the system colours and would overwrite it.
    GetGlobalData().colorHighlight = RGB(0, 0, 0);
    look.RefreshColors();
    EXPECT_EQ(0u, (unsigned)::GetObjectType(hot));
    EXPECT_EQ(0u, (unsigned)::GetObjectType(pressed));
    EXPECT_EQ(Rgb(RGB(61, 61, 61)), Rgb(BrushColor(look.m_brHot)));
    EXPECT_EQ(Rgb(RGB(0, 0, 0)), Rgb(BrushColor(look.m_brHotPressed)));
}

// ---- Drawing ----

TEST_F(VS2005LookTest, PaneCaptionsAreGradientsAboveEightBitsAndXPCaptionsAtEight)
{
    CUIVisualManagerVS2005 look;
    CGlobalUIData& d = GetGlobalData();
    // Right and bottom are exclusive, so the caption covers columns 4 to 83 and rows 4 to 21.
    // Column 84 and row 3 are the nearest paper.
    const CRect caption(4, 4, 84, 22);
    {
        Surface s(100, 30, kPaper);
        // Painting returns the text colour for the caption, which the caller uses for the title;
        // active and inactive captions answer with different members.
        EXPECT_EQ(Rgb(d.colorCaptionText), Rgb(look.PaintDockingPaneCaption(s.dc(), nullptr, TRUE, caption, caption)));
        const COLORREF end = CDrawHelper::ScaleColorByPercent(d.colorActiveCaption, 150);
        EXPECT_EQ(Rgb(d.colorActiveCaption), Rgb(s.At(4, 12))) << "active: caption colour at the left";
        // Band 63 is the last of 64 counted from 0. The right edge shows that band's colour,
        // computed by the same helper, and not necessarily the exact 150 % end.
        EXPECT_EQ(Rgb(CDrawHelper::GradientBandColor(d.colorActiveCaption, end, 63)), Rgb(s.At(83, 12)))
            << "active: 150 % at the right";
        EXPECT_EQ(Rgb(kPaper), Rgb(s.At(84, 12)));
    }
    {
        // The inactive gradient runs on to the work area's right edge, so
        // only its dark start lies inside a caption near the left.
        Surface s(100, 30, kPaper);
        EXPECT_EQ(Rgb(d.colorBarText), Rgb(look.PaintDockingPaneCaption(s.dc(), nullptr, FALSE, caption, caption)));
        EXPECT_EQ(Rgb(look.m_clrDockGradientDark), Rgb(s.At(4, 12))) << "inactive: dark dock colour at the left";
        EXPECT_EQ(Rgb(kPaper), Rgb(s.At(84, 12))) << "nothing right of the caption";
        EXPECT_EQ(Rgb(kPaper), Rgb(s.At(50, 3))) << "nothing above the caption";
    }
    CGlobalUIData::OverrideBitsPerPixel(8);
    d.RefreshSystemColors();
    look.RefreshColors();
    {
        Surface s(100, 30, kPaper);
        look.PaintDockingPaneCaption(s.dc(), nullptr, TRUE, caption, caption);
        // The middle and a point near the right edge must both have the caption colour; a gradient
        // would have lightened them by different amounts.
        EXPECT_EQ(Rgb(d.colorActiveCaption), Rgb(s.At(44, 12))) << "8 bpp: a plain active caption";
        EXPECT_EQ(Rgb(d.colorActiveCaption), Rgb(s.At(80, 12))) << "8 bpp: no gradient";
    }
}

TEST_F(VS2005LookTest, CaptionButtonsGetARaisedOrSunkenFrameInWindowColours)
{
    CUIVisualManagerVS2005 look;
    CGlobalUIData& d = GetGlobalData();
    const COLORREF window = d.GetColor(COLOR_WINDOW);
    const COLORREF text = d.colorWindowText;
    ASSERT_NE(Rgb(window), Rgb(text));
    struct Case
    {
        const char* what;
        BOOL pressed, hot, pushed, disabled;
        // The rule behind the table: a disabled button has no frame; pressed together with hot or
        // an open menu is sunken; any one of the three alone is raised.
        int frame;  // 0 none, 1 raised, 2 sunken
    } cases[] = {
        {"at rest", FALSE, FALSE, FALSE, FALSE, 0},
        {"hot", FALSE, TRUE, FALSE, FALSE, 1},
        {"pressed, cursor off it", TRUE, FALSE, FALSE, FALSE, 1},
        {"menu open", FALSE, FALSE, TRUE, FALSE, 1},
        {"pressed and hot", TRUE, TRUE, FALSE, FALSE, 2},
        {"pressed with its menu open", TRUE, FALSE, TRUE, FALSE, 2},
        {"hot but disabled", FALSE, TRUE, FALSE, TRUE, 0},
    };
    for (const Case& c : cases) {
        CUIPaneCaptionButton button(UIHT_CLOSE, FALSE);
        button.position = CPoint(5, 4);
        button.pressed = c.pressed;
        button.hot = c.hot;
        button.pushed = c.pushed;
        const CRect rect = button.GetRect();
        // An empty rectangle would get no frame and place the sample points outside the button, so
        // it ends the test here.
        ASSERT_FALSE(rect.IsRectEmpty());
        Surface s(40, 40, kPaper);
        look.PaintCaptionButton(s.dc(), &button, TRUE, 0, 0, c.disabled);
        // Sampled on the left edge two rows below the top, and on the right edge two rows above
        // the last one, which keeps clear of the corners where light and dark sides meet.
        const COLORREF topLeft = s.At(rect.left, rect.top + 2);
        const COLORREF bottomRight = s.At(rect.right - 1, rect.bottom - 3);
        if (c.frame == 1) {
            EXPECT_EQ(Rgb(window), Rgb(topLeft)) << c.what;
            EXPECT_EQ(Rgb(text), Rgb(bottomRight)) << c.what;
        } else if (c.frame == 2) {
            EXPECT_EQ(Rgb(text), Rgb(topLeft)) << c.what;
            EXPECT_EQ(Rgb(window), Rgb(bottomRight)) << c.what;
        } else {
            // Asks just for the absence of the dark frame colour on both sides, so what else the
            // button paints at rest does not matter.
            EXPECT_NE(Rgb(text), Rgb(topLeft)) << c.what;
            EXPECT_NE(Rgb(text), Rgb(bottomRight)) << c.what;
        }
    }
    // A hidden button has no size and gets no frame.
    CUIPaneCaptionButton hidden(UIHT_CLOSE, FALSE);
    hidden.hidden = TRUE;
    // Hot would give a visible button a raised frame, so an untouched surface comes from the
    // button being hidden.
    hidden.hot = TRUE;
    Surface s(40, 40, kPaper);
    look.PaintCaptionButton(s.dc(), &hidden, TRUE, 0, 0, FALSE);
    EXPECT_EQ(s.Width() * s.Height(), CountPaper(s));
}

TEST_F(VS2005LookTest, OpenBarMenuButtonIsFilledFlatInTheOpenMenuColour)
{
    CUIVisualManagerVS2005 look;
    CUIToolbarMenuButton button;
    const CRect rect(2, 2, 30, 20);
    struct Case
    {
        const char* what;
        BOOL open, inMenu;
        COLORREF want;
    } cases[] = {
        {"menu open on a bar", TRUE, FALSE, CDrawHelper::ScaleColorByPercent(look.m_clrBarBack, 107)},
        {"menu closed", FALSE, FALSE, look.m_clrHot},
        {"an item of a popup menu", TRUE, TRUE, look.m_clrHot},
    };
    // Any non-null popup marks the menu as open; the look never follows it.
    CUIPopupMenu* const marker = reinterpret_cast<CUIPopupMenu*>(&button);
    for (const Case& c : cases) {
        button.m_popup = c.open ? marker : nullptr;
        button.m_menuMode = c.inMenu;
        Surface s(40, 30, kPaper);
        // The hot brush is passed in each case. For an open menu on a bar the look has to replace
        // it with its own open-menu brush, and in the other two cases use it as given.
        look.FillWithBrush(s.dc(), rect, &look.m_brHot, &button);
        EXPECT_EQ(Rgb(c.want), Rgb(s.At(15, 10))) << c.what;
        // Last pixel inside the rectangle; filled like the middle, it shows that no border is
        // drawn. The next pixel diagonally, (30, 20), is already paper.
        EXPECT_EQ(Rgb(c.want), Rgb(s.At(29, 19))) << c.what;
        EXPECT_EQ(Rgb(kPaper), Rgb(s.At(30, 20))) << c.what;
    }
    // The marker points at the button itself, so it is cleared before the button is destroyed and
    // no destructor can take it for a real menu.
    button.m_popup = nullptr;
}

TEST_F(VS2005LookTest, ToolbarSeparatorIsOneLineAsLongAsTheImages)
{
    // Button and image sizes are static and shared by the toolbars, so they are saved here and put
    // back at the end. The checks in between are EXPECTs, which do not leave the function, so the
    // restore is reached.
    const CSize savedButton = CUIToolBar::GetButtonSize();
    const CSize savedImage = CUIToolBar::GetImageSize();
    // Buttons 30 high with 16-pixel images: the line loses 7 pixels at each end.
    CUIToolBar::SetDefaultSizes(CSize(24, 30), CSize(16, 16));
    for (int bpp : {32, 8}) {
        CGlobalUIData::OverrideBitsPerPixel(bpp);
        GetGlobalData().RefreshSystemColors();
        CUIVisualManagerVS2005 look;
        const COLORREF line = PenColor(look.m_penSeparator);
        CUIToolBar bar;
        Surface s(30, 40, kPaper);
        // The separator is 8 wide from column 10, so the line belongs in the middle, at column 14.
        // Columns 13 and 15 must stay paper.
        look.PaintSeparator(s.dc(), &bar, CRect(10, 0, 18, 40), TRUE);
        const struct
        {
            int y;
            // Rows 7 and 31 are the first and last of the line and 6 and 32 the paper next to
            // them, so a shift by one pixel at either end fails.
            COLORREF want;
        } column[] = {{6, kPaper}, {7, line}, {20, line}, {31, line}, {32, kPaper}};
        for (const auto& p : column)
            EXPECT_EQ(Rgb(p.want), Rgb(s.At(14, p.y))) << bpp << " bpp, row " << p.y;
        EXPECT_EQ(Rgb(kPaper), Rgb(s.At(13, 20))) << bpp << " bpp: a single line, no etched twin";
        EXPECT_EQ(Rgb(kPaper), Rgb(s.At(15, 20))) << bpp << " bpp: a single line, no etched twin";

        // Across a vertical bar the line is shortened at its left and right.
        Surface v(40, 30, kPaper);
        // Here the button and image widths count: (24 - 16) / 2 = 4, so of columns 0 to 39 the
        // line covers 4 to 35.
        look.PaintSeparator(v.dc(), &bar, CRect(0, 10, 40, 18), FALSE);
        EXPECT_EQ(Rgb(kPaper), Rgb(v.At(3, 14))) << bpp << " bpp";
        EXPECT_EQ(Rgb(line), Rgb(v.At(4, 14))) << bpp << " bpp";
        EXPECT_EQ(Rgb(line), Rgb(v.At(35, 14))) << bpp << " bpp";
        EXPECT_EQ(Rgb(kPaper), Rgb(v.At(36, 14))) << bpp << " bpp";
    }
    CUIToolBar::SetDefaultSizes(savedButton, savedImage);
}

TEST_F(VS2005LookTest, StatusBarPaintsThroughTheStatusThemeAndItsPanesHaveNoBorder)
{
    CUIStatusBar bar;
    const CRect rect(0, 0, 60, 20);
    {
        themefake::Fake fake;
        themefake::Scope scope(fake);
        CUIVisualManagerVS2005 look;
        // Drops draws recorded while the look was being built, so the count below belongs to the
        // one paint call.
        fake.draws.clear();
        Surface s(60, 20, kPaper);
        look.PaintBarBackground(s.dc(), &bar, rect, rect);
        const std::vector<themefake::DrawCall> status = fake.DrawsOf("STATUS");
        ASSERT_EQ(1u, status.size());
        EXPECT_EQ(0, status[0].part);
        EXPECT_EQ(0, status[0].state);
        // Called by its full name because RECT is a global type, for which argument lookup would
        // not search the themefake namespace.
        EXPECT_TRUE(themefake::operator==(status[0].rect, (const RECT&)rect));

        look.PaintStatusPaneBorder(s.dc(), &bar, CRect(5, 2, 40, 18), 1, 0x200);
        // The count covers the themed background as well: the fake records the draw without
        // touching pixels, so the surface is still blank after both calls.
        EXPECT_EQ(s.Width() * s.Height(), CountPaper(s))
            << "a pane border draws nothing";
    }
    {
        themefake::Fake fake;
        fake.closedClasses.insert("STATUS");
        themefake::Scope scope(fake);
        CUIVisualManagerVS2005 look;
        Surface s(60, 20, kPaper);
        look.PaintBarBackground(s.dc(), &bar, rect, rect);
        EXPECT_TRUE(fake.DrawsOf("STATUS").empty());
        EXPECT_EQ(Rgb(GetGlobalData().colorButtonFace), Rgb(s.At(30, 10))) << "no STATUS theme: button face";
    }
}

// ---- Tabs, in a live tab window ----

class VS2005TabTest : public VS2005LookTest
{
protected:
    // The application object is the first member, so it is constructed before the windows declared
    // after it and destroyed after them.
    VS2005TabTest() : app("LookVS2005Test") {}
    void SetUp() override
    {
        VS2005LookTest::SetUp();
        LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
        // Created without WS_VISIBLE, so nothing appears on screen. A failure here is fatal, and
        // GoogleTest then skips the test body.
        ASSERT_TRUE(host.CreateEx(0, cls, "Tabs", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 500, 300, nullptr,
                                  nullptr));
    }
    void TearDown() override
    {
        // A test may have created one strip or both, hence the check for a live window before
        // destroying it.
        for (CUITabWnd* t : {&strip, &other})
            if (::IsWindow(t->GetSafeHwnd()))
                t->DestroyWindow();
        // Pages are created as children of a strip, and Windows destroys children with their
        // parent, so most handles may be gone by now; the check covers that.
        for (auto& page : pages)
            if (::IsWindow(page->GetSafeHwnd()))
                page->DestroyWindow();
        host.DestroyWindow();
        AfxDeleteTempMaps();
        VS2005LookTest::TearDown();
    }
    // Creates a strip with three tabs in the host. A second strip needs its own id, since both are
    // children of the same window; callers pass 101. A failed ASSERT here returns from this helper
    // only, not from the calling test.
    void MakeStrip(int style, CUITabWnd& target, UINT id = 100)
    {
        ASSERT_TRUE(target.CreateTabWindow(style, CRect(0, 0, 400, 200), &host, id, 1, FALSE));
        target.SetAutoDestroy(FALSE);
        LPCSTR cls = AfxRegisterWndClass(0, nullptr, (HBRUSH)(COLOR_WINDOW + 1));
        for (const char* label : {"First", "Second", "Third"}) {
            // Held by pointer, so the CWnd objects keep their addresses when the vector grows and
            // the strips' tabs stay valid.
            pages.push_back(std::make_unique<CWnd>());
            // The page is already in the vector, so ids start at 1001; a second strip continues
            // with 1004 because both share the list.
            ASSERT_TRUE(pages.back()->CreateEx(0, cls, label, WS_CHILD, 0, 0, 10, 10, target.GetSafeHwnd(),
                                               (HMENU)(UINT_PTR)(1000 + pages.size())));
            ASSERT_GE(target.AppendTab(pages.back().get(), label, -1, FALSE), 0);
        }
        // The tests paint tab 0 as the active one, and the sample sheet relies on it too.
        target.ActivateTab(0);
    }
    CWinApp app;
    CWnd host;
    CUITabWnd strip, other;
    std::vector<std::unique_ptr<CWnd>> pages;
};

// The look's elements side by side, saved as a picture when
// ORVANE_LOOK_SAMPLE names a file.
void SaveSampleSheet(CUIVisualManagerVS2005& look, CUITabWnd& plain, CUITabWnd& wide)
{
    char path[MAX_PATH];
    // The call returns 0 when the variable is not set, so in an ordinary run no picture is made.
    if (::GetEnvironmentVariableA("ORVANE_LOOK_SAMPLE", path, MAX_PATH) == 0)
        return;
    Surface s(420, 200, RGB(255, 255, 255));
    CDC* dc = s.dc();
    // Captions: active and inactive, with a hot and a pressed close button.
    for (int row = 0; row < 2; row++) {
        const CRect caption(4, 4 + row * 24, 204, 24 + row * 24);
        // Row 0 is the active caption at rows 4 to 23, row 1 the inactive one at 28 to 47. The
        // returned colour is used for the title drawn over it.
        const COLORREF text = look.PaintDockingPaneCaption(dc, nullptr, row == 0, caption, caption);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(text);
        ::TextOutA(dc->GetSafeHdc(), caption.left + 4, caption.top + 3, row == 0 ? "Active" : "Inactive", row == 0 ? 6 : 8);
        CUIPaneCaptionButton button(UIHT_CLOSE, FALSE);
        button.position = CPoint(caption.right - 20, caption.top + 2);
        button.hot = TRUE;
        // Hot in both rows and pressed in the second, so the sheet shows one raised and one sunken
        // frame.
        button.pressed = row == 1;
        look.PaintCaptionButton(dc, &button, row == 0, 0, 0, FALSE);
    }
    // Auto-hide buttons on the four sides.
    const DWORD sides[] = {0x1000, 0x2000, 0x4000, 0x8000};
    for (int i = 0; i < 4; i++) {
        SideButton button(sides[i]);
        const BOOL horizontal = button.IsOnHorizontalEdge();
        // Buttons on the top and bottom edges lie flat, 44 by 20; those on the left and right
        // stand upright, 20 by 44.
        const CRect r = horizontal ? CRect(220 + i * 50, 4, 264 + i * 50, 24) : CRect(220 + i * 50, 4, 240 + i * 50, 48);
        look.PaintAutoHideButtonBackground(dc, r, &button);
        look.PaintAutoHideButtonBorder(dc, r.left, r.top, r.right, r.bottom, 1, 1, 1, 1, &button);
    }
    // Two tab strips painted through the look, at the top of a band each.
    CUITabWnd* strips[] = {&plain, &wide};
    for (int i = 0; i < 2; i++) {
        CUITabWnd* strip = strips[i];
        CRect area;
        strip->GetTabsRect(area);
        const int top = 60 + i * 50;
        // The origin is moved so that the strip's own coordinates can be used unchanged: its tab
        // area lands at row 60 for the first strip and 110 for the second. Restoring the DC undoes
        // the move before the next one.
        const int saved = ::SaveDC(dc->GetSafeHdc());
        ::SetViewportOrgEx(dc->GetSafeHdc(), 4, top - area.top, nullptr);
        look.PaintTabAreaBackground(dc, area, strip);
        // From last to first, so the active tab 0 is painted on top of its neighbours where they
        // overlap.
        for (int t = strip->GetTabCount() - 1; t >= 0; t--) {
            CRect tab;
            strip->GetTabRect(t, tab);
            look.PaintTab(dc, tab, t, t == strip->GetActiveTab(), strip);
        }
        ::RestoreDC(dc->GetSafeHdc(), saved);
    }
    SaveBitmap(s, path);
}

TEST_F(VS2005TabTest, PlainActiveTabIsFilledWithTheWindowColourAndKeepsNoColourAfterwards)
{
    CUIVisualManagerVS2005 look;
    MakeStrip(UITAB_STYLE_PLAIN, strip);
    MakeStrip(UITAB_STYLE_FLAT, other, 101);
    const COLORREF window = GetGlobalData().GetColor(COLOR_WINDOW);
    for (CUITabWnd* tabs : {&strip, &other}) {
        const int style = tabs->GetTabStyle();
        CRect tab;
        ASSERT_TRUE(tabs->GetTabRect(0, tab));
        // Guarantees that the sample point four pixels from the left edge lies inside the tab.
        ASSERT_GT(tab.Width(), 10);
        Surface s(400, 200, kPaper);
        look.PaintTab(s.dc(), tab, 0, TRUE, tabs);
        EXPECT_EQ(Rgb(window), Rgb(s.At(tab.left + 4, tab.CenterPoint().y))) << "style " << style;
        // -1 stands for a tab without a colour of its own. Painting must leave that value behind,
        // or the tab would keep the window colour after it stops being active.
        EXPECT_EQ((COLORREF)-1, tabs->GetTabBkColor(0)) << "style " << style << ": own colour restored";

        // A tab with its own colour keeps it.
        tabs->SetTabBkColor(0, RGB(200, 30, 40));
        // A fresh surface, so the window colour from the first painting cannot be left under the
        // second.
        Surface own(400, 200, kPaper);
        look.PaintTab(own.dc(), tab, 0, TRUE, tabs);
        EXPECT_EQ(RGB(200, 30, 40), tabs->GetTabBkColor(0)) << "style " << style;
        EXPECT_NE(Rgb(window), Rgb(own.At(tab.left + 4, tab.CenterPoint().y))) << "style " << style;
        // Cleared again, so the strip goes on without the colour set for this check.
        tabs->SetTabBkColor(0, (COLORREF)-1);
    }
}

TEST_F(VS2005TabTest, TabAreaIsAPlainBarFaceFillAndStyleFiveEdgesTakeTheTabBorder)
{
    themefake::Fake fake;
    fake.SetColor("COMBOBOX", 5, 0, TMT_BORDERCOLOR, RGB(7, 8, 9));
    themefake::Scope scope(fake);
    CUIVisualManagerVS2005 look;
    MakeStrip(UITAB_STYLE_FLAT_WIDE, strip);
    CGlobalUIData& d = GetGlobalData();

    Surface s(100, 30, kPaper);
    look.PaintTabAreaBackground(s.dc(), CRect(0, 0, 100, 30), &strip);
    EXPECT_EQ(Rgb(d.colorBarFace), Rgb(s.At(2, 2)));
    // Opposite corners with the same colour exclude a gradient in either direction.
    EXPECT_EQ(Rgb(d.colorBarFace), Rgb(s.At(97, 27))) << "no gradient";
    // The same strip is switched to dialog tabs and painted over the earlier result; the middle
    // pixel must change to button face.
    strip.SetDialogTabs(TRUE);
    look.PaintTabAreaBackground(s.dc(), CRect(0, 0, 100, 30), &strip);
    EXPECT_EQ(Rgb(d.colorButtonFace), Rgb(s.At(50, 15))) << "dialog tabs: button face";
    strip.SetDialogTabs(FALSE);

    CGlobalUIData::OverrideBitsPerPixel(8);
    d.RefreshSystemColors();
    look.RefreshColors();
    // At 8 bpp both are button face; a marked bar-face brush tells them apart.
    d.brushBarFace.DeleteObject();
    // The old brush is deleted first because the member cannot take a new one while it still holds
    // a handle. If the look filled with this brush, the pixel would be (9, 9, 9).
    d.brushBarFace.CreateSolidBrush(RGB(9, 9, 9));
    look.PaintTabAreaBackground(s.dc(), CRect(0, 0, 100, 30), &strip);
    EXPECT_EQ(Rgb(BrushColor(look.m_brTabArea)), Rgb(s.At(50, 15))) << "8 bpp: the Office XP tab area";
    CGlobalUIData::OverrideBitsPerPixel(32);
    d.RefreshSystemColors();
    look.RefreshColors();

    COLORREF dark, black, highlight, face, darkShadow, light;
    CBrush* faceBrush = nullptr;
    CBrush* blackBrush = nullptr;
    // Fills its arguments by reference; the two brush pointers start as null and this test reads
    // just the highlight colour.
    look.GetTabColors(&strip, dark, black, highlight, face, darkShadow, light, faceBrush, blackBrush);
    EXPECT_EQ(Rgb(RGB(7, 8, 9)), Rgb(highlight)) << "style 5: top-left edge in the tab border colour";

    // The active style-5 tab is outlined with the tab-border pen.
    CRect tab;
    ASSERT_TRUE(strip.GetTabRect(0, tab));
    Surface t(400, 200, kPaper);
    look.PaintTab(t.dc(), tab, 0, TRUE, &strip);
    const int y = tab.top;
    int bordered = 0;
    // Counts the pixels of the tab's top row that have the faked border colour; each comparison
    // adds 1 or 0.
    for (int x = tab.left; x < tab.right; x++)
        bordered += t.At(x, y) == RGB(7, 8, 9);
    // A third of the width is enough, so the check does not depend on the exact shape of the tab's
    // ends.
    EXPECT_GT(bordered, tab.Width() / 3) << "top edge of the active tab";

    // The plain strip is there for the sample sheet alone, which shows both styles under the faked
    // theme still in scope.
    MakeStrip(UITAB_STYLE_PLAIN, other, 101);
    SaveSampleSheet(look, other, strip);
}

} // namespace
