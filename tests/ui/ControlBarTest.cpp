// Control bars: the geometry of moves and resizes, and bars in a test frame
// that are docked, floated and docked back, dragged, hidden, given their
// context menu, and stored in the registry and in archives.
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include <string.h>

#include "framework/Archive.h"
#include "framework/File.h"
#include "framework/Frame.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/BaseControlBar.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/Workspace.h"
#include "ui/docking/DockBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/MultiMiniFrameWnd.h"
#include "ui/docking/RecentPlacement.h"

using namespace uitest;

namespace {

// ---- Geometry without windows ----

TEST(ControlBarGeometry, DockedBarLeavesOnlyWhenItOverhangsMoreThanTwiceTheSensitivity)
{
    // The sensitivity passed below is 15, so the limit is 30 pixels of overhang past one end. A
    // layout starting at -30 stays and one starting at -31 leaves; at the far end, 431 - 400 = 31
    // leaves as well. A cursor still inside this rectangle keeps the bar docked, even with 31
    // pixels overhanging.
    const CRect dock(0, 0, 400, 30);
    struct Case
    {
        const char* what;
        CRect layout;
        CPoint cursor;
        // Picks the axis that is measured: x for a horizontal dock bar, y for a vertical one. That
        // is why an overhang of 100 along x leaves a bar in a vertical dock bar where it is.
        BOOL horizontal;
        int expected;
    } cases[] = {
        {"inside the dock bar", CRect(50, 0, 150, 30), CPoint(60, 10), TRUE, 0},
        {"overhangs the start by exactly 30", CRect(-30, 0, 70, 30), CPoint(500, 10), TRUE, 0},
        {"overhangs the start by 31", CRect(-31, 0, 69, 30), CPoint(500, 10), TRUE, 1},
        {"overhangs the start by 31, cursor inside", CRect(-31, 0, 69, 30), CPoint(5, 10), TRUE, 0},
        {"overhangs the end by 31", CRect(331, 0, 431, 30), CPoint(500, 10), TRUE, 1},
        {"no longer touches the dock bar", CRect(50, 31, 150, 61), CPoint(60, 40), TRUE, 1},
        {"vertical dock bar measures along y", CRect(0, -31, 30, 10), CPoint(500, 500), FALSE, 1},
        {"vertical dock bar ignores x overhang", CRect(-100, 0, 30, 30), CPoint(500, 500), FALSE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideLeaveDockBar(c.layout, dock, c.horizontal, c.cursor, 15), c.expected) << c.what;
}

TEST(ControlBarGeometry, FloatingBarDocksWhenTheCursorIsWithinTheScaledAllowance)
{
    // The allowance is 15 scaled by the share of the window that lies between the cursor and the
    // window's edge facing the dock bar. With the window at y 90 to 110 and the cursor at 95 above
    // the bar, 15 of 20 pixels count, giving 11.25; the distance is 100 - 95 = 5, so it docks. A
    // window with no width has no share to compute and gets 0.
    const CRect dock(100, 100, 400, 130);
    struct Case
    {
        const char* what;
        CRect window;
        CPoint cursor;
        int expected;
        double allowance;  // -1: cursor inside, not computed
    } cases[] = {
        // The cursor in the middle of a 100-wide window: half of 15.
        {"10 left of the dock bar", CRect(40, 100, 140, 130), CPoint(90, 110), 0, 7.5},
        {"7 left of the dock bar", CRect(43, 100, 143, 130), CPoint(93, 110), 1, 7.5},
        {"cursor inside the dock bar", CRect(0, 0, 10, 10), CPoint(200, 110), 1, -1},
        {"right of it, no window on its side: no allowance", CRect(405, 100, 505, 130), CPoint(405, 110), 0, 0.0},
        {"right of it, cursor at the window's right", CRect(310, 100, 410, 130), CPoint(410, 110), 1, 15.0},
        {"above it, whole window on its side", CRect(150, 90, 250, 140), CPoint(200, 90), 1, 15.0},
        {"above it within the allowance", CRect(150, 90, 250, 110), CPoint(200, 95), 1, 11.25},
        {"below it, far away", CRect(150, 150, 250, 250), CPoint(200, 200), 0, 7.5},
        {"an empty window gets no allowance", CRect(80, 100, 80, 130), CPoint(99, 110), 0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecideDockFloatingBar(c.window, dock, c.cursor, 15), c.expected) << c.what;
        // CalcDockAllowance hands back distance and allowance through these two variables, and
        // returns FALSE when the cursor is already inside the dock bar. In that case only the
        // return value is checked. The distance is not checked by itself, only through the
        // decision above.
        double distance = 0;
        double allowance = 0;
        BOOL outside = CalcDockAllowance(c.window, dock, c.cursor, 15, distance, allowance);
        if (c.allowance < 0)
            EXPECT_FALSE(outside) << c.what;
        else
            EXPECT_DOUBLE_EQ(allowance, c.allowance) << c.what;
    }
}

TEST(ControlBarGeometry, ResizedRectIsWidenedToTheMinimumFromTheEdgeThatStayed)
{
    // The current window, 200 by 30, tells which edge the user dragged: an edge equal in both
    // rectangles is the one that stayed. A request of x 280 to 300 keeps the right edge at 300, so
    // the left edge goes back to 300 - 60 = 240. Height works the same way with the minimum of 20.
    const CRect window(100, 50, 300, 80);
    const CSize least(60, 20);
    struct Case
    {
        const char* what;
        CRect requested;
        CRect expected;
    } cases[] = {
        {"left edge kept, widened to the right", CRect(100, 50, 130, 80), CRect(100, 50, 160, 80)},
        {"left edge moved, right kept", CRect(280, 50, 300, 80), CRect(240, 50, 300, 80)},
        {"both edges moved: from the window's left", CRect(150, 50, 170, 80), CRect(150, 50, 160, 80)},
        {"top kept, lowered", CRect(100, 50, 300, 55), CRect(100, 50, 300, 70)},
        {"top moved, bottom kept", CRect(100, 75, 300, 80), CRect(100, 60, 300, 80)},
        {"large enough stays", CRect(90, 40, 400, 100), CRect(90, 40, 400, 100)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampResizedRect(c.requested, window, least), c.expected) << c.what;
}

TEST(ControlBarGeometry, ResizeDeltasAreLimitedByRoomAndShrinkableSpace)
{
    struct Case
    {
        const char* what;
        // Room caps positive deltas and shrinkable caps negative ones, so each case is decided by
        // one of the two: growing 50 with room 30 gives 30, and shrinking 80 with 50 to spare
        // gives -50.
        int delta, room, shrinkable, expected;
    } cases[] = {
        {"growth within the room", 10, 30, 50, 10},
        {"growth beyond the room", 50, 30, 50, 30},
        {"no growth at full size", 10, 0, 50, 0},
        {"shrinking within the space", -20, 0, 50, -20},
        {"shrinking beyond the space", -80, 0, 50, -50},
        {"no shrinking at the minimum", -5, 10, 0, 0},
        {"no change", 0, 10, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LimitResizeDelta(c.delta, c.room, c.shrinkable), c.expected) << c.what;

    // The first argument is the present extent and the second the layout extent; the room is their
    // difference, 100 - 70 = 30, and does not go below zero.
    EXPECT_EQ(CalcFullSizeRoom(100, 100), 0);
    EXPECT_EQ(CalcFullSizeRoom(120, 100), 0) << "a window wider than its layout has no room";
    EXPECT_EQ(CalcFullSizeRoom(70, 100), 30);
    // The numbers fit a first rectangle raised to the minimum before the second is subtracted: the
    // width 10 counts as 30, and 30 - 40 = -10, while the height 50 is above 5, and 50 - 40 = 10.
    EXPECT_EQ(CalcMoveDeltaSize(CRect(0, 0, 10, 50), CRect(0, 0, 40, 40), CSize(30, 5)), CSize(-10, 10));
}

TEST(ControlBarGeometry, BordersGripperAndBorderBitsDeflateTheContentRectangle)
{
    // Four widths held in a CRect, not a position. A vertical bar swaps the pairs, so 2 comes off
    // the left and right and 6 off the top and bottom. Each border bit takes one more pixel on its
    // side, and the gripper takes 7 more at the leading end: 6 + 7 = 13 on the left, or 194 - 7 =
    // 187 on the right in right-to-left layout.
    const CRect borders(6, 2, 6, 2);  // left, top, right, bottom
    const CRect rect(0, 0, 200, 30);
    struct Case
    {
        const char* what;
        BOOL horizontal;
        DWORD style;
        BOOL floatingOrTabbed;
        BOOL rtl;
        CRect expected;
    } cases[] = {
        {"horizontal, no border bits", TRUE, 0, FALSE, FALSE, CRect(6, 2, 194, 28)},
        {"horizontal with all border bits", TRUE, CBRS_BORDER_ANY, FALSE, FALSE, CRect(7, 3, 193, 27)},
        {"border bits ignored while floating", TRUE, CBRS_BORDER_ANY, TRUE, FALSE, CRect(6, 2, 194, 28)},
        {"vertical turns the borders", FALSE, 0, FALSE, FALSE, CRect(2, 6, 198, 24)},
        {"gripper on the left", TRUE, CBRS_GRIPPER, FALSE, FALSE, CRect(13, 2, 194, 28)},
        {"gripper on the right in right-to-left", TRUE, CBRS_GRIPPER, FALSE, TRUE, CRect(6, 2, 187, 28)},
        {"gripper on top of a vertical bar", FALSE, CBRS_GRIPPER, FALSE, FALSE, CRect(2, 13, 198, 24)},
        {"no gripper on a floating style", TRUE, CBRS_GRIPPER | CBRS_FLOATING, FALSE, FALSE, CRect(6, 2, 194, 28)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeflateRectForBorders(rect, c.horizontal, c.style, borders, c.floatingOrTabbed, c.rtl), c.expected)
            << c.what;
}

TEST(ControlBarGeometry, BindingToADockBarClearsFloatingAndSetsAllBorders)
{
    // Binding changes only the floating bit and the four border bits. Alignment, gripper and
    // tooltip bits pass through, so the caller can apply the result to a live bar without losing
    // its side.
    struct Case
    {
        const char* what;
        DWORD style;
        DWORD expected;
    } cases[] = {
        {"floating bar", CBRS_ALIGN_TOP | CBRS_FLOATING, CBRS_ALIGN_TOP | CBRS_BORDER_ANY},
        {"some borders already", CBRS_ALIGN_LEFT | CBRS_BORDER_TOP, CBRS_ALIGN_LEFT | CBRS_BORDER_ANY},
        {"gripper and tooltips are kept", CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLOATING,
         CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_BORDER_ANY},
        {"nothing set", 0, CBRS_BORDER_ANY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoundToDockBarStyle(c.style), c.expected) << c.what;
}

TEST(ControlBarGeometry, FloatedFrameIsPlacedWithTheHotPointUnderTheCursor)
{
    // The result is a move relative to the frame's present corner, not a new position. For the hot
    // point (150, 120) the grip lies (50, 20) inside the frame, so with the cursor at (200, 200)
    // the corner goes to (150, 180), which is (50, 80) away from (100, 100). A hot point outside
    // the frame is replaced on the axis where it misses: below the frame, half of the caption
    // height 18 puts the top at 191, a move of 91.
    const CRect frame(100, 100, 300, 140);
    struct Case
    {
        const char* what;
        CPoint hot;
        CSize expected;
    } cases[] = {
        {"hot point inside", CPoint(150, 120), CSize(50, 80)},
        {"hot point left of the frame: its centre", CPoint(20, 120), CSize(0, 80)},
        {"hot point below the frame: half the caption", CPoint(150, 400), CSize(50, 91)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcFloatDragOffset(frame, c.hot, CPoint(200, 200), 18), c.expected) << c.what;
}

TEST(ControlBarGeometry, StretchSizesHelpHitsAndSectionNames)
{
    // The first argument asks for stretching and the second names the direction. The stretched
    // side gets 32767 and the other 0, and without stretching both are 0.
    EXPECT_EQ(CalcStretchLayoutSize(TRUE, TRUE), CSize(32767, 0));
    EXPECT_EQ(CalcStretchLayoutSize(TRUE, FALSE), CSize(0, 32767));
    EXPECT_EQ(CalcStretchLayoutSize(FALSE, TRUE), CSize(0, 0));

    // A hit of zero or more is an item's command and is added to 0x10000. With -1 the bar's own id
    // is used instead, cut to 16 bits and added to 0x50000, unless those 16 bits are zero, which
    // gives 0 for no help.
    EXPECT_EQ(ComposeHelpHitTest(7, 0xE800), 0x10007);
    EXPECT_EQ(ComposeHelpHitTest(-1, 0x1E800), 0x5E800) << "only the low 16 bits of the id";
    EXPECT_EQ(ComposeHelpHitTest(-1, 0x10000), 0);

    // The first id is written in decimal and the second directly behind it in lower-case hex, with
    // no separator, so 5 and 0x1A give "51a". A second id of -1 adds nothing. The base path has to
    // bring its own trailing backslash.
    EXPECT_STREQ((LPCSTR)BuildBaseControlBarSection("B\\", 5, -1), "B\\ORBaseControlBar-5");
    EXPECT_STREQ((LPCSTR)BuildBaseControlBarSection("B\\", 5, 0x1A), "B\\ORBaseControlBar-51a");
    EXPECT_STREQ((LPCSTR)BuildControlBarSection("B\\", 59392, -1), "B\\ORControlBar-59392");
    EXPECT_STREQ((LPCSTR)BuildControlBarSection("B\\", 2, 0xE800), "B\\ORControlBar-2e800");
}

TEST(ControlBarGeometry, ContextMenuStatesFollowFloatingDockingAndAutoHide)
{
    // A state of 0 means enabled and unchecked. The expected values are compared whole, so an item
    // that is both greyed and checked would fail. Auto-hiding overrides the rest: the other three
    // items go grey until the bar is brought back.
    const UINT G = MF_GRAYED, C = MF_CHECKED;
    struct Case
    {
        const char* what;
        BOOL canFloat, canAutoHide, floating, autoHidden, anyDockSide;
        UINT floatingItem, dockingItem, autoHideItem, hideItem;
    } cases[] = {
        {"docked toolbar", TRUE, FALSE, FALSE, FALSE, TRUE, 0, C, G, 0},
        {"floating toolbar", TRUE, FALSE, TRUE, FALSE, TRUE, C, 0, G, 0},
        {"docked pane that may auto-hide", TRUE, TRUE, FALSE, FALSE, TRUE, 0, C, 0, 0},
        {"floating pane: no auto-hide", TRUE, TRUE, TRUE, FALSE, TRUE, C, 0, G, 0},
        {"auto-hidden: only auto-hide, checked", TRUE, TRUE, FALSE, TRUE, TRUE, G, G, C, G},
        {"may not float", FALSE, FALSE, FALSE, FALSE, TRUE, G, C, G, 0},
        {"no dock side", TRUE, FALSE, TRUE, FALSE, FALSE, C, G, G, 0},
    };
    for (const Case& c : cases) {
        // Auto Hide is enabled only for a bar that may auto-hide and is not floating. Docking is
        // checked while docked and greyed when no side accepts the bar.
        UIBarMenuState s = CalcBarMenuState(c.canFloat, c.canAutoHide, c.floating, c.autoHidden, c.anyDockSide);
        EXPECT_EQ(s.floating, c.floatingItem) << c.what << ": Floating";
        EXPECT_EQ(s.docking, c.dockingItem) << c.what << ": Docking";
        EXPECT_EQ(s.autoHide, c.autoHideItem) << c.what << ": Auto Hide";
        EXPECT_EQ(s.hide, c.hideItem) << c.what << ": Hide";
    }
}

// ---- Bars in a test frame ----

const UINT kBarId = 0xE880;

// A bar with a fixed size, recording what the base calls on it.
class CTestBar : public CUIControlBar
{
public:
    int refreshes = 0;
    CFrameWnd* refreshTarget = nullptr;
    int notifyFallbacks = 0;
    // Stays at -1 until a restore reaches the bar, so the tests can tell "restored as hidden" (0)
    // from "not restored at all".
    int visibleDuringRestore = -1;

    // The two sides swap with the direction, so a rectangle read back from the window shows which
    // way the bar was laid out. The stretch flag is ignored, which keeps the docked size at 120 by
    // 24 however wide the frame is.
    CSize CalcLayoutSize(BOOL, BOOL horizontal) override { return horizontal ? CSize(120, 24) : CSize(24, 120); }
    // Records the call and does not pass it on, so an idle update changes nothing but these
    // counters.
    void RefreshCommandUI(CFrameWnd* pTarget, BOOL) override
    {
        refreshes++;
        refreshTarget = pTarget;
    }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A WM_NOTIFY gets here only when nobody handled it earlier, so the count shows whether
        // the bar fell back to default processing. The message still goes on to the base class.
        if (message == WM_NOTIFY)
            notifyFallbacks++;
        return CUIControlBar::DefWindowProc(message, wParam, lParam);
    }
    void RestoreLoadedPlacement(CUIFrameDockManager* pManager) override
    {
        // Visibility is read before the base class runs, because the restore itself can show or
        // hide the bar and would hide what was reported on entry.
        visibleDuringRestore = IsBarVisible();
        CUIControlBar::RestoreLoadedPlacement(pManager);
    }
};

// Turns the window's screen rectangle into client coordinates of the given frame. The parent's
// coordinates would not do: a docked bar is a child of its dock bar, not of the frame.
CRect RectInFrameClient(CWnd* pWnd, CWnd* pFrame)
{
    CRect rect;
    pWnd->GetWindowRect(&rect);
    pFrame->ScreenToClient(&rect);
    return rect;
}

// Builds the 16 bytes of a stored rectangle: left, top, right and bottom, each as 32 bits with the
// low byte first. The cast to unsigned keeps negative values exact, so -20 becomes EC FF FF FF.
Bytes RectBytes(int l, int t, int r, int b)
{
    Bytes bytes;
    for (int v : {l, t, r, b})
        for (int i = 0; i < 4; i++)
            bytes.push_back((BYTE)((uint32_t)v >> (8 * i)));
    return bytes;
}

// Low byte first, as a REG_DWORD is held on Windows: 250 gives FA 00 00 00.
Bytes DwordBytes(uint32_t v)
{
    return Bytes{(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)};
}

// Gives each test a fresh frame with one bar docked at its top, on top of the registry handling of
// RegistryFixture. Tests start from that docked state and move the bar on from there. The members
// frame and bar are shared with the helpers, and a test that replaces the frame has to store the
// new one in the member, because TearDown destroys whatever it points to.
class BarFrameTest : public RegistryFixture
{
protected:
    BarFrameTest() : RegistryFixture("OrvaneBars") {}

    void SetUp() override
    {
        // The base fixture goes first so that the registry is prepared before a frame or bar
        // exists that could read from it.
        RegistryFixture::SetUp();
        // MFC has to be initialised before the first window is created, since a test program does
        // not run through the usual WinMain of an MFC application.
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 640, 440)));
        ASSERT_TRUE(MakeBar(bar, kBarId));
    }

    // Creates a top-aligned bar of 120 by 24 and docks it. Returns FALSE if creation or docking
    // fails, so callers wrap it in ASSERT_TRUE.
    BOOL MakeBar(CTestBar& b, UINT id, DWORD flags = UIBAR_CAN_FLOAT)
    {
        if (!b.CreateBar(nullptr, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 120, 24), frame, id, flags))
            return FALSE;
        // The bar has to accept the sides before it is docked, and accepting all of them lets
        // later tests move it to the left. Dock bar id 0 names no particular edge; with the top
        // alignment given above the bar ends up at the top.
        b.SetEnabledAlignment(CBRS_ALIGN_ANY);
        return frame->dockManager.DockBarToEdge(&b, 0, nullptr);
    }

    void TearDown() override
    {
        // The bar goes before its frame, while its parent windows still exist. Pumping afterwards
        // lets posted messages run while the objects they refer to can still be handled, and the
        // temporary MFC maps are dropped last, so no wrapper for a dead handle reaches the next
        // test.
        bar.DestroyWindow();
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }

    // Full path of the key with a bar's placement. The id is written in decimal without a suffix,
    // which matches saving with a second id of -1.
    std::string ControlBarKey(UINT id) const
    {
        char section[64];
        snprintf(section, sizeof(section), "\\ORControlBars\\ORControlBar-%u", id);
        return Base() + section;
    }
    // Visibility is stored by the base class under its own key, apart from the placement. Tests
    // use this to write or read one without the other.
    std::string BaseBarKey(UINT id) const
    {
        char section[64];
        snprintf(section, sizeof(section), "\\ORBaseControlBars\\ORBaseControlBar-%u", id);
        return Base() + section;
    }

    CTestDockFrame* frame = nullptr;
    CTestBar bar;
};

TEST_F(BarFrameTest, CreatedBarHasItsOwnWindowClassAndRecordsItsCreationRectangle)
{
    char className[128] = {};
    ::GetClassNameA(bar.m_hWnd, className, sizeof(className));
    // Only the 13 characters of the prefix are compared; whatever follows them is left open.
    EXPECT_EQ(strncmp(className, "UIControlBar:", 13), 0) << className;
    WNDCLASSA wc = {};
    ASSERT_TRUE(::GetClassInfoA(::GetModuleHandleA(nullptr), className, &wc));
    // Without CS_DBLCLKS Windows would send a second plain button-down instead of a double-click
    // message.
    EXPECT_EQ(wc.style & CS_DBLCLKS, (UINT)CS_DBLCLKS);
    EXPECT_EQ(bar.GetStyle() & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN), (DWORD)(WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    // CBRS_GRIPPER and WS_DLGFRAME have the same value, 0x00400000, so a bar style passed
    // unfiltered as a window style would give the bar a dialog frame.
    EXPECT_EQ(bar.GetStyle() & WS_DLGFRAME, 0u) << "the gripper bit must not reach the window style";

    // The creation rectangle is given in the frame's client coordinates but recorded in screen
    // coordinates, ready to be used as a floating position.
    CRect expected(0, 0, 120, 24);
    frame->ClientToScreen(&expected);
    EXPECT_EQ(bar.GetCreationRect(), expected);
    EXPECT_EQ(bar.GetRecentPlacement().recentFloatRect, expected);

    CTestBar empty;
    ASSERT_TRUE(empty.CreateBar(nullptr, WS_CHILD, CRect(0, 0, 0, 0), frame, kBarId + 1));
    EXPECT_EQ(empty.GetRecentPlacement().recentFloatRect, CUIRecentPlacement::kDefaultFloatRect)
        << "an empty creation rectangle keeps the default floating rectangle";
}

TEST_F(BarFrameTest, DockedBarTakesAStripAtTheTopAndIsHorizontal)
{
    CUIDockBar* top = frame->dockManager.FindEdgeDockBar(CBRS_ALIGN_TOP);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(bar.GetParentDockBar(), top);
    EXPECT_EQ(::GetParent(bar.m_hWnd), top->m_hWnd);
    EXPECT_TRUE(bar.IsHorizontal());
    EXPECT_FALSE(bar.IsFloating());
    // The mask covers all four sides, all borders and the floating bit, so a leftover second side
    // or a floating bit that was not cleared fails as well.
    EXPECT_EQ(bar.GetBarStyle() & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_FLOATING),
              (DWORD)(CBRS_ALIGN_TOP | CBRS_BORDER_ANY));
    EXPECT_EQ(RectInFrameClient(&bar, frame), CRect(0, 0, 120, 24));
    // The view area starts right below the bar: its height of 24 is the only thing taken off the
    // top.
    EXPECT_EQ(frame->dockManager.clientRect.top, 24);
    EXPECT_EQ(GetOwnerFrame(&bar), frame);
}

TEST_F(BarFrameTest, BarFloatsAndDocksBackToItsRecentPlace)
{
    // The requested rectangle is exactly as large as the bar's horizontal layout, so the client
    // size checked below can be compared with 120 by 24.
    ASSERT_TRUE(bar.FloatBar(CRect(200, 200, 320, 224), UIDM_CONTEXT_MENU, true));
    CUIMiniFrameWnd* mini = bar.GetParentMiniFrame();
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(bar.IsFloating());
    EXPECT_EQ(bar.GetParentDockBar(), nullptr);
    EXPECT_NE(bar.GetBarStyle() & CBRS_FLOATING, 0u);
    EXPECT_EQ(frame->dockManager.clientRect.top, 0) << "the top strip is given back to the view";
    EXPECT_EQ(GetOwnerFrame(&bar), frame) << "a floating bar still belongs to its frame";
    EXPECT_TRUE(mini->IsWindowVisible());
    CRect client;
    mini->GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(120, 24)) << "the frame fits the bar";
    // The handle is kept because the frame closes during docking, and the object behind mini must
    // not be used after that.
    HWND hMini = mini->m_hWnd;

    bar.ExecuteBarMenuCommand(UIBAR_CMD_DOCKING);
    // Closing the emptied frame may need posted messages, so the queue is run before the handle is
    // tested.
    PumpMessages();
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_EQ(bar.GetParentDockBar(), frame->dockManager.FindEdgeDockBar(CBRS_ALIGN_TOP));
    EXPECT_EQ(bar.GetBarStyle() & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_FLOATING),
              (DWORD)(CBRS_ALIGN_TOP | CBRS_BORDER_ANY));
    EXPECT_EQ(frame->dockManager.clientRect.top, 24);
    EXPECT_FALSE(::IsWindow(hMini)) << "the emptied floating frame closes";

    // Uses the rectangle remembered from the first float, which shows that docking did not erase
    // it.
    ASSERT_TRUE(bar.FloatBar(bar.GetRecentPlacement().recentFloatRect, UIDM_CONTEXT_MENU, true));
    EXPECT_TRUE(bar.IsFloating()) << "floats again from its recent floating rectangle";
}

TEST_F(BarFrameTest, BarDockedToTheLeftIsVertical)
{
    CUIDockBar* left = frame->dockManager.FindEdgeDockBar(CBRS_ALIGN_LEFT);
    ASSERT_NE(left, nullptr);
    // SetUp has docked the bar at the top, so this is a move between dock bars. It has to attach
    // the bar to the left one and also release the strip at the top.
    ASSERT_TRUE(frame->dockManager.DockBarToEdge(&bar, left->GetDockBarId(), nullptr));
    EXPECT_EQ(bar.GetParentDockBar(), left);
    EXPECT_FALSE(bar.IsHorizontal());
    EXPECT_EQ(bar.GetCurrentAlignment(), (DWORD)CBRS_ALIGN_LEFT);
    // The sides have swapped from 120 by 24 to 24 by 120, so the view now loses 24 pixels at the
    // left.
    EXPECT_EQ(RectInFrameClient(&bar, frame), CRect(0, 0, 24, 120));
    EXPECT_EQ(frame->dockManager.clientRect.left, 24);
    EXPECT_EQ(frame->dockManager.clientRect.top, 0) << "the top strip is free again";
}

TEST_F(BarFrameTest, FloatingMeansAloneInAFloatingFrame)
{
    // A frame that holds several bars holds docking panes.
    CUIDockingControlBar one, second;
    for (CUIDockingControlBar* pane : {&one, &second}) {
        ASSERT_TRUE(pane->CreatePane("Pane", frame, CRect(0, 0, 120, 100), TRUE, pane == &one ? kBarId + 1 : kBarId + 2,
                                     WS_CHILD | WS_VISIBLE | CBRS_FLOAT_MULTI | CBRS_LEFT));
        pane->SetEnabledAlignment(CBRS_ALIGN_ANY);
        ASSERT_TRUE(pane->DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
    }
    CUIMultiMiniFrameWnd* multi = new CUIMultiMiniFrameWnd;
    ASSERT_TRUE(multi->CreateFloating(CRect(300, 300, 450, 400), frame));

    // The pane is moved into the floating frame by hand: it leaves its dock bar, gets the new
    // parent, is told that its floating state changed, and is then registered as the frame's bar.
    // Only after the last step does the frame know of it.
    one.Undock(FALSE);
    one.SetParent(multi);
    one.OnFloatStateChanged(frame);
    multi->SetDockedBar(&one);
    EXPECT_TRUE(one.IsFloating()) << "the only bar of a multi-bar frame floats";
    second.Undock(FALSE);
    // The second pane is inserted relative to the first, so the first has to be in the frame
    // already.
    EXPECT_TRUE(multi->InsertBar(&second, &one, TRUE));
    EXPECT_EQ(multi->GetBarCount(), 2);
    EXPECT_FALSE(one.IsFloating()) << "a bar sharing its frame with another is not floating alone";
    EXPECT_FALSE(second.IsFloating());

    // The panes are locals and are destroyed before the frame that holds them, so the frame does
    // not destroy their windows for them.
    second.DestroyWindow();
    one.DestroyWindow();
    multi->DestroyWindow();
}

TEST_F(BarFrameTest, HiddenBarGivesBackItsStripAndKeepsVisibilityInTheRegistry)
{
    bar.ShowBar(FALSE, FALSE, FALSE);
    EXPECT_FALSE(bar.IsBarVisible());
    EXPECT_EQ(frame->dockManager.clientRect.top, 0);
    // A null section and two ids of -1 select the default path and the bar's own id, which is why
    // the value is then found under the key made from kBarId.
    ASSERT_TRUE(bar.SaveState(nullptr, -1, (UINT)-1));

    RawValue visible = ReadRaw(BaseBarKey(kBarId), "IsVisible");
    ASSERT_TRUE(visible.found) << "IsVisible was not written below " << BaseBarKey(kBarId);
    EXPECT_EQ(visible.type, (DWORD)REG_DWORD);
    EXPECT_EQ(visible.bytes, DwordBytes(0));

    // Another run: the same bar is created visible and restored hidden.
    bar.DestroyWindow();
    frame->DestroyWindow();
    // Messages still queued for the old frame are handled before the new one is created.
    PumpMessages();
    frame = new CTestDockFrame;
    ASSERT_TRUE(frame->Make(CRect(40, 40, 640, 440)));
    CTestBar again;
    // The same id is needed, since the stored state is found by id alone.
    ASSERT_TRUE(MakeBar(again, kBarId));
    // Confirms that the new bar starts out visible; otherwise the hidden state checked below would
    // prove nothing about the loading.
    ASSERT_EQ(frame->dockManager.clientRect.top, 24);
    // Loading only reads the stored values. They take effect when the dock manager applies the
    // layout, which calls RestoreLoadedPlacement on the bar.
    ASSERT_TRUE(again.LoadState(nullptr, -1, (UINT)-1));
    frame->dockManager.ApplyLoadedLayout();
    EXPECT_EQ(again.visibleDuringRestore, 0);
    EXPECT_FALSE(again.IsBarVisible());
    EXPECT_EQ(frame->dockManager.clientRect.top, 0);
    // Hiding does not undock: the bar keeps its place in the dock bar and only its strip goes.
    EXPECT_EQ(again.GetParentDockBar(), frame->dockManager.FindEdgeDockBar(CBRS_ALIGN_TOP));
    // This bar is local to the test and goes before TearDown destroys the frame it lives in.
    again.DestroyWindow();
}

TEST_F(BarFrameTest, DuringALayoutRestoreAHiddenBarReportsItsSavedVisibility)
{
    bar.ShowBar(FALSE, FALSE, FALSE);
    // Writes the visibility alone, without the placement key, so the two parts of loading can be
    // tested apart.
    ASSERT_TRUE(WriteRaw(BaseBarKey(kBarId), "IsVisible", REG_DWORD, DwordBytes(1)));
    EXPECT_FALSE(bar.LoadState(nullptr, -1, (UINT)-1)) << "without its placement key a bar reads nothing";
    EXPECT_FALSE(bar.GetRecentVisibleState());
    // The qualified name bypasses the override, so only the base class part runs and reads
    // IsVisible. The bar then has a saved state of visible while its window is still hidden.
    ASSERT_TRUE(bar.CUIBaseControlBar::LoadState(nullptr, -1, (UINT)-1));
    EXPECT_FALSE(bar.IsBarVisible()) << "outside a restore the window state counts";
    // A saved placement names the edge; a new one would say left.
    bar.GetRecentPlacement().recentAlignment = CBRS_ALIGN_TOP;
    frame->dockManager.ApplyLoadedLayout();
    // The window was hidden on entry, so a 1 can only come from the saved visibility, which
    // IsBarVisible reports while a restore is running.
    EXPECT_EQ(bar.visibleDuringRestore, 1);
    EXPECT_TRUE(bar.IsBarVisible()) << "the restore shows the bar";
    EXPECT_EQ(frame->dockManager.clientRect.top, 24);
}

TEST_F(BarFrameTest, PlacementIsStoredValueByValueAndLoadedBack)
{
    // The values are chosen to show losses: -20 needs the sign, and 0x12345 does not fit in 16
    // bits.
    bar.GetRecentPlacement().recentFloatRect = CRect(10, -20, 300, 0x12345);
    bar.SetMRUWidth(250);
    bar.SetPinState(1);
    ASSERT_TRUE(bar.SaveState(nullptr, -1, (UINT)-1));

    const std::string key = ControlBarKey(kBarId);
    struct Case
    {
        const char* name;
        // The type is checked along with the bytes, since a number stored as binary could have the
        // same four bytes.
        DWORD type;
        Bytes bytes;
    } cases[] = {
        {"ID", REG_DWORD, DwordBytes(kBarId)},
        {"RectRecentFloat", REG_BINARY, RectBytes(10, -20, 300, 0x12345)},
        {"RectRecentDocked", REG_BINARY, RectBytes(0, 0, 120, 24)},
        {"RecentFrameAlignment", REG_DWORD, DwordBytes(CBRS_ALIGN_TOP)},
        {"RecentRowIndex", REG_DWORD, DwordBytes(0)},
        {"IsFloating", REG_DWORD, DwordBytes(0)},
        {"MRUWidth", REG_DWORD, DwordBytes(250)},
        {"PinState", REG_DWORD, DwordBytes(1)},
    };
    for (const Case& c : cases) {
        RawValue value = ReadRaw(key, c.name);
        ASSERT_TRUE(value.found) << c.name << " missing below " << key;
        EXPECT_EQ(value.type, c.type) << c.name;
        EXPECT_EQ(value.bytes, c.bytes) << c.name << ": " << Hex(value.bytes);
    }
    // The table lists all eight values, so an extra one written into this key fails here even
    // though the loop above would not notice it.
    EXPECT_EQ(CountValues(key), 8u) << "no other values";
    EXPECT_EQ(ReadRaw(BaseBarKey(kBarId), "IsVisible").bytes, DwordBytes(1));

    // A saved floating bar with other values, read into a fresh bar.
    ASSERT_TRUE(WriteRaw(key, "IsFloating", REG_DWORD, DwordBytes(1)));
    // The alignment, docked rectangle and floating flag are changed from what the first bar saved,
    // so matching results below must come from the registry and not from a live bar.
    ASSERT_TRUE(WriteRaw(key, "RecentFrameAlignment", REG_DWORD, DwordBytes(CBRS_ALIGN_BOTTOM)));
    ASSERT_TRUE(WriteRaw(key, "RectRecentDocked", REG_BINARY, RectBytes(5, 0, 125, 24)));
    CTestBar loaded;
    // Created with an empty rectangle and not docked, so its floating rectangle starts at the
    // default and its placement has no values from a dock bar.
    ASSERT_TRUE(loaded.CreateBar(nullptr, WS_CHILD, CRect(0, 0, 0, 0), frame, kBarId));
    ASSERT_TRUE(loaded.LoadState(nullptr, -1, (UINT)-1));
    EXPECT_EQ(loaded.GetRecentPlacement().recentFloatRect, CRect(10, -20, 300, 0x12345));
    EXPECT_EQ(loaded.GetLoadedDockedRect(), CRect(5, 0, 125, 24));
    // The docked rectangle is kept twice, once as loaded and once as the recent one, and both have
    // to agree right after loading.
    EXPECT_EQ(loaded.GetRecentPlacement().recentDockedRect, CRect(5, 0, 125, 24));
    EXPECT_EQ(loaded.GetRecentPlacement().recentAlignment, (DWORD)CBRS_ALIGN_BOTTOM);
    EXPECT_TRUE(loaded.GetLoadedFloatingState());
    EXPECT_EQ(loaded.GetMRUWidth(), 250);
    EXPECT_EQ(loaded.GetPinState(), 1);
    EXPECT_EQ(loaded.GetControlId(), (int)kBarId);
    EXPECT_TRUE(loaded.GetRecentVisibleState());
}

TEST_F(BarFrameTest, MissingRegistryKeyLeavesThePlacementAlone)
{
    CRect before = bar.GetRecentPlacement().recentFloatRect;
    // No bar was saved under the id 77, so loading has to fail, both below the default path and
    // below a path that does not exist.
    EXPECT_FALSE(bar.LoadState(nullptr, 77, (UINT)-1));
    EXPECT_FALSE(bar.LoadState("SOFTWARE\\OrvaneNoSuchKey\\", 77, (UINT)-1));
    EXPECT_EQ(bar.GetRecentPlacement().recentFloatRect, before);
    // 32767 is the width a bar has before one is set, so this shows that a failed load did not
    // reset or overwrite it.
    EXPECT_EQ(bar.GetMRUWidth(), 32767);
    EXPECT_FALSE(KeyExists(ControlBarKey(77))) << "loading must not create keys";
}

TEST_F(BarFrameTest, ArchivedStateIsAlignmentAndVisibility)
{
    CTestBar left;
    // Created without WS_VISIBLE and not docked, so its alignment comes only from SetAlignment and
    // its visibility is false.
    ASSERT_TRUE(left.CreateBar(nullptr, WS_CHILD, CRect(0, 0, 24, 120), frame, kBarId + 2));
    left.SetAlignment(CBRS_ALIGN_LEFT);
    struct Case
    {
        const char* what;
        CTestBar* source;
        // Two 32-bit values with the low byte first: alignment, then visibility. CBRS_ALIGN_TOP is
        // 0x2000 and so starts 00 20; CBRS_ALIGN_LEFT is 0x1000 and starts 00 10.
        Bytes bytes;
    } cases[] = {
        {"visible bar docked on top", &bar, Bytes{0x00, 0x20, 0, 0, 0x01, 0, 0, 0}},
        {"hidden bar on the left", &left, Bytes{0x00, 0x10, 0, 0, 0x00, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            c.source->Serialize(ar);
            // Closing flushes the archive's buffer into the file. Without it the length read below
            // could miss the data.
            ar.Close();
        }
        // The file position stands at the end after writing, so a read without this would return
        // nothing.
        file.SeekToBegin();
        Bytes stored((size_t)file.GetLength());
        file.Read(stored.data(), (UINT)stored.size());
        EXPECT_EQ(stored, c.bytes) << c.what << ": " << Hex(stored);

        CTestBar target;
        // The target has no window. It starts with a gripper bit that is not in the archive, to
        // show that loading adds the alignment and keeps the other style bits.
        target.SetBarStyle(CBRS_GRIPPER);
        CMemFile in(stored.data(), (UINT)stored.size());
        CArchive ar(&in, CArchive::load);
        target.Serialize(ar);
        // The second stored byte is shifted back into place: 0x20 << 8 is 0x2000, the top
        // alignment.
        EXPECT_EQ(target.GetBarStyle(), (DWORD)(CBRS_GRIPPER | (c.bytes[1] << 8))) << c.what;
        EXPECT_EQ(target.GetRecentVisibleState(), c.bytes[4] != 0) << c.what;
    }
}

TEST_F(BarFrameTest, ContextMenuOffersFloatingDockingAutoHideAndHide)
{
    struct Expected
    {
        const char* text;
        int command;
    } const items[] = {
        {"&Floating", UIBAR_CMD_FLOATING},
        {"&Docking", UIBAR_CMD_DOCKING},
        {"&Auto Hide", UIBAR_CMD_AUTOHIDE},
        {"&Hide", UIBAR_CMD_HIDE},
    };
    // The first pass looks at the docked bar from SetUp and the second at the same bar floating,
    // so the check mark has to move from one item to the other.
    for (int floating = 0; floating < 2; floating++) {
        if (floating)
            ASSERT_TRUE(bar.FloatBar(CRect(200, 200, 320, 224), UIDM_CONTEXT_MENU, true));
        HMENU hMenu = ::CreatePopupMenu();
        bar.FillBarContextMenu(hMenu);
        ASSERT_EQ(::GetMenuItemCount(hMenu), 4);
        // Items are read by position, so their order is part of the test, along with text and
        // command id.
        for (int i = 0; i < 4; i++) {
            char text[64] = {};
            ::GetMenuStringA(hMenu, i, text, sizeof(text), MF_BYPOSITION);
            EXPECT_STREQ(text, items[i].text);
            EXPECT_EQ((int)::GetMenuItemID(hMenu, i), items[i].command) << items[i].text;
        }
        // The states are read by command id, since the texts and positions have been checked
        // above.
        UINT floatState = ::GetMenuState(hMenu, UIBAR_CMD_FLOATING, MF_BYCOMMAND);
        UINT dockState = ::GetMenuState(hMenu, UIBAR_CMD_DOCKING, MF_BYCOMMAND);
        EXPECT_EQ((floatState & MF_CHECKED) != 0, floating != 0) << "Floating is checked only while floating";
        EXPECT_EQ((dockState & MF_CHECKED) != 0, floating == 0) << "Docking is checked only while docked";
        // The fixture creates its bar with UIBAR_CAN_FLOAT only, so Auto Hide stays grey in both
        // passes.
        EXPECT_NE(::GetMenuState(hMenu, UIBAR_CMD_AUTOHIDE, MF_BYCOMMAND) & MF_GRAYED, 0u)
            << "a toolbar may not auto-hide";
        ::DestroyMenu(hMenu);
    }
}

TEST_F(BarFrameTest, RightClickAsksTheFrameForItsToolbarMenu)
{
    // SendMessage returns after the bar has handled the message, so the frame's counters can be
    // read at once. The point is in screen coordinates and has to reach the frame unchanged, with
    // the bar's handle as wParam.
    bar.SendMessage(WM_CONTEXTMENU, (WPARAM)bar.m_hWnd, MAKELPARAM(300, 200));
    EXPECT_EQ(frame->popupMessages, 1u);
    EXPECT_EQ(frame->popupWParam, (WPARAM)bar.m_hWnd);
    EXPECT_EQ(frame->popupLParam, (LPARAM)MAKELPARAM(300, 200));

    // Not while a popup menu is open.
    CUIPopupMenu* saved = ActivePopupMenu;
    // Only a non-null pointer is wanted here, so the bar's own address is used and no popup has to
    // be opened. The pointer is global and is put back before the check, so a failure does not
    // leave it set.
    ActivePopupMenu = reinterpret_cast<CUIPopupMenu*>(&bar);
    bar.SendMessage(WM_CONTEXTMENU, (WPARAM)bar.m_hWnd, MAKELPARAM(300, 200));
    ActivePopupMenu = saved;
    EXPECT_EQ(frame->popupMessages, 1u) << "a context menu opened over an open popup";
}

TEST_F(BarFrameTest, ContextMenuCommandsFloatAndDock)
{
    // Goes through the same entry point as a click in the menu, without building the menu. The
    // floating rectangle is then the bar's own choice.
    bar.ExecuteBarMenuCommand(UIBAR_CMD_FLOATING);
    EXPECT_TRUE(bar.IsFloating());
    bar.ExecuteBarMenuCommand(UIBAR_CMD_DOCKING);
    PumpMessages();
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_NE(bar.GetParentDockBar(), nullptr);
}

TEST_F(BarFrameTest, DragEndsReleaseTheCaptureAndTheLeftBehindFrameUnlessSynthetic)
{
    struct Case
    {
        const char* what;
        UINT message;
        WPARAM wParam;
        // Only a button-up with wParam 0xFFFF ends the drag but keeps the left-behind frame; a
        // real release, Esc and a cancelled mode also destroy it.
        bool frameKept;
    } cases[] = {
        {"WM_CANCELMODE", WM_CANCELMODE, 0, false},
        {"Esc", WM_CHAR, VK_ESCAPE, false},
        {"button released", WM_LBUTTONUP, 0, false},
        {"synthetic button-up of a float", WM_LBUTTONUP, 0xFFFF, true},
    };
    for (const Case& c : cases) {
        CRect window;
        bar.GetWindowRect(&window);
        ::SetCursorPos(window.left + 10, window.top + 10);
        // The message carries client coordinates, and the cursor was put on the same screen point
        // before, so the drag starts from one position whichever of the two it reads.
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        ASSERT_TRUE(bar.IsDragging()) << c.what;
        EXPECT_TRUE(bar.IsMoving()) << c.what;
        EXPECT_EQ(::GetCapture(), bar.m_hWnd) << c.what;

        // A plain STATIC popup takes the part of the frame the bar has left, since only its handle
        // and whether it still exists matter.
        HWND left = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        bar.SetLeftBehindFrame(left);
        bar.SendMessage(c.message, c.wParam, 0);
        EXPECT_FALSE(bar.IsDragging()) << c.what;
        EXPECT_FALSE(bar.IsMoving()) << c.what;
        EXPECT_NE(::GetCapture(), bar.m_hWnd) << c.what;
        EXPECT_EQ(::IsWindow(left) != 0, c.frameKept) << c.what;
        // The synthetic case leaves the window alive, so the test removes it here. Clearing the
        // bar's handle afterwards keeps the next case from seeing a dead window.
        if (::IsWindow(left))
            ::DestroyWindow(left);
        bar.SetLeftBehindFrame(nullptr);
    }
}

TEST_F(BarFrameTest, DraggingADockedBarAwayFromItsEdgeFloatsIt)
{
    // In immediate mode the bar itself moves with the mouse, so its window can be checked after
    // each message.
    bar.SetDockingMode(UIDOCK_MODE_IMMEDIATE);
    CRect window;
    bar.GetWindowRect(&window);
    CPoint start(window.left + 20, window.top + 10);
    ASSERT_TRUE(::SetCursorPos(start.x, start.y));
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    ASSERT_TRUE(bar.IsDragging());

    // A small move along the row keeps it docked.
    ::SetCursorPos(start.x + 30, start.y);
    // The x of 50 is the grip at 20 plus the 30 the cursor has moved. The bar shifts by the same
    // 30 along its row and stays within the dock bar.
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 10));
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_EQ(RectInFrameClient(&bar, frame).left, 30);

    // Far into the client area it leaves the dock bar.
    ::SetCursorPos(start.x + 30, start.y + 150);
    // The cursor is now 150 pixels lower, well outside the 24-pixel strip, so the same message
    // undocks the bar.
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 160));
    ASSERT_TRUE(bar.IsFloating());
    EXPECT_FALSE(bar.IsDragging()) << "the bar's own drag ends, the floating frame moves on";
    CUIMiniFrameWnd* mini = bar.GetParentMiniFrame();
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(mini->beingMoved);
    // The capture has to pass to the floating frame. If the bar kept it, further mouse moves would
    // go to a window that is no longer being dragged.
    EXPECT_EQ(::GetCapture(), mini->m_hWnd);
    CRect frameRect;
    mini->GetWindowRect(&frameRect);
    EXPECT_TRUE(frameRect.PtInRect(CPoint(start.x + 30, start.y + 150))) << "the frame is under the cursor";
    // The release goes to the frame, which now owns the move, and not to the bar.
    mini->SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(mini->beingMoved);
    EXPECT_EQ(frame->dockManager.clientRect.top, 0);
}

TEST_F(BarFrameTest, IdleUpdateReachesVisibleBarsOnly)
{
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(bar.refreshes, 1);
    EXPECT_EQ(bar.refreshTarget, frame);

    // The bar keeps its own visible style here and is invisible only through its parent, so
    // checking that style alone would not be enough.
    bar.GetParentDockBar()->ShowWindow(SW_HIDE);
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(bar.refreshes, 1) << "a bar in a hidden dock bar was updated";
    // The dock bar is shown again so that the last check depends on the bar's own hidden state
    // alone.
    bar.GetParentDockBar()->ShowWindow(SW_SHOW);

    bar.ShowWindow(SW_HIDE);
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(bar.refreshes, 1) << "a hidden bar was updated";
}

// Answers tooltip requests with a fixed text (or none).
class CAnsweringOwner : public CWnd
{
public:
    const char* answer = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            // The cast works because both tooltip structures begin with an NMHDR, so the code can
            // be read before it is known which one was sent.
            NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
            // The answer is stored even when it is null or empty, so the bar has to look at the
            // text itself to see that the owner gave none.
            if (hdr->code == TTN_NEEDTEXTA)
                reinterpret_cast<NMTTDISPINFOA*>(lParam)->lpszText = const_cast<char*>(answer);
            // For wide requests the answer only switches the reply on or off; the text is the
            // literal. Unlike the ANSI branch, a null answer leaves the structure untouched.
            if (hdr->code == TTN_NEEDTEXTW && answer != nullptr)
                reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText = const_cast<WCHAR*>(L"Open");
            // WM_NOTIFY ends here with 0 in every case, so the return value does not tell the bar
            // whether the request was answered.
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(BarFrameTest, TooltipRequestsTheOwnerLeftEmptyFallBackToTheBar)
{
    CAnsweringOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, AFX_WND_CLASS, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Notifications that reach the bar are offered to its owner first, so this puts the answering
    // window in front of the bar's own default processing.
    bar.SetOwner(&owner);
    struct Case
    {
        const char* what;
        UINT code;
        const char* answer;
        int fallbacks;
    } cases[] = {
        {"ANSI request answered", TTN_NEEDTEXTA, "Open", 0},
        {"ANSI request left empty", TTN_NEEDTEXTA, nullptr, 1},
        {"ANSI request answered with an empty text", TTN_NEEDTEXTA, "", 1},
        {"wide request answered", TTN_NEEDTEXTW, "Open", 0},
        {"wide request left empty", TTN_NEEDTEXTW, nullptr, 1},
    };
    for (const Case& c : cases) {
        owner.answer = c.answer;
        // Reset for each case, since the counter goes on adding up over the life of the bar.
        bar.notifyFallbacks = 0;
        NMTTDISPINFOW info = {};  // the larger of the two
        info.hdr.code = c.code;
        info.hdr.idFrom = 5;
        bar.SendMessage(WM_NOTIFY, 5, (LPARAM)&info);
        EXPECT_EQ(bar.notifyFallbacks, c.fallbacks) << c.what;
    }
    // The bar is pointed back at the frame before the local owner is destroyed, so it does not
    // keep a pointer to an object about to go out of scope.
    bar.SetOwner(frame);
    owner.DestroyWindow();
}

TEST_F(BarFrameTest, ResizingIsClampedToTheMinimumSize)
{
    bar.SetMinSize(CSize(60, 20));
    CRect window;
    bar.GetWindowRect(&window);
    // This call moves the window as well as calculating: it returns the change in size, and the
    // rectangle read afterwards has the new width. The requested 30 is raised to the minimum of
    // 60, so the change is 60 - 120 = -60.
    CSize change = bar.CalcResizedRect(CRect(window.left, window.top, window.left + 30, window.bottom));
    EXPECT_EQ(change, CSize(60 - 120, 0));
    CRect after;
    bar.GetWindowRect(&after);
    EXPECT_EQ(after, CRect(window.left, window.top, window.left + 60, window.bottom));

    // Along the row: growth up to the layout width, shrinking to the minimum.
    EXPECT_EQ(bar.IsAtFullSize(), 60);
    // The return value is the change really made. From 60 the bar can grow by 60 to its layout
    // width of 120, and from there it can shrink by 60 back to the minimum, whatever is asked for.
    EXPECT_EQ(bar.ResizeByDelta(100), 60);
    EXPECT_EQ(bar.ResizeByDelta(-500), -60);
    bar.GetWindowRect(&after);
    EXPECT_EQ(after.Width(), 60);
}

TEST_F(BarFrameTest, ElementArraysAreZeroFilledAndKeptWhenANewOneCannotBeMade)
{
    ASSERT_TRUE(bar.AllocElements(4, 8));
    ASSERT_NE(bar.GetElements(), nullptr);
    const BYTE* bytes = static_cast<const BYTE*>(bar.GetElements());
    for (int i = 0; i < 32; i++)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    // Fills the array with a pattern so that a failed allocation that cleared or replaced it would
    // show.
    memset(bar.GetElements(), 0x5A, 32);

    void* before = bar.GetElements();
    // The byte count has to be checked for overflow: multiplied in 32 bits, these two factors wrap
    // round to 1, and a tiny allocation would pass for a huge array.
    EXPECT_FALSE(bar.AllocElements(0x7FFFFFFF, 0x7FFFFFFF)) << "an impossible array was reported as made";
    EXPECT_EQ(bar.GetElements(), before);
    EXPECT_EQ(bar.GetElementCount(), 4);
    EXPECT_EQ(static_cast<const BYTE*>(bar.GetElements())[31], 0x5A) << "the old array was touched";

    // A count of zero succeeds and releases the array: the pointer becomes null and the count 0,
    // unlike the failed call above, which keeps both.
    ASSERT_TRUE(bar.AllocElements(0, 8));
    EXPECT_EQ(bar.GetElements(), nullptr);
    EXPECT_EQ(bar.GetElementCount(), 0);
}

TEST_F(BarFrameTest, MovesAreDeferredOnlyWhenTheRectangleChanges)
{
    CRect current;
    bar.GetWindowRect(&current);
    // A child window is placed in its parent's client coordinates, so the screen rectangle is
    // converted before it is compared or passed on.
    bar.GetParent()->ScreenToClient(&current);

    HDWP hdwp = ::BeginDeferWindowPos(1);
    ASSERT_NE(hdwp, nullptr);
    EXPECT_EQ(bar.MoveBarWindow(current, TRUE, hdwp), hdwp) << "an unchanged rectangle must not be deferred";
    CRect moved = current;
    moved.OffsetRect(40, 0);
    // Adding a window may return a different handle, so the batch is ended with this result and
    // not with the first handle. The bar does not move until then.
    HDWP after = bar.MoveBarWindow(moved, TRUE, hdwp);
    ASSERT_NE(after, nullptr);
    ::EndDeferWindowPos(after);
    CRect now;
    bar.GetWindowRect(&now);
    bar.GetParent()->ScreenToClient(&now);
    EXPECT_EQ(now, moved);

    // Without a batch handle the bar moves at once and returns null, so null is no sign of failure
    // here.
    EXPECT_EQ(bar.MoveBarWindow(current, TRUE, nullptr), nullptr);
    bar.GetWindowRect(&now);
    bar.GetParent()->ScreenToClient(&now);
    EXPECT_EQ(now, current) << "an immediate move did not happen";

    // The same rule as in ComposeHelpHitTest: no item is hit, so the bar's id 0xE880 is added to
    // 0x50000.
    EXPECT_EQ(bar.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(5, 5)), (LRESULT)(0x50000 + kBarId))
        << "a bar without tools answers with its control id";
}

TEST_F(BarFrameTest, TabsFloatAndShowThroughTheirTabWindow)
{
    CUIBaseTabbedBar pane;
    ASSERT_TRUE(pane.CreateTabbed(CRect(0, 100, 200, 200), frame, 0xE8B0));
    CUIBaseTabWnd* tabs = pane.GetUnderlyingWindow();
    ASSERT_NE(tabs, nullptr);
    CTestBar fixedTab, looseTab;
    // Both bars are children of the tab window, and their flags are the opposite of the expected
    // result: this one may float by its flags but sits in a tab that cannot be detached, while the
    // other has no flags and a detachable tab.
    ASSERT_TRUE(fixedTab.CreateBar(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), tabs, 0xE8B1,
                                   UIBAR_CAN_FLOAT));
    ASSERT_TRUE(looseTab.CreateBar(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), tabs, 0xE8B2, 0));
    // The current tab count as position appends the entry. The last argument marks the tab as not
    // detachable.
    tabs->InsertTabEntry(&fixedTab, "Fixed", tabs->TabCount(), -1, FALSE);
    // A bar that is not a docking pane is detachable only when told so.
    tabs->SetTabDetachable(tabs->InsertTabEntry(&looseTab, "Loose", tabs->TabCount(), -1, TRUE), TRUE);

    struct Case
    {
        const char* what;
        CTestBar* bar;
        BOOL canFloat;
    } cases[] = {
        {"a tab that may not be detached, whatever its flags", &fixedTab, FALSE},
        {"a detachable tab, whatever its flags", &looseTab, TRUE},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.bar->IsTabbed()) << c.what;
        EXPECT_FALSE(c.bar->IsFloating()) << c.what;
        EXPECT_EQ(c.bar->CanFloat(), c.canFloat) << c.what;
        EXPECT_EQ(c.bar->GetParentTabbedBar(), &pane) << c.what;
        EXPECT_TRUE(c.bar->IsBarVisible()) << c.what;
    }

    // Hiding works on the tab, not on the bar's window alone, and the pane follows the number of
    // visible tabs: one of two hidden leaves it, the second hides it, and showing either brings it
    // back.
    fixedTab.ShowBar(FALSE, FALSE, FALSE);
    EXPECT_FALSE(fixedTab.IsBarVisible()) << "the tab's own state counts";
    EXPECT_TRUE(pane.IsWindowVisible()) << "the pane stays while a tab is visible";
    looseTab.ShowBar(FALSE, FALSE, FALSE);
    EXPECT_FALSE(pane.IsWindowVisible()) << "the pane hides with its last visible tab";
    looseTab.ShowBar(TRUE, FALSE, FALSE);
    EXPECT_TRUE(pane.IsWindowVisible()) << "showing a tab of a hidden pane shows the pane";
    EXPECT_TRUE(looseTab.IsBarVisible());

    // Hides the tab window directly, without touching any tab's state, so the bar has to take its
    // container into account as well as its own tab.
    tabs->ShowWindow(SW_HIDE);
    EXPECT_FALSE(looseTab.IsBarVisible()) << "a tab in a hidden tab window is not visible";
}

} // namespace
