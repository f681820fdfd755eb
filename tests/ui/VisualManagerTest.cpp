// The look: one current object made on first use, replaced at run time
// (the old one deleted), temporary and application-made looks, the
// release at exit; and the base look's drawing of bars, buttons, menus,
// combo items and the status bar at chosen pixels of memory DCs.
#include <gtest/gtest.h>

#include <windows.h>

#include "DockTestFrame.h"
#include "LookTestSupport.h"
#include "framework/App.h"
#include "framework/Gdi.h"
#include "ui/docking/DockManager.h"
#include "ui/frame/BaseControlBar.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/extras/CaptionBar.h"
#include "ui/looks/OutlookBarPane.h"

using looktest::Rgb;
using looktest::Surface;

// A look of its own class that counts its destructions.
class CCountingLook : public CUIVisualManager
{
    // The dynamic-creation macros give the class a runtime class with a factory. SelectLook takes
    // only that runtime class, so without the factory GetVisualManager could not make an object of
    // it later.
    DECLARE_DYNCREATE(CCountingLook)
public:
    CCountingLook() = default;
    // Counting in the destructor lets a test see a deletion after the pointer to the object has
    // become useless. The count covers whichever instance dies, so the fixture has to zero it
    // before each test.
    ~CCountingLook() override { destroyed++; }
    static int destroyed;
};
int CCountingLook::destroyed = 0;
IMPLEMENT_DYNCREATE(CCountingLook, CUIVisualManager)

namespace {

// An odd, nearly black colour that stands for "not painted". Every surface starts filled with it,
// so a pixel that still equals it shows that the drawing call left that spot alone.
const COLORREF kBackground = RGB(1, 2, 3);

// A bar whose floating state and float permission the test decides.
class CTestBar : public CUIBaseControlBar
{
public:
    // No window is created for this bar. The border drawing only needs the style bits set here and
    // the answers of the two overrides below, so a bare object on the stack is enough.
    CTestBar(DWORD style, BOOL floating, BOOL canFloat) : m_floating(floating), m_canFloat(canFloat)
    {
        SetBarStyle(style);
    }
    BOOL IsFloating() const override { return m_floating; }
    BOOL CanFloat() const override { return m_canFloat; }

private:
    BOOL m_floating, m_canFloat;
};

// Selecting null before and after a test leaves no current object, only the base class chosen for
// the next GetVisualManager. The tests rely on this: several of them begin by expecting GetCurrent
// to be null or by watching the first creation happen.
class LookSelection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CUIVisualManager::SelectLook(nullptr);
        // Reset only after the selection above, because that call may itself delete a counting
        // look that was still current and so raise the counter.
        CCountingLook::destroyed = 0;
    }
    void TearDown() override { CUIVisualManager::SelectLook(nullptr); }
};

// Each drawing test gets a newly made base look, since SelectLook deletes the one it made even
// when the same class is chosen again. A flag changed on the look therefore dies with it, while a
// change to the global data behind d stays until the test undoes it.
class BaseLookDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CUIVisualManager::SelectLook(nullptr);
        look = GetVisualManager();
        d = &GetGlobalData();
    }
    void TearDown() override { CUIVisualManager::SelectLook(nullptr); }
    CUIVisualManager* look = nullptr;
    CGlobalUIData* d = nullptr;
};

TEST_F(LookSelection, TheCurrentLookIsMadeOnceAndReplacedOnSelection)
{
    // Selecting a class only records it; the object appears on the first GetVisualManager call.
    // The same split shows again after the switch to CCountingLook below, where the current
    // pointer is null until the next request.
    EXPECT_EQ(nullptr, CUIVisualManager::GetCurrent());
    CUIVisualManager* first = GetVisualManager();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, GetVisualManager()) << "a second call returns the same look";
    EXPECT_TRUE(first->IsAutoCreated());
    EXPECT_EQ(RUNTIME_CLASS(CUIVisualManager), first->GetRuntimeClass());

    // Set to a value other than the expected 2, so that the check after the switch proves a reset
    // and not a leftover default.
    CUIFrameDockManager::SetGlobalDockingMode(1);
    CUIVisualManager::SelectLook(RUNTIME_CLASS(CCountingLook));
    EXPECT_EQ(nullptr, CUIVisualManager::GetCurrent()) << "the old look is deleted at once";
    EXPECT_EQ(2u, CUIFrameDockManager::GetGlobalDockingMode()) << "docking mode reset to immediate dragging";
    CUIVisualManager* second = GetVisualManager();
    EXPECT_TRUE(second->IsKindOf(RUNTIME_CLASS(CCountingLook))) << "the next paint creates the selected class";
    EXPECT_TRUE(second->IsAutoCreated());

    // The current object is now the counting look made by the call above, so this selection
    // deletes it and the counter goes from 0 to 1. The pointer second must not be used from here
    // on.
    CUIVisualManager::SelectLook(RUNTIME_CLASS(CCountingLook));
    EXPECT_EQ(1, CCountingLook::destroyed) << "selecting again deletes the look it made";
    CUIVisualManager::SelectLook(nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CUIVisualManager), GetVisualManager()->GetRuntimeClass()) << "null selects the base look";
}

TEST_F(LookSelection, AClassThatIsNotALookChangesNothing)
{
    CUIVisualManager::SelectLook(RUNTIME_CLASS(CCountingLook));
    // The object has to exist before the bad selection, otherwise there would be nothing to show
    // as preserved.
    CUIVisualManager* current = GetVisualManager();
    CUIFrameDockManager::SetGlobalDockingMode(1);
    // CGdiObject has a runtime class but does not derive from the look class. The call must be
    // refused before any side effect: the object, the recorded class and the docking mode of 1 all
    // have to survive, so the mode reset belongs to accepted selections only.
    CUIVisualManager::SelectLook(RUNTIME_CLASS(CGdiObject));
    EXPECT_EQ(current, CUIVisualManager::GetCurrent());
    EXPECT_EQ(0, CCountingLook::destroyed);
    EXPECT_EQ(RUNTIME_CLASS(CCountingLook), CUIVisualManager::GetLookClass());
    EXPECT_EQ(1u, CUIFrameDockManager::GetGlobalDockingMode());
}

TEST_F(LookSelection, TemporaryLooksNeverBecomeOrClearTheCurrentOne)
{
    {
        // The TRUE argument marks the look as temporary. Without it the constructor would make the
        // object current when there is none, as the release test below shows with a plain new.
        CUIVisualManager temporary(TRUE);
        EXPECT_EQ(nullptr, CUIVisualManager::GetCurrent()) << "a temporary look does not become current";
    }
    CUIVisualManager* current = GetVisualManager();
    {
        CUIVisualManager temporary(TRUE);
        EXPECT_EQ(current, CUIVisualManager::GetCurrent());
    }
    EXPECT_EQ(current, CUIVisualManager::GetCurrent()) << "its destruction leaves the pointer alone";
}

TEST_F(LookSelection, LookFlagsThatADockingLookReads)
{
    // All three values start as the opposite of what is expected afterwards, so each check proves
    // that making the look wrote the value.
    CUIFrameDockManager::autoHideButtonOption = 0;
    CUIFrameDockManager::paneCaptionMenuButton = 1;
    DockingColorsChanged = FALSE;
    // Called for its side effect. It creates a look only because the fixture left none; with a
    // look already current it would just return that one and the three values would stay as set
    // above.
    GetVisualManager();
    EXPECT_EQ(1, CUIFrameDockManager::autoHideButtonOption);
    EXPECT_EQ(0, CUIFrameDockManager::paneCaptionMenuButton);
    EXPECT_TRUE(DockingColorsChanged) << "markers are rebuilt for a new look";
}

TEST_F(LookSelection, ReleaseAtExitDeletesOnlyALookItMadeItself)
{
    ReleaseAutoCreatedLook();
    EXPECT_EQ(nullptr, CUIVisualManager::GetCurrent()) << "made on the spot and deleted again";

    // A look made with new registers itself as current but is not marked as auto-created. That
    // mark is what ReleaseAutoCreatedLook goes by, so ownership stays with the test, which must
    // delete the object itself.
    CUIVisualManager* own = new CUIVisualManager;
    EXPECT_EQ(own, CUIVisualManager::GetCurrent()) << "an application's look becomes current when none is";
    EXPECT_FALSE(own->IsAutoCreated());
    ReleaseAutoCreatedLook();
    EXPECT_EQ(own, CUIVisualManager::GetCurrent()) << "the application deletes its own look";
    // The destructor also clears the current pointer when it points to this object. Otherwise the
    // selection in TearDown would work on a deleted look.
    delete own;
    EXPECT_EQ(nullptr, CUIVisualManager::GetCurrent());
}

TEST_F(LookSelection, BaseAnswers)
{
    CUIVisualManager* look = GetVisualManager();
    EXPECT_EQ(6, look->m_menuShadowDepth);
    EXPECT_TRUE(look->m_embossDisabledImages);
    EXPECT_TRUE(look->m_ditherCheckedEverywhere);
    EXPECT_EQ(2, look->GetPopupMenuBorderSize());
    EXPECT_FALSE(look->OverlapsSubMenus());
    EXPECT_EQ(15, look->GetShowAllItemHeight(nullptr, CSize(0, 0))) << "glyph height + 6";
    // 9 pixels of glyph plus a margin of 2 on both sides gives 9 + 2 * 2 = 13 in each direction.
    EXPECT_EQ(CSize(13, 13), GetCaptionButtonSize()) << "9-pixel glyphs and a 2-pixel margin";
    const int metrics[9] = {12, 12, 15, 25, 13, 7, 12, 5, 4};
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(metrics[i], look->m_tasksPaneMetrics[i]) << "tasks-pane metric " << i;
}

TEST_F(BaseLookDrawing, GripperHasTwoStripsOrOneInLook2000Mode)
{
    const COLORREF hl = d->colorBarHighlight, sh = d->colorBarShadow;
    // With a 20-pixel square the first strip covers columns 8 to 10 and the second starts at 12.
    // Shrinking by 2 vertically leaves rows 2 to 17, so row 1 must be bare and row 17 is the last
    // one painted.
    Surface normal(20, 20, kBackground);
    look->PaintBarGripper(normal.dc(), CRect(0, 0, 20, 20), TRUE, nullptr);
    struct Case
    {
        int x, y;
        COLORREF want;
        const char* what;
    } twoStrips[] = {
        {8, 10, hl, "first strip's left edge"},
        {10, 10, sh, "first strip's right edge"},
        {9, 10, kBackground, "inside the strip"},
        {12, 10, hl, "second strip 4 pixels further"},
        {8, 17, hl, "corner pixel at the bottom-left"},
        {8, 1, kBackground, "rectangle shrunk by 2 vertically"},
    };
    for (const Case& c : twoStrips)
        EXPECT_EQ(Rgb(c.want), Rgb(normal.At(c.x, c.y))) << c.what;

    // The flag is read at drawing time, so it has to be cleared again before the vertical gripper
    // below, which expects two strips from the same look.
    look->m_look2000 = TRUE;
    Surface look2000(20, 20, kBackground);
    look->PaintBarGripper(look2000.dc(), CRect(0, 0, 20, 20), TRUE, nullptr);
    look->m_look2000 = FALSE;
    EXPECT_EQ(Rgb(hl), Rgb(look2000.At(9, 10))) << "one strip starting at the centre - 1";
    EXPECT_EQ(Rgb(sh), Rgb(look2000.At(11, 10)));
    EXPECT_EQ(Rgb(kBackground), Rgb(look2000.At(13, 10))) << "no second strip";
    // Column 9 is highlight at row 10 but shadow at row 16: here the bottom edge keeps the corner,
    // whereas the normal gripper puts a highlight pixel there.
    EXPECT_EQ(Rgb(sh), Rgb(look2000.At(9, 16))) << "no corner pixel";

    Surface vertical(20, 20, kBackground);
    // FALSE swaps the axes. The points (10, 8) and (10, 12) are the first case's (8, 10) and (12,
    // 10) with x and y exchanged.
    look->PaintBarGripper(vertical.dc(), CRect(0, 0, 20, 20), FALSE, nullptr);
    EXPECT_EQ(Rgb(hl), Rgb(vertical.At(10, 8))) << "horizontal strips on a vertical bar";
    EXPECT_EQ(Rgb(hl), Rgb(vertical.At(10, 12)));
}

TEST_F(BaseLookDrawing, SeparatorIsAnEtchedLineThroughTheMiddle)
{
    Surface s(10, 20, kBackground);
    // The middle of a width of 10 is 5: the highlight column lies there and the shadow column just
    // before it, at 4. The second half of the test repeats this with rows in place of columns.
    look->PaintSeparator(s.dc(), nullptr, CRect(0, 0, 10, 20), TRUE);
    EXPECT_EQ(Rgb(d->colorBarShadow), Rgb(s.At(4, 10)));
    EXPECT_EQ(Rgb(d->colorBarHighlight), Rgb(s.At(5, 10)));
    EXPECT_EQ(Rgb(kBackground), Rgb(s.At(3, 10)));
    Surface v(20, 10, kBackground);
    look->PaintSeparator(v.dc(), nullptr, CRect(0, 0, 20, 10), FALSE);
    EXPECT_EQ(Rgb(d->colorBarShadow), Rgb(v.At(10, 4)));
    EXPECT_EQ(Rgb(d->colorBarHighlight), Rgb(v.At(10, 5)));
}

TEST_F(BaseLookDrawing, BarBorderFollowsTheStyleBitsAndShrinksTheRectangle)
{
    const COLORREF hl = d->colorBarHighlight, sh = d->colorBarShadow;
    const DWORD all = CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_RIGHT | CBRS_BORDER_BOTTOM;
    struct Case
    {
        // Each case names the rectangle expected afterwards and one pixel to probe. Only edges
        // with a style bit shrink the rectangle, by one pixel each. The bar that cannot float has
        // two rows drawn at the top, 0 and 1, yet its rectangle still moves down by just one.
        const char* what;
        DWORD style;
        BOOL floating, canFloat;
        CRect after;
        int x, y;
        COLORREF want;
    } cases[] = {
        {"no border bits", 0, FALSE, TRUE, CRect(0, 0, 20, 10), 0, 5, kBackground},
        {"floating bars get none", all, TRUE, TRUE, CRect(0, 0, 20, 10), 0, 5, kBackground},
        {"left edge in highlight", all, FALSE, TRUE, CRect(1, 1, 19, 9), 0, 5, hl},
        {"right edge in shadow", all, FALSE, TRUE, CRect(1, 1, 19, 9), 19, 5, sh},
        {"bottom edge in shadow", all, FALSE, TRUE, CRect(1, 1, 19, 9), 5, 9, sh},
        {"top only", CBRS_BORDER_TOP, FALSE, TRUE, CRect(0, 1, 20, 10), 5, 0, hl},
        {"a bar that cannot float: shadow over highlight", CBRS_BORDER_TOP, FALSE, FALSE, CRect(0, 1, 20, 10), 5,
         0, sh},
        {"a bar that cannot float: second row", CBRS_BORDER_TOP, FALSE, FALSE, CRect(0, 1, 20, 10), 5, 1, hl},
    };
    for (const Case& c : cases) {
        CTestBar bar(c.style, c.floating, c.canFloat);
        Surface s(20, 10, kBackground);
        // Made anew for each case because PaintBarBorder takes it by reference and shrinks it to
        // what is left inside the border.
        CRect rect(0, 0, 20, 10);
        look->PaintBarBorder(s.dc(), &bar, rect);
        EXPECT_EQ(c.after, rect) << c.what;
        EXPECT_EQ(Rgb(c.want), Rgb(s.At(c.x, c.y))) << c.what;
    }
}

TEST_F(BaseLookDrawing, PopupMenuBorderIsTwoFrames)
{
    Surface s(20, 20, kBackground);
    // The outer frame lies on columns 0 and 19 and the inner one on 1 and 18. Column 2 must stay
    // bare, which agrees with the border size of 2 that GetPopupMenuBorderSize reports; the two
    // have to change together.
    look->PaintPopupMenuBorder(s.dc(), nullptr, CRect(0, 0, 20, 20));
    EXPECT_EQ(Rgb(d->colorBarLight), Rgb(s.At(0, 5)));
    EXPECT_EQ(Rgb(d->colorBarDarkShadow), Rgb(s.At(19, 5)));
    EXPECT_EQ(Rgb(d->colorBarHighlight), Rgb(s.At(1, 5)));
    EXPECT_EQ(Rgb(d->colorBarShadow), Rgb(s.At(18, 5)));
    EXPECT_EQ(Rgb(kBackground), Rgb(s.At(2, 5)));
}

TEST_F(BaseLookDrawing, StatusPaneBorderByStyle)
{
    struct Case
    {
        // The bits are tested in a fixed order of priority: 0x300 holds both 0x100 and 0x200, and
        // the result is that of 0x100 alone. Only the left edge is probed, which is enough to tell
        // sunken, raised and bare apart.
        UINT style;
        COLORREF topLeft;
        const char* what;
    } cases[] = {
        {0, d->colorBarShadow, "sunken by default"},
        {0x200, d->colorBarHighlight, "pop-out is raised"},
        {0x100, kBackground, "no borders"},
        {0x300, kBackground, "no borders wins over pop-out"},
    };
    for (const Case& c : cases) {
        Surface s(30, 12, kBackground);
        look->PaintStatusPaneBorder(s.dc(), nullptr, CRect(0, 0, 30, 12), 1, c.style);
        EXPECT_EQ(Rgb(c.topLeft), Rgb(s.At(0, 5))) << c.what;
    }
}

TEST_F(BaseLookDrawing, ProgressFillsItsShareOfTheRectangle)
{
    const COLORREF bar = RGB(0, 0, 200);
    struct Case
    {
        // The filled width is the rectangle's width times current over total: 100 * 50 / 200 = 25,
        // so columns 0 to 24 are painted and 25 is not. With 300 of 200 it is 150, which is not
        // clamped to the rectangle, so column 110 is painted.
        long total, current;
        int x;
        COLORREF want;
        const char* what;
    } cases[] = {
        {0, 0, 0, kBackground, "total 0 draws nothing"},
        {200, 50, 24, bar, "50 of 200: a quarter"},
        {200, 50, 25, kBackground, "50 of 200: no further"},
        {200, 300, 110, bar, "current above total overfills to the right"},
    };
    for (const Case& c : cases) {
        // The surface is 60 pixels wider than the rectangle drawn into, which leaves room to see
        // the overfilled bar at column 110.
        Surface s(160, 30, kBackground);
        look->PaintStatusBarProgress(s.dc(), nullptr, CRect(0, 0, 100, 30), c.total, c.current, bar, (COLORREF)-1,
                                     (COLORREF)-1, FALSE);
        EXPECT_EQ(Rgb(c.want), Rgb(s.At(c.x, 1))) << c.what;
    }
    Surface g(100, 30, kBackground);
    // A real colour in the place where the cases above pass (COLORREF)-1 turns the solid fill into
    // a gradient. Black to white at 100 of 100 spans the whole width, so the red value alone tells
    // how far the blend has come.
    look->PaintStatusBarProgress(g.dc(), nullptr, CRect(0, 0, 100, 30), 100, 100, RGB(0, 0, 0), RGB(255, 255, 255),
                                 (COLORREF)-1, FALSE);
    EXPECT_EQ(Rgb(RGB(0, 0, 0)), Rgb(g.At(0, 1))) << "gradient from the bar colour at the left";
    EXPECT_GT(GetRValue(g.At(98, 1)), 200) << "to the end colour at the right";

    // The percentage text is drawn over the whole rectangle.
    Surface t(100, 30, kBackground);
    look->PaintStatusBarProgress(t.dc(), nullptr, CRect(0, 0, 100, 30), 200, 50, bar, (COLORREF)-1, (COLORREF)-1,
                                 TRUE);
    int text = 0;
    // The fill of 50 out of 200 ends at column 24. Counting from column 25 on therefore meets only
    // background and text, and each pixel that is not background belongs to the text.
    for (int y = 0; y < 30; y++)
        for (int x = 25; x < 100; x++)
            text += t.At(x, y) != kBackground;
    EXPECT_GT(text, 10) << "\"25%\" in the unfilled part";
}

TEST_F(BaseLookDrawing, CommandListRowsAndComboDropButton)
{
    Surface plain(30, 12, kBackground);
    // The return value is the text colour that fits the row just filled, so fill and text colour
    // have to be checked as a pair.
    EXPECT_EQ(d->colorBarText, look->PaintCommandListItem(plain.dc(), CRect(0, 0, 30, 12), FALSE));
    EXPECT_EQ(Rgb(d->colorBarFace), Rgb(plain.At(5, 5)));
    Surface selected(30, 12, kBackground);
    EXPECT_EQ(d->colorHighlightText, look->PaintCommandListItem(selected.dc(), CRect(0, 0, 30, 12), TRUE));
    EXPECT_EQ(Rgb(d->colorHighlight), Rgb(selected.At(0, 5))) << "the outer pixel keeps the highlight fill";
    EXPECT_NE(d->colorHighlight, selected.At(1, 5)) << "an inverted frame one pixel in";

    // Glyph 0's ink row 3 runs over columns 2 to 6; the glyph sits centred,
    // one pixel right and down, another pixel when dropped.
    struct Case
    {
        // In a 15-pixel square the 9-pixel glyph is centred at (15 - 9) / 2 = 3 and then moved by
        // one to 4. Adding column 4 and row 3 of the glyph, the middle of its ink row, gives the
        // pixel (8, 7), or (9, 8) when dropped.
        BOOL disabled, dropped;
        int x, y;
        COLORREF want;
        const char* what;
    } cases[] = {
        {FALSE, FALSE, 4 + 4, 4 + 3, ::GetSysColor(COLOR_BTNTEXT), "arrow in button text"},
        {TRUE, FALSE, 4 + 4, 4 + 3, ::GetSysColor(COLOR_BTNSHADOW), "disabled arrow in grey"},
        {FALSE, TRUE, 5 + 4, 5 + 3, ::GetSysColor(COLOR_BTNTEXT), "dropped: moved one pixel"},
        {FALSE, TRUE, 1, 1, d->colorBarShadow, "dropped: sunken frame"},
    };
    for (const Case& c : cases) {
        Surface s(15, 15, kBackground);
        look->PaintComboDropButton(s.dc(), CRect(0, 0, 15, 15), c.disabled, c.dropped, FALSE, nullptr);
        EXPECT_EQ(Rgb(c.want), Rgb(s.At(c.x, c.y))) << c.what;
    }
}

TEST_F(BaseLookDrawing, ButtonBordersByState)
{
    const COLORREF hl = d->colorBarHighlight, sh = d->colorBarShadow;
    struct Case
    {
        int state;
        COLORREF topLeft, bottomRight;
        const char* what;
    } cases[] = {
        {ButtonStateNormal, kBackground, kBackground, "normal: nothing"},
        {ButtonStatePressed, sh, hl, "pressed: sunken"},
        {ButtonStateHighlighted, hl, sh, "hot: raised"},
    };
    CUIToolbarButton button(100, 0, "Open");
    // The toolbar and the menu drawing are given the same states, as both must follow the same
    // rule. Opposite edges are compared because sunken and raised differ only in which side takes
    // the shadow.
    for (const Case& c : cases) {
        Surface s(20, 20, kBackground);
        look->PaintToolbarButtonBorder(s.dc(), &button, CRect(0, 0, 20, 20), c.state);
        EXPECT_EQ(Rgb(c.topLeft), Rgb(s.At(0, 10))) << c.what;
        EXPECT_EQ(Rgb(c.bottomRight), Rgb(s.At(19, 10))) << c.what;
        Surface m(20, 20, kBackground);
        look->PaintMenuButtonBorder(m.dc(), &button, CRect(0, 0, 20, 20), c.state);
        EXPECT_EQ(Rgb(c.topLeft), Rgb(m.At(0, 10))) << c.what << " (menu button)";
    }
}

TEST_F(BaseLookDrawing, CheckedButtonsAreDitheredUnlessHot)
{
    const COLORREF light = CGlobalUIData::HalftoneColor(d->colorButtonFace, d->colorButtonHighlight);
    struct Case
    {
        UINT style;
        int state;
        BOOL dithered;
        const char* what;
    } cases[] = {
        {UITB_CHECKED, ButtonStateNormal, TRUE, "checked"},
        {UITB_CHECKED, ButtonStatePressed, TRUE, "checked and pressed"},
        {UITB_CHECKED, ButtonStateHighlighted, FALSE, "checked and hot"},
        {UITB_INDETERMINATE, ButtonStateNormal, TRUE, "indeterminate"},
        {0, ButtonStateNormal, FALSE, "plain"},
    };
    // The forced colour depth makes the result independent of the display the test runs on. It has
    // to come before RefreshSystemColors, which works the colours out anew, and both are global,
    // so the end of the test undoes them in the same order.
    CGlobalUIData::OverrideBitsPerPixel(32);
    d->RefreshSystemColors();
    for (const Case& c : cases) {
        CUIToolbarButton button(100, 0, "Bold");
        button.m_nStyle = c.style;
        Surface s(24, 24, kBackground);
        look->PaintButtonInterior(s.dc(), &button, CRect(0, 0, 24, 24), c.state);
        EXPECT_EQ(Rgb(c.dithered ? light : kBackground), Rgb(s.At(12, 12))) << c.what;
        // The fill starts this far inside the button. With a border width of 1 the inset is 2, so
        // column 1 is the last one of the rim and must keep the background.
        const int inset = 2 * ::GetSystemMetrics(SM_CXBORDER);
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(inset - 1, 12))) << c.what << ": the rim stays";
    }
    // From here on a checked button qualifies only as a menu item of a popup menu. This button is
    // neither a menu item nor on a bar, so it stays bare. The flag is not put back because
    // TearDown deletes the look.
    look->m_ditherCheckedEverywhere = FALSE;
    CUIToolbarButton bar(100, 0, "Bold");
    bar.m_nStyle = UITB_CHECKED;
    Surface s(24, 24, kBackground);
    look->PaintButtonInterior(s.dc(), &bar, CRect(0, 0, 24, 24), ButtonStateNormal);
    EXPECT_EQ(Rgb(kBackground), Rgb(s.At(12, 12))) << "only menu items are dithered when the look says so";
    CGlobalUIData::OverrideBitsPerPixel(0);
    d->RefreshSystemColors();
}

TEST_F(BaseLookDrawing, ButtonTextColourByState)
{
    CUIToolbarButton button(100, 0, "Save");
    // A value of (COLORREF)-1 means that no hot colour has been set for toolbars. The hot case
    // then expects the ordinary button text colour, so the test holds either way.
    const COLORREF hot = CUIToolBar::GetButtonTextColor();
    struct Case
    {
        UINT style;
        int state;
        COLORREF want;
        const char* what;
    } cases[] = {
        {0, ButtonStateNormal, d->colorBarText, "normal"},
        {0, ButtonStatePressed, d->colorBarText, "pressed"},
        {0, ButtonStateHighlighted, hot == (COLORREF)-1 ? d->colorButtonText : hot, "hot"},
        {UITB_DISABLED, ButtonStateHighlighted, d->colorGrayText, "disabled wins over hot"},
    };
    for (const Case& c : cases) {
        // The one button is reused with its style replaced for each case, so nothing of the
        // previous case's disabled bit remains.
        button.m_nStyle = c.style;
        EXPECT_EQ(Rgb(c.want), Rgb(look->GetToolbarButtonTextColor(&button, c.state))) << c.what;
    }
}

// ---- Menus, bars and items that the menus use ----

// A bar inside a dialog paints with the button colours.
class CDialogHostedBar : public CUIBaseControlBar
{
public:
    // The flag is set directly, so the look takes the bar as hosted by a dialog without a dialog
    // window being made.
    CDialogHostedBar() { inDialog = TRUE; }
};

// An outlook pane with a background of its own.
class CPaintingPane : public CUIOutlookBarPane
{
public:
    void FillBackground(CDC* dc, CRect client) override
    {
        // Keeps the rectangle it was handed, so that the test can check what the look passed on as
        // well as the colour that came out.
        painted = client;
        dc->FillSolidRect(&client, RGB(9, 99, 199));
    }
    CRect painted{0, 0, 0, 0};
};

TEST_F(BaseLookDrawing, BarBackgroundByKindOfBar)
{
    const COLORREF face = d->colorBarFace, shadow = d->colorBarShadow, buttonFace = d->colorButtonFace;
    CUIBaseControlBar plain;
    CDialogHostedBar dialog;
    CUICaptionBar caption, coloured;
    coloured.m_clrCaptionBack = RGB(200, 10, 10);
    CPaintingPane pane;
    struct Case
    {
        const char* what;
        CUIBaseControlBar* bar;
        // The client is always 20 by 20. A clip of 10 by 10 puts (5, 5) inside and (15, 15)
        // outside, while an empty clip counts as "no limit" and not as "nothing to draw".
        CRect clip;
        int x, y;
        COLORREF want;
    } cases[] = {
        {"plain bar: the clip rectangle in bar face", &plain, CRect(0, 0, 10, 10), 5, 5, face},
        {"plain bar: nothing outside the clip", &plain, CRect(0, 0, 10, 10), 15, 15, kBackground},
        {"an empty clip fills the client", &plain, CRect(0, 0, 0, 0), 15, 15, face},
        {"a bar in a dialog: button face", &dialog, CRect(0, 0, 0, 0), 5, 5, buttonFace},
        {"caption bar without a colour: bar shadow", &caption, CRect(0, 0, 10, 10), 5, 5, shadow},
        {"caption bar: its own colour", &coloured, CRect(0, 0, 10, 10), 5, 5, RGB(200, 10, 10)},
        {"outlook pane: its own painting over the client", &pane, CRect(0, 0, 10, 10), 15, 15,
         RGB(9, 99, 199)},
    };
    for (const Case& c : cases) {
        Surface s(20, 20, kBackground);
        look->PaintBarBackground(s.dc(), c.bar, CRect(0, 0, 20, 20), c.clip, FALSE);
        EXPECT_EQ(Rgb(c.want), Rgb(s.At(c.x, c.y))) << c.what;
    }
    // The outlook pane was drawn with a 10 by 10 clip but must be given the full client, because
    // it does its own painting and the clip does not reach it.
    EXPECT_EQ(CRect(0, 0, 20, 20), pane.painted);
}

TEST_F(BaseLookDrawing, PopupMenuShadowFallsRightOrLeftForRightToLeft)
{
    const COLORREF white = RGB(255, 255, 255);
    struct Case
    {
        // The menu covers columns 10 to 39 and the shadow is 6 deep. To the right it can reach
        // columns 40 to 45, so 42 lies within it; mirrored, it can reach 4 to 9, so 7 does.
        BOOL rightToLeft;
        int darkX, plainX;
        const char* what;
    } cases[] = {
        {FALSE, 42, 7, "right of the menu"},
        {TRUE, 7, 42, "left of the menu"},
    };
    for (const Case& c : cases) {
        Surface s(60, 60, white);
        look->PaintPopupMenuShadow(s.dc(), CRect(10, 10, 40, 40), CRect(0, 0, 0, 0), 6, 100, 65, nullptr, nullptr,
                                   c.rightToLeft);
        // The shadow is blended into the white surface, so its exact shade depends on depth and
        // position. A limit well below 255 shows that darkening took place without fixing the
        // blend.
        EXPECT_LT(GetRValue(s.At(c.darkX, 25)), 230) << c.what;
        EXPECT_EQ(Rgb(white), Rgb(s.At(c.plainX, 25))) << c.what << ": the other side stays";
        EXPECT_LT(GetRValue(s.At(25, 42)), 230) << c.what << ": and below";
        EXPECT_EQ(Rgb(white), Rgb(s.At(25, 25))) << c.what << ": the menu itself is untouched";
    }
}

TEST_F(BaseLookDrawing, ComboAndEditBordersOnlyWhenHotOrDropped)
{
    const COLORREF sh = d->colorBarShadow, hl = d->colorBarHighlight, dk = d->colorBarDarkShadow;
    struct Case
    {
        const char* what;
        BOOL flat, dropped, hot;
        // The colours expected in columns 0 and 1 at mid-height. Sunken frames sit on column 0;
        // with flat menus the frame moves to column 1 and column 0 stays bare, so the pair tells
        // the two kinds apart.
        COLORREF outer, inner;
    } cases[] = {
        {"neither: nothing", FALSE, FALSE, FALSE, kBackground, kBackground},
        {"hot: sunken frame", FALSE, FALSE, TRUE, sh, kBackground},
        {"dropped: sunken frame", FALSE, TRUE, FALSE, sh, kBackground},
        {"flat menus: dark frame one pixel in", TRUE, FALSE, TRUE, kBackground, dk},
    };
    for (const Case& c : cases) {
        look->m_flatMenus = c.flat;
        Surface s(30, 16, kBackground);
        look->PaintComboBorder(s.dc(), CRect(0, 0, 30, 16), FALSE, c.dropped, c.hot, nullptr);
        EXPECT_EQ(Rgb(c.outer), Rgb(s.At(0, 8))) << c.what;
        EXPECT_EQ(Rgb(c.inner), Rgb(s.At(1, 8))) << c.what;
        // Only the sunken frame has a highlight on its right edge, so column 29 is looked at just
        // for the cases that expect the shadow on the left.
        if (c.outer == sh)
            EXPECT_EQ(Rgb(hl), Rgb(s.At(29, 8))) << c.what;
    }
    // Restored so that the edit borders below are drawn under the default setting.
    look->m_flatMenus = FALSE;

    for (BOOL hot : {FALSE, TRUE}) {
        Surface s(30, 16, kBackground);
        look->PaintEditBorder(s.dc(), CRect(0, 0, 30, 16), FALSE, hot, nullptr);
        EXPECT_EQ(Rgb(hot ? ::GetSysColor(COLOR_BTNSHADOW) : kBackground), Rgb(s.At(0, 8)))
            << (hot ? "a highlighted edit is sunken" : "a plain edit has no border");
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(15, 8)));
    }
}

TEST_F(BaseLookDrawing, MenuBandsTearOffStripAndHighlight)
{
    Surface tear(40, 8, kBackground);
    look->PaintTearOffBar(tear.dc(), CRect(0, 0, 40, 8), TRUE);
    EXPECT_EQ(Rgb(d->colorBarFace), Rgb(tear.At(1, 4))) << "face rim 2 pixels wide";
    EXPECT_EQ(Rgb(d->colorBarFace), Rgb(tear.At(20, 0))) << "and 1 pixel high";
    EXPECT_EQ(Rgb(d->colorActiveCaption), Rgb(tear.At(2, 1)));
    // Painted over the same strip on purpose: the caption colour must change fully from active to
    // inactive, with nothing of the first drawing left in the middle.
    look->PaintTearOffBar(tear.dc(), CRect(0, 0, 40, 8), FALSE);
    EXPECT_EQ(Rgb(d->colorInactiveCaption), Rgb(tear.At(20, 4)));

    Surface item(40, 16, kBackground);
    // Passed by reference, so the look could replace it. An unusual value makes a change by the
    // look visible.
    COLORREF text = RGB(5, 6, 7);
    look->PaintHighlightedMenuItem(item.dc(), nullptr, CRect(0, 0, 40, 16), text);
    EXPECT_EQ(Rgb(d->colorHighlight), Rgb(item.At(20, 8)));
    EXPECT_EQ(Rgb(RGB(5, 6, 7)), Rgb(text)) << "the text colour is left alone";

    CGlobalUIData::OverrideBitsPerPixel(32);
    d->RefreshSystemColors();
    Surface band(40, 16, RGB(30, 60, 90));
    look->PaintRarelyUsedItemsBackground(band.dc(), CRect(0, 0, 40, 16));
    const COLORREF hl = d->colorButtonHighlight;
    // One part highlight to two parts of what was there before. With a white highlight, 30, 60 and
    // 90 become (255 + 60) / 3 = 105, (255 + 120) / 3 = 125 and (255 + 180) / 3 = 145. The
    // comparison allows a difference of 1 for rounding.
    const COLORREF lightened =
        RGB((GetRValue(hl) + 2 * 30) / 3, (GetGValue(hl) + 2 * 60) / 3, (GetBValue(hl) + 2 * 90) / 3);
    EXPECT_TRUE(looktest::Near(lightened, band.At(20, 8), 1)) << Rgb(band.At(20, 8));
    EXPECT_EQ(Rgb(d->colorBarShadow), Rgb(band.At(0, 8))) << "sunken frame";
    EXPECT_EQ(Rgb(d->colorBarHighlight), Rgb(band.At(39, 8)));
    CGlobalUIData::OverrideBitsPerPixel(0);
    d->RefreshSystemColors();
}

TEST_F(BaseLookDrawing, ShowAllGlyphAndCommandListArrow)
{
    // Ink of a glyph in a rectangle, in one colour.
    auto count = [](Surface& s, const CRect& r, COLORREF color) {
        int n = 0;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                n += s.At(x, y) == color;
        return n;
    };
    const COLORREF black = ::GetSysColor(COLOR_BTNTEXT), white = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // The height of 15 is what GetShowAllItemHeight returns. The 9-pixel glyph is centred at (29 -
    // 9) / 2 = 10 and (15 - 9) / 2 = 3, hence the square from (10, 3) to (19, 12) that is counted
    // below.
    Surface all(29, 15, kBackground);
    look->PaintShowAllGlyph(all.dc(), CRect(0, 0, 29, 15), FALSE);
    EXPECT_GT(count(all, CRect(10, 3, 19, 12), black), 6) << "the double arrow, centred";
    EXPECT_EQ(0, count(all, CRect(0, 0, 10, 15), black)) << "nothing left of the centre square";

    for (BOOL selected : {FALSE, TRUE}) {
        Surface row(60, 17, kBackground);
        look->PaintCommandListMenuArrow(row.dc(), CRect(0, 0, 60, 17), selected);
        // The arrow takes the last 9 columns of the row, 51 to 59, and is centred vertically at
        // (17 - 9) / 2 = 4. The etched line stands just left of it, at columns 48 and 49.
        EXPECT_GT(count(row, CRect(51, 4, 60, 13), selected ? white : black), 3)
            << (selected ? "white arrow when selected" : "black arrow");
        EXPECT_EQ(Rgb(d->colorButtonShadow), Rgb(row.At(48, 8))) << "etched line's left";
        EXPECT_EQ(Rgb(d->colorButtonHighlight), Rgb(row.At(49, 8))) << "etched line's right";
        EXPECT_EQ(Rgb(kBackground), Rgb(row.At(48, 1))) << "the line leaves 2 pixels at the top";
    }
}

// Stand-ins carrying the class names of the menu classes: the look knows a
// popup menu's entries by the names of the item's and its bar's classes.
CRuntimeClass g_menuItemClass = {"CUIToolbarMenuButton", (int)sizeof(CUIToolbarButton), 0xFFFF, nullptr,
                                 RUNTIME_CLASS(CUIToolbarButton), nullptr};
// The name string is the part that matters here. The base pointer still leads to the real toolbar
// class, so IsKindOf checks for a toolbar keep working; the null factory means the class cannot be
// created dynamically, which the test does not need.
CRuntimeClass g_popupBarClass = {"CUIPopupMenuBar", (int)sizeof(CUIToolBar), 0xFFFF, nullptr,
                                 RUNTIME_CLASS(CUIToolBar), nullptr};

class CNamedMenuItem : public CUIToolbarButton
{
public:
    CNamedMenuItem() : CUIToolbarButton(100, 0, "Bold") { m_nStyle = UITB_CHECKED; }
    CRuntimeClass* GetRuntimeClass() const override { return &g_menuItemClass; }
};

class CNamedPopupBar : public CUIToolBar
{
public:
    CRuntimeClass* GetRuntimeClass() const override { return &g_popupBarClass; }
};

// Here the look has to find the bar an item sits on, so real bars in a real frame window are
// needed, unlike in the other drawing tests. The application object is a member and so exists
// before SetUp initialises the framework and until after TearDown.
class PopupMenuDithering : public BaseLookDrawing
{
protected:
    CWinApp app{"OrvaneLookPopupDither"};
    void SetUp() override
    {
        // The base SetUp runs first and the base TearDown last, so the look exists for as long as
        // the bars and the frame that may ask for it.
        BaseLookDrawing::SetUp();
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        frame = new uitest::CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 440, 240)));
        ASSERT_TRUE(popupBar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE810));
        ASSERT_TRUE(plainBar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE811));
    }
    void TearDown() override
    {
        // The bars go before the frame because they are its child windows but are owned by the
        // fixture as members. The frame is checked with IsWindow since its creation may have
        // failed, and the messages left over from the destruction are pumped before the temporary
        // maps are cleared.
        popupBar.DestroyWindow();
        plainBar.DestroyWindow();
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        uitest::PumpMessages();
        AfxDeleteTempMaps();
        BaseLookDrawing::TearDown();
    }
    uitest::CTestDockFrame* frame = nullptr;
    CNamedPopupBar popupBar;
    CUIToolBar plainBar;
};

TEST_F(PopupMenuDithering, OnlyMenuItemsOfPopupMenusAreDitheredWhenTheLookSaysSo)
{
    CGlobalUIData::OverrideBitsPerPixel(32);
    d->RefreshSystemColors();
    const COLORREF light = CGlobalUIData::HalftoneColor(d->colorButtonFace, d->colorButtonHighlight);
    CNamedMenuItem* inPopup = new CNamedMenuItem;
    CNamedMenuItem* onToolbar = new CNamedMenuItem;
    CUIToolbarButton* plainInPopup = new CUIToolbarButton(101, 0, "Italic");
    plainInPopup->m_nStyle = UITB_CHECKED;
    // PaintButtonInterior receives only the item, so the look can learn about the bar only through
    // the item itself. Inserting it makes that link, and a negative result would mean that it was
    // not inserted.
    ASSERT_GE(popupBar.InsertButton(inPopup), 0);
    ASSERT_GE(popupBar.InsertButton(plainInPopup), 0);
    ASSERT_GE(plainBar.InsertButton(onToolbar), 0);
    // With the default TRUE all three checked items would be dithered and the cases could not be
    // told apart.
    look->m_ditherCheckedEverywhere = FALSE;
    struct Case
    {
        // Each of the last two cases meets just one of the two conditions: the right item on the
        // wrong bar, then the wrong item on the right bar. Only the first has both names, so a
        // look that tested just one of them would fail here.
        CUIToolbarButton* item;
        BOOL dithered;
        const char* what;
    } cases[] = {
        {inPopup, TRUE, "a menu item in a popup menu"},
        {onToolbar, FALSE, "a menu button on a toolbar"},
        {plainInPopup, FALSE, "a plain item in a popup bar"},
    };
    for (const Case& c : cases) {
        Surface s(24, 24, kBackground);
        look->PaintButtonInterior(s.dc(), c.item, CRect(0, 0, 24, 24), ButtonStateNormal);
        EXPECT_EQ(Rgb(c.dithered ? light : kBackground), Rgb(s.At(12, 12))) << c.what;
    }
    CGlobalUIData::OverrideBitsPerPixel(0);
    d->RefreshSystemColors();
}

} // namespace
