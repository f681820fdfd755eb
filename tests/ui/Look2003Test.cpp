// The Office 2003 look: which colour scheme the theme gives, the palette and
// global bar colours of each scheme as a pure function of what the system
// and the theme answer, and its bar and button drawing read at chosen pixels
// of memory DCs at 32 and 8 bits per pixel.
#include <gtest/gtest.h>

#include <windows.h>
#include <vssym32.h>
#include <stdlib.h>
#include <functional>
#include <string>
#include <vector>

#include "DockTestFrame.h"
#include "InputSupport.h"
#include "LookTestSupport.h"
#include "ThemeFake.h"
#include "UiTestSupport.h"
#include "framework/Gdi.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/looks/VisualManager2003.h"

using looktest::Near;
using looktest::Rgb;
using looktest::Surface;

namespace {

// The colour each drawing surface starts with. No colour set by Paint() equals it, so an exact
// match at a pixel means that nothing was drawn there, which is how the tests find rounded
// corners, gaps and the limits of a fill.
const COLORREF kBackground = RGB(1, 2, 3);
// All bits set, which no RGB() value can equal because RGB() leaves the top byte zero. The palette
// uses it for "no flat highlight colour", and FillWithBrush then falls back to another colour.
const COLORREF kNone = (COLORREF)-1;

// Equal channels mean zero saturation, so a blend or percentage of such a colour is again a grey
// and a single number describes the expected result.
COLORREF Grey(int v) { return RGB(v, v, v); }

ThemeColorAnswer Answer(COLORREF c) { return {TRUE, c}; }
// The colour is 0 beside the FALSE flag, so code that used the colour without testing the flag
// would produce black, which none of the expected fallbacks is.
const ThemeColorAnswer kNoAnswer = {FALSE, 0};

// A theme whose system colours are greys, so that every blend reduces to
// "the second colour's lightness times the factor" and the rows below can
// be worked out by hand.
Look2003Theme GreyTheme()
{
    // Starts zeroed, so a member added to the struct later is zero or FALSE here until it gets a
    // line of its own. The values below feed worked numbers in several tests; changing one means
    // working those rows out again.
    Look2003Theme t = {};
    t.windowTheme = TRUE;
    t.winWindow = Grey(200);
    t.winFace = Grey(200);
    t.win3DLight = Grey(100);
    t.winMenuHighlight = Grey(100);
    // The five button colours are deliberately not grey and differ from each other. A test that
    // expects a system colour then fails if the code picks the wrong member or blends where it
    // should copy.
    t.btnFace = RGB(11, 12, 13);
    t.btnShadow = RGB(21, 22, 23);
    t.btnHighlight = RGB(31, 32, 33);
    t.btnDarkShadow = RGB(41, 42, 43);
    t.btnLight = RGB(51, 52, 53);
    t.accent = Answer(Grey(50));
    t.accentPressed = Answer(Grey(100));
    t.fillHint = Answer(Grey(100));
    t.border = Answer(Grey(70));
    t.accentDisabled = Answer(Grey(90));
    // The explorer-bar answers share a blue of 9 and differ in red and green, so a palette member
    // copied from the wrong answer shows up. They are compared exactly, because the palette copies
    // them without blending.
    t.tasksTop = Answer(RGB(1, 1, 9));
    t.tasksBottom = Answer(RGB(2, 2, 9));
    t.groupFill = Answer(RGB(3, 3, 9));
    t.specialFill = Answer(RGB(4, 4, 9));
    t.groupBorder = Answer(RGB(5, 5, 9));
    return t;
}

// The colours used when the theme supplies none. Each has its own red value from 160 to 166, so
// the failure text alone tells which one a palette member was taken from.
const Look2003XPColors kXP = {RGB(160, 1, 1), RGB(161, 2, 2), RGB(162, 3, 3), RGB(163, 4, 4),
                              RGB(164, 5, 5), RGB(165, 6, 6), RGB(166, 7, 7)};

// The 64 bands of a gradient over a few pixels overlap: the end row shows
// a band or two in from the end colour.
#define EXPECT_END(expected, actual) \
    EXPECT_TRUE(Near(expected, actual, 12)) << Rgb(actual) << " is not near " << Rgb(expected)

// One step of tolerance per check absorbs rounding in the blend arithmetic. The text of the
// checked expression is printed too, so a failure names the palette member and not just its value.
#define EXPECT_GREY(actual, value) \
    EXPECT_TRUE(Near(actual, Grey(value), 1)) << #actual << " is " << Rgb(actual) << ", wanted grey " << value

// ---- Scheme and palette as pure functions ----

TEST(Look2003Colors, SchemesAreDroppedOnlyWhenNotAllowed)
{
    // With schemes allowed, the theme's number passes through unchanged. With them disallowed, 1
    // to 3 become 0 (a theme without a known scheme), while -1 stays -1 because the absence of a
    // theme is not a matter of permission.
    struct Row
    {
        int themeScheme;
        BOOL allow;
        int expected;
    } rows[] = {
        {-1, TRUE, -1}, {0, TRUE, 0}, {1, TRUE, 1}, {2, TRUE, 2}, {3, TRUE, 3},
        {-1, FALSE, -1}, {0, FALSE, 0}, {1, FALSE, 0}, {2, FALSE, 0}, {3, FALSE, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.expected, EffectiveScheme2003(r.themeScheme, r.allow)) << r.themeScheme << " allow " << r.allow;
}

TEST(Look2003Colors, GlobalBarColorsPerSchemeAndDepth)
{
    const Look2003Theme t = GreyTheme();
    // Values that match neither the system colours nor any expected grey. A result that merely
    // handed the current colours back would therefore fail in every row.
    const Look2003BarColors current = {Grey(99), Grey(98), Grey(97), Grey(96), Grey(95)};
    const Look2003BarColors system = {t.btnFace, t.btnShadow, t.btnHighlight, t.btnDarkShadow, t.btnLight};
    // The four other colours are percentages of the face: 70 for shadow, 130 for highlight, 50 for
    // dark shadow and 110 for light. A face of 200 gives 140, 260 capped at 255, 100 and 220. The
    // metallic face is 206 x 95% = 195.7, cut to 195, and the rest follow from it: 136, 253, 97
    // and 214.
    struct Row
    {
        const char* name;
        int bpp, scheme;
        BOOL fromSystem;
        int face, shadow, highlight, darkShadow, light;   // greys when not from the system
    } rows[] = {
        {"no theme", 32, -1, TRUE, 0, 0, 0, 0, 0},
        {"another theme", 32, 0, TRUE, 0, 0, 0, 0, 0},
        // Blend(menu highlight, window): window's lightness 200.
        {"normalcolor", 32, 1, FALSE, 200, 140, 255, 100, 220},
        {"homestead", 32, 2, FALSE, 200, 140, 255, 100, 220},
        // Blend(Blend(base, face, .75), Blend(base, window, 1.03)) = 206, then 95 percent.
        {"metallic", 32, 3, FALSE, 195, 136, 253, 97, 214},
        {"homestead at 8 bpp", 8, 2, TRUE, 0, 0, 0, 0, 0},
        {"no theme at 8 bpp", 8, -1, TRUE, 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Look2003BarColors b = ComputeBarColors2003(r.bpp, r.scheme, current, t);
        // System colours must come through exactly, so these are compared without tolerance. The
        // greys in the other branch are results of blends and may be one step off.
        if (r.fromSystem) {
            EXPECT_EQ(Rgb(system.face), Rgb(b.face));
            EXPECT_EQ(Rgb(system.shadow), Rgb(b.shadow));
            EXPECT_EQ(Rgb(system.highlight), Rgb(b.highlight));
            EXPECT_EQ(Rgb(system.darkShadow), Rgb(b.darkShadow));
            EXPECT_EQ(Rgb(system.light), Rgb(b.light));
        } else {
            EXPECT_GREY(b.face, r.face);
            EXPECT_GREY(b.shadow, r.shadow);
            EXPECT_GREY(b.highlight, r.highlight);
            EXPECT_GREY(b.darkShadow, r.darkShadow);
            EXPECT_GREY(b.light, r.light);
        }
    }
}

TEST(Look2003Colors, GradientsPerScheme)
{
    const Look2003Theme t = GreyTheme();
    // The bar face of 150 serves as the base when there is no scheme, but only its hue and
    // saturation reach the gradients. As everything is grey, the rows for -1, 0 and 1 come out
    // alike even though their base colours differ.
    const Look2003BarColors bars = {Grey(150), Grey(105), Grey(195), Grey(75), Grey(165)};
    struct Row
    {
        // Toolbar dark is 200 x .93 = 186 and dock dark is 100 x .99 = 99. The vertical dark end
        // is 98 percent of the toolbar dark end in every row: 186 gives 182, 120 gives 117 and 150
        // gives 147. The light end of a vertical bar must equal that of a horizontal one.
        int scheme;
        int toolbarDark, dockDark, toolbarLight, dockLight, vertDark;
    } rows[] = {
        // Without a scheme the base is the bar face; the blends take the
        // lightness of face (.93), 3-D light (.99) and window (1.03).
        {-1, 186, 99, 206, 206, 182},
        {0, 186, 99, 206, 206, 182},
        {1, 186, 99, 206, 206, 182},
        // homestead: base (menu highlight 100) x 1.2; face x .87; window.
        {2, 120, 174, 200, 206, 117},
        // metallic: face x .75; base x 1.2.
        {3, 150, 120, 206, 206, 147},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scheme);
        const Look2003Palette p = ComputePalette2003(32, r.scheme, bars, kXP, t);
        EXPECT_GREY(p.toolbarGradientDark, r.toolbarDark);
        EXPECT_GREY(p.dockGradientDark, r.dockDark);
        EXPECT_GREY(p.toolbarGradientLight, r.toolbarLight);
        EXPECT_GREY(p.dockGradientLight, r.dockLight);
        EXPECT_EQ(Rgb(p.toolbarGradientLight), Rgb(p.vertToolbarGradientLight));
        EXPECT_GREY(p.vertToolbarGradientDark, r.vertDark);
    }
}

TEST(Look2003Colors, NoSchemeAndAnotherThemeGiveTheSamePalette)
{
    const Look2003Theme t = GreyTheme();
    const Look2003BarColors bars = {Grey(150), Grey(105), Grey(195), Grey(75), Grey(165)};
    const Look2003Palette a = ComputePalette2003(32, -1, bars, kXP, t);
    const Look2003Palette b = ComputePalette2003(32, 0, bars, kXP, t);
    // Compares the whole struct, so a palette member added later is covered without a new line
    // here. It relies on the struct having no padding with undefined content.
    EXPECT_EQ(0, memcmp(&a, &b, sizeof(a)));
    // And neither takes anything from the theme's colours.
    EXPECT_EQ(kNone, a.menuItemHighlight);
    // From here on the members are checked against the fallback colours and the bar colours passed
    // in. The theme does hold valid accents, so a value taken from them would show.
    EXPECT_EQ(Rgb(kXP.hot), Rgb(a.hotGradientTop));
    EXPECT_EQ(Rgb(kXP.hotPressed), Rgb(a.hotGradientBottom));
    EXPECT_EQ(Rgb(kXP.hotBorder), Rgb(a.hotBorder));
    EXPECT_EQ(Rgb(kXP.menuBorder), Rgb(a.menuBorder));
    EXPECT_EQ(Rgb(kXP.floatingBorder), Rgb(a.floatingBorder));
    EXPECT_EQ(Rgb(bars.shadow), Rgb(a.bars.shadow));
    EXPECT_EQ(Rgb(bars.darkShadow), Rgb(a.bars.darkShadow));
    EXPECT_EQ(Rgb(bars.shadow), Rgb(a.customizeDark));
    // The bar shadow lightened to 125 percent: 105 x 1.25 = 131.25, cut to 131. The bottom line on
    // the next row is 70 percent of the dark gradient end: 186 x .7 = 130.2, cut to 130. With a
    // scheme that factor is 50 percent.
    EXPECT_GREY(a.customizeLight, 131);
    EXPECT_GREY(a.toolbarBottomLine, 130);
    EXPECT_EQ(Rgb(bars.light), Rgb(a.toolbarCornerOuter));
    EXPECT_EQ(Rgb(a.toolbarGradientDark), Rgb(a.toolbarCornerInner));
    EXPECT_EQ(Rgb(bars.shadow), Rgb(a.gripperDots));
    EXPECT_EQ(Rgb(bars.shadow), Rgb(a.separator));
    EXPECT_EQ(Rgb(bars.shadow), Rgb(a.captionGradientLight));
    EXPECT_EQ(Rgb(bars.darkShadow), Rgb(a.captionGradientDark));
    // Tasks pane from the gradients, not from the explorer-bar answers.
    EXPECT_EQ(Rgb(a.dockGradientDark), Rgb(a.tasksBackBottom));
    EXPECT_EQ(Rgb(a.toolbarGradientLight), Rgb(a.tasksBackTop));
    EXPECT_EQ(Rgb(a.customizeLight), Rgb(a.specialCaptionRight));
}

TEST(Look2003Colors, SchemeTakesTheThemeColors)
{
    const Look2003Theme t = GreyTheme();
    // These are the bar colours that scheme 1 yields for the same theme, as the table in
    // GlobalBarColorsPerSchemeAndDepth shows. The palette is thus tested with the input it gets
    // when ComputeBarColors2003 has run first.
    const Look2003BarColors bars = {Grey(200), Grey(140), Grey(255), Grey(100), Grey(220)};
    const Look2003Palette p = ComputePalette2003(32, 1, bars, kXP, t);
    // Base is the menu highlight (100); accents 50 and 100, fill hint 100,
    // border 70, disabled accent 90.
    EXPECT_GREY(p.menuItemHighlight, 130);
    // 103 is 100 x 1.03. The same colour closes the hot gradient, fills both ends of the pressed
    // one and opens the checked one, so a pressed button is flat while a hot one runs from 155
    // down to 103.
    EXPECT_GREY(p.hotGradientBottom, 103);
    EXPECT_GREY(p.hotGradientTop, 155);
    EXPECT_GREY(p.pressedGradientTop, 103);
    EXPECT_EQ(Rgb(p.hotGradientBottom), Rgb(p.pressedGradientBottom));
    EXPECT_EQ(Rgb(p.hotGradientBottom), Rgb(p.checkedGradientTop));
    EXPECT_GREY(p.checkedGradientBottom, 123);
    // Two uses of the border answer of 70: lightened to 120 percent for the floating border, 84,
    // and darkened to 90 percent for the dark options-button colour, 63.
    EXPECT_GREY(p.floatingBorder, 84);
    EXPECT_GREY(p.customizeDark, 63);
    // Scaled from the base and not from the disabled accent: 100 x 1.2 = 120, where the accent's
    // own 90 would give 108. The disabled accent only has to have been answered.
    EXPECT_GREY(p.customizeLight, 120);
    // The global dark shadow and shadow follow the options-button colours.
    EXPECT_EQ(Rgb(p.customizeDark), Rgb(p.bars.darkShadow));
    // Base 100 x 1.4. The palette carries its own copy of the bar colours because a scheme may
    // replace the shadow and dark shadow that were passed in; callers need the values in the
    // result, not the ones they supplied.
    EXPECT_GREY(p.bars.shadow, 140);
    EXPECT_EQ(Rgb(p.customizeDark), Rgb(p.captionGradientDark));
    EXPECT_EQ(Rgb(p.customizeLight), Rgb(p.captionGradientLight));
    EXPECT_GREY(p.toolbarBottomLine, 93);   // 186 x 50%
    EXPECT_GREY(p.toolbarCornerOuter, 189);  // 206 x 92%
    EXPECT_GREY(p.toolbarCornerInner, 180);  // 186 x 97%
    EXPECT_GREY(p.gripperDots, 72);          // 182 x 40%
    EXPECT_EQ(Rgb(p.gripperDots), Rgb(p.hotBorder));
    EXPECT_GREY(p.separator, 147);           // 182 x 81%
    EXPECT_GREY(p.menuBorder, 80);
    EXPECT_EQ(Rgb(bars.face), Rgb(p.menuShadow));
    // Tasks pane straight from the explorer bar.
    EXPECT_EQ(Rgb(t.tasksTop.color), Rgb(p.tasksBackTop));
    EXPECT_EQ(Rgb(t.tasksBottom.color), Rgb(p.tasksBackBottom));
    EXPECT_EQ(Rgb(t.groupFill.color), Rgb(p.groupCaptionRight));
    // One answer, the group fill, serves the caption's right end and both ends of the group
    // background. The special group differs only in the left end of its caption, which has an
    // answer of its own.
    EXPECT_EQ(Rgb(t.groupFill.color), Rgb(p.specialCaptionRight));
    EXPECT_EQ(Rgb(t.groupFill.color), Rgb(p.groupBackTop));
    EXPECT_EQ(Rgb(t.groupFill.color), Rgb(p.groupBackBottom));
    EXPECT_EQ(Rgb(t.specialFill.color), Rgb(p.specialCaptionLeft));
    EXPECT_EQ(Rgb(t.groupBorder.color), Rgb(p.groupBorder));
    EXPECT_EQ(Rgb(t.groupBorder.color), Rgb(p.groupCaptionLeft));
}

// A theme that fails some GetThemeColor calls: each member made from a
// missing answer keeps its value without a scheme, never a stale one.
TEST(Look2003Colors, FailedThemeColorsFallBackMemberByMember)
{
    const Look2003BarColors bars = {Grey(200), Grey(140), Grey(255), Grey(100), Grey(220)};
    // Each row removes one answer from a complete theme and checks what depended on it; several
    // rows also check a member that must not change. Every row starts from a fresh GreyTheme(), so
    // failures do not add up from row to row.
    struct Row
    {
        const char* name;
        std::function<void(Look2003Theme&)> fail;
        std::function<void(const Look2003Palette&)> check;
    } rows[] = {
        {"accent", [](Look2003Theme& t) { t.accent = kNoAnswer; },
         [&](const Look2003Palette& p) {
             // The menu highlight needs both the accent and the pressed accent; the next row loses
             // it through the other one. The bottom of the hot gradient needs both as well,
             // whereas its top needs the accent and the fill hint.
             EXPECT_EQ(kNone, p.menuItemHighlight);
             EXPECT_EQ(Rgb(kXP.hot), Rgb(p.hotGradientTop));
             EXPECT_EQ(Rgb(kXP.hotPressed), Rgb(p.hotGradientBottom));
             // Without a theme colour the pressed gradient starts from the ordinary hot colour
             // scaled to 120 percent, not from the hot-pressed one.
             EXPECT_EQ(Rgb(CDrawHelper::ScaleColorByPercent(kXP.hot, 120)), Rgb(p.pressedGradientTop));
             EXPECT_GREY(p.customizeDark, 63);   // the border still answered
         }},
        {"pressed accent", [](Look2003Theme& t) { t.accentPressed = kNoAnswer; },
         [&](const Look2003Palette& p) {
             EXPECT_EQ(kNone, p.menuItemHighlight);
             EXPECT_EQ(Rgb(kXP.hotPressed), Rgb(p.hotGradientBottom));
             // The top of the hot gradient does not depend on the pressed accent, so it keeps its
             // scheme value of 155 while the bottom falls back. The two ends may come from
             // different sources.
             EXPECT_GREY(p.hotGradientTop, 155);
         }},
        {"fill hint", [](Look2003Theme& t) { t.fillHint = kNoAnswer; },
         [&](const Look2003Palette& p) {
             EXPECT_EQ(Rgb(kXP.hot), Rgb(p.hotGradientTop));
             EXPECT_GREY(p.menuItemHighlight, 130);
         }},
        {"border", [](Look2003Theme& t) { t.border = kNoAnswer; },
         [&](const Look2003Palette& p) {
             EXPECT_EQ(Rgb(kXP.floatingBorder), Rgb(p.floatingBorder));
             // The two dark colours part here. With a border answer the options button, the global
             // dark shadow and the dark caption end share one value; without it the options button
             // takes the bar shadow and the other two keep the bar dark shadow.
             EXPECT_EQ(Rgb(bars.shadow), Rgb(p.customizeDark));
             EXPECT_EQ(Rgb(bars.darkShadow), Rgb(p.bars.darkShadow));
             EXPECT_EQ(Rgb(bars.darkShadow), Rgb(p.captionGradientDark));
         }},
        {"disabled accent", [](Look2003Theme& t) { t.accentDisabled = kNoAnswer; },
         [&](const Look2003Palette& p) {
             EXPECT_GREY(p.customizeLight, 175);   // bar shadow 140 x 125%
             EXPECT_EQ(Rgb(bars.shadow), Rgb(p.bars.shadow));
             EXPECT_EQ(Rgb(bars.shadow), Rgb(p.captionGradientLight));
         }},
        {"explorer bar", [](Look2003Theme& t) {
             // All five go together because one palette block is built from them. The checks show
             // that the tasks pane then uses the same gradient and options-button colours as it
             // does without a scheme.
             t.tasksTop = t.tasksBottom = t.groupFill = t.specialFill = t.groupBorder = kNoAnswer;
         },
         [&](const Look2003Palette& p) {
             EXPECT_EQ(Rgb(p.dockGradientDark), Rgb(p.tasksBackBottom));
             EXPECT_EQ(Rgb(p.dockGradientDark), Rgb(p.groupCaptionRight));
             EXPECT_EQ(Rgb(p.toolbarGradientLight), Rgb(p.tasksBackTop));
             EXPECT_EQ(Rgb(p.toolbarGradientLight), Rgb(p.groupBorder));
             EXPECT_EQ(Rgb(p.toolbarGradientLight), Rgb(p.groupBackBottom));
             EXPECT_EQ(Rgb(p.customizeLight), Rgb(p.specialCaptionRight));
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Look2003Theme t = GreyTheme();
        // The answer has to be removed before the palette is computed, since ComputePalette2003
        // works only from the struct it is handed.
        r.fail(t);
        r.check(ComputePalette2003(32, 1, bars, kXP, t));
    }
}

// At 8 bits per pixel every member holds a system colour; those read at
// every depth (gradients, caption and options-button colours) included.
TEST(Look2003Colors, EightBitsPerPixelUsesSystemColors)
{
    const Look2003Theme t = GreyTheme();
    for (int scheme : {-1, 0, 1, 2, 3}) {
        SCOPED_TRACE(scheme);
        // The current colours are passed as zeros. At 8 bits the result must still be the system
        // colours, so black in any member would mean that the current set leaked through.
        const Look2003BarColors bars = ComputeBarColors2003(8, scheme, {0, 0, 0, 0, 0}, t);
        const Look2003Palette p = ComputePalette2003(8, scheme, bars, kXP, t);
        EXPECT_EQ(Rgb(t.btnFace), Rgb(p.bars.face));
        EXPECT_EQ(Rgb(t.btnShadow), Rgb(p.bars.shadow));
        EXPECT_EQ(Rgb(t.btnDarkShadow), Rgb(p.bars.darkShadow));
        // Each hot, pressed and checked pair has the same colour at both ends, so even code that
        // paints a gradient between them draws a flat fill. The toolbar and dock pairs do differ,
        // and the drawing code must avoid the gradient itself.
        const struct
        {
            const char* name;
            COLORREF actual, expected;
        } members[] = {
            {"toolbar dark", p.toolbarGradientDark, t.btnShadow},
            {"toolbar light", p.toolbarGradientLight, t.btnLight},
            {"dock dark", p.dockGradientDark, t.btnShadow},
            {"dock light", p.dockGradientLight, t.btnLight},
            {"vertical light", p.vertToolbarGradientLight, t.btnLight},
            {"vertical dark", p.vertToolbarGradientDark, t.btnShadow},
            {"bottom line", p.toolbarBottomLine, t.btnDarkShadow},
            {"customise dark", p.customizeDark, t.btnShadow},
            {"customise light", p.customizeLight, t.btnLight},
            {"hot top", p.hotGradientTop, kXP.hot},
            {"hot bottom", p.hotGradientBottom, kXP.hot},
            {"pressed top", p.pressedGradientTop, kXP.hotPressed},
            {"pressed bottom", p.pressedGradientBottom, kXP.hotPressed},
            {"checked top", p.checkedGradientTop, kXP.checked},
            {"checked bottom", p.checkedGradientBottom, kXP.checked},
            {"caption light", p.captionGradientLight, t.btnShadow},
            {"caption dark", p.captionGradientDark, t.btnDarkShadow},
            {"gripper dots", p.gripperDots, t.btnShadow},
            {"tasks top", p.tasksBackTop, t.winWindow},
            {"tasks bottom", p.tasksBackBottom, t.winWindow},
            {"group caption", p.groupCaptionLeft, t.btnFace},
            {"group border", p.groupBorder, t.btnShadow},
            {"hot border", p.hotBorder, kXP.hotBorder},
            {"menu border", p.menuBorder, kXP.menuBorder},
        };
        for (const auto& m : members)
            EXPECT_EQ(Rgb(m.expected), Rgb(m.actual)) << m.name;
        EXPECT_EQ(kNone, p.menuItemHighlight);
    }
}

TEST(Look2003Colors, GripperDotsAlongAStrip)
{
    // A dot takes 4 pixels and the strip holds length / 4 - 1 of them, but not fewer than 0; the
    // rest is split with the odd pixel at the end. Length 18 gives 3 dots, leaving 6 and a first
    // offset of 3; length 17 leaves 5 and starts at 2.
    struct Row
    {
        int length, count, first;
    } rows[] = {
        {3, 0, 0}, {4, 0, 2}, {8, 1, 2}, {16, 3, 2}, {17, 3, 2}, {18, 3, 3}, {19, 3, 3}, {20, 4, 2}, {24, 5, 2},
    };
    for (const Row& r : rows) {
        const GripperDots2003 d = LayoutGripperDots2003(r.length);
        EXPECT_EQ(r.count, d.count) << r.length;
        // With no dots the offset has no effect on the drawing, so the rows for 3 and 4 state a
        // value that is not checked.
        if (r.count > 0)
            EXPECT_EQ(r.first, d.first) << r.length;
    }
}

// ---- The look object with the theme answers of a fake ----

class Look2003Refresh : public looktest::TrueColorTest
{
protected:
    void TearDown() override
    {
        // The switch is a static member and would otherwise stay off for every test that runs
        // after the one that clears it. Restoring it here also covers a test that ends early on a
        // failed assertion.
        CUIVisualManager2003::m_allowSchemeColors = TRUE;
        looktest::TrueColorTest::TearDown();
    }
    themefake::Fake fake;
};

TEST_F(Look2003Refresh, SchemeRule)
{
    // A scheme needs three things at once: the file name of Luna compared without regard to case,
    // one of the three known colour names, and a usable accent colour. A theme that fails one of
    // them counts as another theme, 0, while a theme whose name cannot be read gives -1.
    struct Row
    {
        const char* name;
        std::function<void(themefake::Fake&)> setup;
        int expected;
    } rows[] = {
        {"Luna normalcolor", [](themefake::Fake& f) { f.Luna("normalcolor"); }, 1},
        {"Luna homestead", [](themefake::Fake& f) { f.Luna("homestead"); }, 2},
        {"Luna metallic", [](themefake::Fake& f) { f.Luna("metallic"); }, 3},
        {"Luna in capitals", [](themefake::Fake& f) {
             f.Luna("HomeStead");
             f.themeFile = "C:\\THEMES\\LUNA.MSSTYLES";
         }, 2},
        {"Luna another colour", [](themefake::Fake& f) { f.Luna("royale"); }, 0},
        {"homestead of another file", [](themefake::Fake& f) {
             f.Luna("homestead");
             f.themeFile = "C:\\windows\\resources\\themes\\light\\light.msstyles";
         }, 0},
        {"metallic of a file named like Luna", [](themefake::Fake& f) {
             f.Luna("metallic");
             // The file name has to match as a whole. A test for "luna" at its start would accept
             // this file and report scheme 3.
             f.themeFile = "C:\\themes\\Lunatic.msstyles";
         }, 0},
        {"no theme name", [](themefake::Fake& f) { f.ThemesOff(); }, -1},
        {"no GetCurrentThemeName", [](themefake::Fake& f) {
             f.Luna("homestead");
             f.missingFunctions.insert("GetCurrentThemeName");
         }, -1},
        {"accent colour failing", [](themefake::Fake& f) {
             f.Luna("homestead");
             f.colors.erase(std::make_tuple(std::string("BUTTON"), 1, 0, 3823));
         }, 0},
        {"accent colour 1", [](themefake::Fake& f) {
             f.Luna("homestead");
             // RGB(1, 0, 0) is the number 1 as a COLORREF. The look treats that answer like a
             // failed call, so the theme drops to 0 although its file and colour name are right.
             f.SetColor("BUTTON", 1, 0, 3823, RGB(1, 0, 0));
         }, 0},
        {"Wine's light theme", [](themefake::Fake&) {}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        themefake::Fake f;
        r.setup(f);
        // The fake must be in place before the look is constructed, because the constructor
        // already reads the theme: m_scheme is checked with no further call. Being declared first,
        // the scope also outlives the look.
        themefake::Scope scope(f);
        CUIVisualManager2003 look;
        EXPECT_EQ(r.expected, look.m_scheme);
        EXPECT_EQ(r.expected >= 1, look.m_schemeColors != 0);
    }
}

TEST_F(Look2003Refresh, SchemesSwitchedOffGiveAnotherTheme)
{
    fake.Luna("metallic");
    themefake::Scope scope(fake);
    // Has to be set before the look is made, since the scheme is decided during construction. The
    // theme itself is a valid metallic one, so the switch is the sole reason for the 0.
    CUIVisualManager2003::m_allowSchemeColors = FALSE;
    CUIVisualManager2003 look;
    EXPECT_EQ(0, look.m_scheme);
    EXPECT_FALSE(look.m_schemeColors);
    EXPECT_EQ(kNone, look.m_clrMenuItemHighlight);
}

// Luna blue with grey system colours: the refresh rewrites the global bar
// set, and the theme colours it could not get leave their members at the
// values without a scheme.
TEST_F(Look2003Refresh, LunaRewritesTheGlobalBarColors)
{
    // Base and window are chosen apart, 110 and 200, so the source of each value can be told: the
    // face takes the window's lightness, whereas colours scaled from the base are multiples of
    // 110.
    fake.Luna("normalcolor");
    fake.SetSysColor("WINDOW", COLOR_MENUHILIGHT, Grey(110));
    fake.SetSysColor("WINDOW", COLOR_WINDOW, Grey(200));
    fake.SetColor("BUTTON", 1, 5, TMT_ACCENTCOLORHINT, Grey(90));
    themefake::Scope scope(fake);
    CUIVisualManager2003 look;
    CGlobalUIData& d = GetGlobalData();
    ASSERT_EQ(1, look.m_scheme);
    EXPECT_GREY(d.colorBarFace, 200);
    EXPECT_GREY(d.colorBarHighlight, 255);
    EXPECT_GREY(d.colorBarLight, 220);
    // The distinction matters here: 70 percent of the face would be 140, so 154 proves that the
    // palette's shadow was written back to the global data after the bar colours were computed.
    EXPECT_GREY(d.colorBarShadow, 154);         // base 110 x 1.4, from the disabled accent
    EXPECT_GREY(d.colorBarDarkShadow, 100);     // no border answer: face x 50%
    // No pressed accent and no fill hint in the fake's table.
    EXPECT_EQ(kNone, look.m_clrMenuItemHighlight);
    EXPECT_EQ(Rgb(look.m_clrHot), Rgb(look.m_clrHotGradientTop));
    EXPECT_EQ(Rgb(look.m_clrHotPressed), Rgb(look.m_clrHotGradientBottom));
    // Base 110 x 1.2. It depends on the disabled accent having been answered, which is why the
    // test adds that colour to the fake.
    EXPECT_GREY(look.m_clrCustomizeLight, 132);
    // The explorer bar answered nothing: tasks pane from the gradients.
    EXPECT_EQ(Rgb(look.m_clrDockGradientDark), Rgb(look.m_clrTasksBackBottom));
    EXPECT_TRUE(look.UsesWinXPTheme());
}

TEST_F(Look2003Refresh, WithoutThemesTheBarColorsAreTheSystems)
{
    fake.ThemesOff();
    themefake::Scope scope(fake);
    CUIVisualManager2003 look;
    CGlobalUIData& d = GetGlobalData();
    EXPECT_EQ(-1, look.m_scheme);
    EXPECT_FALSE(look.UsesWinXPTheme());
    EXPECT_EQ(Rgb(::GetSysColor(COLOR_BTNFACE)), Rgb(d.colorBarFace));
    EXPECT_EQ(Rgb(::GetSysColor(COLOR_BTNSHADOW)), Rgb(d.colorBarShadow));
    EXPECT_EQ(Rgb(::GetSysColor(COLOR_3DDKSHADOW)), Rgb(d.colorBarDarkShadow));
    EXPECT_EQ(Rgb(::GetSysColor(COLOR_WINDOW)), Rgb(look.GetMenuBorderColor()));
}

// Every refresh makes its brushes and pens again; the old ones must be
// gone, or each theme or colour change leaks GDI objects.
TEST_F(Look2003Refresh, RefreshDeletesTheObjectsItRemakes)
{
    fake.Luna("homestead");
    fake.SetColor("BUTTON", 2, 0, TMT_BORDERCOLORHINT, RGB(40, 60, 20));
    themefake::Scope scope(fake);
    CUIVisualManager2003 look;
    // Holds pointers to the wrapper objects, not handles. The wrappers stay where they are across
    // a refresh while the handles inside them are replaced, so the same table serves before and
    // after.
    struct Obj
    {
        const char* name;
        CGdiObject* object;
    } objects[] = {
        {"floating border", &look.m_brFloatingBarBorder}, {"tab area", &look.m_brTabArea},
        {"separator", &look.m_penSeparator},             {"separator light", &look.m_penSeparatorLight},
        {"bar face", &look.m_brBarFace2003},             {"group border", &look.m_penGroupBorder},
        {"global bar face", &GetGlobalData().brushBarFace},
    };
    std::vector<HGDIOBJ> before;
    for (const Obj& o : objects)
        before.push_back(o.object->GetSafeHandle());
    look.RefreshColors();
    for (size_t i = 0; i < before.size(); i++) {
        SCOPED_TRACE(objects[i].name);
        const HGDIOBJ now = objects[i].object->GetSafeHandle();
        ASSERT_NE(nullptr, now);
        EXPECT_NE(0u, ::GetObjectType(now));
        // Windows may give a new object the handle value just freed. An equal value therefore says
        // nothing about a leak, and only a handle that changed can be asked whether its old object
        // is gone; GetObjectType returns 0 for a handle that no longer exists.
        if (before[i] != now)
            EXPECT_EQ(0u, ::GetObjectType(before[i])) << "old object still alive";
    }
}

// ---- Drawing at chosen pixels ----

// A look without a theme whose colours the tests set to values that are
// easy to tell apart.
class Look2003Draw : public looktest::TrueColorTest
{
protected:
    void SetUp() override
    {
        looktest::TrueColorTest::SetUp();
        fake.ThemesOff();
        // The scope comes before the look because the look's constructor reads the theme, and
        // TearDown releases them in the opposite order. Paint() comes last, since construction
        // fills the same members with computed colours.
        scope = new themefake::Scope(fake);
        look = new CUIVisualManager2003;
        Paint();
    }
    void TearDown() override
    {
        delete look;
        delete scope;
        looktest::TrueColorTest::TearDown();
    }
    // Overwrites what the last refresh computed. RefreshColors() replaces these members again, so
    // a test that refreshes and still wants the colours below must call Paint() afterwards.
    void Paint()
    {
        // Set by hand although no theme is active. It selects the gradient path in the button
        // fills, which would otherwise be flat, as the test of plain fills shows.
        look->m_schemeColors = TRUE;
        look->m_clrHotGradientTop = RGB(250, 200, 100);
        look->m_clrHotGradientBottom = RGB(200, 100, 20);
        look->m_clrPressedGradientTop = RGB(30, 60, 90);
        look->m_clrPressedGradientBottom = RGB(90, 30, 60);
        look->m_clrCheckedGradientTop = RGB(120, 220, 20);
        look->m_clrCheckedGradientBottom = RGB(20, 120, 220);
        look->m_clrMenuItemHighlight = RGB(77, 88, 99);
        look->m_clrToolbarGradientDark = RGB(100, 120, 140);
        look->m_clrToolbarGradientLight = RGB(230, 235, 240);
        look->m_clrVertToolbarGradientLight = RGB(240, 230, 220);
        look->m_clrVertToolbarGradientDark = RGB(90, 80, 70);
        look->m_clrToolbarBottomLine = RGB(10, 20, 30);
        look->m_clrToolbarCornerOuter = RGB(250, 0, 0);
        look->m_clrToolbarCornerInner = RGB(0, 250, 0);
        look->m_clrCustomizeDark = RGB(40, 50, 60);
        look->m_clrCustomizeLight = RGB(200, 210, 220);
        look->m_clrGripperDots2003 = RGB(5, 6, 7);
        // The wrapper already owns a pen from the look's own refresh. It is deleted first so that
        // the new pen does not take the place of a handle that nobody could free any more.
        look->m_penSeparator.DeleteObject();
        look->m_penSeparator.CreatePen(PS_SOLID, 1, kSeparator);
        look->m_penSeparatorLight.DeleteObject();
        look->m_penSeparatorLight.CreatePen(PS_SOLID, 1, kSeparatorLight);
    }
    // Reads the colour back from the GDI object, so the expected value is what the look really put
    // into the brush. It is meaningful for solid brushes, where lbColor is the fill colour.
    static COLORREF BrushColor(CBrush& brush)
    {
        LOGBRUSH lb = {};
        ::GetObjectA(brush.GetSafeHandle(), sizeof(lb), &lb);
        return lb.lbColor;
    }
    const COLORREF kSeparator = RGB(33, 44, 55);
    const COLORREF kSeparatorLight = RGB(222, 211, 200);
    themefake::Fake fake;
    themefake::Scope* scope = nullptr;
    CUIVisualManager2003* look = nullptr;
};

TEST_F(Look2003Draw, ButtonFillsAreGradientsOnBarsAndFlatInMenus)
{
    CUIPopupMenuBar popupBar;
    CUIToolbarMenuButton menuItem;
    // Attaching the item to a popup menu bar is what makes the look treat it as a menu entry. The
    // two plain buttons are attached to nothing and count as bar buttons.
    menuItem.AttachToToolbar(&popupBar);
    CUIToolbarButton barButton;
    CUIToolbarButton verticalButton;
    verticalButton.m_horizontal = FALSE;
    const COLORREF hotTop = look->m_clrHotGradientTop, hotBottom = look->m_clrHotGradientBottom;
    const COLORREF pressedTop = look->m_clrPressedGradientTop, pressedBottom = look->m_clrPressedGradientBottom;
    const COLORREF checkedTop = look->m_clrCheckedGradientTop, checkedBottom = look->m_clrCheckedGradientBottom;
    // The brush passed in serves as a key: the look recognises its own hot, pressed and checked
    // brushes and picks the matching colours. In a menu the fill is flat: the highlight colour for
    // a hot item, or the bottom hot colour when there is none, and the top colour for pressed and
    // checked items.
    struct Row
    {
        const char* name;
        CBrush* brush;
        CUIToolbarButton* button;
        COLORREF menuHighlight;
        COLORREF start, finish;   // bottom and top, or left and right on a vertical bar
    } rows[] = {
        {"hot on a bar", &look->m_brHot, &barButton, RGB(77, 88, 99), hotBottom, hotTop},
        {"hot without a button", &look->m_brHot, nullptr, RGB(77, 88, 99), hotBottom, hotTop},
        {"pressed on a bar", &look->m_brHotPressed, &barButton, RGB(77, 88, 99), pressedBottom, pressedTop},
        {"checked on a bar", &look->m_brChecked, &barButton, RGB(77, 88, 99), checkedBottom, checkedTop},
        {"hot on a vertical bar", &look->m_brHot, &verticalButton, RGB(77, 88, 99), hotBottom, hotTop},
        {"hot menu item", &look->m_brHot, &menuItem, RGB(77, 88, 99), RGB(77, 88, 99), RGB(77, 88, 99)},
        {"hot menu item, no highlight", &look->m_brHot, &menuItem, kNone, hotBottom, hotBottom},
        {"pressed menu item", &look->m_brHotPressed, &menuItem, kNone, pressedTop, pressedTop},
        {"checked menu item", &look->m_brChecked, &menuItem, kNone, checkedTop, checkedTop},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        look->m_clrMenuItemHighlight = r.menuHighlight;
        // The surface is 4 pixels larger each way than the filled rectangle, whose right and
        // bottom edges are exclusive. Column 20 is the first one outside and must keep the
        // background.
        Surface s(24, 20, kBackground);
        look->FillWithBrush(s.dc(), CRect(0, 0, 20, 16), r.brush, r.button);
        // The gradient runs across the bar: bottom to top on a horizontal one, left to right on a
        // vertical one. Two far apart pixels on one band must be equal, which catches a gradient
        // drawn in the wrong direction even if its ends look right.
        if (r.button == &verticalButton) {
            EXPECT_END(r.start, s.At(0, 8));
            EXPECT_TRUE(Near(r.finish, s.At(19, 8), 5)) << Rgb(s.At(19, 8));
            EXPECT_EQ(Rgb(s.At(0, 0)), Rgb(s.At(0, 15))) << "bands run across a vertical bar";
        } else {
            EXPECT_END(r.start, s.At(5, 15));
            EXPECT_TRUE(Near(r.finish, s.At(5, 0), 5)) << Rgb(s.At(5, 0));
            EXPECT_EQ(Rgb(s.At(0, 0)), Rgb(s.At(19, 0))) << "bands run along a horizontal bar";
        }
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(20, 8)));
    }
}

TEST_F(Look2003Draw, ButtonFillsArePlainWithoutASchemeAndAtEightBits)
{
    CUIToolbarButton barButton;
    for (int bpp : {32, 8}) {
        SCOPED_TRACE(bpp);
        // The order matters: the depth is overridden first, then the global colours and the look
        // are refreshed so that both see it, and only then are the test colours laid over the
        // result.
        CGlobalUIData::OverrideBitsPerPixel(bpp);
        GetGlobalData().RefreshSystemColors();
        look->RefreshColors();
        Paint();
        // Each pass leaves just one reason for a flat fill. At 32 bits the scheme colours are off;
        // at 8 bits they are on, so only the depth can be what prevents the gradient.
        look->m_schemeColors = bpp == 8;   // at 8 bits even a scheme fills flat
        for (CBrush* brush : {&look->m_brHot, &look->m_brHotPressed, &look->m_brChecked}) {
            Surface s(24, 20, kBackground);
            look->FillWithBrush(s.dc(), CRect(0, 0, 20, 16), brush, &barButton);
            // Top and bottom are both compared with the brush colour. A gradient whose ends
            // happened to be close would pass a comparison of the two pixels with each other, but
            // not this one.
            EXPECT_EQ(Rgb(BrushColor(*brush)), Rgb(s.At(5, 0)));
            EXPECT_EQ(Rgb(BrushColor(*brush)), Rgb(s.At(5, 15)));
        }
    }
}

TEST_F(Look2003Draw, OptionsButtonOnAHorizontalBar)
{
    const COLORREF dark = look->m_clrCustomizeDark, light = look->m_clrCustomizeLight;
    const COLORREF corner = CDrawHelper::ScaleColorByPercent(light, 90);
    // Two columns wider than the rectangle, because the shape is drawn past its right edge: the
    // second row ends at x 13 and the row above the bottom reaches x 14, although the rectangle
    // stops before 14.
    Surface s(16, 24, kBackground);
    look->PaintGradientButtonGlyph(s.dc(), CRect(0, 0, 14, 24), TRUE, 0, FALSE, FALSE);
    struct Px
    {
        int x, y;
        COLORREF color;
    } pixels[] = {
        {0, 0, corner}, {5, 0, light}, {12, 0, corner}, {13, 0, kBackground},   // top row, rounded ends
        {1, 1, corner}, {5, 1, light}, {13, 1, corner},                         // second row, one along
        {0, 23, dark},  {5, 23, dark}, {12, 23, light}, {13, 23, light},       // bottom row lit at its end
        {1, 22, dark},  {13, 22, light}, {14, 22, light},
        {0, 10, kBackground}, {1, 10, kBackground},                             // start edge left open
    };
    for (const Px& p : pixels)
        EXPECT_EQ(Rgb(p.color), Rgb(s.At(p.x, p.y))) << p.x << "," << p.y;
    EXPECT_END(dark, s.At(5, 21));   // the fill: dark at the bottom, light at the top
    EXPECT_TRUE(Near(light, s.At(5, 2), 5)) << Rgb(s.At(5, 2));

    // Highlighted: the hot gradient colours.
    look->PaintGradientButtonGlyph(s.dc(), CRect(0, 0, 14, 24), TRUE, 2, FALSE, FALSE);
    EXPECT_EQ(Rgb(look->m_clrHotGradientTop), Rgb(s.At(5, 0)));
    EXPECT_EQ(Rgb(look->m_clrHotGradientBottom), Rgb(s.At(5, 23)));
}

TEST_F(Look2003Draw, OptionsButtonOnAVerticalBar)
{
    const COLORREF dark = look->m_clrCustomizeDark, light = look->m_clrCustomizeLight;
    const COLORREF corner = CDrawHelper::ScaleColorByPercent(light, 90);
    // The horizontal shape turned on its side: the dark bottom row becomes the left column, the
    // light top row the right column, and the open start edge lies at the top. The surface has two
    // spare rows below for the part drawn past the rectangle.
    Surface s(24, 16, kBackground);
    look->PaintGradientButtonGlyph(s.dc(), CRect(0, 0, 24, 14), FALSE, 0, FALSE, FALSE);
    struct Px
    {
        int x, y;
        COLORREF color;
    } pixels[] = {
        {0, 0, light}, {0, 5, dark}, {0, 12, light}, {0, 13, kBackground},
        {23, 0, corner}, {23, 5, light}, {22, 1, corner}, {22, 13, light},
    };
    for (const Px& p : pixels)
        EXPECT_EQ(Rgb(p.color), Rgb(s.At(p.x, p.y))) << p.x << "," << p.y;
    EXPECT_END(dark, s.At(2, 6));   // the fill starts dark at the left
}

// The glyphs: the customise arrow in the far part, the chevrons of hidden
// buttons in the near part, as the plain options button places them; black
// over a white shadow.
TEST_F(Look2003Draw, OptionsButtonGlyphParts)
{
    // Counts pure black only. Neither the background nor any colour set in Paint() is pure black,
    // so each hit belongs to a glyph; the white shadow is left out of the count.
    auto blackIn = [](Surface& s, CRect r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                n += s.At(x, y) == RGB(0, 0, 0);
        return n;
    };
    // The length of one glyph's square: its height plus the inset on both sides. The near part is
    // measured from the start of the button and the far part back from its end, so the test
    // follows the glyph size and needs no fixed coordinates.
    const int part = CMenuGlyphs::GetSize().cy + 2 * look->GetCustomizeButtonInset();
    struct Row
    {
        BOOL hidden, customize;
        bool nearInk, farInk;
    } rows[] = {{TRUE, FALSE, true, false}, {FALSE, TRUE, false, true}, {TRUE, TRUE, true, true},
                {FALSE, FALSE, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "hidden " << r.hidden << " customise " << r.customize);
        Surface s(14, 40, kBackground);
        look->PaintGradientButtonGlyph(s.dc(), CRect(0, 0, 14, 40), TRUE, 0, r.hidden, r.customize);
        EXPECT_EQ(r.nearInk, blackIn(s, CRect(0, 0, 14, part)) > 0);
        EXPECT_EQ(r.farInk, blackIn(s, CRect(0, 40 - part, 14, 40)) > 0);
    }
}

TEST_F(Look2003Draw, DockedToolbarFrameHorizontal)
{
    CUIToolBar bar;
    bar.SetBarStyle(CBRS_ALIGN_TOP | CBRS_ORIENT_HORZ);
    Surface s(40, 26, kBackground);
    // The last argument TRUE asks for the frame strip and not the client area, and only the strip
    // has rounded corners, a bottom line and a far-end strip. ToolbarClientGradientEnds passes
    // FALSE for the other half.
    look->PaintBarBackground(s.dc(), &bar, CRect(0, 0, 40, 26), CRect(0, 0, 0, 0), TRUE);
    const COLORREF outer = look->m_clrToolbarCornerOuter, inner = look->m_clrToolbarCornerInner;
    const COLORREF line = look->m_clrToolbarBottomLine, dark = look->m_clrToolbarGradientDark;
    struct Px
    {
        int x, y;
        COLORREF color;
    } pixels[] = {
        {0, 0, kBackground}, {39, 0, kBackground},                   // rounded top corners
        {1, 0, outer}, {0, 1, outer}, {38, 0, outer}, {39, 1, outer}, // outer corner pixels
        {1, 24, inner}, {38, 24, inner},
        {2, 25, line}, {20, 25, line}, {38, 25, line},               // bottom line
        {20, 0, look->m_clrToolbarGradientLight}, {0, 5, look->m_clrToolbarGradientLight},
    };
    for (const Px& p : pixels)
        EXPECT_EQ(Rgb(p.color), Rgb(s.At(p.x, p.y))) << p.x << "," << p.y;
    EXPECT_END(dark, s.At(1, 25));   // the bottom line's ends keep the gradient
    EXPECT_END(dark, s.At(39, 25));
    EXPECT_END(line, s.At(39, 24));  // the far-end strip starts at the line's colour
    EXPECT_TRUE(Near(dark, s.At(39, 2), 6)) << "far-end strip ends dark: " << Rgb(s.At(39, 2));
    // The wide tolerance suits the slope: red runs from 230 to 100 over 26 rows, about 5 a row, so
    // a pixel just above the bottom is still within 20 of the dark end.
    EXPECT_TRUE(Near(dark, s.At(20, 24), 20)) << Rgb(s.At(20, 24));
}

TEST_F(Look2003Draw, DockedToolbarFrameVertical)
{
    CUIToolBar bar;
    // The vertical frame is the horizontal one with the axes exchanged: the line is at x 25 from y
    // 2 to 37 and the far-end strip is the row y 39. The strip still uses the toolbar dark colour,
    // not the one of the vertical gradient.
    bar.SetBarStyle(CBRS_ALIGN_RIGHT);
    Surface s(26, 40, kBackground);
    look->PaintBarBackground(s.dc(), &bar, CRect(0, 0, 26, 40), CRect(0, 0, 0, 0), TRUE);
    const COLORREF outer = look->m_clrToolbarCornerOuter, inner = look->m_clrToolbarCornerInner;
    const COLORREF line = look->m_clrToolbarBottomLine;
    struct Px
    {
        int x, y;
        COLORREF color;
    } pixels[] = {
        {0, 0, kBackground}, {25, 0, kBackground},
        {1, 0, outer}, {0, 1, outer}, {24, 0, outer}, {25, 1, outer},
        {1, 38, inner}, {24, 38, inner},
        {25, 2, line}, {25, 20, line}, {25, 37, line},              // the line runs down the right edge
        {0, 20, look->m_clrVertToolbarGradientLight},               // light at the left
    };
    for (const Px& p : pixels)
        EXPECT_EQ(Rgb(p.color), Rgb(s.At(p.x, p.y))) << p.x << "," << p.y;
    EXPECT_END(line, s.At(1, 39));   // far-end strip along the bottom
    EXPECT_TRUE(Near(look->m_clrToolbarGradientDark, s.At(24, 39), 6)) << Rgb(s.At(24, 39));
    EXPECT_TRUE(Near(look->m_clrVertToolbarGradientDark, s.At(24, 20), 20)) << Rgb(s.At(24, 20));
}

TEST_F(Look2003Draw, ToolbarClientGradientEnds)
{
    // Horizontal bars start dark at the bottom; the vertical one starts light at the left, so
    // start and finish swap meaning between the rows. The colours repeat the values set in
    // Paint().
    struct Row
    {
        DWORD style;
        CPoint startPixel, finishPixel;
        COLORREF start, finish;
    } rows[] = {
        {CBRS_ALIGN_TOP | CBRS_ORIENT_HORZ, CPoint(5, 25), CPoint(5, 0), RGB(100, 120, 140), RGB(230, 235, 240)},
        {CBRS_ALIGN_BOTTOM | CBRS_ORIENT_HORZ, CPoint(30, 25), CPoint(30, 3), RGB(100, 120, 140),
         RGB(230, 235, 240)},
        {CBRS_ALIGN_LEFT, CPoint(0, 5), CPoint(39, 5), RGB(240, 230, 220), RGB(90, 80, 70)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.style);
        CUIToolBar bar;
        bar.SetBarStyle(r.style);
        Surface s(40, 26, kBackground);
        // The same call as in the frame tests but for the final FALSE. The gradient then covers
        // the whole rectangle including the pixel at 0,0, which the frame drawing leaves alone.
        look->PaintBarBackground(s.dc(), &bar, CRect(0, 0, 40, 26), CRect(0, 0, 0, 0), FALSE);
        EXPECT_END(r.start, s.At(r.startPixel.x, r.startPixel.y));
        EXPECT_TRUE(Near(r.finish, s.At(r.finishPixel.x, r.finishPixel.y), 6))
            << Rgb(s.At(r.finishPixel.x, r.finishPixel.y));
        EXPECT_NE(Rgb(kBackground), Rgb(s.At(0, 0))) << "no rounded corners without the frame";
    }
}

TEST_F(Look2003Draw, ToolbarBackgroundAtEightBitsIsFlat)
{
    CGlobalUIData::OverrideBitsPerPixel(8);
    GetGlobalData().RefreshSystemColors();
    // Paint() is not called after this refresh, so m_clrBarBack and the other colours are the ones
    // the look computes for 8 bits. The points include the corner and bottom-line positions, where
    // the frame drawing would differ from a flat fill.
    look->RefreshColors();
    CUIToolBar bar;
    bar.SetBarStyle(CBRS_ALIGN_TOP | CBRS_ORIENT_HORZ);
    for (BOOL nonClient : {TRUE, FALSE}) {
        Surface s(40, 26, kBackground);
        look->PaintBarBackground(s.dc(), &bar, CRect(0, 0, 40, 26), CRect(0, 0, 0, 0), nonClient);
        for (CPoint p : {CPoint(0, 0), CPoint(1, 0), CPoint(20, 25), CPoint(20, 0), CPoint(39, 12)})
            EXPECT_EQ(Rgb(look->m_clrBarBack), Rgb(s.At(p.x, p.y))) << p.x << "," << p.y;
    }
}

TEST_F(Look2003Draw, GripperDotsAtChosenPixels)
{
    const COLORREF dots = look->m_clrGripperDots2003, light = GetGlobalData().colorButtonHighlight;
    // No toolbar: the strip is the gripper's last 4 columns, 24 long: five
    // dots from offset 2.
    {
        Surface s(12, 26, kBackground);
        // A strip of 24 gives five dots from offset 2, so they start at y 2, 6, 10, 14 and 18, and
        // y 22 is clear again. A dot is 2 pixels square, columns 6 and 7, with its light part one
        // pixel down and to the right, seen at 8,4.
        look->PaintBarGripper(s.dc(), CRect(0, 0, 10, 24), TRUE, nullptr);
        EXPECT_EQ(Rgb(dots), Rgb(s.At(6, 2)));
        EXPECT_EQ(Rgb(dots), Rgb(s.At(7, 3)));
        EXPECT_EQ(Rgb(light), Rgb(s.At(8, 4)));
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(6, 1)));
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(5, 2)));
        EXPECT_EQ(Rgb(dots), Rgb(s.At(6, 18)));
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(6, 22)));
        // Counts the places in column 6 where the dot colour begins, so a dot two pixels high
        // counts once. Row 0 is compared with itself and can never start a dot, which is harmless
        // since the first one lies at 2.
        int count = 0;
        for (int y = 0; y < 26; y++)
            count += s.At(6, y) == dots && s.At(6, y - 1 < 0 ? 0 : y - 1) != dots;
        EXPECT_EQ(5, count);
    }
    // On a vertical bar the dots run along the bottom rows.
    {
        Surface s(26, 12, kBackground);
        look->PaintBarGripper(s.dc(), CRect(0, 0, 24, 10), FALSE, nullptr);
        EXPECT_EQ(Rgb(dots), Rgb(s.At(2, 6)));
        EXPECT_EQ(Rgb(light), Rgb(s.At(4, 8)));
        EXPECT_EQ(Rgb(dots), Rgb(s.At(18, 6)));
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(22, 6)));
    }
    // On a toolbar the strip is as long as the images.
    {
        const CSize oldButton = CUIToolBar::GetButtonSize(), oldImage = CUIToolBar::GetImageSize();
        // The default sizes are static and shared by every toolbar. They are changed before the
        // bar is made and put back once the expected layout is known, ahead of the checks.
        CUIToolBar::SetDefaultSizes(CSize(24, 24), CSize(16, 16));
        CUIToolBar bar;
        bar.SetBarStyle(CBRS_ALIGN_TOP | CBRS_ORIENT_HORZ);
        Surface s(12, 32, kBackground);
        look->PaintBarGripper(s.dc(), CRect(0, 0, 10, 30), TRUE, &bar);
        // The margin that centres a 16 pixel image in a button. With an extra height of 6 it is 7,
        // leaving a strip of 16 out of 30: three dots, the first at 7 + 2 = 9, and background
        // again at 9 + 12 = 21.
        const int off = (24 + look->GetButtonExtraSize().cy - 16) / 2;
        const GripperDots2003 d = LayoutGripperDots2003(30 - 2 * off);
        CUIToolBar::SetDefaultSizes(oldButton, oldImage);
        EXPECT_EQ(Rgb(dots), Rgb(s.At(6, off + d.first)));
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(6, off + d.first - 1)));
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(6, off + d.first + 4 * d.count)));
    }
}

TEST_F(Look2003Draw, GripperAtEightBitsIsNotDotted)
{
    CGlobalUIData::OverrideBitsPerPixel(8);
    GetGlobalData().RefreshSystemColors();
    look->RefreshColors();
    // Set after the refresh, which would overwrite it. The colour acts as a marker: the whole
    // surface is searched, and a single pixel of it means that the dotted gripper was drawn.
    look->m_clrGripperDots2003 = RGB(5, 6, 7);
    Surface s(12, 26, kBackground);
    look->PaintBarGripper(s.dc(), CRect(0, 0, 10, 24), TRUE, nullptr);
    for (int y = 0; y < 26; y++)
        for (int x = 0; x < 12; x++)
            ASSERT_NE(Rgb(RGB(5, 6, 7)), Rgb(s.At(x, y))) << x << "," << y;
}

TEST_F(Look2003Draw, EtchedSeparatorOnAToolbar)
{
    const CSize oldButton = CUIToolBar::GetButtonSize(), oldImage = CUIToolBar::GetImageSize();
    CUIToolBar::SetDefaultSizes(CSize(24, 24), CSize(16, 16));
    const int off = (24 + look->GetButtonExtraSize().cy - 16) / 2;
    struct Row
    {
        int bpp;
        BOOL horizontal;
    } rows[] = {{32, TRUE}, {32, FALSE}, {8, TRUE}};
    // Every pass overrides the depth, refreshes and then calls Paint(), because the refresh makes
    // the separator pens anew and the test needs its own two colours in them.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.bpp << " bpp, horizontal " << r.horizontal);
        CGlobalUIData::OverrideBitsPerPixel(r.bpp);
        GetGlobalData().RefreshSystemColors();
        look->RefreshColors();
        Paint();
        CUIToolBar bar;
        bar.SetBarStyle(r.horizontal ? (CBRS_ALIGN_TOP | CBRS_ORIENT_HORZ) : CBRS_ALIGN_LEFT);
        Surface s(30, 30, kBackground);
        const CRect rect = r.horizontal ? CRect(0, 0, 8, 30) : CRect(0, 0, 30, 8);
        look->PaintSeparator(s.dc(), &bar, rect, r.horizontal);
        // Reads along the separator: across position, along position.
        auto at = [&](int across, int along) { return r.horizontal ? s.At(across, along) : s.At(along, across); };
        if (r.bpp == 8) {
            EXPECT_EQ(Rgb(kBackground), Rgb(at(3, 15))) << "one line, no etching";
            EXPECT_NE(Rgb(kSeparatorLight), Rgb(at(4, 16)));
            continue;
        }
        // The rectangle is 8 across, so the dark line is at 3 and the light one at 4. The light
        // line is also shifted by one along its length: with a margin of 7 the dark one covers 7
        // to 22 and the light one 8 to 23, which gives the etched look.
        EXPECT_EQ(Rgb(kSeparator), Rgb(at(3, off)));
        EXPECT_EQ(Rgb(kSeparator), Rgb(at(3, 30 - off - 1)));
        EXPECT_EQ(Rgb(kBackground), Rgb(at(3, off - 1)));
        EXPECT_EQ(Rgb(kBackground), Rgb(at(3, 30 - off)));
        EXPECT_EQ(Rgb(kBackground), Rgb(at(4, off)));
        EXPECT_EQ(Rgb(kSeparatorLight), Rgb(at(4, off + 1)));
        EXPECT_EQ(Rgb(kSeparatorLight), Rgb(at(4, 30 - off)));
        EXPECT_EQ(Rgb(kBackground), Rgb(at(2, 15)));
        EXPECT_EQ(Rgb(kBackground), Rgb(at(5, 15)));
    }
    // Restored at the very end because each pass builds a toolbar that depends on the changed
    // sizes. The checks above are EXPECTs, so a failure still gets here.
    CUIToolBar::SetDefaultSizes(oldButton, oldImage);
}

TEST_F(Look2003Draw, PopupMenuGutterGradient)
{
    CUIPopupMenuBar bar;
    Surface s(100, 40, kBackground);
    look->PaintBarBackground(s.dc(), &bar, CRect(0, 0, 100, 40), CRect(0, 0, 0, 0), FALSE);
    // The width of the image column: one menu image, a margin on both sides and one more pixel.
    // The gradient ends on column gutter - 1, and the next column already shows the plain menu
    // background.
    const int gutter = CUIToolBar::GetMenuImageSize().cx + 2 * look->GetMenuImageMargin() + 1;
    EXPECT_EQ(Rgb(look->m_clrMenuBack), Rgb(s.At(2, 0))) << "the gutter leaves the top row";
    EXPECT_EQ(Rgb(look->m_clrToolbarGradientLight), Rgb(s.At(0, 1)));
    EXPECT_TRUE(Near(look->m_clrToolbarGradientDark, s.At(gutter - 1, 20), 6)) << Rgb(s.At(gutter - 1, 20));
    EXPECT_EQ(Rgb(look->m_clrMenuBack), Rgb(s.At(gutter, 20)));
}

TEST_F(Look2003Draw, ComboDropButton)
{
    Surface s(20, 22, kBackground);
    // With all flags off the button has a border in the window colour and the toolbar gradient
    // inside, so it blends into the combo box. Pixel 2,18 lies inside the border near the bottom,
    // the dark end.
    look->PaintComboDropButton(s.dc(), CRect(0, 0, 16, 20), FALSE, FALSE, FALSE, nullptr);
    EXPECT_EQ(Rgb(GetGlobalData().colorBarWindow), Rgb(s.At(0, 0)));
    EXPECT_EQ(Rgb(GetGlobalData().colorBarWindow), Rgb(s.At(15, 19)));
    EXPECT_TRUE(Near(look->m_clrToolbarGradientDark, s.At(2, 18), 20)) << Rgb(s.At(2, 18));

    // With the last two flags set, the border changes to the hot border colour and the inside to
    // the pressed gradient. The rectangle is the same, so the new drawing has to cover the old one
    // entirely.
    look->PaintComboDropButton(s.dc(), CRect(0, 0, 16, 20), FALSE, TRUE, TRUE, nullptr);
    EXPECT_EQ(Rgb(look->m_clrHotBorder), Rgb(s.At(0, 10)));
    EXPECT_END(look->m_clrPressedGradientBottom, s.At(2, 18));
}

// ---- A docked toolbar in a frame ----

// The look drawn through the real painting of a docked toolbar: its frame
// strip with the rounded corners and bottom line, and the options button
// painted into the bar's end, under Luna blue from the fake.
class Look2003Frame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake.Luna("normalcolor");
        fake.SetSysColor("WINDOW", COLOR_MENUHILIGHT, RGB(49, 106, 197));
        fake.SetSysColor("WINDOW", COLOR_WINDOW, RGB(255, 255, 255));
        fake.SetColor("BUTTON", 2, 0, TMT_ACCENTCOLORHINT, RGB(0, 48, 150));
        fake.SetColor("WINDOW", 18, 0, TMT_FILLCOLORHINT, RGB(255, 255, 255));
        fake.SetColor("BUTTON", 2, 0, TMT_BORDERCOLORHINT, RGB(0, 60, 116));
        fake.SetColor("BUTTON", 1, 5, TMT_ACCENTCOLORHINT, RGB(170, 190, 230));
        scope = new themefake::Scope(fake);
        // The look is created by this call and reads the theme while doing so, hence the fake and
        // all its colours come first. The cast gives null if another class became active, which
        // the tests check before or by using the pointer.
        CUIVisualManager::SelectLook(RUNTIME_CLASS(CUIVisualManager2003));
        look = dynamic_cast<CUIVisualManager2003*>(GetVisualManager());
        frame = new uitest::CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(20, 20, 560, 300)));
        ASSERT_TRUE(bar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_GRIPPER, 0xE800));
        bar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        ASSERT_TRUE(frame->dockManager.DockBarToEdge(&bar, 0, nullptr));
        for (int i = 0; i < 8; i++) {
            // The separator goes in before the fourth button, so the bar holds nine items. The
            // buttons show text and no image, so the test needs no bitmap.
            if (i == 3) {
                CUIToolbarButton* separator = new CUIToolbarButton;
                separator->m_nStyle = UITB_SEPARATOR;
                bar.InsertButton(separator);
            }
            const std::string text = "B" + std::to_string(i);
            CUIToolbarButton* item = new CUIToolbarButton(40100 + (UINT)i, -1, text.c_str());
            item->m_showText = TRUE;
            item->m_showImage = FALSE;
            bar.InsertButton(item);
        }
        // Enabled before the bar is narrowed, so that the layout at 160 pixels has an options
        // button to put the buttons that no longer fit behind. Both the chevrons and the popup
        // depend on such hidden buttons.
        bar.EnableCustomizeButton(TRUE, 32770, "Customize...", FALSE);
        CRect window;
        bar.GetWindowRect(&window);
        bar.SetWindowPos(nullptr, 0, 0, 160, window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        frame->ShowWindow(SW_SHOW);
        // Paints frame and client area at once instead of waiting for paint messages. RDW_FRAME is
        // needed because the rounded ends and the bottom line are in the non-client strip.
        bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
        uitest::Pump(200);
    }
    // Also runs when an ASSERT in SetUp has failed, so the frame may be null or have no window.
    // The look is deselected while the fake is still installed, and the fake's scope goes last.
    void TearDown() override
    {
        bar.DestroyWindow();
        if (frame && ::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        uitest::PumpMessages();
        CUIVisualManager::SelectLook(nullptr);
        delete scope;
        AfxDeleteTempMaps();
    }
    // Coordinates count from the window's corner and not from the client area, which is what lets
    // the tests read the frame strip. It reads the window as painted on screen, so the bar has to
    // be visible and up to date.
    COLORREF WindowPixel(int x, int y)
    {
        HDC dc = ::GetWindowDC(bar.GetSafeHwnd());
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(bar.GetSafeHwnd(), dc);
        return c;
    }
    themefake::Fake fake;
    themefake::Scope* scope = nullptr;
    CUIVisualManager2003* look = nullptr;
    uitest::CTestDockFrame* frame = nullptr;
    CUIToolBar bar;
};

TEST_F(Look2003Frame, DockedToolbarHasRoundedEndsAndAnOptionsButton)
{
    ASSERT_NE(nullptr, look);
    ASSERT_EQ(1, look->m_scheme);
    CRect window;
    bar.GetWindowRect(&window);
    const int w = window.Width(), h = window.Height();
    EXPECT_EQ(Rgb(look->m_clrToolbarCornerOuter), Rgb(WindowPixel(1, 0)));
    EXPECT_EQ(Rgb(look->m_clrToolbarCornerOuter), Rgb(WindowPixel(0, 1)));
    EXPECT_NE(Rgb(look->m_clrToolbarCornerOuter), Rgb(WindowPixel(0, 0))) << "the corner shows the dock area";
    EXPECT_EQ(Rgb(look->m_clrToolbarCornerInner), Rgb(WindowPixel(1, h - 2)));
    // A third of the way along is clear of the corner at the start and of the options button at
    // the end, both of which paint over the bottom line's row or its surroundings.
    EXPECT_EQ(Rgb(look->m_clrToolbarBottomLine), Rgb(WindowPixel(w / 3, h - 1)));
    // Gripper dots in the left strip.
    int dots = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < 10; x++)
            dots += WindowPixel(x, y) == look->m_clrGripperDots2003;
    EXPECT_GT(dots, 0);
    // The options button reaches into the frame strip at the bar's end:
    // light top row, dark bottom row, both running to the window's edge.
    CCustomizeButton* options = bar.GetOptionsButton();
    ASSERT_NE(nullptr, options);
    EXPECT_FALSE(options->GetHiddenButtons().empty());
    WINDOWINFO info = {};
    info.cbSize = sizeof(info);
    ::GetWindowInfo(bar.GetSafeHwnd(), &info);
    CRect button = options->GetRect();
    // The button's rectangle is in client coordinates while WindowPixel counts from the window's
    // corner. The offset is the width and height of the frame strip at the left and top.
    button.OffsetRect(info.rcClient.left - info.rcWindow.left, info.rcClient.top - info.rcWindow.top);
    // Makes the next checks meaningful: the button itself ends before the window's edge, so its
    // colours at w - 3 and w - 4 can only come from the part painted into the frame strip.
    ASSERT_LT(button.right, w) << "the button lies inside the client area";
    EXPECT_EQ(Rgb(look->m_clrCustomizeLight), Rgb(WindowPixel(button.CenterPoint().x, button.top)));
    EXPECT_EQ(Rgb(look->m_clrCustomizeLight), Rgb(WindowPixel(w - 3, button.top)));
    EXPECT_EQ(Rgb(look->m_clrCustomizeDark), Rgb(WindowPixel(button.left + 3, button.bottom - 1)));
    EXPECT_EQ(Rgb(look->m_clrCustomizeDark), Rgb(WindowPixel(w - 4, button.bottom - 1)));

    // An unset variable gives a null pointer, which std::string must not be built from, so a
    // fallback directory is chosen first. The picture is for looking at; the test checks only that
    // it could be written.
    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string path = std::string(dir ? dir : "/tmp") + "/look2003-toolbar.bmp";
    EXPECT_TRUE(uitest::SaveScreenArea(frame->GetSafeHwnd(), path)) << path;
}

// Opening the options button's popup with a real click: the button turns
// hot all the way to the bar's end, and the popup's border stays closed
// above it (a popup from the options button is never joined to it).
TEST_F(Look2003Frame, OptionsPopupIsNotJoinedToTheButton)
{
    CCustomizeButton* options = bar.GetOptionsButton();
    ASSERT_NE(nullptr, options);
    CRect button = options->GetRect();
    bar.ClientToScreen(&button);
    uitest::Click(button.CenterPoint());
    // The popup is created while messages are handled, so the test waits for it to appear. The
    // ASSERT below ends the test if the wait ran out.
    uitest::PumpUntil([&] { return options->GetPopup() != nullptr; });
    CUIPopupMenu* popup = options->GetPopup();
    ASSERT_NE(nullptr, popup) << "the click opens the options popup";
    CRect popupRect;
    popup->GetWindowRect(&popupRect);
    ASSERT_GE(popupRect.top, button.bottom - 1) << "the popup opens below the button";
    // Two pixels into the stretch where button and popup overlap, measured from the popup's left
    // edge. A button at 150 over a popup at 100 gives 52; if the popup starts further right than
    // the button, it gives 2. A joined popup would have its border open there.
    const int x = (button.left > popupRect.left ? button.left : popupRect.left) + 2 - popupRect.left;
    ASSERT_LT(x, popupRect.Width());
    HDC dc = ::GetWindowDC(popup->GetSafeHwnd());
    const COLORREF top = ::GetPixel(dc, x, 0);
    ::ReleaseDC(popup->GetSafeHwnd(), dc);
    EXPECT_EQ(Rgb(look->m_clrMenuBorder), Rgb(top));

    WINDOWINFO info = {};
    info.cbSize = sizeof(info);
    ::GetWindowInfo(bar.GetSafeHwnd(), &info);
    const int w = info.rcWindow.right - info.rcWindow.left;
    CRect inWindow = options->GetRect();
    inWindow.OffsetRect(info.rcClient.left - info.rcWindow.left, info.rcClient.top - info.rcWindow.top);
    EXPECT_EQ(Rgb(look->m_clrHotGradientTop), Rgb(WindowPixel(inWindow.CenterPoint().x, inWindow.top)));
    // Two pixels in from the right edge and up from the bottom lies inside the frame strip, away
    // from the outline. The popup is still open at this point, which keeps the button in its hot
    // state.
    EXPECT_EQ(Rgb(look->m_clrHotGradientBottom), Rgb(WindowPixel(w - 2, inWindow.bottom - 2)))
        << "the part in the frame strip is hot too";
    // Closes the popup and lets its messages run before the fixture destroys the bar that owns the
    // options button.
    popup->SendMessage(WM_CLOSE);
    uitest::Pump(50);
}

} // namespace

// The look paints the whole options button, glyphs included: the button's
// own painting adds no second set of glyphs over it.
TEST_F(Look2003Frame, OptionsButtonShowsOneSetOfGlyphs)
{
    CCustomizeButton* options = bar.GetOptionsButton();
    ASSERT_NE(nullptr, options);
    CRect client;
    bar.GetClientRect(&client);
    const CRect rect = options->GetRect();
    // Both surfaces have the size of the client area, so the button's own rectangle can be used
    // without an offset. They start with the same background, so pixels that neither painting
    // touches compare equal.
    Surface painted(client.Width(), client.Height(), kBackground);
    Surface lookOnly(client.Width(), client.Height(), kBackground);
    // The full painting of the button against the look's part alone. If the button drew glyphs of
    // its own afterwards, even one pixel beside the look's glyphs would make the two surfaces
    // differ.
    options->Paint(painted.dc(), rect, nullptr, TRUE, FALSE, FALSE, TRUE, TRUE);
    look->PaintButtonInterior(lookOnly.dc(), options, rect, ButtonStateNormal);
    int differing = 0, ink = 0;
    for (int y = rect.top; y < rect.bottom; y++)
        for (int x = rect.left; x < rect.right; x++) {
            differing += painted.At(x, y) != lookOnly.At(x, y);
            ink += lookOnly.At(x, y) == RGB(0, 0, 0);
        }
    // Guards the comparison below: two surfaces without any glyph would be equal too, so the look
    // must be seen to have drawn some black first.
    EXPECT_GT(ink, 0) << "the look drew the glyphs";
    EXPECT_EQ(0, differing);
}
