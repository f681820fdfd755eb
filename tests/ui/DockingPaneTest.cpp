// The docking pane without a mouse: its caption-button layout and glyphs,
// where a dragged pane would land on it, the share it takes when shown
// again, its record in the layout archive, and, in a frame, its caption,
// hit codes, docking at an edge and beside another pane, closing and
// showing, and tabbing.
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "DockTestFrame.h"
#include "LookTestSupport.h"

#include <stdlib.h>
#include <string.h>
#include <memory>
#include <vector>

#include "framework/Archive.h"
#include "framework/Frame.h"
#include "tests/framework/ArchiveBytes.h"
#include "ui/docking/BarContainerManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/VisualManager.h"

using namespace uitest;

// Stands outside the unnamed namespace because GoogleTest finds PrintTo through the namespace of
// the argument's type, and CRect is a global type. Without it a failed comparison would print raw
// bytes.
void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

void PrintTo(const CPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

// ---- Caption-button layout ----

struct ButtonSet
{
    // The second argument says whether the button is left-aligned. FALSE puts all three into the
    // group that is laid out from the right.
    CUIPaneCaptionButton close{UIHT_CLOSE, FALSE};
    CUIPaneCaptionButton pin{UIHT_PIN, FALSE};
    CUIPaneCaptionButton menu{UIHT_MENU, FALSE};
    // The pointers lead into this object, so the vector is good only while the set lives.
    std::vector<CUIPaneCaptionButton*> All() { return {&close, &pin, &menu}; }
};

TEST(PaneCaptionLayout, ButtonsLineUpFromTheRightAndHideByAbility)
{
    // A 200-pixel window, an 18-pixel caption and 13-pixel buttons: the
    // rightmost visible button starts at 200 - 2 - 13 = 185, the next one
    // 15 pixels further left, each 2 pixels from the caption's top.
    const int kHidden = -1;
    // A hidden button leaves no gap: with close hidden the pin moves from 170 to 185, and with the
    // pin hidden the menu moves from 155 to 170.
    struct Case
    {
        const char* what;
        BOOL canAutoHide, canClose, menuShown;
        int closeX, pinX, menuX;  // kHidden: hidden
    } cases[] = {
        {"close only", FALSE, TRUE, FALSE, 185, kHidden, kHidden},
        {"pin beside close", TRUE, TRUE, FALSE, 185, 170, kHidden},
        {"a pane that cannot close: the pin takes the right", TRUE, FALSE, FALSE, kHidden, 185, kHidden},
        {"menu left of close while the pin is hidden", FALSE, TRUE, TRUE, 185, kHidden, 170},
        {"menu left of the pin", TRUE, TRUE, TRUE, 185, 170, 155},
        {"nothing but the menu", FALSE, FALSE, TRUE, kHidden, kHidden, 185},
    };
    for (const Case& c : cases) {
        ButtonSet set;
        // A new button starts with both flags clear, so they are set here first. Otherwise the
        // check that a layout clears them could not fail.
        set.close.pressed = set.pin.hot = TRUE;
        LayoutPaneCaptionButtons(set.All(), 200, 18, CSize(13, 13), c.canAutoHide, c.canClose, c.menuShown);
        const std::pair<CUIPaneCaptionButton*, int> expected[] = {
            {&set.close, c.closeX}, {&set.pin, c.pinX}, {&set.menu, c.menuX}};
        for (const auto& e : expected) {
            EXPECT_EQ(e.first->hidden, e.second == kHidden) << c.what << ": button " << e.first->GetHitCode();
            // The place of a hidden button is left open, so only visible ones are compared.
            if (e.second != kHidden)
                EXPECT_EQ(e.first->position, CPoint(e.second, 2)) << c.what << ": button " << e.first->GetHitCode();
            EXPECT_FALSE(e.first->pressed || e.first->hot) << c.what << ": a new layout keeps no press or hover";
        }
    }

    ButtonSet none;
    // Every ability is TRUE here, which leaves the caption height of 0 as the one reason for
    // hiding the buttons.
    LayoutPaneCaptionButtons(none.All(), 200, 0, CSize(13, 13), TRUE, TRUE, TRUE);
    for (CUIPaneCaptionButton* b : none.All())
        EXPECT_TRUE(b->hidden) << "without a caption no button shows";
}

TEST(PaneCaptionLayout, LeftAlignedButtonsGiveWayToTheRightGroup)
{
    // TRUE marks the two scroll buttons as left-aligned. Close stays in the right group and sets
    // the limit they must keep to.
    CUIPaneCaptionButton close(UIHT_CLOSE, FALSE), first(UIHT_SCROLL_LEFT, TRUE), second(UIHT_SCROLL_RIGHT, TRUE);
    std::vector<CUIPaneCaptionButton*> buttons = {&close, &first, &second};
    LayoutPaneCaptionButtons(buttons, 200, 18, CSize(13, 13), FALSE, TRUE, FALSE);
    // The left group starts at the 2-pixel margin and moves on by button and gap: 2 + 13 + 2 = 17
    // for the second button.
    EXPECT_EQ(first.position, CPoint(2, 2));
    EXPECT_EQ(second.position, CPoint(17, 2));
    EXPECT_FALSE(first.hidden || second.hidden);

    // 40 pixels: close at 25, the right cursor ends at 10; the second left
    // button (at 17) would overlap it.
    LayoutPaneCaptionButtons(buttons, 40, 18, CSize(13, 13), FALSE, TRUE, FALSE);
    // The first button ends at 2 + 13 = 15, clear of close at 25, so it stays. The same button
    // objects are used again, so this also shows that a layout decides anew which ones are hidden.
    EXPECT_FALSE(first.hidden);
    EXPECT_TRUE(second.hidden) << "a left-aligned button past the right group stays";
}

TEST(PaneCaptionButtons, GlyphFollowsHitCodeOrientationAndState)
{
    struct Case
    {
        // For the menu arrow, orientation picks the axis (0 is up and down, 1 is left and right)
        // and state picks the direction on it. The pin turns with state, close gives the same
        // glyph in both of its rows, and -1 means that the hit code has no glyph.
        int hitCode, orientation, state, glyph;
    } cases[] = {
        {UIHT_MENU, 0, 1, CMenuGlyphs::ArrowDown},   {UIHT_MENU, 0, 0, CMenuGlyphs::ArrowUp},
        {UIHT_MENU, 1, 1, CMenuGlyphs::ArrowLeft},   {UIHT_MENU, 1, 0, CMenuGlyphs::ArrowRight},
        {UIHT_PIN, 0, 1, CMenuGlyphs::PinHorizontal}, {UIHT_PIN, 0, 0, CMenuGlyphs::PinVertical},
        {UIHT_CLOSE, 0, 0, CMenuGlyphs::Close},       {UIHT_CLOSE_FRAME, 1, 1, CMenuGlyphs::Close},
        {UIHT_SCROLL_LEFT, 0, 0, CMenuGlyphs::ArrowLargeLeft},
        {UIHT_SCROLL_RIGHT, 0, 0, CMenuGlyphs::ArrowLargeRight},
        {UIHT_TOOLBAR_OPTIONS, 0, 0, CMenuGlyphs::ArrowDown},
        {UIHT_CAPTION, 0, 0, -1},                     {0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        CUIPaneCaptionButton button(c.hitCode, FALSE);
        EXPECT_EQ(button.GetGlyphIndex(c.orientation, c.state), c.glyph)
            << "hit " << c.hitCode << ", orientation " << c.orientation << ", state " << c.state;
    }
    // The glyph numbers name these shapes in bitmap 16129, checked by eye
    // against the strip the art script draws.
    EXPECT_EQ((int)CMenuGlyphs::PinHorizontal, 15);
    // The table above compares names, so it would still pass if the numbering shifted. These two
    // numbers would not.
    EXPECT_EQ((int)CMenuGlyphs::PinVertical, 16);
}

TEST(PaneCaptionButtons, NewButtonsAreEnabledUnpressedAndTakeTheLooksColour)
{
    CUIPaneCaptionDropButton drop(UIHT_MENU, TRUE);
    EXPECT_TRUE(drop.enabled);
    EXPECT_FALSE(drop.pressed || drop.hot || drop.hidden || drop.pushed || drop.menuOpen);
    // A colour of -1 is no RGB value: it marks a button without a colour of its own.
    EXPECT_EQ(drop.color, (COLORREF)-1);
    EXPECT_TRUE(drop.leftAligned);
    EXPECT_TRUE(drop.plainMenu);
    EXPECT_EQ(drop.chosenCommand, 0);
    EXPECT_EQ(drop.position, CPoint(0, 0));
    CUIPaneCaptionButton plain;
    EXPECT_EQ(plain.GetHitCode(), 0);
    EXPECT_FALSE(plain.leftAligned);
    // Hiding alone has to bring the size to zero, so that code adding up button sizes needs no
    // test of its own for hidden ones.
    plain.hidden = TRUE;
    EXPECT_EQ(plain.GetSize(), CSize(0, 0)) << "a hidden button takes no room";
}

TEST(PaneCaptionButtons, ADisabledButtonPaintsGreyWhateverItsOwnerAsks)
{
    using looktest::Surface;
    CUIVisualManager::SelectLook(nullptr);
    // Unlike the two ink colours, which come from the system scheme, this green is a fixed value
    // picked to stand apart from them, so a pixel can be told as untouched, black or grey.
    const COLORREF background = RGB(10, 200, 30);
    const COLORREF black = ::GetSysColor(COLOR_BTNTEXT), grey = ::GetSysColor(COLOR_BTNSHADOW);
    struct Case
    {
        const char* what;
        BOOL enabled, forceDisabled, hidden;
        // Only the sign is compared. The number of inked pixels depends on the glyph's shape, so
        // the rows ask whether there are some and not how many.
        int blackInk, greyInk;  // -1: none of it, 1: some
    } cases[] = {
        {"enabled, inactive caption: black", TRUE, FALSE, FALSE, 1, -1},
        {"disabled by its owner's flag", FALSE, FALSE, FALSE, -1, 1},
        {"forced disabled", TRUE, TRUE, FALSE, -1, 1},
        {"hidden: nothing at all", TRUE, FALSE, TRUE, -1, -1},
    };
    for (const Case& c : cases) {
        CUIPaneCaptionButton button(UIHT_CLOSE, FALSE);
        button.enabled = c.enabled;
        button.hidden = c.hidden;
        // A new surface for each row, as ink left from the row before would be counted again.
        Surface s(20, 20, background);
        button.Paint(s.dc(), FALSE, 0, 0, c.forceDisabled);
        int blacks = 0, greys = 0, painted = 0;
        for (int y = 0; y < 20; y++) {
            for (int x = 0; x < 20; x++) {
                const COLORREF at = s.At(x, y);
                // Counted over the whole surface, frame included, because a hidden button must
                // leave no pixel changed anywhere.
                painted += at != background;
                // The glyph lies inside the frame's two pixels.
                if (x >= 2 && x < 11 && y >= 2 && y < 11) {
                    // Ink is counted in the inner 9 by 9 pixels (2 to 10 in both directions). A
                    // frame line that happened to have the same grey would otherwise pass for a
                    // disabled glyph.
                    blacks += at == black;
                    greys += at == grey;
                }
            }
        }
        EXPECT_EQ(blacks > 0, c.blackInk > 0) << c.what << ": " << blacks << " black pixels";
        EXPECT_EQ(greys > 0, c.greyInk > 0) << c.what << ": " << greys << " grey pixels";
        if (c.hidden)
            EXPECT_EQ(painted, 0) << c.what;
    }
}

// ---- Drop classification and shares ----

TEST(PaneDropPoint, CaptionAndTabsMakeTabsTheEdgeBandDocksBeside)
{
    // A pane at (100, 100)-(300, 400) with an 18-pixel caption: its body
    // starts at y = 118.
    const CRect window(100, 100, 300, 400);
    // An empty rectangle stands for a tab strip that is not there. It is passed for the first
    // strip in every row, and for the lower one where the pane has no tabs.
    const CRect none(0, 0, 0, 0);
    // The strip takes the lowest 20 pixels, so the body ends at y = 380 instead of 400. The point
    // at y = 370 is then 10 pixels from the body's edge and inside the band; without the strip it
    // would be 30 pixels away.
    const CRect lowerTabs(100, 380, 300, 400);
    struct Case
    {
        const char* what;
        CPoint point;
        // In the smart-docking rows this flag settles the answer rather than the point: (200, 250)
        // docks beside without it and makes a tab with it, while (200, 105) on the caption strip
        // gives nothing without it.
        BOOL onCaption;
        CRect lower;
        // The width of the band along the body's edges, or -1 for smart docking. With 15, y = 128
        // is 128 - 118 = 10 pixels into the body and docks beside, while y = 138 is 20 pixels in
        // and gives nothing. With -1 even the middle of the body docks beside.
        int sensitivity;
        int expected;
    } cases[] = {
        {"10 pixels inside the left edge", CPoint(110, 250), FALSE, none, 15, UIPANE_DROP_BESIDE},
        {"20 pixels inside every edge", CPoint(120, 250), FALSE, none, 15, UIPANE_DROP_NONE},
        {"10 pixels below the caption", CPoint(200, 128), FALSE, none, 15, UIPANE_DROP_BESIDE},
        {"20 pixels below the caption", CPoint(200, 138), FALSE, none, 15, UIPANE_DROP_NONE},
        {"on the caption", CPoint(200, 105), TRUE, none, 15, UIPANE_DROP_TAB},
        {"on the tab strip", CPoint(200, 390), FALSE, lowerTabs, 15, UIPANE_DROP_TAB},
        {"above a tab strip: the body ends at the strip", CPoint(200, 370), FALSE, lowerTabs, 15,
         UIPANE_DROP_BESIDE},
        {"smart docking, inside the body", CPoint(200, 250), FALSE, none, -1, UIPANE_DROP_BESIDE},
        {"smart docking, over the caption strip", CPoint(200, 105), FALSE, none, -1, UIPANE_DROP_NONE},
        {"smart docking, the centre marker", CPoint(200, 250), TRUE, none, -1, UIPANE_DROP_TAB},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyPaneDropPoint(c.point, window, 18, none, c.lower, c.onCaption, c.sensitivity), c.expected)
            << c.what;
}

TEST(PaneShare, ShowingAPaneAgainAdjustsItsShare)
{
    // Below 50 the share grows by one, and from 50 upwards it becomes 50. The two rules meet at
    // the border: 49 + 1 = 50, so showing a pane again does not lift it past half.
    const int cases[][2] = {{100, 50}, {50, 50}, {49, 50}, {30, 31}, {0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(AdjustShownShare(c[0]), c[1]) << "share " << c[0];
}

// ---- Panes in a frame ----

const UINT kBrowseId = 0xE900;
const UINT kPreviewId = 0xE901;
const UINT kBasketId = 0xE902;

// GoogleTest builds a new fixture for each test, so each one starts with its own application
// object and an empty frame. The panes are locals of the test bodies, which means they are gone
// before TearDown destroys the frame.
class DockingPaneTest : public ::testing::Test
{
protected:
    // A member rather than a local of SetUp: the application object must exist before AfxWinInit
    // runs and must outlast the frame.
    CWinApp app{"OrvaneDockingPane"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        // Caption buttons and tab borders depend on the look, so the tests start from the base one
        // whatever ran before.
        CUIVisualManager::SelectLook(nullptr);
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 840, 640)));
        PumpMessages();
    }
    void TearDown() override
    {
        // A static that the hit-code test sets to 1. It is reset here and not in that test,
        // because a failed ASSERT leaves the test body at once and would skip a reset at its end.
        CUIFrameDockManager::paneCaptionMenuButton = 0;
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        // Takes the messages still waiting after the destruction before the temporary window
        // objects are dropped in the next step.
        PumpMessages();
        AfxDeleteTempMaps();
    }

    // A pane of the application's kind: a caption, any side, every ability.
    BOOL MakePane(CUIDockingControlBar& pane, LPCSTR caption, UINT id, CSize size = CSize(200, 150),
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_LEFT)
    {
        // TRUE is the caption flag. It gives the pane its own caption even though the default
        // style holds no WS_CAPTION.
        if (!pane.CreatePane(caption, frame, CRect(CPoint(0, 0), size), TRUE, id, style))
            return FALSE;
        pane.SetEnabledAlignment(CBRS_ALIGN_ANY);
        return TRUE;
    }
    CRect InFrame(const CWnd& wnd) const
    {
        // Frame client coordinates let a pane be compared with the frame's client area and with
        // other panes, wherever the frame stands on the screen.
        CRect rect;
        wnd.GetWindowRect(&rect);
        frame->ScreenToClient(&rect);
        return rect;
    }
    BOOL Registered(const CUIBaseControlBar* bar) const
    {
        // Compares addresses and never reads through the pointer, so it can also be asked about a
        // pane that has already ended, as the tabbing test does.
        for (CUIBaseControlBar* listed : frame->dockManager.GetBars()) {
            if (listed == bar)
                return TRUE;
        }
        return FALSE;
    }

    CTestDockFrame* frame = nullptr;
};

TEST_F(DockingPaneTest, APaneDrawsItsOwnCaptionInsteadOfTheSystemOne)
{
    // The three panes cover both ways to ask for a caption, by window style and by flag, and the
    // case of neither.
    CUIDockingControlBar withStyle, withFlag, bare;
    ASSERT_TRUE(withStyle.CreatePane("Browse", frame, CRect(0, 0, 200, 150), FALSE, kBrowseId,
                                     WS_CHILD | WS_VISIBLE | WS_CAPTION | CBRS_LEFT));
    ASSERT_TRUE(MakePane(withFlag, "Preview", kPreviewId));
    ASSERT_TRUE(bare.CreatePane("Basket", frame, CRect(0, 0, 200, 150), FALSE, kBasketId));

    // Derived from the text height, because that depends on the system font. A fixed number would
    // hold on some machines only.
    const int caption = GetGlobalData().textHeight + 5;
    struct Case
    {
        const char* what;
        CUIDockingControlBar* pane;
        BOOL hasCaption;
    } cases[] = {
        {"WS_CAPTION in the style", &withStyle, TRUE},
        {"the caption flag", &withFlag, TRUE},
        {"neither", &bare, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.pane->HasCaption(), c.hasCaption) << c.what;
        // The style bit must be gone even for the pane created with it. Were it left, Windows
        // would reserve and draw a caption of its own beside the pane's.
        EXPECT_EQ((c.pane->GetStyle() & WS_CAPTION), 0u) << c.what << ": the system caption is never used";
        EXPECT_EQ(c.pane->GetCaptionHeight(), c.hasCaption ? caption : 0) << c.what;
        CRect window, client;
        c.pane->GetWindowRect(&window);
        c.pane->GetClientRect(&client);
        // Brings the client rectangle into screen coordinates like the window rectangle. The
        // difference of the two tops is then the height of the non-client strip, which is the
        // caption.
        c.pane->ClientToScreen(&client);
        EXPECT_EQ(client.top - window.top, c.hasCaption ? caption : 0) << c.what << ": the client starts below it";
        // The pane without a caption has its three buttons too: buttons that are not wanted are
        // hidden, not left out.
        EXPECT_EQ(c.pane->GetCaptionButtons().size(), 3u) << c.what;
    }
    EXPECT_EQ(withStyle.GetCurrentAlignment(), (DWORD)CBRS_ALIGN_LEFT);
    EXPECT_EQ(withStyle.GetFullRect(), CRect(0, 0, 200, 150));
    CString text;
    withStyle.GetWindowText(text);
    EXPECT_STREQ(text, "Browse");
}

TEST_F(DockingPaneTest, HitCodesCoverButtonsCaptionAndClient)
{
    CUIDockingControlBar pane;
    ASSERT_TRUE(MakePane(pane, "Browse", kBrowseId));
    // Docked first, since a floating pane has no caption of its own and there would be nothing to
    // hit.
    ASSERT_TRUE(pane.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
    PumpMessages();

    CRect window;
    pane.GetWindowRect(&window);
    CUIPaneCaptionButton* close = pane.FindCaptionButton(UIHT_CLOSE);
    ASSERT_NE(close, nullptr);
    ASSERT_FALSE(close->hidden);
    EXPECT_TRUE(pane.FindCaptionButton(UIHT_PIN)->hidden) << "no side of this frame offers auto-hide";
    EXPECT_TRUE(pane.FindCaptionButton(UIHT_MENU)->hidden) << "the base look shows no menu button";
    // Button rectangles count from the window's top left corner, caption included, while hit tests
    // take screen points. Hence the window's corner is added.
    const CPoint closeCentre = window.TopLeft() + close->GetRect().CenterPoint();
    EXPECT_EQ(close->GetRect().right, window.Width() - 2) << "close is the rightmost button";

    struct Case
    {
        const char* what;
        CPoint point;
        // Tells whether the caller wants the caption named. The same point, 5 pixels below the
        // top, answers UIHT_CAPTION with it and UIHT_CLIENT without it.
        BOOL wantCaption;
        int expected;
    } cases[] = {
        {"the close button", closeCentre, TRUE, UIHT_CLOSE},
        {"the caption, asked for", CPoint(window.left + 10, window.top + 5), TRUE, UIHT_CAPTION},
        {"the caption, not asked for", CPoint(window.left + 10, window.top + 5), FALSE, UIHT_CLIENT},
        {"the client area", CPoint(window.left + 10, window.bottom - 10), TRUE, UIHT_CLIENT},
        {"outside", CPoint(window.left - 5, window.top + 5), TRUE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pane.HitTestPane(c.point, c.wantCaption), c.expected) << c.what;
    // Windows asks through this message, with the screen point packed into lParam. It must give
    // the pane's own code, so that later mouse messages name the button.
    EXPECT_EQ(pane.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(closeCentre.x, closeCentre.y)), (LRESULT)UIHT_CLOSE);

    // The Visual Studio 2005 look's flag shows the menu, left of close.
    CUIFrameDockManager::paneCaptionMenuButton = 1;
    // Setting the flag lays nothing out. SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE
    // although the pane neither moves nor changes size, and the non-client area is worked out
    // again with the flag on.
    pane.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
    CUIPaneCaptionButton* menu = pane.FindCaptionButton(UIHT_MENU);
    ASSERT_FALSE(menu->hidden);
    // The gap between the two buttons is the same 2 pixels as in the layout test.
    EXPECT_EQ(menu->GetRect().right + 2, close->GetRect().left);
    // The window rectangle read at the start still holds, because the call above left position and
    // size alone.
    EXPECT_EQ(pane.HitTestPane(window.TopLeft() + menu->GetRect().CenterPoint(), TRUE), UIHT_MENU);
}

TEST_F(DockingPaneTest, PanesDockAtAnEdgeAndBesideEachOtherWithSliders)
{
    CUIDockingControlBar browse, preview, basket;
    ASSERT_TRUE(MakePane(browse, "Browse", kBrowseId, CSize(200, 300)));
    ASSERT_TRUE(MakePane(preview, "Preview", kPreviewId, CSize(200, 200)));
    ASSERT_TRUE(MakePane(basket, "Image Basket", kBasketId, CSize(180, 200), WS_CHILD | WS_VISIBLE | CBRS_RIGHT));

    // The order matters: Browse has to be docked before Preview can be placed beside it.
    ASSERT_TRUE(browse.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
    ASSERT_TRUE(preview.DockBesidePane(&browse, CBRS_ALIGN_BOTTOM, nullptr));
    // DockBar is given no side. The basket goes to the right because it was created with
    // CBRS_RIGHT.
    ASSERT_TRUE(frame->DockBar(&basket));
    PumpMessages();

    CUISlider* left = browse.GetHostSlider();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(preview.GetHostSlider(), left) << "a pane docked beside another shares its slider";
    EXPECT_TRUE(left->OwnsManager());
    EXPECT_EQ(left->GetCurrentAlignment(), (DWORD)CBRS_ALIGN_LEFT);
    // A slider at the left or right edge is a vertical bar that changes the width of its group.
    EXPECT_TRUE(left->GetStyle() & UISS_VERT);
    CUISlider* right = basket.GetHostSlider();
    ASSERT_NE(right, nullptr);
    EXPECT_NE(right, left);
    EXPECT_EQ(basket.GetCurrentAlignment(), (DWORD)CBRS_ALIGN_RIGHT);
    // The casts give the list a single element type, which panes and sliders share only in their
    // base class.
    for (CUIBaseControlBar* bar : {(CUIBaseControlBar*)&browse, (CUIBaseControlBar*)&preview,
                                   (CUIBaseControlBar*)&basket, (CUIBaseControlBar*)left,
                                   (CUIBaseControlBar*)right})
        EXPECT_TRUE(Registered(bar)) << "every pane and slider is in the dock manager's list";

    CRect client;
    frame->GetClientRect(&client);
    const CRect b = InFrame(browse), p = InFrame(preview), s = InFrame(*left), k = InFrame(basket);
    EXPECT_EQ(b.left, client.left);
    EXPECT_EQ(p.left, b.left);
    // Not an equality, because a slider lies between the two panes.
    EXPECT_LE(b.bottom, p.top) << "Preview lies below Browse";
    EXPECT_EQ(s.left, b.right) << "the slider lies on the group's inner side";
    EXPECT_EQ(s.Width(), CUISlider::GetDefaultThickness());
    EXPECT_EQ(k.right, client.right);
    EXPECT_EQ(browse.GetRecentPlacement().recentAlignment, (DWORD)CBRS_ALIGN_LEFT);
}

TEST_F(DockingPaneTest, ADockedPaneIsLimitedToHalfTheFrame)
{
    CUIDockingControlBar wide;
    ASSERT_TRUE(MakePane(wide, "Wide", kBrowseId, CSize(1000, 200)));
    // Read before docking, since a docked pane takes its room out of this area. The frame is 800
    // pixels wide, so half of the area is far less than the 1000 pixels the pane asks for.
    const int inner = frame->dockManager.GetInnerDockingArea().Width();
    ASSERT_GT(inner, 0);
    ASSERT_TRUE(wide.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
    PumpMessages();
    EXPECT_LE(InFrame(wide).Width(), inner / 2) << "a pane wider than the frame's share was docked at its full width";
    // Without this a pane squeezed to nothing would also pass the limit.
    EXPECT_GT(InFrame(wide).Width(), 0);
}

TEST_F(DockingPaneTest, ClosingHidesAndShowingPutsThePaneBackInItsSlot)
{
    CUIDockingControlBar browse, preview;
    ASSERT_TRUE(MakePane(browse, "Browse", kBrowseId, CSize(200, 300)));
    ASSERT_TRUE(MakePane(preview, "Preview", kPreviewId, CSize(200, 200)));
    ASSERT_TRUE(browse.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
    ASSERT_TRUE(preview.DockBesidePane(&browse, CBRS_ALIGN_BOTTOM, nullptr));
    PumpMessages();
    const CRect before = InFrame(preview);
    const CRect browseBefore = InFrame(browse);

    // Called on a docked pane, this hides the pane and destroys nothing. The object and its window
    // stay, so it can be shown again below.
    preview.CloseParentMiniFrame();
    PumpMessages();
    EXPECT_FALSE(preview.IsWindowVisible());
    EXPECT_FALSE(preview.IsBarVisible());
    EXPECT_GT(InFrame(browse).Height(), browseBefore.Height()) << "Browse takes the freed space";

    // Set by hand while the pane is hidden, so that the adjustment on showing starts from a known
    // value: 100 becomes 50.
    preview.SetContainerShare(100);
    preview.ShowBar(TRUE, FALSE, FALSE);
    PumpMessages();
    EXPECT_TRUE(preview.IsWindowVisible());
    EXPECT_EQ(preview.GetContainerShare(), 50) << "a share of 100 comes back as 50";
    // Back below Browse in the same column, the column shared half and half
    // around the 4-pixel slider.
    const CRect after = InFrame(preview), browseAfter = InFrame(browse);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(browseAfter.top, browseBefore.top);
    EXPECT_EQ(after.top - browseAfter.bottom, CUISlider::GetDefaultThickness()) << "not back in its slot";
    // The 10 pixels leave room for rounding. The panes asked for heights of 300 and 200, so a
    // column that merely kept those proportions would lie well outside it.
    EXPECT_LE(abs(after.Height() - browseAfter.Height()), 10) << "the pane did not take half of the column";

    // Hidden again first, because the share is adjusted when a hidden pane comes back: 30 becomes
    // 31.
    preview.ShowBar(FALSE, FALSE, FALSE);
    preview.SetContainerShare(30);
    preview.ShowBar(TRUE, FALSE, FALSE);
    EXPECT_EQ(preview.GetContainerShare(), 31) << "a share below 50 grows by one";
}

TEST_F(DockingPaneTest, PanesDroppedAsTabsShareOneTabbedPane)
{
    CUIDockingControlBar browse, preview, basket;
    ASSERT_TRUE(MakePane(browse, "Browse", kBrowseId, CSize(200, 300)));
    ASSERT_TRUE(MakePane(preview, "Preview", kPreviewId));
    ASSERT_TRUE(MakePane(basket, "Image Basket", kBasketId));
    ASSERT_TRUE(browse.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
    ASSERT_TRUE(preview.DockBesidePane(&browse, CBRS_ALIGN_BOTTOM, nullptr));
    PumpMessages();
    // The place and the slider of Browse are noted before the drop, as the tabbed pane has to take
    // over both.
    const CRect slot = InFrame(browse);
    CUISlider* slider = browse.GetHostSlider();

    CUIDockingControlBar* tabbed = nullptr;
    // The answer is the pane that was dropped. The tabbed pane made around both comes back through
    // the last argument.
    EXPECT_EQ(basket.AttachAsTab(&browse, UIDM_RECENT, TRUE, tabbed), &basket);
    ASSERT_NE(tabbed, nullptr);
    ASSERT_TRUE(tabbed->IsKindOf(RUNTIME_CLASS(CUITabbedControlBar)));
    CUIBaseTabbedBar* tabs = static_cast<CUIBaseTabbedBar*>(tabbed);
    EXPECT_EQ(tabs->GetTabCount(), 2);
    EXPECT_TRUE(browse.IsTabbed());
    EXPECT_TRUE(basket.IsTabbed());
    EXPECT_EQ(browse.GetParentTabbedBar(), tabs);
    EXPECT_EQ(browse.GetCaptionHeight(), 0) << "a tab shows no caption of its own";
    EXPECT_EQ(tabs->GetHostSlider(), slider) << "the tabbed pane took Browse's place in the group";
    EXPECT_EQ(InFrame(*tabbed), slot);
    EXPECT_TRUE(Registered(tabs));
    // The dock manager now lists the tabbed pane in place of Browse. With both listed, the layout
    // would give room to the same pane twice.
    EXPECT_FALSE(Registered(&browse));

    // A drop on a pane that already is a tab joins its tabbed pane.
    CUIDockingControlBar* again = nullptr;
    EXPECT_EQ(preview.AttachAsTab(&browse, UIDM_RECENT, TRUE, again), &preview);
    // No second tabbed pane is made: the out argument names the one that holds Browse already.
    EXPECT_EQ(again, tabbed);
    EXPECT_EQ(tabs->GetTabCount(), 3);

    // Tabbing a tabbed pane to another moves its tabs and ends it.
    CUIDockingControlBar extra;
    ASSERT_TRUE(MakePane(extra, "Extra", 0xE903, CSize(200, 150), WS_CHILD | WS_VISIBLE | CBRS_RIGHT));
    ASSERT_TRUE(extra.DockToFrameEdge(CBRS_ALIGN_RIGHT, nullptr));
    // The handle is kept because the drop ends this tabbed pane. Afterwards the window can be
    // asked about through the handle, but the pointers tabbed and tabs must not be used.
    HWND source = tabbed->GetSafeHwnd();
    CUIDockingControlBar* survivor = nullptr;
    CUIDockingControlBar* result = tabs->AttachAsTab(&extra, UIDM_RECENT, TRUE, survivor);
    PumpMessages();
    ASSERT_NE(result, nullptr);
    // Unlike the first drop, the answer cannot be the pane that was dropped, since that one is
    // gone. Callers have to go on with the returned pointer.
    EXPECT_EQ(result, survivor) << "the surviving tabbed pane is the answer";
    EXPECT_FALSE(::IsWindow(source)) << "the dropped tabbed pane was not destroyed";
    ASSERT_TRUE(survivor->IsKindOf(RUNTIME_CLASS(CUIBaseTabbedBar)));
    // The three tabs that moved and Extra itself make four.
    EXPECT_EQ(static_cast<CUIBaseTabbedBar*>(survivor)->GetTabCount(), 4);
    EXPECT_EQ(browse.GetParentTabbedBar(), survivor);

    // A tabbed pane whose last tab goes leaves the layout and ends.
    HWND last = survivor->GetSafeHwnd();
    // Destroying a pane's window takes its tab away, so the fourth one leaves the tabbed pane
    // empty. The pane objects are locals and stay valid.
    for (CUIDockingControlBar* pane : {&browse, &preview, &basket, &extra})
        pane->DestroyWindow();
    PumpMessages();
    EXPECT_FALSE(::IsWindow(last)) << "an empty tabbed pane stayed";
    // The pointer serves as an address to look for in the list and is not followed.
    EXPECT_FALSE(Registered(survivor)) << "an ended tabbed pane stayed in the dock manager's list";
}

TEST_F(DockingPaneTest, AFloatingPaneLeavesItsCaptionToTheFrame)
{
    CUIDockingControlBar pane;
    ASSERT_TRUE(MakePane(pane, "Browse", kBrowseId));
    ASSERT_TRUE(pane.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
    // Docked before it floats, so that the checks below show the pane giving up what docking gave
    // it: caption, slider and its entry in the frame's list.
    ASSERT_TRUE(pane.FloatBar(CRect(300, 300, 500, 450), UIDM_CONTEXT_MENU, true));
    PumpMessages();
    ASSERT_TRUE(pane.IsFloating());
    // The frame around a floating pane carries the caption. A height above 0 here would show two
    // captions, one above the other.
    EXPECT_EQ(pane.GetCaptionHeight(), 0);
    for (CUIPaneCaptionButton* b : pane.GetCaptionButtons())
        EXPECT_TRUE(b->hidden) << "button " << b->GetHitCode();
    EXPECT_EQ(pane.GetHostSlider(), nullptr);
    EXPECT_FALSE(Registered(&pane));
}

TEST_F(DockingPaneTest, CaptionTipsAnswerTheirOwnToolsInAnsiAndWide)
{
    CUIDockingControlBar pane;
    ASSERT_TRUE(MakePane(pane, "Browse", kBrowseId));
    HWND tip = pane.GetCaptionToolTip().GetSafeHwnd();
    ASSERT_NE(tip, nullptr);
    // The tools are numbered 1 to 3 for close, pin and menu, and the rows below ask for them by
    // these numbers.
    EXPECT_EQ(pane.GetCaptionToolTip().GetToolCount(), 3);

    struct Case
    {
        const char* what;
        // The pane must answer its own tooltip alone. The last row sends a tool number that exists
        // but names the frame as the sender, and expects no text.
        HWND from;
        UINT_PTR tool;
        BOOL ctrl, allowAll;
        const char* text;  // null: not answered
    } cases[] = {
        {"close", tip, 1, FALSE, TRUE, "Close"},
        {"pin", tip, 2, FALSE, TRUE, "Auto Hide"},
        {"pin with Ctrl held", tip, 2, TRUE, TRUE, "Auto Hide All"},
        {"pin with Ctrl held, auto-hide-all off", tip, 2, TRUE, FALSE, "Auto Hide"},
        {"menu", tip, 3, FALSE, TRUE, "Menu"},
        {"a tool the pane does not have", tip, 4, FALSE, TRUE, nullptr},
        {"another window's tooltip", frame->GetSafeHwnd(), 1, FALSE, TRUE, nullptr},
    };
    for (const Case& c : cases) {
        // Set in each row, because the pane is shared by all rows and one of them turns the
        // setting off.
        pane.EnableAutoHideAll(c.allowAll);
        // The thread's own key state: what the pane reads while a tip is
        // asked for (the tooltip asks on a timer, not on a key message).
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        // The high bit marks a key as held down. The other 255 entries go back as they were just
        // read.
        keys[VK_CONTROL] = c.ctrl ? 0x80 : 0;
        ::SetKeyboardState(keys);
        // Zeroed, so that a null text afterwards means that nobody answered.
        NMTTDISPINFOA ansi = {};
        ansi.hdr.hwndFrom = c.from;
        ansi.hdr.idFrom = c.tool;
        ansi.hdr.code = TTN_NEEDTEXTA;
        pane.SendMessage(WM_NOTIFY, c.tool, (LPARAM)&ansi);
        // A tooltip asks in ANSI or in wide characters, depending on the format of the window it
        // notifies. The two requests have different codes and structures, so the pane is sent
        // both.
        NMTTDISPINFOW wide = {};
        wide.hdr.hwndFrom = c.from;
        wide.hdr.idFrom = c.tool;
        wide.hdr.code = TTN_NEEDTEXTW;
        pane.SendMessage(WM_NOTIFY, c.tool, (LPARAM)&wide);
        if (c.text == nullptr) {
            // An empty string counts as no answer as well as a null pointer does.
            EXPECT_TRUE(ansi.lpszText == nullptr || ansi.lpszText[0] == '\0') << c.what;
            EXPECT_TRUE(wide.lpszText == nullptr || wide.lpszText[0] == 0) << c.what;
            continue;
        }
        // An ASSERT, because the comparison after it would be made with a null pointer.
        ASSERT_NE(ansi.lpszText, nullptr) << c.what;
        EXPECT_STREQ(ansi.lpszText, c.text) << c.what;
        ASSERT_NE(wide.lpszText, nullptr) << c.what;
        // The longest tip, "Auto Hide All", needs 14 bytes with its end mark. The length of -1 in
        // the call below has the end mark converted too.
        char narrowed[64] = {};
        ::WideCharToMultiByte(CP_ACP, 0, wide.lpszText, -1, narrowed, sizeof(narrowed), nullptr, nullptr);
        EXPECT_STREQ(narrowed, c.text) << c.what << " (wide)";
    }
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    // The key state belongs to the thread and outlives this test, so Ctrl is let go whatever the
    // last row has set.
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
}

TEST_F(DockingPaneTest, RenamingATabRenamesOnlyItsTab)
{
    CUIDockingControlBar browse, preview;
    ASSERT_TRUE(MakePane(browse, "Browse", kBrowseId, CSize(200, 300)));
    ASSERT_TRUE(MakePane(preview, "Preview", kPreviewId));
    ASSERT_TRUE(browse.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
    CUIDockingControlBar* tabbed = nullptr;
    // Preview is the pane that was dropped, which makes it the active tab. Browse, renamed below,
    // is the inactive one.
    ASSERT_NE(preview.AttachAsTab(&browse, UIDM_RECENT, TRUE, tabbed), nullptr);
    ASSERT_NE(tabbed, nullptr);
    CUIBaseTabWnd* tabs = static_cast<CUIBaseTabbedBar*>(tabbed)->GetUnderlyingWindow();
    CString caption;
    tabbed->GetWindowText(caption);
    EXPECT_STREQ(caption, "Preview") << "the tabbed pane's caption follows its active tab";

    browse.SetWindowText("Folders");
    // Looked up by window, since the order of the tabs is not what this test is about.
    const int index = tabs->GetTabFromHwnd(browse.GetSafeHwnd());
    ASSERT_GE(index, 0);
    CString label;
    ASSERT_TRUE(tabs->GetTabLabel(index, label));
    EXPECT_STREQ(label, "Folders");
    // Read again after the renaming: the new text had to reach the label of an inactive tab
    // without touching the caption, which follows the active one.
    tabbed->GetWindowText(caption);
    EXPECT_STREQ(caption, "Preview") << "renaming a tab renamed its tabbed pane";
}

// ---- The drop-down caption button ----

TEST_F(DockingPaneTest, ADropButtonKeepsTheChosenCommandAndEndsUnpressed)
{
    CUIDockingControlBar pane;
    ASSERT_TRUE(MakePane(pane, "Browse", kBrowseId));
    ASSERT_TRUE(pane.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
    ::SetForegroundWindow(frame->GetSafeHwnd());
    // Keys sent as input go to the foreground window's focus, so without these steps they could
    // land in another program.
    pane.SetFocus();
    PumpMessages();

    struct Case
    {
        const char* what;
        std::vector<WORD> keys;
        // The first Down selects "First", the second selects "Second", and Return chooses it: 502.
        // Esc leaves the menu without a choice, which is 0.
        int command;
    } cases[] = {
        {"dismissed with Esc", {VK_ESCAPE}, 0},
        {"the second item chosen", {VK_DOWN, VK_DOWN, VK_RETURN}, 502},
    };
    for (const Case& c : cases) {
        HMENU menu = ::CreatePopupMenu();
        ::AppendMenuA(menu, MF_STRING, 501, "First");
        ::AppendMenuA(menu, MF_STRING, 502, "Second");
        CUIPaneCaptionDropButton button(UIHT_MENU, FALSE);
        button.position = CPoint(20, 2);
        // Neither 0 nor 502, so a call that stored nothing could not pass, not even in the Esc
        // row.
        button.chosenCommand = -1;
        // Each key sent once the menu's loop has taken the input before:
        // the first once the menu is open.
        std::vector<INPUT> keys;
        // A press and a release for each key, so the second row sends six inputs. A key left down
        // would carry over into what follows.
        for (WORD vk : c.keys) {
            keys.push_back(KeyInput(vk, TRUE));
            keys.push_back(KeyInput(vk, FALSE));
        }
        // TrackDropMenu does not return while the menu is open, so the keys must come from another
        // thread. That thread is handed the address of the local vector, which therefore must stay
        // alive and unchanged until the wait below is over.
        HANDLE thread = ::CreateThread(nullptr, 0, PlayInput, &keys, 0, nullptr);
        // Without the thread nobody would close the menu and the next call would wait for good, so
        // the test stops here instead.
        ASSERT_NE(thread, nullptr);
        button.TrackDropMenu(menu, &pane);
        // The keys it sends are what ended the menu: it is on its last.
        ::WaitForSingleObject(thread, INFINITE);
        ::CloseHandle(thread);
        ::DestroyMenu(menu);
        EXPECT_EQ(button.chosenCommand, c.command) << c.what;
        EXPECT_FALSE(button.pressed) << c.what;
        EXPECT_FALSE(button.menuOpen) << c.what;
    }
}

// ---- The layout archive record ----

// The record as the layout archive keeps it, written here without the
// pane: alignment, visible, two rectangles, the floating state.
archivebytes::Bytes EncodePaneRecord(UINT alignment, UINT visible, const CRect& floatRect, const CRect& dockRect,
                                     UINT floating)
{
    // Eleven values of four bytes, 1 + 1 + 4 + 4 + 1, make the 44 bytes of the record. Written by
    // hand so that a changed format is noticed: storing and loading with the same code could
    // change together and still agree.
    archivebytes::Bytes out;
    auto put = [&out](UINT v) {
        // Lowest byte first: 400 is 0x190 and goes out as 90 01 00 00.
        for (int i = 0; i < 4; i++)
            out.push_back((BYTE)(v >> (8 * i)));
    };
    put(alignment);
    put(visible);
    // The floating rectangle comes before the docked one. Both have the same form, so swapping
    // them would still load, with the wrong values.
    for (const CRect& r : {floatRect, dockRect}) {
        // The cast keeps the bits of a negative coordinate: -20 becomes 0xFFFFFFEC and is written
        // as EC FF FF FF.
        put((UINT)r.left);
        put((UINT)r.top);
        put((UINT)r.right);
        put((UINT)r.bottom);
    }
    put(floating);
    return out;
}

TEST_F(DockingPaneTest, ThePaneRecordIs44BytesAndReadsBack)
{
    using namespace archivebytes;
    CUIDockingControlBar pane;
    ASSERT_TRUE(MakePane(pane, "Browse", kBrowseId, CSize(210, 300)));
    ASSERT_TRUE(pane.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
    PumpMessages();
    // Set by hand, because this pane has never floated. The negative left edge shows that the sign
    // survives the record.
    pane.GetRecentPlacement().recentFloatRect = CRect(-20, 30, 400, 500);

    const Bytes stored = Store([&](CArchive& ar) { pane.ArchiveState(ar); });
    // The docked rectangle in the record is in the frame's client coordinates, the same that
    // InFrame gives.
    const CRect docked = InFrame(pane);
    const Bytes expected = EncodePaneRecord(CBRS_ALIGN_LEFT, 1, CRect(-20, 30, 400, 500), docked, 0);
    ASSERT_EQ(stored.size(), 44u);
    EXPECT_EQ(Hex(stored, 44), Hex(expected, 44));

    // As an object: the class record names the pane with schema 2, and
    // loading makes a new pane of that class.
    const Bytes object = Store([&](CArchive& ar) { ar << static_cast<CObject*>(&pane); });
    const char* name = "CUIDockingControlBar";
    // Three 16-bit values, low byte first: FFFF for a class not yet in this archive, the schema 2,
    // and the length of the name, 20, as 14 00. With the name and the record that makes 6 + 20 +
    // 44 = 70 bytes.
    Bytes header = {0xFF, 0xFF, 0x02, 0x00, (BYTE)strlen(name), 0x00};
    const Bytes expectedObject = Concat({header, Text(name), expected});
    EXPECT_EQ(Hex(object, 80), Hex(expectedObject, 80));

    CObject* loaded = nullptr;
    ASSERT_EQ(Load(object, [&](CArchive& ar) { ar >> loaded; }), CArchiveException::none);
    // Loading creates the object and leaves it to the caller. Taken over at once, it is freed even
    // when an ASSERT below ends the test.
    std::unique_ptr<CObject> owner(loaded);
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)));
    CUIDockingControlBar* copy = static_cast<CUIDockingControlBar*>(loaded);
    // No window is created for the loaded pane in this test, so the checks read what the record
    // restored and nothing that needs a window.
    EXPECT_EQ(copy->GetCurrentAlignment(), (DWORD)CBRS_ALIGN_LEFT);
    EXPECT_TRUE(copy->GetRecentVisibleState());
    EXPECT_EQ(copy->GetRecentPlacement().recentFloatRect, CRect(-20, 30, 400, 500));
    EXPECT_EQ(copy->GetRecentPlacement().recentDockedRect, docked);
    EXPECT_FALSE(copy->GetLoadedFloatingState());

    // Cut short, the record is the archive's end-of-file error.
    const Bytes cut(stored.begin(), stored.begin() + 43);
    CUIDockingControlBar other;
    EXPECT_EQ(Load(cut, [&](CArchive& ar) { other.ArchiveState(ar); }), CArchiveException::endOfFile);
}

} // namespace
