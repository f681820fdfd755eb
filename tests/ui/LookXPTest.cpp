// The Office XP look: its colours as a function of the global colours and
// the colour depth; its drawing of bar backgrounds by kind of bar, toolbar
// buttons, grippers, separators, tabs, menu items and small controls read
// at chosen pixels of memory DCs at true colour and at 8 bits per pixel;
// and, with a real toolbar and popups opened by the mouse, the popup border
// left open where the menu joins its bar button, the open button's frame
// and shadow, menu separators and the item whose sub-menu is open.
#include <gtest/gtest.h>

#include <windows.h>
#include <functional>
#include <string>

#include "DockTestFrame.h"
#include "InputSupport.h"
#include "FakeTabWnd.h"
#include "LookTestSupport.h"
#include "UiTestSupport.h"
#include "framework/Gdi.h"
#include "ui/customize/BrowseButtonEdit.h"
#include "ui/docking/AutoHideDockBar.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/extras/Calculator.h"
#include "ui/extras/CalendarBar.h"
#include "ui/extras/ColorBar.h"
#include "ui/extras/TasksPane.h"
#include "ui/extras/ToolBox.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/looks/BaseTabWnd.h"
#include "ui/looks/TabWndGeometry.h"
#include "ui/looks/VisualManagerXP.h"

using looktest::Rgb;
using looktest::Surface;
using namespace uitest;

namespace {

// Most surfaces here start in this colour, so a pixel that still reads as RGB(1, 2, 3) was not
// painted. The three channels differ, which also keeps it apart from the greys that many
// expectations use.
const COLORREF kBackground = RGB(1, 2, 3);

// The top row of a window as its own window DC shows it (Wine's screen DC
// does not read back what the windows show).
std::vector<DWORD> WindowRow(HWND hwnd, int width)
{
    // The vector is sized to the requested width up front, and the copy below relies on that: it
    // moves exactly pixels.size() DWORDs out of the section.
    std::vector<DWORD> pixels((size_t)width, 0);
    HDC window = ::GetWindowDC(hwnd);
    HDC memory = ::CreateCompatibleDC(window);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height makes the section top-down, so row 0 comes first in memory. With a single
    // row this makes no difference to the result, but it becomes necessary as soon as more rows
    // are read.
    bi.bmiHeader.biHeight = -1;
    bi.bmiHeader.biPlanes = 1;
    // At 32 bits each pixel fills one DWORD and rows need no padding, so the row can be copied in
    // one piece. At 24 bits neither would hold.
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(window, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The previous bitmap is kept so that it can be selected back before the section is deleted;
    // GDI does not delete a bitmap that is still selected into a DC.
    HGDIOBJ old = ::SelectObject(memory, dib);
    ::BitBlt(memory, 0, 0, width, 1, window, 0, 0, SRCCOPY);
    ::GdiFlush();
    // The copy has to follow GdiFlush: GDI may batch the blit, and the section's memory is only
    // certain to hold the pixels once the batch has been carried out.
    memcpy(pixels.data(), bits, pixels.size() * sizeof(DWORD));
    ::SelectObject(memory, old);
    ::DeleteObject(dib);
    ::DeleteDC(memory);
    ::ReleaseDC(hwnd, window);
    // The values keep the section's layout, 0x00RRGGBB, whereas a COLORREF is 0x00BBGGRR. The
    // caller has to pass each one through DibPixelToColor before comparing it with a colour, or
    // red and blue come out swapped.
    return pixels;
}

// Counts the pixels of a half-open rectangle for which the predicate holds; a match adds 1 because
// bool converts to int. CRect(0, 0, 30, 30) visits 900 pixels, and an empty rectangle gives 0.
int Count(Surface& s, const CRect& r, const std::function<bool(COLORREF)>& match)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += match(s.At(x, y));
    return n;
}

// ---- Colours as a function of their inputs ----

XPLookInputs ClassicGrey(int bpp)
{
    XPLookInputs in;
    in.barFace = RGB(192, 192, 192);
    in.barShadow = RGB(128, 128, 128);
    in.barLight = RGB(223, 223, 223);
    in.window = RGB(255, 255, 255);
    in.highlight = RGB(10, 36, 106);
    // The button set differs from the bar set so that a row shows which
    // one a colour came from.
    in.buttonFace = RGB(190, 191, 192);
    // Each button colour lies close to a bar colour without being equal to it, and its three
    // channels differ: RGB(190, 191, 192) against a bar face of RGB(192, 192, 192). A formula that
    // reads the wrong set therefore fails its row.
    in.buttonShadow = RGB(120, 121, 122);
    in.buttonDarkShadow = RGB(60, 61, 62);
    in.menuBorderSource = in.window;
    in.bitsPerPixel = bpp;
    return in;
}

// Pins every derived colour to a number worked out by hand, so a change of a factor or of the
// rounding shows up in the row of that colour. Several rows build on others: hot starts from the
// menu background and hot pressed from hot, so one wrong colour can fail more than one row.
TEST(LookXPColours, TrueColourColumnFromAGreyFace)
{
    // Channel factors truncate (248.88 -> 248); lightness goes through HLS
    // and back, truncating as well.
    const XPLookColors c = ComputeXPLookColors(ClassicGrey(32));
    // The hot row shows that truncation happens at each stage. Red is (10 + 2 x 248) / 3 = 168.67,
    // cut to 168, then 168 x 1.05 = 176.4, cut to 176. Truncating once at the end would give 177.
    // Hot pressed goes on from the cut value: 176 x 0.87 = 153.1, giving 153.
    struct Row
    {
        const char* what;
        COLORREF got, want;
    } rows[] = {
        {"menu background: window x (0.976, 0.973, 0.969)", c.menuBack, RGB(248, 248, 247)},
        {"bar background: lightness 0.753 x 1.03", c.barBack, RGB(197, 197, 197)},
        {"rarely used gutter: 94 % of the bar background", c.rarelyUsedGutter, RGB(185, 185, 185)},
        {"inactive tab text: lightness x 0.4", c.inactiveTabText, RGB(76, 76, 76)},
        {"tab area: grey stays grey, lightness half-way to 1", c.tabArea, RGB(223, 223, 223)},
        {"hot: (highlight + 2 menu background) / 3 at 105 %", c.hot, RGB(176, 185, 210)},
        {"hot pressed: hot x 0.87", c.hotPressed, RGB(153, 160, 182)},
        {"checked: (highlight + 5 menu background) / 6", c.checked, RGB(208, 212, 223)},
        {"separator: face x 0.86", c.separator, RGB(165, 165, 165)},
        {"pane border: bar shadow", c.paneBorder, RGB(128, 128, 128)},
        {"menu border: 55 % of the face", c.menuBorder, RGB(105, 105, 105)},
        {"floating border: shadow x 0.85", c.floatingBarBorder, RGB(108, 108, 108)},
        {"gripper dots: 110 % of the shadow", c.gripperDots, RGB(140, 140, 140)},
        {"hot border: highlight", c.hotBorder, RGB(10, 36, 106)},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Rgb(r.want), Rgb(r.got)) << r.what;
}

// Covers the branches that a mid grey does not reach: faces light enough to stay unchanged as bar
// background, and tinted faces whose tab area also changes in saturation. The tab area is compared
// in hue, lightness and saturation because the rules are stated in those terms.
TEST(LookXPColours, LightAndTintedFaces)
{
    struct Row
    {
        const char* what;
        COLORREF face;
        COLORREF barBack;     // -1: not checked
        // Worked from the faces: RGB(230, 230, 230) has lightness 0.902, and (0.902 + 1) / 2 =
        // 0.951. RGB(204, 51, 51) has lightness (204 + 51) / 510 = 0.5, which moves to 0.75.
        double tabLightness;  // of the tab-area colour
        double tabSaturation;
    } rows[] = {
        {"lightness 0.96 is used as it is", RGB(245, 245, 245), RGB(245, 245, 245), 0.980, 0.0},
        {"lightness 0.902 is used as it is", RGB(230, 230, 230), RGB(230, 230, 230), 0.951, 0.0},
        // Luna's face: lightness 0.886, saturation 0.345: the tab area gets
        // lightness (L + 1) / 2 and twice the saturation.
        {"a tinted face below 0.9", RGB(236, 233, 216), (COLORREF)-1, 0.943, 0.690},
        // Saturation 0.026 is below 0.1: it gains 0.1, the lightness moves
        // half-way to 1.
        {"a faintly tinted face", RGB(180, 176, 176), (COLORREF)-1, 0.849, 0.126},
        // Saturation 0.6 doubles to more than 1: capped.
        {"a strong colour", RGB(204, 51, 51), (COLORREF)-1, 0.75, 1.0},
    };
    for (const Row& r : rows) {
        // A fresh set of inputs for every row, with the bar face as the one change, so a
        // difference in the result can come from the face alone.
        XPLookInputs in = ClassicGrey(32);
        in.barFace = r.face;
        const XPLookColors c = ComputeXPLookColors(in);
        // The marker has its top byte set, so it cannot equal a value made by RGB. A marked row
        // still checks something: its face has a lightness below 0.9, and the bar background must
        // then differ from it.
        if (r.barBack != (COLORREF)-1)
            EXPECT_EQ(Rgb(r.barBack), Rgb(c.barBack)) << r.what;
        else
            EXPECT_NE(Rgb(r.face), Rgb(c.barBack)) << r.what << ": lightened";
        // Despite the order of letters in the function's name, the out-parameters are hue,
        // saturation, lightness. Swapping the last two would compare lightness against the
        // saturation column.
        double faceH, faceS, faceL, h, s, l;
        CDrawHelper::RgbToHls(r.face, &faceH, &faceS, &faceL);
        CDrawHelper::RgbToHls(c.tabArea, &h, &s, &l);
        // One step of a channel is 1/255, about 0.004, so 0.006 leaves room for the truncation on
        // the way back to eight bits but not for a different formula.
        EXPECT_NEAR(r.tabLightness, l, 0.006) << r.what;
        // Eight bits a channel: near white a step of one is a few hundredths
        // of saturation.
        EXPECT_NEAR(r.tabSaturation, s, 0.05) << r.what;
        // A grey has no hue, so whatever the conversion returns for one means nothing. Hue is
        // compared for the tinted rows only.
        if (faceS > 0)
            EXPECT_NEAR(faceH, h, 0.01) << r.what << ": hue kept";
    }
}

// At 8 bits per pixel no colour is mixed or scaled: each expected value is one of the inputs
// itself. Hot, hot pressed, bar background and tab area all fall together on the button face, so
// at this depth the hot border is what tells a hot button from the bar around it.
TEST(LookXPColours, EightBitsTakeEverythingFromTheSystemSet)
{
    const XPLookInputs in = ClassicGrey(8);
    const XPLookColors c = ComputeXPLookColors(in);
    struct Row
    {
        const char* what;
        COLORREF got, want;
    } rows[] = {
        {"menu background", c.menuBack, in.window},
        {"bar background", c.barBack, in.buttonFace},
        {"rarely used gutter", c.rarelyUsedGutter, in.barLight},
        {"inactive tab text", c.inactiveTabText, in.buttonDarkShadow},
        {"tab area", c.tabArea, in.buttonFace},
        {"hot", c.hot, in.buttonFace},
        {"hot pressed", c.hotPressed, in.buttonFace},
        {"checked", c.checked, in.window},
        {"separator", c.separator, in.buttonShadow},
        {"pane border", c.paneBorder, in.buttonShadow},
        {"menu border", c.menuBorder, in.buttonDarkShadow},
        {"floating border", c.floatingBarBorder, in.buttonShadow},
        {"gripper dots", c.gripperDots, in.buttonShadow},
        {"hot border", c.hotBorder, in.highlight},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Rgb(r.want), Rgb(r.got)) << r.what;
    // 16 bits is already a true-colour display.
    EXPECT_NE(Rgb(in.buttonFace), Rgb(ComputeXPLookColors(ClassicGrey(16)).hot));
}

// ---- The look object ----

class XPLook : public looktest::TrueColorTest
{
protected:
    // The look under test is the fixture's own member, called directly, rather than one obtained
    // through SelectLook. As a member it is built before SetUp runs, so a test that changes a
    // global colour or the depth must call RefreshColors before it paints.
    void SetUp() override
    {
        TrueColorTest::SetUp();
        CUIVisualManager::SelectLook(nullptr);
        // Points at the global object itself, not at a copy, so after AtDepth the same pointer
        // gives the colours of the new depth.
        d = &GetGlobalData();
    }
    void TearDown() override
    {
        CUIVisualManager::SelectLook(nullptr);
        TrueColorTest::TearDown();
    }
    // Both colour depths; the look refreshes on the global colours of that
    // depth.
    void AtDepth(int bpp)
    {
        // The order matters: the global colours are refreshed for the depth in force, and the look
        // then derives its own from both. Refreshing the look earlier would leave it with the
        // colours of the previous depth.
        CGlobalUIData::OverrideBitsPerPixel(bpp);
        GetGlobalData().RefreshSystemColors();
        look.RefreshColors();
    }
    CGlobalUIData* d = nullptr;
    CUIVisualManagerXP look{TRUE};
};

TEST_F(XPLook, SettingsOfTheLook)
{
    EXPECT_TRUE(look.m_look2000);
    EXPECT_EQ(4, look.m_menuShadowDepth);
    EXPECT_FALSE(look.m_embossDisabledImages);
    EXPECT_FALSE(look.m_tasksPaneAfterMetrics);
    EXPECT_EQ(1, look.GetPopupMenuBorderSize());
    EXPECT_TRUE(look.OverlapsSubMenus());
    EXPECT_FALSE(look.AllowsLook2000Option()) << "the Options page hides \"Look &2000\"";
    // BarBackgroundByKindOfBar writes this margin out as the 3 in its gutter width, so a change
    // here has to be carried over there. The menu separator test asks the look for it instead.
    EXPECT_EQ(3, look.GetMenuImageMargin());
    const int metrics[9] = {4, 4, 4, 0, 0, 0, 12, 5, 4};
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(metrics[i], look.m_tasksPaneMetrics[i]) << "metric " << i;
}

TEST_F(XPLook, RefreshStoresTheDerivedColoursAndReplacesItsObjects)
{
    for (int bpp : {32, 8}) {
        AtDepth(bpp);
        // The expected colours come from the same function the look derives from, so this part
        // checks that the results are stored and reach the brushes and the pen. The formulas
        // themselves are pinned by the LookXPColours tests.
        const XPLookColors want = ComputeXPLookColors(CurrentXPLookInputs(d->colorBarWindow));
        EXPECT_EQ(Rgb(want.hot), Rgb(look.m_clrHot)) << bpp;
        EXPECT_EQ(Rgb(want.menuBack), Rgb(look.m_clrMenuBack)) << bpp;
        EXPECT_EQ(Rgb(want.gripperDots), Rgb(look.m_clrGripperDots)) << bpp;
        LOGBRUSH lb;
        // GetObject returns 0 for a null or dead handle and then leaves the structure unfilled.
        // The fatal assertion stops the test before it reads an uninitialised colour.
        ASSERT_NE(0, ::GetObjectA(look.m_brHot.GetSafeHandle(), sizeof(lb), &lb));
        EXPECT_EQ(Rgb(want.hot), Rgb(lb.lbColor)) << bpp;
        ASSERT_NE(0, ::GetObjectA(look.m_brTabArea.GetSafeHandle(), sizeof(lb), &lb));
        EXPECT_EQ(Rgb(want.tabArea), Rgb(lb.lbColor)) << bpp;
        LOGPEN lp;
        ASSERT_NE(0, ::GetObjectA(look.m_penSeparator.GetSafeHandle(), sizeof(lp), &lp));
        EXPECT_EQ(Rgb(want.separator), Rgb(lp.lopnColor)) << bpp;
    }

    // Every refresh deletes what the one before made: an old handle is dead
    // unless GDI handed the same value out again.
    struct Object
    {
        const char* what;
        // Held through the common base so that brushes and the pen can share one table. The table
        // has nine entries, and the array of old handles and both loops below use the literal 9,
        // so a new entry needs all three changed.
        CGdiObject* object;
    } objects[] = {
        {"bar back", &look.m_brBarBack},   {"menu back", &look.m_brMenuBack},
        {"tab area", &look.m_brTabArea},   {"hot", &look.m_brHot},
        {"hot pressed", &look.m_brHotPressed}, {"checked", &look.m_brChecked},
        {"separator", &look.m_penSeparator}, {"floating border", &look.m_brFloatingBarBorder},
        {"rarely used", &look.m_brRarelyUsedGutter},
    };
    for (int round = 0; round < 3; round++) {
        // The handles are saved before the refresh because afterwards the members hold the new
        // ones and the old values could no longer be looked up.
        HGDIOBJ before[9];
        for (int i = 0; i < 9; i++)
            before[i] = objects[i].object->GetSafeHandle();
        look.RefreshColors();
        for (int i = 0; i < 9; i++) {
            HGDIOBJ now = objects[i].object->GetSafeHandle();
            ASSERT_NE(nullptr, now) << objects[i].what;
            // GetObjectType returns 0 for a handle that no longer names an object, which is how a
            // deleted one is recognised. If the value is unchanged, nothing can be concluded, so
            // that object is skipped for this round.
            if (now != before[i])
                EXPECT_EQ(0u, (unsigned)::GetObjectType(before[i])) << objects[i].what << " leaked";
        }
    }
    // By now the look has been refreshed five times, twice through AtDepth and three times in the
    // loop, and the shadow colour must still read -1: no derived colour ends up in it.
    EXPECT_EQ((COLORREF)-1, look.m_menuShadowColor);
}

// The two line patterns follow a different rule from the objects in the previous test: they do not
// exist until a gripper is painted, and a refresh leaves them in place. The null checks must
// therefore come before the first call of PaintBarGripper.
TEST_F(XPLook, LinePatternsAreMadeOnFirstUseAndOutliveRefreshes)
{
    EXPECT_EQ(nullptr, look.m_brHorzLinePattern.GetSafeHandle());
    EXPECT_EQ(nullptr, look.m_brVertLinePattern.GetSafeHandle());
    CUIToolBar bar;
    Surface s(10, 30, kBackground);
    // Painting the gripper of one horizontal bar creates both patterns, the vertical one included,
    // as the two checks after it show.
    look.PaintBarGripper(s.dc(), CRect(0, 0, 10, 30), TRUE, &bar);
    HGDIOBJ horz = look.m_brHorzLinePattern.GetSafeHandle();
    ASSERT_NE(nullptr, horz);
    EXPECT_NE(nullptr, look.m_brVertLinePattern.GetSafeHandle());
    look.RefreshColors();
    EXPECT_EQ(horz, look.m_brHorzLinePattern.GetSafeHandle());
}

// ---- Bar backgrounds by kind of bar ----

// A bar of that class hosted in a dialog.
template <class Bar>
class CInDialog : public Bar
{
public:
    // The this-> is required: the base is a template parameter, so the compiler does not look into
    // it for an unqualified name.
    CInDialog() { this->inDialog = 1; }
};

TEST_F(XPLook, BarBackgroundByKindOfBar)
{
    // A tinted bar face keeps the toolbar background apart from the face
    // and button-face brushes of the base look.
    d->colorBarFace = RGB(200, 180, 160);
    // Only the look is refreshed here, so that it derives its colours from the bar face set just
    // above. AtDepth would refresh the global colours first, and the tint could be lost.
    look.RefreshColors();
    LOGBRUSH tab;
    ::GetObjectA(look.m_brTabArea.GetSafeHandle(), sizeof(tab), &tab);
    const COLORREF buttonFace = d->colorButtonFace;
    LOGBRUSH face;
    ::GetObjectA(d->brushBarFace.GetSafeHandle(), sizeof(face), &face);
    // These are preconditions of the table below. If the toolbar background equalled the button
    // face or the menu background, several rows would pass whichever branch had done the painting.
    ASSERT_NE(Rgb(look.m_clrBarBack), Rgb(buttonFace));
    ASSERT_NE(Rgb(look.m_clrBarBack), Rgb(look.m_clrMenuBack));

    CUIToolBar toolbar;
    CInDialog<CUIToolBar> dialogToolbar;
    CUIMenuBar menuBar;
    CUIColorBar colorOnToolbar, colorInPopup;
    colorOnToolbar.m_useToolbarBackground = TRUE;
    CInDialog<CUIColorBar> dialogColor;
    CUICalculator calculator;
    CInDialog<CUICalculator> dialogCalculator;
    CUICalendarBar calendar;
    CUIAutoHideDockBar autoHide;
    // Being in a dialog outweighs the kind of bar: the toolbar, the colour bar and the calculator
    // each have a row of their own, and each falls back to the button face once it is hosted in a
    // dialog.
    struct Case
    {
        const char* what;
        CUIBaseControlBar* bar;
        COLORREF want;
    } cases[] = {
        {"toolbar", &toolbar, look.m_clrBarBack},
        {"toolbar in a dialog: base", &dialogToolbar, buttonFace},
        {"menu bar: base", &menuBar, face.lbColor},
        {"colour bar asking for the toolbar background", &colorOnToolbar, look.m_clrBarBack},
        {"colour bar in a popup", &colorInPopup, look.m_clrMenuBack},
        {"colour bar in a dialog: base", &dialogColor, buttonFace},
        {"calculator", &calculator, look.m_clrMenuBack},
        {"calculator in a dialog: base", &dialogCalculator, buttonFace},
        {"calendar", &calendar, look.m_clrMenuBack},
        {"auto-hide dock bar", &autoHide, tab.lbColor},
    };
    for (const Case& c : cases) {
        Surface s(60, 30, kBackground);
        look.PaintBarBackground(s.dc(), c.bar, CRect(0, 0, 40, 20), CRect(0, 0, 0, 0));
        EXPECT_EQ(Rgb(c.want), Rgb(s.At(39, 19))) << c.what;
        EXPECT_EQ(Rgb(c.want), Rgb(s.At(0, 0))) << c.what;
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(40, 10))) << c.what << ": an empty clip is the whole rectangle";
    }

    // A popup menu's bar: the image gutter (image + 2 margins + 1) on the
    // menu background; a palette has none.
    const int gutter = CUIToolBar::GetMenuImageSize().cx + 2 * 3 + 1;
    // The two samples around the gutter width sit on either side of its edge. With images 16
    // pixels wide the width is 16 + 6 + 1 = 23, so column 22 must still show the bar background
    // and column 23 the menu background.
    struct GutterCase
    {
        const char* what;
        BOOL palette, noGutter;
    } gutterCases[] = {
        {"menu", FALSE, FALSE}, {"palette", TRUE, FALSE}, {"bar without gutter", FALSE, TRUE}};
    for (const GutterCase& g : gutterCases) {
        CUIPopupMenuBar items;
        items.SetPaletteMode(g.palette, 2);
        items.SetNoImageGutter(g.noGutter);
        const bool none = g.palette || g.noGutter;
        Surface s(80, 30, kBackground);
        // The rectangle is 20 rows high and the clip 10, so row 5 lies in both and row 15 in the
        // rectangle alone. Sampling both rows shows which part respects the clip: the menu
        // background does, the gutter does not.
        look.PaintBarBackground(s.dc(), &items, CRect(0, 0, 80, 20), CRect(0, 0, 80, 10));
        EXPECT_EQ(Rgb(none ? look.m_clrMenuBack : look.m_clrBarBack), Rgb(s.At(gutter - 1, 5))) << g.what;
        EXPECT_EQ(Rgb(look.m_clrMenuBack), Rgb(s.At(gutter, 5))) << g.what;
        EXPECT_EQ(Rgb(none ? kBackground : look.m_clrBarBack), Rgb(s.At(0, 15)))
            << g.what << ": the gutter runs the rectangle's height";
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(gutter, 15))) << g.what << ": the menu background keeps to the clip";
    }
}

// ---- Toolbar buttons ----

TEST_F(XPLook, HotPressedAndCheckedToolbarButtons)
{
    // A 24 x 22 button at the origin: the frame runs round 23 x 21 pixels,
    // the last column and row stay as they were.
    struct Case
    {
        const char* what;
        int state;
        // The state alone does not settle the fill. With the same pressed state, style 0x20000
        // gives the hot-pressed colour and 0x10000 the checked one; a checked button under the
        // pointer takes the hot-pressed colour as well.
        UINT style;
        BOOL filled;      // the base setting for filled toolbar buttons
        // A pointer to member instead of a colour: the table is built once, before AtDepth changes
        // the look's colours, and the pointer is followed after the change. A stored COLORREF
        // would still hold the value of the earlier depth.
        COLORREF CUIVisualManagerXP::*fill;  // null: nothing filled
    } cases[] = {
        {"hot", ButtonStateHighlighted, 0, TRUE, &CUIVisualManagerXP::m_clrHot},
        {"pressed", ButtonStatePressed, 0x20000, TRUE, &CUIVisualManagerXP::m_clrHotPressed},
        {"checked", ButtonStatePressed, 0x10000, TRUE, &CUIVisualManagerXP::m_clrChecked},
        {"checked and hot", ButtonStateHighlighted, 0x10000, TRUE, &CUIVisualManagerXP::m_clrHotPressed},
        {"hot, unfilled setting", ButtonStateHighlighted, 0, FALSE, nullptr},
    };
    for (int bpp : {32, 8}) {
        AtDepth(bpp);
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + " at " + std::to_string(bpp) + " bpp";
            // With this base setting off, the look leaves the interior unpainted and still draws
            // the frame, which is why the last case expects the background inside and the hot
            // border round it.
            look.m_ditherCheckedEverywhere = c.filled;
            CUIToolbarButton button(100, 0, "Cut");
            button.m_nStyle = c.style;
            Surface s(30, 30, kBackground);
            const CRect rect(0, 0, 24, 22);
            look.PaintButtonInterior(s.dc(), &button, rect, c.state);
            look.PaintToolbarButtonBorder(s.dc(), &button, rect, c.state);
            const COLORREF fill = c.fill ? look.*(c.fill) : kBackground;
            EXPECT_EQ(Rgb(fill), Rgb(s.At(11, 10))) << what;
            // For the 24 x 22 rectangle the frame lies on columns 0 and 22 and rows 0 and 20. The
            // fill therefore spans columns 1 to 21 and rows 1 to 19, and this sample and the next
            // one are its two opposite corners.
            EXPECT_EQ(Rgb(fill), Rgb(s.At(21, 19))) << what << ": inner corner";
            EXPECT_EQ(Rgb(fill), Rgb(s.At(1, 1))) << what << ": from the corner inside the frame";
            for (CPoint p : {CPoint(0, 10), CPoint(22, 10), CPoint(11, 0), CPoint(11, 20)})
                EXPECT_EQ(Rgb(look.m_clrHotBorder), Rgb(s.At(p.x, p.y))) << what << " frame at " << p.x << "," << p.y;
            EXPECT_EQ(Rgb(kBackground), Rgb(s.At(23, 10))) << what << ": last column left out";
            EXPECT_EQ(Rgb(kBackground), Rgb(s.At(11, 21))) << what << ": last row left out";
        }
        // The last case leaves the setting off. Without putting it back, the 8-bit check after the
        // loops would find the button unfilled.
        look.m_ditherCheckedEverywhere = TRUE;
    }
    // At 8 bpp the hot fill is the button face, framed in the highlight.
    AtDepth(8);
    CUIToolbarButton button(100, 0, "Cut");
    Surface s(30, 30, kBackground);
    look.PaintButtonInterior(s.dc(), &button, CRect(0, 0, 24, 22), ButtonStateHighlighted);
    look.PaintToolbarButtonBorder(s.dc(), &button, CRect(0, 0, 24, 22), ButtonStateHighlighted);
    // The loop above compares with the look's own members and would not notice if those were
    // wrong. Here the same pixels are compared with the global colours.
    EXPECT_EQ(Rgb(d->colorButtonFace), Rgb(s.At(11, 10)));
    EXPECT_EQ(Rgb(d->colorHighlight), Rgb(s.At(0, 10)));
}

TEST_F(XPLook, NothingForAButtonAtRest)
{
    CUIToolbarButton button(100, 0, "Cut");
    Surface s(30, 30, kBackground);
    look.PaintButtonInterior(s.dc(), &button, CRect(0, 0, 24, 22), ButtonStateNormal);
    look.PaintToolbarButtonBorder(s.dc(), &button, CRect(0, 0, 24, 22), ButtonStateNormal);
    // 30 x 30 = 900, the whole surface, so a single stray pixel anywhere fails the test.
    EXPECT_EQ(900, Count(s, CRect(0, 0, 30, 30), [](COLORREF c) { return c == kBackground; }));
}

// ---- Grippers and separators ----

TEST_F(XPLook, GripperDotsOfHorizontalAndVerticalBars)
{
    // The strip lies 5 pixels in from both ends of the bar's short side
    // and is 3 pixels thick through the middle; lines alternate with the
    // background from the device context's even rows (columns), the dots
    // on the odd ones.
    struct Case
    {
        BOOL horizontal;
        CRect rect;
        CPoint first;  // first pixel of the strip's middle line
        CSize step;
        int length;    // pixels along the middle line
        // Follows from the parity of the starting row. The bar from row 0 to 30 has its strip on
        // rows 5 to 24, and row 5 is odd, so the first pixel is a dot. The bar from row 1 to 30
        // starts its strip on row 6, an even row, so the first dot comes at index 1.
        int firstDot;  // index of the first dot along it
    } cases[] = {
        {TRUE, CRect(0, 0, 8, 30), CPoint(4, 5), CSize(0, 1), 20, 0},
        {TRUE, CRect(0, 2, 8, 31), CPoint(4, 7), CSize(0, 1), 19, 0},
        {TRUE, CRect(0, 1, 8, 30), CPoint(4, 6), CSize(0, 1), 19, 1},
        {FALSE, CRect(0, 0, 30, 8), CPoint(5, 4), CSize(1, 0), 20, 0},
    };
    for (int bpp : {32, 8}) {
        AtDepth(bpp);
        for (const Case& c : cases) {
            CUIToolBar bar;
            Surface s(40, 40, kBackground);
            look.PaintBarGripper(s.dc(), c.rect, c.horizontal, &bar);
            int dots = 0, firstDot = -1;
            for (int i = 0; i < c.length; i++) {
                const COLORREF px = s.At(c.first.x + i * c.step.cx, c.first.y + i * c.step.cy);
                // Counts the dots and remembers the first one. The pixels between them must show
                // the bar background and not the surface's colour, so the gripper paints its own
                // background and does not leave gaps.
                if (px == look.m_clrGripperDots) {
                    dots++;
                    if (firstDot < 0)
                        firstDot = i;
                } else {
                    EXPECT_EQ(Rgb(look.m_clrBarBack), Rgb(px)) << "between the dots, " << bpp << " bpp";
                }
            }
            EXPECT_EQ(c.firstDot, firstDot) << bpp << " bpp";
            // Every second pixel from the first dot on, rounded up: 20 pixels starting at index 0
            // give 21 / 2 = 10 dots, and 19 pixels starting at index 1 give 19 / 2 = 9.
            EXPECT_EQ((c.length - c.firstDot + 1) / 2, dots) << bpp << " bpp";
            // Across the strip: 3 pixels, then the bar's own background.
            const CPoint mid(c.first.x + (c.firstDot + 2) * c.step.cx, c.first.y + (c.firstDot + 2) * c.step.cy);
            // Swapping the components of the step gives the direction across the strip: (0, 1)
            // becomes (1, 0). The point mid lies two steps past the first dot and so on a dotted
            // line again; one pixel either side is still strip, two pixels are outside it.
            const CSize across(c.step.cy, c.step.cx);
            EXPECT_EQ(Rgb(look.m_clrGripperDots), Rgb(s.At(mid.x - across.cx, mid.y - across.cy)));
            EXPECT_EQ(Rgb(look.m_clrGripperDots), Rgb(s.At(mid.x + across.cx, mid.y + across.cy)));
            EXPECT_EQ(Rgb(kBackground), Rgb(s.At(mid.x + 2 * across.cx, mid.y + 2 * across.cy)));
            EXPECT_EQ(Rgb(kBackground), Rgb(s.At(mid.x - 2 * across.cx, mid.y - 2 * across.cy)));
            EXPECT_EQ(Rgb(kBackground),
                      Rgb(s.At(c.first.x - c.step.cx, c.first.y - c.step.cy)))
                << "5 pixels in from the end";
        }
    }
}

TEST_F(XPLook, ToolbarSeparatorIsOneLineThroughTheMiddle)
{
    for (int bpp : {32, 8}) {
        AtDepth(bpp);
        const COLORREF line = ComputeXPLookColors(CurrentXPLookInputs(d->colorBarWindow)).separator;
        CUIToolBar bar;
        Surface s(20, 30, kBackground);
        // TRUE asks for the upright line between toolbar buttons; the menu separator test passes
        // FALSE and gets a level one. In a rectangle 8 wide the line is on column 4, and with 22
        // rows it covers rows 0 to 20.
        look.PaintSeparator(s.dc(), &bar, CRect(0, 0, 8, 22), TRUE);
        EXPECT_EQ(Rgb(line), Rgb(s.At(4, 0))) << bpp;
        EXPECT_EQ(Rgb(line), Rgb(s.At(4, 20))) << bpp;
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(4, 21))) << bpp << ": stops one pixel short";
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(3, 10))) << bpp;
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(5, 10))) << bpp;
    }
}

// ---- Menu items ----

TEST_F(XPLook, HighlightedMenuItemFillFrameAndTextColour)
{
    struct Case
    {
        const char* what;
        UINT style;
        bool disabled;
    } cases[] = {{"enabled", 0, false}, {"disabled", 0x40000, true}};
    for (int bpp : {32, 8}) {
        AtDepth(bpp);
        for (const Case& c : cases) {
            CUIToolbarMenuButton item(200, nullptr, -1, "Open");
            item.m_nStyle = c.style;
            Surface s(120, 30, kBackground);
            // The text colour is passed in and changed by the call. It starts as a value that none
            // of the expected results uses, so a call that leaves it alone is noticed.
            COLORREF text = RGB(9, 9, 9);
            look.PaintHighlightedMenuItem(s.dc(), &item, CRect(0, 0, 100, 20), text);
            EXPECT_EQ(Rgb(c.disabled ? look.m_clrMenuBack : look.m_clrHot), Rgb(s.At(50, 10))) << c.what;
            EXPECT_EQ(Rgb(look.m_clrHotBorder), Rgb(s.At(0, 10))) << c.what;
            // The frame runs on the very last column and row of the rectangle, (99, 19) for 100 x
            // 20. Toolbar buttons differ here: their frame stops one pixel short on both sides.
            EXPECT_EQ(Rgb(look.m_clrHotBorder), Rgb(s.At(99, 19))) << c.what;
            // White text is chosen as soon as one channel of the hot colour is below 129, not by
            // overall brightness. A hot colour of RGB(176, 185, 210) has no such channel and gets
            // black. A disabled item takes the grey text colour whatever the fill.
            const COLORREF h = look.m_clrHot;
            const COLORREF want = c.disabled ? d->colorGrayText
                                  : (GetRValue(h) < 129 || GetGValue(h) < 129 || GetBValue(h) < 129)
                                      ? RGB(255, 255, 255)
                                      : RGB(0, 0, 0);
            EXPECT_EQ(Rgb(want), Rgb(text)) << c.what << " at " << bpp;
        }
    }
    // A dark hot colour takes white text.
    look.m_clrHot = RGB(40, 200, 200);
    // In the colour just set, red alone is below 129, so one dark channel is shown to be enough.
    // The variable starts black, so the expected white can only come from the call.
    COLORREF text = 0;
    CUIToolbarMenuButton item(200, nullptr, -1, "Open");
    Surface s(120, 30, kBackground);
    look.PaintHighlightedMenuItem(s.dc(), &item, CRect(0, 0, 100, 20), text);
    EXPECT_EQ(Rgb(RGB(255, 255, 255)), Rgb(text));
}

TEST_F(XPLook, TearOffStripIsDottedBetweenItsMargins)
{
    for (BOOL hot : {FALSE, TRUE}) {
        Surface s(100, 12, kBackground);
        look.PaintTearOffBar(s.dc(), CRect(0, 0, 100, 12), hot);
        EXPECT_EQ(Rgb(look.m_clrMenuBack), Rgb(s.At(0, 5))) << hot;
        EXPECT_EQ(Rgb(hot ? look.m_clrHot : look.m_clrBarBack), Rgb(s.At(5, 5))) << hot;
        if (hot)
            EXPECT_EQ(Rgb(d->colorBarDarkShadow), Rgb(s.At(1, 5)));
        // The dotted strip is centred: at least 20 pixels wide.
        int dotted = 0;
        // Looks at rows 5 and 6 together and counts a column once if either holds the line colour,
        // so the test does not depend on which of the two rows carries a given dot. When hot, the
        // frame at column 1 has the same colour and is counted too.
        for (int x = 0; x < 100; x++)
            dotted += s.At(x, 5) == (hot ? d->colorBarDarkShadow : d->colorBarShadow) ||
                      s.At(x, 6) == (hot ? d->colorBarDarkShadow : d->colorBarShadow);
        EXPECT_GE(dotted, 20) << hot;
        EXPECT_EQ(Rgb(hot ? look.m_clrHot : look.m_clrBarBack), Rgb(s.At(20, 5))) << "outside the strip";
    }
}

// ---- Status panes, combo drop buttons, spin buttons ----

TEST_F(XPLook, SpinButtonHalvesByState)
{
    // Up half 0..9, down half 10..19 of a 10 x 20 control.
    struct Case
    {
        const char* what;
        // Bits that can be combined: 1 and 2 are up and down pressed, 4 and 8 up and down hot. In
        // the last case 2 | 8 sets two for the same half, and both show: the fill is the pressed
        // colour while the frame is the hot border.
        UINT state;
        COLORREF CUIVisualManagerXP::*upper;  // null: bar face
        COLORREF CUIVisualManagerXP::*lower;
        bool upperHotFrame, lowerHotFrame;
    } cases[] = {
        {"at rest", 0, nullptr, nullptr, false, false},
        {"up pressed", 1, &CUIVisualManagerXP::m_clrHotPressed, nullptr, false, false},
        {"down pressed", 2, nullptr, &CUIVisualManagerXP::m_clrHotPressed, false, false},
        {"up hot", 4, &CUIVisualManagerXP::m_clrHot, nullptr, true, false},
        {"down hot and pressed", 2 | 8, nullptr, &CUIVisualManagerXP::m_clrHotPressed, false, true},
    };
    for (const Case& c : cases) {
        Surface s(10, 20, kBackground);
        look.PaintSpinButtons(s.dc(), CRect(0, 0, 10, 20), c.state, FALSE, nullptr);
        const COLORREF upper = c.upper ? look.*(c.upper) : d->colorBarFace;
        const COLORREF lower = c.lower ? look.*(c.lower) : d->colorBarFace;
        EXPECT_EQ(Rgb(upper), Rgb(s.At(1, 1))) << c.what;
        EXPECT_EQ(Rgb(lower), Rgb(s.At(1, 18))) << c.what;
        // Three outcomes for the edge pixel: a hot half has the hot border, a half that is pressed
        // without being hot shows its fill right up to the edge, and a half at rest shows the bar
        // highlight.
        EXPECT_EQ(Rgb(c.upperHotFrame ? look.m_clrHotBorder : (c.upper ? upper : d->colorBarHighlight)),
                  Rgb(s.At(0, 5)))
            << c.what << ": upper edge";
        EXPECT_EQ(Rgb(c.lowerHotFrame ? look.m_clrHotBorder : (c.lower ? lower : d->colorBarHighlight)),
                  Rgb(s.At(0, 15)))
            << c.what << ": lower edge";
    }
}

TEST_F(XPLook, StatusPaneFrameAndComboDropButton)
{
    Surface pane(40, 20, kBackground);
    look.PaintStatusPaneBorder(pane.dc(), nullptr, CRect(0, 0, 40, 20), 0, 0);
    EXPECT_EQ(Rgb(look.m_clrPaneBorder), Rgb(pane.At(0, 10)));
    EXPECT_EQ(Rgb(kBackground), Rgb(pane.At(20, 10)));
    Surface none(40, 20, kBackground);
    look.PaintStatusPaneBorder(none.dc(), nullptr, CRect(0, 0, 40, 20), 0, 0x100);
    EXPECT_EQ(Rgb(kBackground), Rgb(none.At(0, 10))) << "no borders";

    struct Case
    {
        BOOL dropped, highlighted;
        // Plain colours are enough in this table because the depth does not change within the
        // test; the tables used at both depths hold pointers to members instead.
        COLORREF fill, leftEdge;
    } cases[] = {
        {TRUE, FALSE, look.m_clrHotPressed, look.m_clrHotBorder},
        {FALSE, TRUE, look.m_clrHot, look.m_clrHotBorder},
        {FALSE, FALSE, d->colorBarFace, d->colorBarWindow},
    };
    for (const Case& c : cases) {
        Surface s(16, 20, kBackground);
        look.PaintComboDropButton(s.dc(), CRect(0, 0, 16, 20), FALSE, c.dropped, c.highlighted, nullptr);
        EXPECT_EQ(Rgb(c.fill), Rgb(s.At(2, 2))) << c.dropped << c.highlighted;
        EXPECT_EQ(Rgb(c.leftEdge), Rgb(s.At(0, 10))) << c.dropped << c.highlighted;
    }
}

TEST_F(XPLook, CalculatorKeysAndBrowseButtons)
{
    struct Case
    {
        int state;
        COLORREF CUIVisualManagerXP::*fill;  // null: nothing, or the button face
    } cases[] = {{ButtonStateNormal, nullptr},
                 {ButtonStatePressed, &CUIVisualManagerXP::m_clrHotPressed},
                 {ButtonStateHighlighted, &CUIVisualManagerXP::m_clrHot}};
    for (int bpp : {32, 8}) {
        AtDepth(bpp);
        for (const Case& c : cases) {
            CUICalculator calculator;
            Surface key(30, 30, kBackground);
            // The return value is checked along with the pixels: TRUE means that the look drew the
            // key itself. It does so for a key at rest as well, where the frame is all there is to
            // see.
            EXPECT_TRUE(look.PaintCalculatorButton(key.dc(), CRect(5, 5, 25, 25), &calculator, c.state, FALSE, FALSE));
            EXPECT_EQ(Rgb(c.fill ? look.*(c.fill) : kBackground), Rgb(key.At(15, 15))) << c.state;
            EXPECT_EQ(Rgb(look.m_clrHotBorder), Rgb(key.At(5, 15))) << c.state << ": always framed";

            // The browse button's frame of a pressed or hot button takes one
            // more pixel at the top, right and bottom, none at the left.
            CUIBrowseButtonEdit edit;
            Surface browse(30, 30, kBackground);
            EXPECT_TRUE(look.PaintEditBrowseButton(browse.dc(), CRect(5, 5, 25, 25), &edit, c.state, FALSE));
            const bool lit = c.fill != nullptr;
            EXPECT_EQ(Rgb(lit ? look.*(c.fill) : d->colorButtonFace), Rgb(browse.At(15, 15))) << c.state;
            const COLORREF frame = lit ? look.m_clrHotBorder : d->colorBarHighlight;
            EXPECT_EQ(Rgb(frame), Rgb(browse.At(5, 15))) << c.state << ": left";
            // For the rectangle (5, 5, 25, 25) the frame at rest lies on column 24, the last one
            // inside. A hot or pressed button has it on column 25, one past the rectangle, and
            // likewise on rows 4 and 25 in place of 5 and 24. The left edge stays on column 5 in
            // every state.
            EXPECT_EQ(Rgb(frame), Rgb(browse.At(lit ? 25 : 24, 15))) << c.state << ": right";
            EXPECT_EQ(Rgb(frame), Rgb(browse.At(15, lit ? 4 : 5))) << c.state << ": top";
            EXPECT_EQ(Rgb(frame), Rgb(browse.At(15, lit ? 25 : 24))) << c.state << ": bottom";
            EXPECT_EQ(Rgb(kBackground), Rgb(browse.At(4, 15))) << c.state;
        }
    }
}

TEST_F(XPLook, ToolBoxGroupCaptionBandAndExpandBox)
{
    CUIToolBoxEx pane;
    CUITasksGroup group;
    group.m_pPane = &pane;
    group.m_strName = "Tools";
    group.m_rectCaption = CRect(0, 0, 100, 20);
    for (BOOL collapsed : {FALSE, TRUE}) {
        group.m_bCollapsed = collapsed;
        Surface s(110, 30, kBackground);
        look.PaintTasksPaneGroupCaption(s.dc(), &group, FALSE, FALSE, TRUE);
        EXPECT_EQ(Rgb(d->colorBarShadow), Rgb(s.At(1, 2))) << "the band";
        EXPECT_EQ(Rgb(d->colorBarShadow), Rgb(s.At(98, 2)));
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(0, 10))) << "one pixel off at the left";
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(99, 10))) << "and the right";
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(50, 19))) << "and the bottom";
        // The 9 x 9 box 6 pixels in from the band's left, its top 4 above
        // the band's middle (row 9): a frame in bar text on bar face.
        EXPECT_EQ(Rgb(d->colorBarText), Rgb(s.At(7, 5))) << collapsed;
        // The box starts at column 1 + 6 = 7 and row 9 - 4 = 5 and is 9 pixels square, so it
        // covers columns 7 to 15 and rows 5 to 13. This sample and the one before are opposite
        // corners, and column 11, used below, is its middle.
        EXPECT_EQ(Rgb(d->colorBarText), Rgb(s.At(15, 13))) << collapsed;
        EXPECT_EQ(Rgb(d->colorBarFace), Rgb(s.At(8, 6))) << collapsed;
        EXPECT_EQ(Rgb(d->colorBarShadow), Rgb(s.At(6, 9))) << collapsed;
        // Expanded shows a minus, collapsed a plus: the middle column.
        EXPECT_EQ(Rgb(collapsed ? d->colorBarText : d->colorBarFace), Rgb(s.At(11, 7))) << collapsed;
        // A tool-box caption has no collapse glyph at its right.
        const COLORREF band = d->colorBarShadow;
        // Searches the lower right corner of the band, columns 91 to 98 and rows 11 to 18. It
        // stops short of column 99 and row 19, which the band leaves unpainted and which would
        // count as differences.
        EXPECT_EQ(0, Count(s, CRect(91, 11, 99, 19), [band](COLORREF c) { return c != band; })) << collapsed;
    }
}

TEST_F(XPLook, CaptionGlyphContrastsWithTheButtonsFill)
{
    // The down arrow drawn at (0, 0) has ink on row 3, columns 2 to 6.
    const COLORREF black = ::GetSysColor(COLOR_BTNTEXT), white = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF grey = ::GetSysColor(COLOR_BTNSHADOW);
    // The two fills differ by one step in blue, 192 against 193, so they sit exactly on either
    // side of the limit that decides between white and black ink.
    const COLORREF darkFill = RGB(100, 150, 192), lightFill = RGB(100, 150, 193);
    struct Case
    {
        const char* what;
        // The requested white matters only for a button at rest without a colour of its own. In
        // the hot, pressed and own-colour rows it is set to the opposite of the expected ink, so a
        // look that simply obeyed it would fail them.
        BOOL hot, pressed, disabled, whiteArg;
        // The two tests on channels run in opposite directions: one channel above 192 in the hot
        // or pressed fill is enough for black ink, while an own colour gives white ink only if all
        // its channels are above 192. RGB(200, 100, 220) therefore ends in black.
        COLORREF own, hotColour, pressedColour, ink;
    } cases[] = {
        {"disabled", TRUE, FALSE, TRUE, TRUE, (COLORREF)-1, darkFill, darkFill, grey},
        {"hot on a fill of channels up to 192", TRUE, FALSE, FALSE, FALSE, (COLORREF)-1, darkFill, lightFill, white},
        {"hot on a fill with a channel above 192", TRUE, FALSE, FALSE, TRUE, (COLORREF)-1, lightFill, darkFill, black},
        {"pressed while hot: the pressed fill", TRUE, TRUE, FALSE, FALSE, (COLORREF)-1, lightFill, darkFill, white},
        {"pressed, pointer gone: still the pressed fill", FALSE, TRUE, FALSE, FALSE, (COLORREF)-1, lightFill, darkFill,
         white},
        {"pressed on a light pressed fill", FALSE, TRUE, FALSE, TRUE, (COLORREF)-1, darkFill, lightFill, black},
        {"at rest, no own colour, white asked", FALSE, FALSE, FALSE, TRUE, (COLORREF)-1, darkFill, darkFill, white},
        {"at rest, no own colour", FALSE, FALSE, FALSE, FALSE, (COLORREF)-1, darkFill, darkFill, black},
        {"own colour above 192 everywhere", FALSE, FALSE, FALSE, FALSE, RGB(200, 210, 220), darkFill, darkFill, white},
        {"own colour with a dark channel", FALSE, FALSE, FALSE, TRUE, RGB(200, 100, 220), darkFill, darkFill, black},
    };
    for (const Case& c : cases) {
        // Written straight into the look to set up each case. A refresh between here and the
        // painting would replace both with derived colours.
        look.m_clrHot = c.hotColour;
        look.m_clrHotPressed = c.pressedColour;
        CUIPaneCaptionButton button;
        button.hot = c.hot;
        button.pressed = c.pressed;
        button.color = c.own;
        Surface s(12, 12, kBackground);
        look.PaintContrastGlyph(s.dc(), &button, CMenuGlyphs::ArrowDown, c.whiteArg, c.disabled, CPoint(0, 0));
        EXPECT_EQ(Rgb(c.ink), Rgb(s.At(4, 3))) << c.what;
    }
}

TEST_F(XPLook, PopupShadowSparesTheOwnerButton)
{
    // A light surface instead of the usual near-black one, because a shadow can only be seen where
    // there is something to darken.
    const COLORREF light = RGB(200, 200, 200);
    Surface s(80, 80, light);
    // The owner starts above the menu's bottom edge and extends below it, so it covers part of the
    // band where the 4-pixel shadow falls. Without that overlap the check that it keeps its pixels
    // would prove nothing.
    const CRect menu(10, 10, 50, 50), owner(40, 48, 60, 58);
    look.PaintPopupMenuShadow(s.dc(), menu, owner, 4, 100, 75, nullptr, nullptr, FALSE);
    EXPECT_LT(GetGValue(s.At(30, 51)), GetGValue(light)) << "below the menu";
    EXPECT_LT(GetGValue(s.At(51, 30)), GetGValue(light)) << "right of the menu";
    const COLORREF lit = light;
    EXPECT_EQ(0, Count(s, owner, [lit](COLORREF c) { return c != lit; })) << "the owner button keeps its pixels";
    EXPECT_EQ(Rgb(light), Rgb(s.At(30, 30))) << "the menu itself is not touched";
}

TEST_F(XPLook, FloatingBorderStripsAndPaneCaptions)
{
    LOGBRUSH floating;
    ::GetObjectA(look.m_brFloatingBarBorder.GetSafeHandle(), sizeof(floating), &floating);
    // Outer strips in the floating-border colour, the strips 2 pixels in in
    // the bar face (toolbar frames) or the halftone (app bars).
    struct Case
    {
        const char* what;
        bool appBar;
        // Read out while the table is built, which is sound because neither the depth nor the
        // global colours change within this test.
        COLORREF inner;
    } cases[] = {{"toolbar frame", false, d->colorBarFace},
                 {"app bar", true, CGlobalUIData::HalftoneColor(d->colorButtonFace, d->colorButtonHighlight)}};
    for (const Case& c : cases) {
        Surface s(50, 50, kBackground);
        if (c.appBar)
            look.PaintAppBarBorder(s.dc(), nullptr, CRect(0, 0, 40, 40), CRect(4, 4, 4, 4));
        else
            look.PaintToolbarMiniFrameBorder(s.dc(), nullptr, CRect(0, 0, 40, 40), CRect(4, 4, 4, 4));
        EXPECT_EQ(Rgb(floating.lbColor), Rgb(s.At(0, 20))) << c.what;
        EXPECT_EQ(Rgb(floating.lbColor), Rgb(s.At(20, 39))) << c.what;
        // The border is 4 pixels wide on each side of a 40-pixel rectangle. On the left, column 0
        // belongs to the outer strip, column 2 to the inner one, and column 4 is already the
        // untouched inside. On the right, column 37 is the inner strip again.
        EXPECT_EQ(Rgb(c.inner), Rgb(s.At(2, 20))) << c.what;
        EXPECT_EQ(Rgb(c.inner), Rgb(s.At(37, 20))) << c.what;
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(4, 20))) << c.what;
    }

    // Docking captions: rounded rectangles; the active one grown by a
    // pixel and outlined in bar light.
    for (BOOL active : {TRUE, FALSE}) {
        Surface s(60, 30, kBackground);
        // The call returns the colour for the caption's text as well as painting the background,
        // so both are checked against the same state.
        const COLORREF text = look.PaintDockingPaneCaption(s.dc(), nullptr, active, CRect(5, 5, 55, 25), CRect());
        EXPECT_EQ(Rgb(active ? d->colorCaptionText : d->colorBarText), Rgb(text)) << active;
        EXPECT_EQ(Rgb(active ? d->colorActiveCaption : d->colorBarFace), Rgb(s.At(30, 15))) << active;
        // The rectangle starts at column 5. The active caption has its outline one pixel further
        // out, on column 4, so column 3 is the first untouched one; for an inactive caption these
        // are columns 5 and 4.
        EXPECT_EQ(Rgb(active ? d->colorBarLight : d->colorBarShadow), Rgb(s.At(active ? 4 : 5, 15))) << active;
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(active ? 3 : 4, 15))) << active;
    }
}

// ---- Tabs ----

using CXPTabWnd = looktest::CFakeTabWnd;

class XPTabs : public XPLook
{
protected:
    void SetUp() override
    {
        XPLook::SetUp();
        // Three tabs are the fewest that allow both separator cases: with tab 0 being painted, the
        // active one can be its direct neighbour, tab 1, or the one after that, tab 2.
        for (int i = 0; i < 3; i++)
            tabs.AddLabelledTab("");
        tabs.area = CRect(0, 0, 100, 20);
    }
    CXPTabWnd tabs;
};

TEST_F(XPTabs, ActiveTabEdgesAtTopAndBottom)
{
    // The tab (10, 0, 50, 20): right edge in the second colour of the tab
    // colours (bar text), top or bottom and left edges in the third (bar
    // highlight); the interior in the bar face, one row beyond the tab on
    // the page's side.
    // A top tab at (10, 0, 50, 20), a bottom tab at (10, 5, 50, 25).
    struct Case
    {
        // Location 1 puts the tabs at the top of the page and 0 at the bottom. The far edge is the
        // one away from the page, and the row called beyond is the first one past the tab on the
        // page's side: row 20 for the top tab, row 4 for the bottom tab that starts at row 5.
        int location;
        CRect tab;
        CPoint rightEdge, farEdge, leftEdge, inside, beyond;
    } cases[] = {
        {1, CRect(10, 0, 50, 20), CPoint(49, 10), CPoint(30, 0), CPoint(10, 10), CPoint(30, 10), CPoint(30, 20)},
        {0, CRect(10, 5, 50, 25), CPoint(49, 15), CPoint(30, 24), CPoint(10, 15), CPoint(30, 15), CPoint(30, 4)},
    };
    for (int bpp : {32, 8}) {
        AtDepth(bpp);
        for (const Case& c : cases) {
            const std::string what = std::to_string(c.location) + " at " + std::to_string(bpp) + " bpp";
            tabs.SetLocation(c.location);
            tabs.ActivateTab(0);
            Surface s(60, 30, kBackground);
            look.PaintTab(s.dc(), c.tab, 0, TRUE, &tabs);
            EXPECT_EQ(Rgb(d->colorBarText), Rgb(s.At(c.rightEdge.x, c.rightEdge.y))) << what;
            // The outline suggests light from the upper left. The far edge of a top tab faces it
            // and takes the highlight; that of a bottom tab faces away and takes the dark colour,
            // like the right edge in both cases.
            EXPECT_EQ(Rgb(c.location == 1 ? d->colorBarHighlight : d->colorBarText),
                      Rgb(s.At(c.farEdge.x, c.farEdge.y)))
                << what;
            EXPECT_EQ(Rgb(d->colorBarHighlight), Rgb(s.At(c.leftEdge.x, c.leftEdge.y))) << what;
            EXPECT_EQ(Rgb(d->colorBarFace), Rgb(s.At(c.inside.x, c.inside.y))) << what;
            EXPECT_EQ(Rgb(d->colorBarFace), Rgb(s.At(c.beyond.x, c.beyond.y)))
                << what << ": the interior reaches one row into the page";
        }
    }
}

TEST_F(XPTabs, InactiveTabsAreSeparatedUnlessTheNextOneIsActive)
{
    tabs.SetLocation(1);
    struct Case
    {
        int active;
        bool separator;
    } cases[] = {{2, true}, {1, false}};
    for (const Case& c : cases) {
        tabs.ActivateTab(c.active);
        Surface s(60, 30, kBackground);
        look.PaintTab(s.dc(), CRect(10, 0, 50, 20), 0, FALSE, &tabs);
        // The separator stands on the tab's last column, 49, and runs from row 3 to row 16, since
        // it keeps 3 pixels away from both ends of a 20-pixel height. Rows 2 and 17 are the first
        // ones outside it.
        EXPECT_EQ(Rgb(c.separator ? d->colorBarShadow : kBackground), Rgb(s.At(49, 10))) << c.active;
        EXPECT_EQ(Rgb(c.separator ? d->colorBarShadow : kBackground), Rgb(s.At(49, 3))) << c.active;
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(49, 2))) << c.active << ": 3 pixels from the top";
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(49, 17))) << c.active << ": 3 pixels from the bottom";
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(30, 10))) << c.active << ": an inactive tab is not filled";
    }
}

TEST_F(XPTabs, TabAreaAndThreeDStyles)
{
    Surface flat(20, 20, kBackground);
    look.PaintTabAreaBackground(flat.dc(), CRect(0, 0, 20, 20), &tabs);
    LOGBRUSH lb;
    ::GetObjectA(look.m_brTabArea.GetSafeHandle(), sizeof(lb), &lb);
    EXPECT_EQ(Rgb(lb.lbColor), Rgb(flat.At(10, 10)));
    tabs.style = UITAB_STYLE_3D;
    Surface threeD(20, 20, kBackground);
    look.PaintTabAreaBackground(threeD.dc(), CRect(0, 0, 20, 20), &tabs);
    EXPECT_EQ(Rgb(d->colorBarFace), Rgb(threeD.At(10, 10))) << "3-D tab windows keep the base area";
}

// ---- A real menu button and its popup ----

class XPMenuJoin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The depth is fixed before the look is selected, because the look derives its colours
        // from it. The tests can then assume true colour until they call AtDepth.
        CGlobalUIData::OverrideBitsPerPixel(32);
        CUIVisualManager::SelectLook(RUNTIME_CLASS(CUIVisualManagerXP));
        GetCommandImageMap()->Clear();
        // Without animation the popup is not shown in stages, so its size and pixels can be
        // examined soon after the click.
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 700, 440)));
        ASSERT_TRUE(bar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE800));
        bar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        ASSERT_TRUE(frame->dockManager.DockBarToEdge(&bar, 0, nullptr));
        HMENU view = ::CreatePopupMenu();
        ::AppendMenuA(view, MF_STRING, 311, "&Small");
        ::AppendMenuA(view, MF_STRING, 312, "&Large");
        // Adding the View menu as a pop-up item ties it to this one: DestroyMenu on the outer menu
        // destroys the inner one too, which is why it has no call of its own.
        HMENU menu = ::CreatePopupMenu();
        ::AppendMenuA(menu, MF_POPUP, (UINT_PTR)view, "&View");
        ::AppendMenuA(menu, MF_STRING, 301, "&New document from the template");
        ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(menu, MF_STRING, 302, "&Open...");
        ASSERT_GE(bar.InsertButton(new CUIToolbarMenuButton(0, menu, -1, "&File")), 0);
        ::DestroyMenu(menu);
        // The counterpart of the File button. There a long item makes the popup wider than its
        // button; here the title is far wider than a menu with the single item A. The two give the
        // joined and the unjoined border.
        HMENU tiny = ::CreatePopupMenu();
        ::AppendMenuA(tiny, MF_STRING, 303, "&A");
        ASSERT_GE(bar.InsertButton(new CUIToolbarMenuButton(
                      0, tiny, -1, "&Wide title that is longer than the menu it opens, by far")),
                  0);
        ::DestroyMenu(tiny);
        // The layout has to be settled before a test uses a button's rectangle, as OpenByClick
        // aims the mouse at the middle of it.
        bar.AdjustLayout();
        frame->RecalcLayout();
        ::SetForegroundWindow(frame->GetSafeHwnd());
        Pump(100);
        // The cast is unchecked at this point; PopupBorderOpensWhereItsButtonJoinsIt asserts the
        // class of the look before it goes on.
        look = static_cast<CUIVisualManagerXP*>(GetVisualManager());
    }
    void TearDown() override
    {
        // Most of the tests end with their popup still open. It is closed first, and the messages
        // are pumped, while the bar and the button it belongs to still exist.
        if (ActivePopupMenu && ::IsWindow(ActivePopupMenu->GetSafeHwnd()))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        Pump(50);
        bar.DestroyWindow();
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        Pump(20);
        AfxDeleteTempMaps();
        CUIVisualManager::SelectLook(nullptr);
        // The depth is put back before the global colours are refreshed, for the same reason as in
        // AtDepth: the refresh works with the depth in force.
        CGlobalUIData::OverrideBitsPerPixel(0);
        GetGlobalData().RefreshSystemColors();
    }
    CUIToolbarMenuButton* Button(int i) { return static_cast<CUIToolbarMenuButton*>(bar.GetButton(i)); }
    // Opens a button's menu the way a user does.
    CUIPopupMenu* OpenByClick(int i)
    {
        // Button rectangles are in the bar's client coordinates while the simulated mouse works in
        // screen coordinates. The popup is awaited, not assumed, and the result can still be null
        // after the wait, so callers assert on it before using it.
        CPoint p = Button(i)->m_rect.CenterPoint();
        bar.ClientToScreen(&p);
        Click(p);
        PumpUntil([&] { return Button(i)->GetPopup() != nullptr; });
        Pump(50);
        return Button(i)->GetPopup();
    }
    void AtDepth(int bpp)
    {
        CGlobalUIData::OverrideBitsPerPixel(bpp);
        GetGlobalData().RefreshSystemColors();
        look->RefreshColors();
    }

    CTestDockFrame* frame = nullptr;
    CUIToolBar bar;
    CUIVisualManagerXP* look = nullptr;
};

TEST_F(XPMenuJoin, PopupBorderOpensWhereItsButtonJoinsIt)
{
    ASSERT_TRUE(look->IsKindOf(RUNTIME_CLASS(CUIVisualManagerXP)));
    struct Case
    {
        int button;
        bool joined;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        CUIPopupMenu* popup = OpenByClick(c.button);
        ASSERT_NE(nullptr, popup) << c.button;
        ASSERT_EQ(PopupPlaceBelow, popup->GetPlacementCode());
        CRect window, button = Button(c.button)->m_rect;
        popup->GetWindowRect(&window);
        bar.ClientToScreen(&button);
        // Brings the button into the popup window's own coordinates, those in which the border is
        // painted, so that the columns of the two can be compared directly.
        button.OffsetRect(-window.left, -window.top);
        EXPECT_EQ(c.joined, button.Width() - 3 <= window.Width()) << "the case is what it claims";
        for (int bpp : {32, 8}) {
            AtDepth(bpp);
            const std::string what = "button " + std::to_string(c.button) + " at " + std::to_string(bpp);
            Surface s(window.Width(), window.Height(), kBackground);
            look->PaintPopupMenuBorder(s.dc(), popup, CRect(0, 0, window.Width(), window.Height()));
            // The gap leaves out the button's first column and its last two, so the popup's border
            // still meets the button's frame. A button from 0 to 40 opens columns 1 to 37, which
            // is 37 pixels or its width less 3. The parentheses round the function names keep the
            // min and max macros of windows.h from expanding.
            const int gapStart = (std::max)((int)button.left + 1, 0);
            const int gapEnd = (std::min)((int)button.right - 2, window.Width());  // exclusive
            int open = 0;
            for (int x = 0; x < window.Width(); x++) {
                const COLORREF px = s.At(x, 0);
                if (c.joined && x >= gapStart && x < gapEnd) {
                    EXPECT_EQ(Rgb(look->m_clrBarBack), Rgb(px)) << what << " x " << x;
                    open++;
                } else {
                    EXPECT_EQ(Rgb(look->m_clrMenuBorder), Rgb(px)) << what << " x " << x;
                }
            }
            // Equality with the full width less 3 also shows that the popup's edges did not cut
            // the gap short. An unjoined popup must have no open pixel at all.
            EXPECT_EQ(c.joined ? button.Width() - 3 : 0, open) << what;
            EXPECT_EQ(Rgb(look->m_clrMenuBorder), Rgb(s.At(0, window.Height() - 1))) << what << ": bottom closed";
            EXPECT_EQ(Rgb(look->m_clrBarBack), Rgb(s.At(1, window.Height() / 2))) << what << ": gutter to the border";
            EXPECT_EQ(Rgb(look->m_clrMenuBack), Rgb(s.At(window.Width() - 2, window.Height() / 2))) << what;
        }
        // Back to true colour before closing, so that the next round's popup is opened and first
        // painted under the same conditions as this one.
        AtDepth(32);
        popup->SendMessage(WM_CLOSE);
        Pump(50);
    }
}

TEST_F(XPMenuJoin, OpenMenuButtonIsFramedInTheMenuBorderAndCastsAShadow)
{
    CUIPopupMenu* popup = OpenByClick(0);
    ASSERT_NE(nullptr, popup);
    CUIToolbarMenuButton* button = Button(0);
    // The button's size moved to the origin, so that it can be painted into a memory surface while
    // the real popup stays open and supplies the state the look asks for.
    const CRect rect(0, 0, button->m_rect.Width(), button->m_rect.Height());
    // The setting is static and would carry over to other tests. The fatal assertion stands before
    // this line and only non-fatal checks follow, so the restoring lines at the end are reached.
    const BOOL shadows = CUIToolBar::s_menuShadows;
    CUIToolBar::s_menuShadows = TRUE;
    // A light background, so that the shadow has something to darken.
    const COLORREF light = RGB(200, 200, 200);
    for (int bpp : {32, 8}) {
        AtDepth(bpp);
        Surface s(rect.Width() + 20, rect.Height() + 20, light);
        look->PaintButtonInterior(s.dc(), button, rect, ButtonStateHighlighted);
        look->PaintToolbarButtonBorder(s.dc(), button, rect, ButtonStateHighlighted);
        const int mid = rect.Width() / 2;
        // The popup is wider than the button: the frame grows 4 pixels
        // towards it from the row the last-row rule left.
        const int frameBottom = rect.bottom - 2 + 4;
        // For a button 22 pixels high the ordinary frame would end on row 20, and the open one
        // ends on row 24, below the button's rectangle. The surface is 20 pixels larger each way
        // to hold this growth and the shadow.
        EXPECT_EQ(Rgb(look->m_clrMenuBorder), Rgb(s.At(0, 5))) << bpp;
        EXPECT_EQ(Rgb(look->m_clrMenuBorder), Rgb(s.At(mid, frameBottom))) << bpp;
        EXPECT_EQ(Rgb(look->m_clrBarBack), Rgb(s.At(mid, frameBottom - 1))) << bpp << ": bar background inside";
        EXPECT_EQ(Rgb(look->m_clrBarBack), Rgb(s.At(mid, 5))) << bpp;
        const COLORREF beside = s.At(rect.right + 1, rect.Height() / 2);
        if (bpp > 8)
            EXPECT_LT(GetGValue(beside), GetGValue(light)) << "the shadow darkens what lies beside";
        else
            EXPECT_EQ(Rgb(light), Rgb(beside)) << "no shadow at 8 bpp";
    }
    // No shadow when the menu shadows are off, or the popup suppresses its
    // own.
    AtDepth(32);
    // Two independent ways to lose the shadow: the first pass turns the global setting off, the
    // second turns it on again but has this popup suppress its own. Either one must be enough.
    for (int way = 0; way < 2; way++) {
        CUIToolBar::s_menuShadows = way == 0 ? FALSE : TRUE;
        popup->SuppressShadow(way == 1);
        Surface s(rect.Width() + 20, rect.Height() + 20, light);
        look->PaintToolbarButtonBorder(s.dc(), button, rect, ButtonStateHighlighted);
        EXPECT_EQ(Rgb(light), Rgb(s.At(rect.right + 1, rect.Height() / 2))) << way;
    }
    popup->SuppressShadow(FALSE);
    CUIToolBar::s_menuShadows = shadows;
}

TEST_F(XPMenuJoin, MenuSeparatorStartsAfterTheGutterAndReachesTheEdgeWhenClose)
{
    CUIPopupMenu* popup = OpenByClick(0);
    ASSERT_NE(nullptr, popup);
    CUIPopupMenuBar* items = popup->GetItemsBar();
    CRect client;
    items->GetClientRect(&client);
    const int margin = look->GetMenuImageMargin(), image = CUIToolBar::GetMenuImageSize().cx;
    // Past the image gutter: margin + image + 1; in a toolbar's button list
    // (check column, then images) 3 margins + 2 images + 2; from 0 in a
    // bar that draws no gutter.
    struct Case
    {
        int rightGap;  // from the separator's right edge to the client edge
        // The line is carried on to the client edge when less than 50 pixels remain: a gap of 49
        // is closed, one of 50 stays open.
        bool toEdge;
        int columnMode;
        BOOL noGutter;
        // With a margin of 3 and images 16 pixels wide the line starts at 3 + 16 + 1 = 20, or in
        // column mode 0 at 9 + 32 + 2 = 43.
        int start;
    } cases[] = {
        {49, true, 2, FALSE, margin + image + 1},
        {50, false, 2, FALSE, margin + image + 1},
        {80, false, 2, FALSE, margin + image + 1},
        {80, false, 0, FALSE, 3 * margin + 2 * image + 2},
        {80, false, 2, TRUE, 0},
    };
    for (int bpp : {32, 8}) {
        AtDepth(bpp);
        const COLORREF line = ComputeXPLookColors(CurrentXPLookInputs(GetGlobalData().colorBarWindow)).separator;
        for (const Case& c : cases) {
            popup->SetColumnMode(c.columnMode);
            items->SetNoImageGutter(c.noGutter);
            const int start = c.start;
            Surface s(client.Width() + 10, 20, kBackground);
            // Rows 5 to 11 put the line on the middle row, (5 + 11) / 2 = 8; row 7 is sampled
            // further down to show that it is a single pixel thick.
            const CRect rect(0, 5, client.right - c.rightGap, 11);
            look->PaintSeparator(s.dc(), items, rect, FALSE);
            // A separator that starts at column 0 has nothing to its left, and column -1 would lie
            // outside the surface.
            if (start > 0)
                EXPECT_EQ(Rgb(kBackground), Rgb(s.At(start - 1, 8))) << bpp << ": the gutter is left alone";
            EXPECT_EQ(Rgb(line), Rgb(s.At(start, 8))) << bpp;
            EXPECT_EQ(Rgb(line), Rgb(s.At(rect.right - 1, 8))) << bpp;
            EXPECT_EQ(Rgb(c.toEdge ? line : kBackground), Rgb(s.At(client.right - 1, 8)))
                << bpp << " gap " << c.rightGap;
            EXPECT_EQ(Rgb(kBackground), Rgb(s.At(start + 5, 7))) << bpp << ": one pixel high";
        }
    }
    popup->SetColumnMode(2);
    items->SetNoImageGutter(FALSE);
}

TEST_F(XPMenuJoin, ItemOfAnOpenSubMenuAndTheGutterAcrossItsBorder)
{
    CUIPopupMenu* popup = OpenByClick(0);
    ASSERT_NE(nullptr, popup);
    CUIPopupMenuBar* items = popup->GetItemsBar();
    // An item that opens a sub-menu has no command number of its own and is found under -1. View
    // is the one such item in this menu, so the search is unambiguous.
    CUIToolbarMenuButton* entry =
        static_cast<CUIToolbarMenuButton*>(items->GetButton(items->FindCommandIndex((UINT)-1)));
    ASSERT_NE(nullptr, entry);
    CPoint at = entry->m_rect.CenterPoint();
    items->ClientToScreen(&at);
    MoveTo(at);
    ASSERT_TRUE(PumpUntil([&] { return entry->GetPopup() != nullptr; })) << "hovering opens the sub-menu";
    Pump(50);
    CUIPopupMenu* sub = entry->GetPopup();
    CRect subWindow, parentWindow;
    sub->GetWindowRect(&subWindow);
    popup->GetWindowRect(&parentWindow);
    ASSERT_GT(subWindow.left, parentWindow.left) << "the sub-menu opens at the right";
    CUIToolbarButton* first = sub->GetItem(0);
    ASSERT_NE(nullptr, first);
    // The item's rectangle goes from its items bar to the screen and from there into the sub-menu
    // window's client area, the system in which the border is painted below.
    CRect firstItem = first->m_rect;
    sub->GetItemsBar()->ClientToScreen(&firstItem);
    sub->ScreenToClient(&firstItem);

    Pump(100);
    // On screen the item whose menu is open shows the framed bar face, not
    // the hot fill.
    const CPoint middle = entry->m_rect.CenterPoint();
    const std::vector<DWORD> shown = ReadPixels(items->GetSafeHwnd(), middle.x, middle.y, 1, 1);
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(Rgb(look->m_clrBarBack), Rgb(CDrawHelper::DibPixelToColor(shown[0])));

    // The suffix added to the path keeps this picture apart from the one that
    // ThePopupOnScreenShowsTheJoinedBorder saves under the same variable. When the variable is
    // unset, no file is written.
    char path[MAX_PATH] = "";
    if (::GetEnvironmentVariableA("ORVANE_LOOK_SAMPLE_XP", path, sizeof(path)) > 0)
        EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), std::string(path) + ".sub.bmp"));

    CRect client;
    sub->GetClientRect(&client);
    // The order of the two passes matters, because suspending the parent's mode is not undone
    // within the test. In the first pass the strip has the colour of the border itself, so the
    // border looks closed; in the second it takes the bar background and opens.
    for (bool suspended : {false, true}) {
        if (suspended)
            popup->SuspendRecentlyUsedMode();
        Surface s(client.Width(), client.Height(), kBackground);
        look->PaintPopupMenuBorder(s.dc(), sub, client);
        // A strip 2 pixels wide over the border facing the parent, from 1
        // below the top to 4 above the bottom of the first item.
        const COLORREF strip = suspended ? look->m_clrBarBack : look->m_clrMenuBorder;
        // If the first item ended at row 24, the strip would cover rows 1 to 19 and row 20 would
        // show the plain border again. The samples are the first and last rows of the strip and
        // the rows just outside it.
        EXPECT_EQ(Rgb(strip), Rgb(s.At(0, 1))) << suspended;
        EXPECT_EQ(Rgb(strip), Rgb(s.At(0, firstItem.bottom - 5))) << suspended;
        EXPECT_EQ(Rgb(look->m_clrMenuBorder), Rgb(s.At(0, firstItem.bottom - 4))) << suspended;
        EXPECT_EQ(Rgb(look->m_clrMenuBorder), Rgb(s.At(0, 0))) << suspended << ": the top row stays";
        EXPECT_EQ(Rgb(look->m_clrMenuBorder), Rgb(s.At(client.right - 1, 1))) << suspended << ": the far side";
    }
}

TEST_F(XPMenuJoin, ThePopupOnScreenShowsTheJoinedBorder)
{
    CUIPopupMenu* popup = OpenByClick(0);
    ASSERT_NE(nullptr, popup);
    ::RedrawWindow(popup->GetSafeHwnd(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump(100);
    CRect window;
    popup->GetWindowRect(&window);
    // Reads the window's topmost row, border included, as the popup itself painted it. The earlier
    // border test calls the look directly on a memory surface and would not notice a popup that
    // never asks for its border.
    std::vector<DWORD> pixels = WindowRow(popup->GetSafeHwnd(), window.Width());
    ASSERT_EQ((size_t)window.Width(), pixels.size());
    const int buttonWidth = Button(0)->m_rect.Width();
    auto colourAt = [&](int x) { return CDrawHelper::DibPixelToColor(pixels[(size_t)x]); };
    EXPECT_EQ(Rgb(look->m_clrBarBack), Rgb(colourAt(buttonWidth / 2))) << "open under the button";
    // The File menu is wider than its button, so a column near the popup's right end lies beyond
    // the gap. Five pixels in from the end also keeps clear of the corner.
    EXPECT_EQ(Rgb(look->m_clrMenuBorder), Rgb(colourAt(window.Width() - 5))) << "closed beyond it";
    // ORVANE_LOOK_SAMPLE_XP names a BMP file for a picture of the frame with
    // the menu open.
    char path[MAX_PATH] = "";
    if (::GetEnvironmentVariableA("ORVANE_LOOK_SAMPLE_XP", path, sizeof(path)) > 0)
        EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), path));
}

} // namespace
