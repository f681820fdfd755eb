// The base look's drawing of docking captions and caption buttons, mini
// frames, sliders, auto-hide borders, tab windows, the header control and
// the tasks pane, read at chosen pixels of memory DCs; and a sample sheet
// of them saved as a picture when ORVANE_LOOK_SAMPLE names a file.
#include <gtest/gtest.h>

#include <windows.h>
#include <functional>
#include <vector>

#include "FakeTabWnd.h"
#include "LookTestSupport.h"
#include "UiTestSupport.h"
#include "framework/Controls.h"
#include "framework/Gdi.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/extras/TasksPane.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/LookServices.h"
#include "ui/docking/MiniFrameWnd.h"

using looktest::Rgb;
using looktest::SaveBitmap;
using looktest::Surface;

namespace {

// Surfaces filled with this colour show what was painted: a pixel that still holds it counts as
// untouched.
const COLORREF kBackground = RGB(1, 2, 3);
// RGB leaves the top byte zero, so no real colour can equal this value. It stands for "no colour
// given".
const COLORREF kNone = (COLORREF)-1;

// Right and bottom are excluded, as usual for a CRect, so CRect(0, 0, 20, 20) covers 400 pixels.
// Each match adds 0 or 1.
int Count(Surface& s, const CRect& r, const std::function<bool(COLORREF)>& match)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += match(s.At(x, y));
    return n;
}

// Matches exactly. It suits fills and edges; for text it finds only the pixels that smoothing left
// at full strength.
int CountColor(Surface& s, const CRect& r, COLORREF color)
{
    return Count(s, r, [color](COLORREF c) { return c == color; });
}

// Letters are drawn smoothed: few of their pixels have exactly their colour.
int CountInk(Surface& s, const CRect& r, COLORREF ink)
{
    // The ink test is given kBackground as the other end of the blend, so this count is meaningful
    // only on surfaces filled with kBackground.
    return Count(s, r, [ink](COLORREF c) { return uitest::IsInk(c, ink, kBackground); });
}

class BaseLookPanes : public looktest::TrueColorTest
{
protected:
    void SetUp() override
    {
        TrueColorTest::SetUp();
        // The base look is selected before its pointer is fetched, so that look does not refer to
        // whatever was selected earlier. Both pointers are borrowed; nothing here deletes them.
        CUIVisualManager::SelectLook(nullptr);
        look = GetVisualManager();
        d = &GetGlobalData();
    }
    void TearDown() override
    {
        // The look is reset before the base class tears down, the reverse of the order in SetUp.
        CUIVisualManager::SelectLook(nullptr);
        TrueColorTest::TearDown();
    }
    CUIVisualManager* look = nullptr;
    CGlobalUIData* d = nullptr;
};

// ---- Caption buttons ----

// A caption button that reports the glyph it is asked for.
class CGlyphButton : public CUIPaneCaptionButton
{
public:
    int GetGlyphIndex(int orientation, int state) const override
    {
        // The method is const, so the recorded arguments are mutable. It gives the same glyph for
        // every state, which keeps the inked pixels at known places.
        askedOrientation = orientation;
        askedState = state;
        return CMenuGlyphs::ArrowDown;
    }
    // -1 means that no glyph has been asked for yet.
    mutable int askedOrientation = -1, askedState = -1;
};

TEST_F(BaseLookPanes, CaptionButtonGlyphColourAndFrame)
{
    // The 13-pixel button at (0, 0) centres the 9-pixel glyph at (2, 2);
    // the down arrow's ink row 3 runs over glyph columns 2 to 6.
    const COLORREF black = ::GetSysColor(COLOR_BTNTEXT), white = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF grey = ::GetSysColor(COLOR_BTNSHADOW);
    struct Case
    {
        const char* what;
        // An own colour decides the glyph's colour in place of the active flag: 200,200,128 gives
        // black although the caption is active, and 200,200,200 gives white although it is not.
        COLORREF own;
        BOOL active, disabled, pushed, hot, look2000;
        // With the glyph at (2, 2), row 3 and columns 2 to 6 land on y = 5 and x = 4 to 8, so (6,
        // 5) is the middle of that row. A button both pressed and hot shifts it by one pixel, to
        // (7, 6).
        int inkX, inkY;
        // The frame is read on the left side at x = 0 and x = 1. An expected kBackground means
        // that this ring of the frame is absent.
        COLORREF ink, outer, second;
    } cases[] = {
        {"no colour, active caption: white", kNone, TRUE, FALSE, FALSE, FALSE, FALSE, 6, 5, white,
         d->colorBarLight, d->colorBarHighlight},
        {"no colour, inactive caption: black", kNone, FALSE, FALSE, FALSE, FALSE, FALSE, 6, 5, black,
         d->colorBarLight, d->colorBarHighlight},
        {"own 200,200,128: black", RGB(200, 200, 128), TRUE, FALSE, FALSE, FALSE, FALSE, 6, 5, black,
         d->colorBarLight, d->colorBarHighlight},
        {"own 200,200,200: white", RGB(200, 200, 200), FALSE, FALSE, FALSE, FALSE, FALSE, 6, 5, white,
         d->colorBarLight, d->colorBarHighlight},
        {"disabled: grey and no frame", kNone, TRUE, TRUE, FALSE, FALSE, FALSE, 6, 5, grey, kBackground,
         kBackground},
        {"pressed and hot: moved, sunken double frame", kNone, FALSE, FALSE, TRUE, TRUE, FALSE, 7, 6, black,
         d->colorBarDarkShadow, d->colorBarDarkShadow},
        {"pressed, not hot: raised", kNone, FALSE, FALSE, TRUE, FALSE, FALSE, 6, 5, black, d->colorBarLight,
         d->colorBarHighlight},
        {"Look 2000, idle: no frame", kNone, FALSE, FALSE, FALSE, FALSE, TRUE, 6, 5, black, kBackground,
         kBackground},
        {"Look 2000, hot: one raised frame", kNone, FALSE, FALSE, FALSE, TRUE, TRUE, 6, 5, black,
         d->colorBarHighlight, kBackground},
    };
    for (const Case& c : cases) {
        CGlyphButton button;
        button.color = c.own;
        button.pressed = c.pushed;
        button.hot = c.hot;
        // This field belongs to the look, not to the button, so it is set for every case and put
        // back after the loop for the drawing that follows.
        look->m_look2000 = c.look2000;
        Surface s(20, 20, kBackground);
        // The 1 and the 0 are orientation and state. No glyph is passed, so the look has to ask
        // the button and hand these two on unchanged.
        look->PaintCaptionButton(s.dc(), &button, c.active, 1, 0, c.disabled);
        EXPECT_EQ(Rgb(c.ink), Rgb(s.At(c.inkX, c.inkY))) << c.what;
        EXPECT_EQ(Rgb(c.outer), Rgb(s.At(0, 6))) << c.what << ": outer frame";
        EXPECT_EQ(Rgb(c.second), Rgb(s.At(1, 6))) << c.what << ": inner frame";
        // Columns 0 to 12 belong to the button; 13 is the first one outside it.
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(13, 6))) << c.what << ": 13 pixels wide";
        EXPECT_TRUE(button.askedOrientation == 1 && button.askedState == 0) << c.what;
    }
    look->m_look2000 = FALSE;

    CGlyphButton hidden;
    hidden.hidden = TRUE;
    Surface s(20, 20, kBackground);
    // Here the glyph is given, so GetGlyphIndex must not be called and the recorded orientation
    // keeps its -1.
    look->PaintCaptionButton(s.dc(), &hidden, TRUE, 1, 0, FALSE, CMenuGlyphs::Close);
    EXPECT_EQ(20 * 20, CountColor(s, CRect(0, 0, 20, 20), kBackground)) << "a hidden button draws nothing";
    EXPECT_EQ(-1, hidden.askedOrientation) << "a given glyph is not asked for";
}

// ---- Mini frames, sliders, auto-hide buttons ----

class CHoldingMiniFrame : public CUIMiniFrameWnd
{
public:
    // Lets a test choose the frame's bar without docking anything. The pointer is not owned, and
    // null stands for an empty frame.
    CWnd* GetFirstBar() const override { return bar; }
    CWnd* bar = nullptr;
};

TEST_F(BaseLookPanes, MiniFrameCaptionAndDockingHighlight)
{
    // Neither bar gets a window. The caption colour depends on the kind of bar the frame holds,
    // and two plain objects are enough for that.
    CUIBaseToolBar toolbar;
    CUIControlBar pane;
    struct CaptionCase
    {
        CWnd* bar;
        BOOL active;
        COLORREF want;
        const char* what;
    } captions[] = {
        {&pane, TRUE, d->colorActiveCaption, "active"},
        {&pane, FALSE, d->colorInactiveCaption, "inactive"},
        {&toolbar, FALSE, d->colorActiveCaption, "a toolbar's frame always looks active"},
        {nullptr, FALSE, d->colorInactiveCaption, "empty"},
    };
    for (const CaptionCase& c : captions) {
        CHoldingMiniFrame frame;
        frame.bar = c.bar;
        Surface s(30, 10, kBackground);
        // The returned text colour is the same in every case; only the fill follows the active
        // state and the kind of bar.
        EXPECT_EQ(d->colorCaptionText, look->PaintMiniFrameCaption(s.dc(), CRect(0, 0, 30, 10), &frame, c.active));
        EXPECT_EQ(Rgb(c.want), Rgb(s.At(15, 5))) << c.what;
    }

    struct BorderCase
    {
        int highlight;
        // A docking highlight replaces just these two lines, the outer one at the left and the
        // inner one at the right. The other lines keep their bar colours.
        COLORREF outer, innerRight;
        const char* what;
    } borders[] = {
        {0, d->colorBarFace, d->colorBarShadow, "none"},
        {1, RGB(127, 0, 0), RGB(127, 0, 0), "dark red"},
        {2, RGB(0, 0, 127), RGB(0, 0, 127), "dark blue"},
    };
    for (const BorderCase& c : borders) {
        CHoldingMiniFrame frame;
        frame.dockingHighlight = c.highlight;
        Surface s(40, 40, kBackground);
        // The probes cross the 4-pixel border at half height. From the left, x = 0 is the outer
        // line, 1 the highlight and 3 bar face; on the right, 39 is the outer line and 38 the
        // inner one. x = 5 lies inside the border and stays unpainted.
        look->PaintMiniFrameBorder(s.dc(), &frame, CRect(0, 0, 40, 40), CRect(4, 4, 4, 4));
        EXPECT_EQ(Rgb(c.outer), Rgb(s.At(0, 20))) << c.what;
        EXPECT_EQ(Rgb(d->colorBarDarkShadow), Rgb(s.At(39, 20))) << c.what;
        EXPECT_EQ(Rgb(d->colorBarHighlight), Rgb(s.At(1, 20))) << c.what;
        EXPECT_EQ(Rgb(c.innerRight), Rgb(s.At(38, 20))) << c.what;
        EXPECT_EQ(Rgb(d->colorBarFace), Rgb(s.At(3, 20))) << c.what << ": face frames inside";
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(5, 20))) << c.what;
    }
}

TEST_F(BaseLookPanes, SliderEdgeFacesItsBars)
{
    const COLORREF face = d->colorBarFace, dark = d->colorBarDarkShadow, light = d->colorBarHighlight;
    struct Case
    {
        DWORD align;
        BOOL edge;
        // One side at most differs from the face: a right or bottom edge is dark, a left or top
        // edge is light. Each side is read at its middle, away from the corners.
        COLORREF left, right, top, bottom;
        const char* what;
    } cases[] = {
        {CBRS_ALIGN_LEFT, TRUE, face, dark, face, face, "left: dark right side"},
        {CBRS_ALIGN_RIGHT, TRUE, light, face, face, face, "right: light left side"},
        {CBRS_ALIGN_TOP, TRUE, face, face, face, dark, "top: dark bottom"},
        {CBRS_ALIGN_BOTTOM, TRUE, face, face, light, face, "bottom: light top"},
        {0, TRUE, face, face, face, face, "no alignment: no edge"},
        {CBRS_ALIGN_LEFT, FALSE, face, face, face, face, "no edge asked"},
    };
    for (const Case& c : cases) {
        CUISlider slider;
        // The slider has no window; the alignment in its bar style is all that chooses the edge.
        slider.SetBarStyle(c.align);
        Surface s(12, 12, kBackground);
        look->PaintSlider(s.dc(), &slider, CRect(0, 0, 12, 12), c.edge);
        EXPECT_EQ(Rgb(c.left), Rgb(s.At(0, 6))) << c.what;
        EXPECT_EQ(Rgb(c.right), Rgb(s.At(11, 6))) << c.what;
        EXPECT_EQ(Rgb(c.top), Rgb(s.At(6, 0))) << c.what;
        EXPECT_EQ(Rgb(c.bottom), Rgb(s.At(6, 11))) << c.what;
    }
}

TEST_F(BaseLookPanes, AutoHideBorderStripsByWidth)
{
    Surface none(20, 20, kBackground);
    // SetTextColor returns the colour it replaces, which is kept to put the DC back afterwards.
    const COLORREF text = none.dc()->SetTextColor(RGB(7, 8, 9));
    look->PaintAutoHideButtonBorder(none.dc(), 0, 0, 20, 20, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(400, CountColor(none, CRect(0, 0, 20, 20), kBackground)) << "all widths 0 draw nothing";
    none.dc()->SetTextColor(text);

    Surface s(20, 20, kBackground);
    s.dc()->SetTextColor(RGB(7, 8, 9));
    // The widths 2 and 1 are the left and right strips. In a 20-pixel surface they cover columns 0
    // and 1 and column 19, so column 2 is the first one left alone.
    look->PaintAutoHideButtonBorder(s.dc(), 0, 0, 20, 20, 2, 0, 1, 0, nullptr);
    EXPECT_EQ(Rgb(d->colorBarShadow), Rgb(s.At(1, 10)));
    EXPECT_EQ(Rgb(kBackground), Rgb(s.At(2, 10)));
    EXPECT_EQ(Rgb(d->colorBarShadow), Rgb(s.At(19, 10)));
    EXPECT_EQ(Rgb(kBackground), Rgb(s.At(10, 0))) << "no top strip";
    // The strips are painted in another colour, but the caller's text colour has to survive the
    // call.
    EXPECT_EQ(Rgb(RGB(7, 8, 9)), Rgb(s.dc()->GetTextColor())) << "the text colour is kept";
}

// ---- Tab windows ----

using CLookTabWnd = looktest::CFakeTabWnd;

class TabLook : public BaseLookPanes
{
protected:
    void SetUp() override
    {
        // The tabs are a fixture member and so are new for each test; colours or a style set in
        // one test do not reach the next. Tests that draw a tab choose the style first.
        BaseLookPanes::SetUp();
        for (int i = 0; i < 3; i++)
            tabs.AddLabelledTab("");
        tabs.area = CRect(0, 0, 100, 20);
        tabs.SetLocation(1);
    }
    CLookTabWnd tabs;
};

TEST_F(TabLook, ThreeDTabsCloseToTheAreaEdgeAreSkipped)
{
    tabs.style = UITAB_STYLE_PLAIN;
    tabs.SetColors(1, RGB(0, 160, 0), kNone);
    struct Case
    {
        // The area ends at x = 100. A tab starting at 91 has 9 pixels left and is skipped; one
        // starting at 90 has 10 and is drawn.
        int left;
        bool drawn;
    } cases[] = {{91, false}, {90, true}};
    for (const Case& c : cases) {
        // The surface is wider than the tab area, so paint that spills past x = 100 would still
        // land on it and be counted.
        Surface s(120, 40, kBackground);
        look->PaintTab(s.dc(), CRect(c.left, 0, c.left + 30, 20), 1, FALSE, &tabs);
        // Counts pixels of any new colour, so a skipped tab must leave no edge, fill or text
        // behind.
        const int changed = Count(s, CRect(0, 0, 120, 40), [](COLORREF x) { return x != kBackground; });
        EXPECT_EQ(c.drawn, changed > 0) << "tab at " << c.left;
        if (c.drawn)
            EXPECT_EQ(0, Count(s, CRect(100, 2, 120, 19), [](COLORREF x) { return x == RGB(0, 160, 0); }))
                << "the fill stops at the area's edge";
    }
}

TEST_F(TabLook, ThreeDTabEdgesAndFill)
{
    tabs.style = UITAB_STYLE_PLAIN;
    struct Case
    {
        BOOL dark, fillPlain;
        // For the rectangle from 10 to 50, left is read at x = 10, right at 49 and innerRight at
        // 48. Plain edges have no inner line, so 48 keeps the background there.
        COLORREF left, right, innerRight, fill;
        const char* what;
    } cases[] = {
        {TRUE, FALSE, d->colorBarHighlight, d->colorBarDarkShadow, d->colorBarShadow, kBackground,
         "dark edges, no fill"},
        {FALSE, FALSE, d->colorBarShadow, d->colorBarShadow, kBackground, kBackground, "plain edges"},
        {TRUE, TRUE, d->colorBarHighlight, d->colorBarDarkShadow, d->colorBarShadow, d->colorButtonFace,
         "filled with the button face"},
    };
    for (const Case& c : cases) {
        look->m_darkTabEdges = c.dark;
        look->m_fillPlainTabs = c.fillPlain;
        Surface s(60, 30, kBackground);
        look->PaintTab(s.dc(), CRect(10, 0, 50, 20), 0, FALSE, &tabs);
        EXPECT_EQ(Rgb(c.left), Rgb(s.At(10, 10))) << c.what;
        EXPECT_EQ(Rgb(c.right), Rgb(s.At(49, 10))) << c.what;
        EXPECT_EQ(Rgb(c.innerRight), Rgb(s.At(48, 10))) << c.what;
        // The top edge goes with the left one: highlight with dark edges, shadow with plain ones.
        // It is therefore derived from c.left and has no column of its own.
        EXPECT_EQ(Rgb(c.left == d->colorBarHighlight ? d->colorBarHighlight : d->colorBarShadow), Rgb(s.At(30, 0)))
            << c.what << ": top edge";
        EXPECT_EQ(Rgb(c.fill), Rgb(s.At(12, 3))) << c.what;
    }
    // Both flags live in the look and would otherwise carry the last case's values into the active
    // tab below.
    look->m_darkTabEdges = TRUE;
    look->m_fillPlainTabs = FALSE;

    // The active tab joins the page with a bar-face stripe below it.
    Surface s(60, 30, kBackground);
    // The tab's rectangle ends before row 20. The stripe fills rows 20 and 21, and row 22 must be
    // untouched.
    look->PaintTab(s.dc(), CRect(10, 0, 50, 20), 0, TRUE, &tabs);
    EXPECT_EQ(Rgb(d->colorBarFace), Rgb(s.At(30, 20)));
    EXPECT_EQ(Rgb(d->colorBarFace), Rgb(s.At(30, 21)));
    EXPECT_EQ(Rgb(kBackground), Rgb(s.At(30, 22)));
}

TEST_F(TabLook, SlopedActiveTabWithoutColourIsWhiteWithAWhiteStripe)
{
    const COLORREF white = RGB(255, 255, 255);
    // Both styles have to pass the same checks, with no colour set on tab 0 until the loop is
    // over.
    for (int style : {UITAB_STYLE_FLAT_HOT, UITAB_STYLE_FLAT_WIDE}) {
        tabs.style = style;
        Surface s(80, 30, kBackground);
        look->PaintTab(s.dc(), CRect(0, 0, 60, 20), 0, TRUE, &tabs);
        EXPECT_EQ(Rgb(white), Rgb(s.At(40, 10))) << "style " << style;
        EXPECT_EQ(Rgb(white), Rgb(s.At(30, 21))) << "style " << style << ": stripe";
        // The point (1, 3) is inside the tab's rectangle but left of its slanted side, so a plain
        // rectangular fill would fail here.
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(1, 3))) << "style " << style << ": outside the slope";

        // A second surface is needed because the first already has the white stripe at row 21,
        // which an inactive tab must not draw.
        Surface inactive(80, 30, kBackground);
        look->PaintTab(inactive.dc(), CRect(0, 0, 60, 20), 0, FALSE, &tabs);
        EXPECT_EQ(Rgb(d->colorButtonFace), Rgb(inactive.At(40, 10))) << "style " << style << ": inactive";
        EXPECT_EQ(Rgb(kBackground), Rgb(inactive.At(30, 21))) << "style " << style << ": no stripe";
    }
    tabs.style = UITAB_STYLE_FLAT_HOT;
    // Set only now, since the loop above depends on tab 0 having no colour. The stripe at row 21
    // has to take the own colour along with the tab.
    tabs.SetColors(0, RGB(0, 0, 200), kNone);
    Surface own(80, 30, kBackground);
    look->PaintTab(own.dc(), CRect(0, 0, 60, 20), 0, TRUE, &tabs);
    EXPECT_EQ(Rgb(RGB(0, 0, 200)), Rgb(own.At(40, 10))) << "an own colour fills an active tab too";
    EXPECT_EQ(Rgb(RGB(0, 0, 200)), Rgb(own.At(30, 21)));
}

TEST_F(TabLook, FlatTabsAreTrapezoids)
{
    tabs.style = UITAB_STYLE_3D;
    tabs.SetColors(1, RGB(200, 0, 0), kNone);
    Surface s(80, 30, kBackground);
    // An active tab in this style is filled with whatever brush the DC holds, so a known one is
    // selected. The previous object is put back before the surface goes away.
    HGDIOBJ old = ::SelectObject(s.dc()->GetSafeHdc(), ::GetStockObject(WHITE_BRUSH));
    look->PaintTab(s.dc(), CRect(0, 0, 40, 20), 1, FALSE, &tabs);
    EXPECT_EQ(Rgb(RGB(200, 0, 0)), Rgb(s.At(20, 10))) << "inactive: its own colour";
    EXPECT_EQ(Rgb(kBackground), Rgb(s.At(2, 3))) << "slanted side 10 pixels wide at the top";
    // Tab 1 is drawn again beside the first, from 40 to 80. It still has its red colour, and white
    // at (60, 10) shows that the active state overrides it.
    look->PaintTab(s.dc(), CRect(40, 0, 80, 20), 1, TRUE, &tabs);
    EXPECT_EQ(Rgb(RGB(255, 255, 255)), Rgb(s.At(60, 10))) << "active: the current brush";
    ::SelectObject(s.dc()->GetSafeHdc(), old);
}

TEST_F(TabLook, LabelsInTheTabsTextColour)
{
    const COLORREF own = RGB(0, 150, 0);
    tabs.style = UITAB_STYLE_PLAIN;
    tabs.SetTabLabel(0, "Layers");
    // The first colour is the tab's fill and the second its text; only the text colour is given
    // here.
    tabs.SetColors(0, kNone, own);
    Surface s(100, 24, RGB(255, 255, 255));
    ::SetBkMode(s.dc()->GetSafeHdc(), TRANSPARENT);
    s.dc()->SetTextColor(RGB(0, 0, 0));
    look->PaintTab(s.dc(), CRect(0, 0, 100, 20), 0, FALSE, &tabs);
    // The counted area stays 2 pixels inside the tab so that its edges do not count. Smoothing
    // leaves few exact matches, hence the low limit of 10.
    EXPECT_GT(CountColor(s, CRect(2, 2, 98, 18), own), 10) << "inactive: its own text colour";
    EXPECT_EQ(Rgb(RGB(0, 0, 0)), Rgb(s.dc()->GetTextColor())) << "restored";

    Surface active(100, 24, RGB(255, 255, 255));
    ::SetBkMode(active.dc()->GetSafeHdc(), TRANSPARENT);
    active.dc()->SetTextColor(RGB(0, 0, 0));
    look->PaintTab(active.dc(), CRect(0, 0, 100, 20), 0, TRUE, &tabs);
    // Both halves are needed: none of the own colour shows that it was ignored, and the black
    // count after it shows that the label was drawn at all.
    EXPECT_EQ(0, CountColor(active, CRect(2, 2, 98, 18), own)) << "active: the caller's colour";
    EXPECT_GT(CountColor(active, CRect(2, 2, 98, 18), RGB(0, 0, 0)), 10);

    // Too narrow for the margin: nothing at all.
    Surface narrow(10, 20, kBackground);
    look->PaintTabLabel(narrow.dc(), CRect(0, 0, 3, 20), 0, FALSE, &tabs, RGB(0, 0, 0));
    EXPECT_EQ(200, CountColor(narrow, CRect(0, 0, 10, 20), kBackground));
}

TEST_F(TabLook, ActiveTabColourForTheAreaAndTheColourSet)
{
    Surface s(20, 20, kBackground);
    // Without a colour on the active tab the call returns FALSE and paints nothing, which leaves
    // the background to the caller.
    EXPECT_FALSE(look->FillActiveTabArea(s.dc(), CRect(0, 0, 20, 20), &tabs));
    EXPECT_EQ(400, CountColor(s, CRect(0, 0, 20, 20), kBackground)) << "untouched without a colour";
    // Tab 2 is made active and is also the one given a colour, so the fill must come from the
    // active tab's own colour.
    tabs.ActivateTab(2);
    tabs.SetColors(2, RGB(1, 200, 1), kNone);
    EXPECT_TRUE(look->FillActiveTabArea(s.dc(), CRect(0, 0, 20, 20), &tabs));
    EXPECT_EQ(Rgb(RGB(1, 200, 1)), Rgb(s.At(10, 10)));

    struct Case
    {
        int style;
        // Only the first of the three styles takes the active tab's colour as its face. The other
        // two keep the bar face although the same tab is still active and coloured.
        COLORREF face;
    } cases[] = {{UITAB_STYLE_FLAT_HOT, RGB(1, 200, 1)}, {UITAB_STYLE_PLAIN, d->colorBarFace},
                 {UITAB_STYLE_FLAT_WIDE, d->colorBarFace}};
    for (const Case& c : cases) {
        tabs.style = c.style;
        COLORREF dark, black, highlight, face, darkShadow, light;
        // GetTabColors fills these through references. The face brush it hands out is the one in
        // the global data, so callers must not delete it.
        CBrush *faceBrush, *blackBrush;
        look->GetTabColors(&tabs, dark, black, highlight, face, darkShadow, light, faceBrush, blackBrush);
        EXPECT_EQ(Rgb(c.face), Rgb(face)) << "style " << c.style;
        EXPECT_EQ(d->colorBarShadow, dark);
        EXPECT_EQ(&d->brushBarFace, faceBrush);
    }
}

TEST_F(BaseLookPanes, TabStripButtonPressedByFlagsOrStateBit)
{
    struct Case
    {
        // Pushed and highlighted must both be set to look pressed; either alone still draws a
        // raised border. State bit 1 is enough without them.
        BOOL pushed, highlighted;
        UINT bits;
        bool pressed;
    } cases[] = {
        {TRUE, TRUE, 0, true}, {TRUE, FALSE, 0, false}, {FALSE, TRUE, 0, false}, {FALSE, FALSE, 1, true}};
    for (const Case& c : cases) {
        CUITabStripButton button;
        button.pushed = c.pushed;
        button.hot = c.highlighted;
        Surface s(20, 20, kBackground);
        CRect rect(0, 0, 20, 20);
        look->PaintTabButtonBorder(s.dc(), rect, &button, c.bits, FALSE);
        EXPECT_EQ(Rgb(c.pressed ? d->colorBarDarkShadow : d->colorBarHighlight), Rgb(s.At(0, 10)));
        // The call also changes rect to the space left for the content. It shrinks by 2 on every
        // side, from 20 by 20 to (2, 2, 18, 18); when pressed, left and top move in by 2 more, to
        // (4, 4, 18, 18).
        EXPECT_EQ(c.pressed ? CRect(4, 4, 18, 18) : CRect(2, 2, 18, 18), rect);
    }
}

// ---- Header control ----

TEST_F(BaseLookPanes, HeaderUsesTheButtonSetWhenItSaysSo)
{
    // Tint the bar set so that the two sets differ.
    d->colorBarHighlight = RGB(250, 240, 230);
    d->colorBarShadow = RGB(90, 80, 70);
    struct Case
    {
        BOOL buttons;
        // The tinted bar colours are expected without the flag, the untouched button colours with
        // it.
        COLORREF highlight, shadow;
    } cases[] = {{FALSE, RGB(250, 240, 230), RGB(90, 80, 70)},
                 {TRUE, d->colorButtonHighlight, d->colorButtonShadow}};
    for (const Case& c : cases) {
        CUIHeaderCtrl header;
        header.useButtonColors = c.buttons;
        Surface s(30, 16, kBackground);
        CRect rect(0, 0, 30, 16);
        look->PaintHeaderItemBorder(&header, s.dc(), rect, FALSE, FALSE);
        EXPECT_EQ(Rgb(c.highlight), Rgb(s.At(0, 8))) << "button set " << c.buttons;
        EXPECT_EQ(Rgb(c.shadow), Rgb(s.At(29, 8)));
        // The border call adjusts the rectangle it is given, so the full size is restored before
        // the second drawing.
        rect = CRect(0, 0, 30, 16);
        look->PaintHeaderItemBorder(&header, s.dc(), rect, TRUE, FALSE);
        EXPECT_EQ(Rgb(c.shadow), Rgb(s.At(0, 8))) << "pressed";
        // When pressed, left and top move in by one pixel while right and bottom stay. The left
        // edge also changes from highlight to shadow.
        EXPECT_EQ(CRect(1, 1, 30, 16), rect);
    }
}

// ---- Tasks pane ----

// Groups and tasks are objects, not values: copy the fields a test varies.
void CopyGroup(CUITasksGroup& to, const CUITasksGroup& from)
{
    // Both groups then refer to the same page and pane. Colours and the special and collapsed
    // flags are not copied, so a caller sets those it needs and clears m_pPage for a group outside
    // the page.
    to.m_pPage = from.m_pPage;
    to.m_pPane = from.m_pPane;
    to.m_strName = from.m_strName;
    to.m_rectCaption = from.m_rectCaption;
}

class TasksLook : public BaseLookPanes
{
protected:
    void SetUp() override
    {
        BaseLookPanes::SetUp();
        // Links group to pane and task to group. The group's page is left for each test to set,
        // because it decides which kind of caption is drawn.
        group.m_pPane = &pane;
        group.m_strName = "Folder tasks";
        group.m_rectCaption = CRect(0, 0, 150, 25);
        task.m_pGroup = &group;
        task.m_strName = "Make a new folder";
        task.m_rect = CRect(0, 0, 150, 20);
    }
    // Declared before the page, whose constructor takes its address; members are destroyed in
    // reverse order, so the pane also outlives the page.
    CUITasksPane pane;
    CUITasksPanePage page{"Tasks", &pane};
    CUITasksGroup group;
    CUITask task;
};

TEST_F(TasksLook, GroupCaptionsOnThePanesPagesAndElsewhere)
{
    // On the pane's own page: bar shadow, one pixel kept at the left, right
    // and bottom, an expand box and text in the window colour.
    group.m_pPage = &page;
    Surface s(150, 25, kBackground);
    look->PaintTasksPaneGroupCaption(s.dc(), &group, FALSE, FALSE, TRUE);
    EXPECT_EQ(Rgb(d->colorBarShadow), Rgb(s.At(1, 2)));
    EXPECT_EQ(Rgb(kBackground), Rgb(s.At(0, 2)));
    EXPECT_EQ(Rgb(kBackground), Rgb(s.At(149, 2)));
    EXPECT_EQ(Rgb(kBackground), Rgb(s.At(75, 24)));
    EXPECT_EQ(Rgb(d->colorBarText), Rgb(s.At(6, 12))) << "the box's frame";
    EXPECT_EQ(Rgb(d->colorBarText), Rgb(s.At(10, 12))) << "its minus";
    EXPECT_EQ(Rgb(d->colorBarFace), Rgb(s.At(10, 10))) << "open: no plus, the box is face inside";
    // The box's frame is at x = 6 and its middle at 10, so it ends at 14; 15 plus the 6-pixel gap
    // gives 21, where the text begins.
    EXPECT_GT(CountColor(s, CRect(21, 2, 120, 23), d->colorBarWindow), 10) << "text 6 pixels after the box";
    EXPECT_EQ(0, CountColor(s, CRect(126, 0, 150, 24), ::GetSysColor(COLOR_BTNTEXT))) << "no collapse glyph";

    // Elsewhere: face or highlight, the group's colours, a collapse glyph.
    const COLORREF black = ::GetSysColor(COLOR_BTNTEXT);
    struct Case
    {
        BOOL special, hot, collapsed;
        // normal and hotColor are the group's own text colours, and kNone leaves the choice to the
        // look. Without them a special group swaps both fill and text for the highlight pair.
        COLORREF normal, hotColor, fill, text;
        const char* what;
    } cases[] = {
        {FALSE, FALSE, FALSE, kNone, kNone, d->colorBarFace, d->colorWindowText, "plain"},
        {TRUE, FALSE, FALSE, kNone, kNone, d->colorHighlight, d->colorBarWindow, "special"},
        {FALSE, FALSE, TRUE, RGB(0, 90, 0), RGB(150, 0, 0), d->colorBarFace, RGB(0, 90, 0), "own colour"},
        {FALSE, TRUE, FALSE, RGB(0, 90, 0), RGB(150, 0, 0), d->colorBarFace, RGB(150, 0, 0), "hot colour"},
    };
    for (const Case& c : cases) {
        CUITasksGroup other;
        CopyGroup(other, group);
        // The copy brought the page along; without this the group would get the page caption
        // tested above.
        other.m_pPage = nullptr;
        other.m_bSpecial = c.special;
        other.m_bCollapsed = c.collapsed;
        other.m_clrText = c.normal;
        other.m_clrTextHot = c.hotColor;
        Surface o(150, 25, kBackground);
        look->PaintTasksPaneGroupCaption(o.dc(), &other, c.hot, FALSE, TRUE);
        EXPECT_EQ(Rgb(c.fill), Rgb(o.At(1, 1))) << c.what;
        // Text starts 13 pixels in and 7 down. The next check makes sure that no text colour
        // appears left of column 13.
        EXPECT_GT(CountColor(o, CRect(13, 7, 120, 25), c.text), 10) << c.what << ": text at the caption offset";
        EXPECT_EQ(0, CountColor(o, CRect(0, 0, 13, 25), c.text)) << c.what << ": nothing before the offset";
        EXPECT_GT(CountColor(o, CRect(125, 0, 150, 25), black), 4) << c.what << ": collapse glyph";
        // The glyph sits in a square as wide as the caption is high: 150 - 25 = 125 is its left
        // column. A frame is drawn there only when hot; otherwise the pixel keeps the caption's
        // fill.
        EXPECT_EQ(Rgb(c.hot ? d->colorBarWindow : c.fill), Rgb(o.At(125, 12))) << c.what << ": square frame";
    }
}

TEST_F(TasksLook, TasksByKindAndState)
{
    struct Case
    {
        // Command 0 makes the task a label, which ignores the hot state; any other command in this
        // table makes it a link.
        UINT command;
        BOOL enabled, hot, separator;
        // A disabled link is grey even when it is hot and has both colours set.
        COLORREF own, ownHot, want;
        const char* what;
    } cases[] = {
        {0, TRUE, FALSE, FALSE, RGB(0, 0, 160), kNone, RGB(0, 0, 160), "a label in its own colour"},
        {0, TRUE, TRUE, FALSE, kNone, RGB(160, 0, 0), d->colorWindowText, "a label is never hot"},
        {100, TRUE, FALSE, FALSE, RGB(0, 0, 160), RGB(160, 0, 0), RGB(0, 0, 160), "a link"},
        {100, TRUE, TRUE, FALSE, RGB(0, 0, 160), RGB(160, 0, 0), RGB(160, 0, 0), "a hot link"},
        {100, FALSE, TRUE, FALSE, RGB(0, 0, 160), RGB(160, 0, 0), d->colorGrayText, "a disabled link"},
    };
    for (const Case& c : cases) {
        // One task object serves all the cases, so every field that varies is written each time
        // round.
        task.m_nCommandID = c.command;
        task.m_bEnabled = c.enabled;
        task.m_clrText = c.own;
        task.m_clrTextHot = c.ownHot;
        Surface s(150, 20, kBackground);
        look->PaintTask(s.dc(), &task, nullptr, c.hot, FALSE);
        EXPECT_GT(CountInk(s, CRect(5, 0, 150, 20), c.want), 10) << c.what;
        EXPECT_EQ(0, CountInk(s, CRect(0, 0, 5, 20), c.want)) << c.what << ": text after the 5-pixel gap";
    }
    // The pane's own gap replaces the look's.
    pane.m_metrics[CUITasksPane::IconTextGap] = 30;
    // The last case left the task disabled with a command. Clearing the command turns it into a
    // label, which is expected in its own colour although m_bEnabled is still FALSE.
    task.m_nCommandID = 0;
    task.m_clrText = RGB(0, 0, 160);
    Surface gap(150, 20, kBackground);
    look->PaintTask(gap.dc(), &task, nullptr, FALSE, FALSE);
    EXPECT_EQ(0, CountInk(gap, CRect(0, 0, 30, 20), RGB(0, 0, 160)));
    EXPECT_GT(CountInk(gap, CRect(30, 0, 150, 20), RGB(0, 0, 160)), 10);

    task.m_bSeparator = TRUE;
    Surface line(150, 20, kBackground);
    look->PaintTask(line.dc(), &task, nullptr, FALSE, FALSE);
    // In a 20-pixel row the line lies at 20 / 2 = 10, and row 9 just above it must stay clear.
    EXPECT_EQ(Rgb(d->colorBarFace), Rgb(line.At(75, 10))) << "separator through the middle";
    EXPECT_EQ(Rgb(kBackground), Rgb(line.At(75, 9)));
}

// ---- A sample sheet, looked at by eye ----

TEST_F(TasksLook, SampleSheet)
{
    Surface s(420, 200, d->colorBarFace);
    CDC* dc = s.dc();
    ::SetBkMode(dc->GetSafeHdc(), TRANSPARENT);
    // A docking caption with its buttons.
    look->PaintDockingPaneCaption(dc, nullptr, TRUE, CRect(10, 10, 200, 27), CRect());
    CGlyphButton close, pin;
    // At 13 pixels wide, the close button covers x = 184 to 196 and the pin 168 to 180, so both
    // fit inside the caption, which ends at 200.
    close.position = CPoint(184, 12);
    pin.position = CPoint(168, 12);
    pin.hot = pin.pressed = TRUE;
    // The glyphs are passed in, so the down arrow that CGlyphButton would report is not used here.
    look->PaintCaptionButton(dc, &close, TRUE, 0, 0, FALSE, CMenuGlyphs::Close);
    look->PaintCaptionButton(dc, &pin, TRUE, 0, 0, FALSE, CMenuGlyphs::PinHorizontal);
    // Tabs of three styles.
    CLookTabWnd tabs;
    for (const char* label : {"Layers", "History", "Info"})
        tabs.AddLabelledTab(label);
    tabs.SetLocation(1);
    // Gives the third tab a fill of its own, so each row shows an active, a plain and a coloured
    // tab.
    tabs.SetColors(2, RGB(255, 220, 150), kNone);
    const int styles[3] = {UITAB_STYLE_PLAIN, UITAB_STYLE_FLAT_HOT, UITAB_STYLE_3D};
    for (int row = 0; row < 3; row++) {
        // Rows start at y = 40, 70 and 100: a 20-pixel tab, a 4-pixel strip below it and 6 pixels
        // of space. The tab area moves with the row because drawing is limited to it.
        const int y = 40 + row * 30;
        tabs.style = styles[row];
        tabs.area = CRect(10, y, 200, y + 20);
        ::FillRect(dc->GetSafeHdc(), CRect(10, y + 20, 200, y + 24), (HBRUSH)d->brushButtonFace.GetSafeHandle());
        // Tabs are 60 pixels wide and start at 10, 70 and 130, so the last ends at 190, inside the
        // area. Only the first is active.
        for (int i = 0; i < 3; i++)
            look->PaintTab(dc, CRect(10 + i * 60, y, 70 + i * 60, y + 20), i, i == 0, &tabs);
    }
    // Tasks pane: background, a page caption, a plain group, tasks.
    look->PaintTasksPaneBackground(dc, CRect(220, 10, 410, 190));
    // With its page set, this group gets the page caption; the copy below has the page cleared and
    // shows the other kind, drawn hot.
    group.m_pPage = &page;
    group.m_rectCaption = CRect(230, 20, 400, 45);
    look->PaintTasksPaneGroupCaption(dc, &group, FALSE, FALSE, TRUE);
    CUITasksGroup other;
    CopyGroup(other, group);
    other.m_pPage = nullptr;
    other.m_strName = "Details";
    other.m_rectCaption = CRect(230, 100, 400, 125);
    look->PaintTasksPaneGroupCaption(dc, &other, TRUE, FALSE, TRUE);
    // A hot link and a plain label are drawn one below the other, so both kinds of task appear on
    // the sheet.
    task.m_nCommandID = 100;
    task.m_rect = CRect(240, 50, 400, 68);
    look->PaintTask(dc, &task, nullptr, TRUE, FALSE);
    CUITask label;
    label.m_pGroup = &group;
    label.m_nCommandID = 0;
    label.m_strName = "3 items selected";
    label.m_rect = CRect(240, 70, 400, 88);
    look->PaintTask(dc, &label, nullptr, FALSE, FALSE);
    // Slider and header arrow.
    CUISlider slider;
    slider.SetBarStyle(CBRS_ALIGN_LEFT);
    look->PaintSlider(dc, &slider, CRect(10, 140, 200, 146), TRUE);
    CUIHeaderCtrl header;
    // The border call may shrink this rectangle, so the sort arrow gets fixed coordinates of its
    // own.
    CRect item(10, 160, 120, 180);
    look->PaintHeaderBackground(&header, dc, item);
    look->PaintHeaderItemBorder(&header, dc, item, FALSE, FALSE);
    look->PaintHeaderSortArrow(&header, dc, CRect(100, 165, 108, 172), TRUE);

    // These three pixels are the only automatic checks on the sheet: the docking caption, the page
    // group's caption and the empty part of the pane's background.
    EXPECT_EQ(Rgb(d->colorActiveCaption), Rgb(s.At(20, 15)));
    EXPECT_EQ(Rgb(d->colorBarShadow), Rgb(s.At(232, 22)));
    EXPECT_EQ(Rgb(d->colorBarWindow), Rgb(s.At(300, 150)));
    char path[MAX_PATH];
    // The call returns 0 when the variable is not set, so an ordinary test run writes no file.
    if (::GetEnvironmentVariableA("ORVANE_LOOK_SAMPLE", path, MAX_PATH) > 0)
        SaveBitmap(s, path);
}

} // namespace
