// Moving panes and their floating frames with the real mouse: a caption
// drag floats a docked pane, an outline drop near a frame edge docks it (not
// with Ctrl held), Esc and WM_CANCELMODE end a move cleanly even when the
// pane cannot go back, resting near an edge in immediate mode docks after
// the hover delay, drops on the smart-docking markers, and the modal
// placement of a torn-off bar.
#include <gtest/gtest.h>

#include "DockTestFrame.h"
#include "InputSupport.h"
#include "UiTestSupport.h"

#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "framework/Frame.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/SmartDockingCentralGroup.h"
#include "ui/docking/SmartDockingCentralMarker.h"
#include "ui/docking/SmartDockingController.h"
#include "ui/docking/SmartDockingMarker.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"

using namespace uitest;

namespace {

const UINT kBrowseId = 0xE901;
const UINT kFoldersId = 0xE902;

// Stands in for the hover clock through SetHoverClock, so a test runs out the dock delay by adding
// to g_now instead of waiting. It is not reset between tests, so differences in it matter, not its
// value.
DWORD g_now = 100000;
DWORD TestClock() { return g_now; }

// A pane whose frame refuses every dock once asked to: the dock back of a
// cancelled move then fails.
class CRefusingPane : public CUIDockingControlBar
{
public:
    // Switched on after the pane floats, because it would block the docking in the setup as well.
    // While it is TRUE the base class is not asked at all.
    BOOL refuse = FALSE;
    BOOL OnBeforeDock(CUIBaseControlBar*& pDockBar, LPCRECT lpRect, int dockMethod) override
    {
        return !refuse && CUIDockingControlBar::OnBeforeDock(pDockBar, lpRect, dockMethod);
    }
};

// Each test gets a fresh 800 x 600 frame with Browse docked at the left; Folders joins when a test
// asks for it. Docking mode, hover clock, Ctrl and mouse capture live outside the fixture, so
// SetUp and TearDown have to put them right for the next test.
class MiniFrameMoveTest : public ::testing::Test
{
protected:
    CWinApp app{"OrvaneMiniFrameMove"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        CUIVisualManager::SelectLook(nullptr);
        CUIFrameDockManager::SetGlobalDockingMode(UIDOCK_MODE_OUTLINE);
        CUIFrameDockManager::SetHoverClock(TestClock);
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 840, 640)));
        PumpMessages();
        ASSERT_TRUE(browse.CreatePane("Browse", frame, CRect(0, 0, 200, 150), TRUE, kBrowseId,
                                      WS_CHILD | WS_VISIBLE | CBRS_LEFT));
        browse.SetEnabledAlignment(CBRS_ALIGN_ANY);
        ASSERT_TRUE(browse.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
        frame->RecalcLayout();
        PumpMessages();
    }
    void TearDown() override
    {
        // TearDown also runs after a fatal failure, when a test may have returned with Ctrl still
        // down. The key state belongs to the whole desktop session and would change the next
        // test's drag.
        ASSERT_TRUE(HoldCtrl(FALSE));
        if (::GetCapture() != nullptr)
            ::ReleaseCapture();
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
        CUIFrameDockManager::SetGlobalDockingMode(UIDOCK_MODE_OUTLINE);
        CUIFrameDockManager::SetHoverClock(nullptr);
        AfxDeleteTempMaps();
    }

    // Needs the frame from SetUp. A failed ASSERT here returns from this helper alone, and the
    // calling test goes on.
    void AddFolders(DWORD side = CBRS_ALIGN_RIGHT)
    {
        ASSERT_TRUE(folders.CreatePane("Folders", frame, CRect(0, 0, 200, 150), TRUE, kFoldersId,
                                       WS_CHILD | WS_VISIBLE | side));
        folders.SetEnabledAlignment(CBRS_ALIGN_ANY);
        ASSERT_TRUE(folders.DockToFrameEdge(side, nullptr));
        frame->RecalcLayout();
        PumpMessages();
    }
    // Returns null when the pane got no floating frame. It uses EXPECT because ASSERT cannot
    // return from a non-void function, so callers assert the result. Showing without activation
    // leaves the focus where it was.
    CUIMiniFrameWnd* Float(CUIDockingControlBar& pane, const CRect& rect)
    {
        EXPECT_TRUE(pane.FloatBar(rect, UIDM_CONTEXT_MENU, true));
        CUIMiniFrameWnd* mini = pane.GetParentMiniFrame();
        if (mini != nullptr)
            mini->ShowWindow(SW_SHOWNOACTIVATE);
        PumpMessages();
        return mini;
    }
    static CPoint FrameCaptionPoint(CUIMiniFrameWnd* mini) { return uitest::FrameCaptionPoint(mini, 30); }
    static CPoint PaneCaptionPoint(CUIDockingControlBar& pane)
    {
        CRect window;
        pane.GetWindowRect(&window);
        return CPoint(window.left + 30, window.top + pane.GetCaptionHeight() / 2);
    }
    // The dock manager gives the area in the frame's client coordinates, but the mouse helpers
    // take screen positions.
    CRect InnerArea() const
    {
        CRect inner = frame->dockManager.GetInnerDockingArea();
        frame->ClientToScreen(&inner);
        return inner;
    }
    CRect OuterArea() const
    {
        CRect outer = frame->dockManager.GetOuterDockingArea();
        frame->ClientToScreen(&outer);
        return outer;
    }
    // Press at from, move there in steps as a hand does; the button stays
    // down.
    static void PressAndMove(CPoint from, CPoint to, int steps = 6)
    {
        MoveTo(from);
        Button(TRUE);
        // Multiplying before dividing keeps the steps even and makes the last one land exactly on
        // the target: 40 pixels in 6 steps give 6, 13, 20, 26, 33 and 40.
        for (int i = 1; i <= steps; ++i)
            MoveTo(CPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps));
    }
    // Ends whatever PressAndMove began; the pumping lets the drop's messages run, so checks after
    // it see the final state.
    static void Release()
    {
        Button(FALSE);
        Pump(40);
        PumpMessages();
    }
    // Drags the floating Browse onto the caption of Folders (at the bottom,
    // far from every frame edge); in immediate mode it rests there until
    // the hover delay ran out.
    void DropOnFoldersCaption(DWORD mode)
    {
        CUIFrameDockManager::SetGlobalDockingMode(mode);
        AddFolders(CBRS_ALIGN_BOTTOM);
        CUIMiniFrameWnd* mini = Float(browse, CRect(300, 250, 500, 400));
        ASSERT_NE(nullptr, mini);
        // The handle is kept because the frame object may be gone once the tab is made; after the
        // release only this value is used.
        const HWND hMini = mini->GetSafeHwnd();
        CRect target;
        folders.GetWindowRect(&target);
        const CPoint caption(target.left + 40, target.top + folders.GetCaptionHeight() / 2);
        PressAndMove(FrameCaptionPoint(mini), caption, 8);
        if (mode == UIDOCK_MODE_IMMEDIATE) {
            // The fake clock has stood still during the drag, so no delay can have passed, however
            // slow the machine is.
            ASSERT_TRUE(browse.IsFloating()) << "not before the hover delay";
            g_now += CUIFrameDockManager::kHoverDelayPane + 10;
            // Sends the dock check timer directly instead of waiting for it. The pane docks now,
            // with the button still down, and mini is not used after it.
            mini->SendMessage(WM_TIMER, 4, 0);
            PumpMessages();
        }
        Release();
        Pump(40);
        CUIBaseTabbedBar* tabbed = browse.GetParentTabbedBar();
        ASSERT_NE(nullptr, tabbed) << "Browse became a tab";
        EXPECT_EQ(tabbed, folders.GetParentTabbedBar());
        EXPECT_EQ(2, tabbed->GetTabWnd()->GetTabCount());
        EXPECT_FALSE(::IsWindow(hMini) && ::IsWindowVisible(hMini)) << "the emptied frame went";
        EXPECT_EQ(nullptr, ::GetCapture());
        EXPECT_FALSE(browse.IsDragging());
    }
    CUISmartDockingController* Controller() { return frame->dockManager.GetSmartDockingController(); }

    CTestDockFrame* frame = nullptr;
    CRefusingPane browse;
    CUIDockingControlBar folders;
};

// ---- Outline and immediate moves ----

TEST_F(MiniFrameMoveTest, ACaptionDragFloatsTheDockedPaneNearTheCursorInEitherMode)
{
    for (DWORD mode : {(DWORD)UIDOCK_MODE_OUTLINE, (DWORD)UIDOCK_MODE_IMMEDIATE}) {
        SCOPED_TRACE(mode == UIDOCK_MODE_OUTLINE ? "outline" : "immediate");
        CUIFrameDockManager::SetGlobalDockingMode(mode);
        // The second round starts with the pane the first one floated, so it goes back to the left
        // edge first.
        if (browse.IsFloating()) {
            ASSERT_TRUE(browse.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
            frame->RecalcLayout();
            PumpMessages();
        }
        ASSERT_FALSE(browse.IsFloating());
        const CRect inner = InnerArea();
        const CPoint drop = inner.CenterPoint();
        PressAndMove(PaneCaptionPoint(browse), drop, 8);
        Release();
        ASSERT_TRUE(browse.IsFloating());
        CUIMiniFrameWnd* mini = browse.GetParentMiniFrame();
        ASSERT_NE(nullptr, mini);
        CRect window;
        mini->GetWindowRect(&window);
        EXPECT_TRUE(window.PtInRect(drop)) << "the floating frame lies under the release point";
        EXPECT_TRUE(mini->IsWindowVisible());
        EXPECT_FALSE(mini->beingMoved);
        EXPECT_EQ(nullptr, ::GetCapture());
        EXPECT_FALSE(browse.IsDragging());
    }
}

TEST_F(MiniFrameMoveTest, AnOutlineDropNearTheRightEdgeDocksThereButNotWithCtrlHeld)
{
    struct Case
    {
        const char* name;
        BOOL ctrl;
        BOOL docks;
    };
    const Case cases[] = {{"plain drop", FALSE, TRUE}, {"Ctrl held", TRUE, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pump(::GetDoubleClickTime() + 50);
        if (!browse.IsFloating())
            browse.FloatBar(CRect(300, 250, 500, 400), UIDM_CONTEXT_MENU, true);
        CUIMiniFrameWnd* mini = browse.GetParentMiniFrame();
        ASSERT_NE(nullptr, mini);
        mini->ShowWindow(SW_SHOWNOACTIVATE);
        mini->SetWindowPos(nullptr, 300, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessages();
        CRect before;
        mini->GetWindowRect(&before);

        const CRect outer = OuterArea();
        const CPoint start = FrameCaptionPoint(mini);
        // Five pixels inside the outer docking area and at mid height, so that the right edge is
        // the one in reach, not the top or bottom.
        const CPoint edge(outer.right - 5, outer.CenterPoint().y);
        // Ctrl goes down before the drag and comes up after the release, so both the outline and
        // the drop itself see it.
        if (c.ctrl)
            ASSERT_TRUE(HoldCtrl(TRUE));
        PressAndMove(start, edge, 8);
        CRect during;
        mini->GetWindowRect(&during);
        EXPECT_EQ(before, during) << "in outline mode only the outline moves";
        Release();
        if (c.ctrl)
            ASSERT_TRUE(HoldCtrl(FALSE));

        EXPECT_EQ(nullptr, ::GetCapture());
        if (c.docks) {
            ASSERT_FALSE(browse.IsFloating());
            EXPECT_EQ((DWORD)CBRS_ALIGN_RIGHT, browse.GetCurrentAlignment() & CBRS_ALIGN_ANY);
        } else {
            // With Ctrl no dock takes place, and the frame goes to the outline's place at the
            // release with its size unchanged.
            ASSERT_TRUE(browse.IsFloating());
            CRect after;
            browse.GetParentMiniFrame()->GetWindowRect(&after);
            EXPECT_EQ(before.Size(), after.Size());
            EXPECT_TRUE(after.PtInRect(edge)) << "the frame went where the outline was: " << after.left << ","
                                              << after.top << " " << after.right << "," << after.bottom << " edge "
                                              << edge.x << "," << edge.y;
        }
    }
}

TEST_F(MiniFrameMoveTest, AFloatingToolbarsOutlineMoveEndsWithTheFrameMovedAndUpdatesUnlocked)
{
    // Made on the heap and not tied to the fixture, so the test destroys the window and then
    // deletes the object at its end.
    CUIToolBar* bar = new CUIToolBar;
    ASSERT_TRUE(bar->CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE951));
    bar->SetEnabledAlignment(CBRS_ALIGN_ANY);
    frame->dockManager.RegisterControlBar(bar);
    ASSERT_TRUE(bar->FloatBar(CRect(300, 250, 400, 280), UIDM_RECT, true));
    CUIMiniFrameWnd* mini = bar->GetParentMiniFrame();
    ASSERT_NE(nullptr, mini);
    PumpMessages();
    CRect before, caption;
    mini->GetWindowRect(&before);
    mini->GetCaptionRect(caption);
    // Left in the caption: the toolbar frame's caption buttons sit right.
    const CPoint start(before.left + caption.left + 4, before.top + caption.CenterPoint().y);
    // Checks the aim first: a press that missed the caption would start no move, and the later
    // failures would hide the reason.
    ASSERT_EQ(HTCAPTION, mini->HitTestCaption(start.x, start.y, TRUE));
    // Six steps of 15 by 20 pixels; the last check expects the frame's corner shifted by just this
    // (90, 120).
    PressAndMove(start, CPoint(start.x + 90, start.y + 120), 6);
    EXPECT_TRUE(mini->beingMoved);
    EXPECT_TRUE(frame->dockManager.IsUpdateLocked()) << "the outline drag locks the frame's updates";
    Release();
    EXPECT_FALSE(frame->dockManager.IsUpdateLocked());
    EXPECT_FALSE(mini->GetDragPreview().IsTracking());
    CRect after;
    mini->GetWindowRect(&after);
    EXPECT_EQ(CPoint(before.left + 90, before.top + 120), after.TopLeft());
    bar->DestroyWindow();
    delete bar;
}

TEST_F(MiniFrameMoveTest, PressingAndReleasingWithoutMovingDocksNothingAndResetsThePreview)
{
    CUIMiniFrameWnd* mini = Float(browse, CRect(300, 250, 500, 400));
    ASSERT_NE(nullptr, mini);
    CRect before;
    mini->GetWindowRect(&before);
    MoveTo(FrameCaptionPoint(mini));
    Button(TRUE);
    // The press alone starts the move. The release then has no cursor travel to act on: it must
    // leave the frame's rectangle alone and set the preview back to its idle values, an empty
    // rectangle and a last cursor of (-1, -1).
    EXPECT_TRUE(mini->beingMoved);
    Release();
    ASSERT_TRUE(browse.IsFloating());
    CRect after;
    mini->GetWindowRect(&after);
    EXPECT_EQ(before, after);
    EXPECT_TRUE(mini->GetDragPreview().dragRect.IsRectEmpty());
    EXPECT_EQ(CPoint(-1, -1), mini->GetDragPreview().lastCursor);
}

// ---- Cancel ----

TEST_F(MiniFrameMoveTest, EscDuringAnImmediateTearOffDocksThePaneBack)
{
    CUIFrameDockManager::SetGlobalDockingMode(UIDOCK_MODE_IMMEDIATE);
    // In immediate mode the pane floats during the drag, before the release, so this test needs no
    // Float call first, and the cancel has a docked place to return to.
    PressAndMove(PaneCaptionPoint(browse), InnerArea().CenterPoint(), 8);
    ASSERT_TRUE(browse.IsFloating()) << "the drag tore the pane off";
    CUIMiniFrameWnd* mini = browse.GetParentMiniFrame();
    ASSERT_NE(nullptr, mini);
    ASSERT_TRUE(mini->beingMoved);
    // Key input goes to the window with the focus, and the move belongs to the mini frame, so it
    // takes the focus before Esc.
    mini->SetFocus();
    Key(VK_ESCAPE);
    // The button is still down after Esc. Releasing it clears the button for later input and shows
    // that the ended move does not react to it.
    Release();
    EXPECT_FALSE(browse.IsFloating());
    EXPECT_EQ((DWORD)CBRS_ALIGN_LEFT, browse.GetCurrentAlignment() & CBRS_ALIGN_ANY);
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_FALSE(browse.IsDragging());
}

TEST_F(MiniFrameMoveTest, CancellingAnOutlineMoveOfAHiddenFrameDocksThePaneBackWhereItCameFrom)
{
    CUIMiniFrameWnd* mini = Float(browse, CRect(300, 250, 500, 400));
    ASSERT_NE(nullptr, mini);
    const CPoint start = FrameCaptionPoint(mini);
    PressAndMove(start, CPoint(start.x + 60, start.y + 40), 4);
    ASSERT_TRUE(mini->beingMoved);
    // Hiding the frame selects the case under test: a move cancelled while its frame is out of
    // sight sends the pane back to the side it floated from, here the left edge from SetUp.
    mini->ShowWindow(SW_HIDE);
    mini->SendMessage(WM_CANCELMODE);
    Release();
    EXPECT_FALSE(browse.IsFloating());
    EXPECT_EQ((DWORD)CBRS_ALIGN_LEFT, browse.GetCurrentAlignment() & CBRS_ALIGN_ANY);
    EXPECT_TRUE(browse.IsWindowVisible());
    EXPECT_EQ(nullptr, ::GetCapture());
}

// When the pane cannot go back, a cancelled move still ends: no capture, not
// moving, the frame floating and shown where the move started.
TEST_F(MiniFrameMoveTest, ACancelledMoveWhoseDockBackFailsStillEndsTheMove)
{
    struct Case
    {
        const char* name;
        DWORD mode;
        BOOL hideFrame;  // an outline move whose frame was hidden for the drag
        BOOL viaEsc;
    };
    const Case cases[] = {
        {"Esc, immediate", UIDOCK_MODE_IMMEDIATE, FALSE, TRUE},
        {"WM_CANCELMODE, outline, hidden frame", UIDOCK_MODE_OUTLINE, TRUE, FALSE},
        {"Esc, outline", UIDOCK_MODE_OUTLINE, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The press of one case must not pair with the last one's into a
        // double click.
        Pump(::GetDoubleClickTime() + 50);
        CUIFrameDockManager::SetGlobalDockingMode(c.mode);
        browse.refuse = FALSE;
        if (!browse.IsFloating())
            browse.FloatBar(CRect(300, 250, 500, 400), UIDM_CONTEXT_MENU, true);
        CUIMiniFrameWnd* mini = browse.GetParentMiniFrame();
        ASSERT_NE(nullptr, mini);
        mini->SetWindowPos(nullptr, 300, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        PumpMessages();
        CRect before;
        mini->GetWindowRect(&before);
        // From here on a dock back fails, so the frame has to stay floating instead of the pane
        // returning to the left.
        browse.refuse = TRUE;

        const CPoint start = FrameCaptionPoint(mini);
        PressAndMove(start, CPoint(start.x + 60, start.y + 40), 4);
        ASSERT_TRUE(mini->beingMoved);
        ASSERT_EQ(mini->GetSafeHwnd(), ::GetCapture());
        if (c.hideFrame)
            mini->ShowWindow(SW_HIDE);
        if (c.viaEsc) {
            mini->SetFocus();
            Key(VK_ESCAPE);
        } else {
            mini->SendMessage(WM_CANCELMODE);
        }
        // Guards the checks below, which go on using mini: with the dock back refused the frame
        // must outlive the cancel.
        ASSERT_TRUE(::IsWindow(mini->GetSafeHwnd()));
        EXPECT_EQ(nullptr, ::GetCapture());
        EXPECT_FALSE(mini->beingMoved);
        EXPECT_FALSE(browse.IsMoving());
        EXPECT_TRUE(browse.IsFloating());
        EXPECT_TRUE(mini->IsWindowVisible());
        CRect after;
        mini->GetWindowRect(&after);
        // Immediate mode has really moved the frame by (60, 40), so there it has to be put back;
        // in outline mode it stayed in place.
        EXPECT_EQ(before.TopLeft(), after.TopLeft());
        Release();
        EXPECT_TRUE(browse.IsFloating()) << "the release after the cancel docks nothing";
    }
    browse.refuse = FALSE;
}

// ---- Hover to dock (immediate mode) ----

TEST_F(MiniFrameMoveTest, RestingNearAnEdgeDocksOnlyAfterTheHoverDelay)
{
    CUIFrameDockManager::SetGlobalDockingMode(UIDOCK_MODE_IMMEDIATE);
    CUIMiniFrameWnd* mini = Float(browse, CRect(300, 250, 500, 400));
    ASSERT_NE(nullptr, mini);
    const CRect outer = OuterArea();
    const CPoint start = FrameCaptionPoint(mini);
    const CPoint edge(outer.right - 4, outer.CenterPoint().y);
    PressAndMove(start, edge, 8);
    ASSERT_TRUE(browse.IsFloating()) << "no dock before the delay ran out";
    ASSERT_TRUE(mini->beingMoved);
    CRect window;
    mini->GetWindowRect(&window);
    EXPECT_TRUE(window.PtInRect(edge)) << "the frame follows the cursor";

    // The delay has not run out: the dock check timer changes nothing.
    g_now += 50;
    // A timer tick alone must not dock; what counts is how far the clock has run since the cursor
    // came to rest.
    mini->SendMessage(WM_TIMER, 4, 0);
    PumpMessages();
    ASSERT_TRUE(browse.IsFloating());

    // The clock is now 60 past the delay, counting the 50 added before, so the next tick docks the
    // pane while the button is still down.
    g_now += CUIFrameDockManager::kHoverDelayPane + 10;
    mini->SendMessage(WM_TIMER, 4, 0);
    PumpMessages();
    EXPECT_FALSE(browse.IsFloating());
    EXPECT_EQ((DWORD)CBRS_ALIGN_RIGHT, browse.GetCurrentAlignment() & CBRS_ALIGN_ANY);
    Release();
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_FALSE(browse.IsDragging());
    // The button came up after the dock was already made; the release must neither float the pane
    // again nor dock it elsewhere.
    EXPECT_FALSE(browse.IsFloating());
}

// ---- Tabbing by a drop on a caption ----

// The floating frame empties itself when its pane becomes a tab: neither the
// outline drop nor the hover dock may use the frame afterwards. Folders sits
// at the bottom, so that its caption is far from every frame edge.
TEST_F(MiniFrameMoveTest, AnOutlineDropOnAPanesCaptionMakesATabAndTheEmptiedFrameGoes)
{
    DropOnFoldersCaption(UIDOCK_MODE_OUTLINE);
}

TEST_F(MiniFrameMoveTest, HoveringOnAPanesCaptionMakesATabAndTheEmptiedFrameGoes)
{
    // Here the timer makes the tab with the button still down, so the release comes when the
    // dragged frame is already emptied.
    DropOnFoldersCaption(UIDOCK_MODE_IMMEDIATE);
}

// ---- Smart docking ----

class SmartMoveTest : public MiniFrameMoveTest
{
protected:
    void SetUp() override
    {
        // The base builds the frame and sets the outline mode, so the smart mode has to come after
        // it; the inherited TearDown sets the mode back.
        MiniFrameMoveTest::SetUp();
        CUIFrameDockManager::SetGlobalDockingMode(UIDOCK_MODE_SMART);
        AddFolders();
    }
    // Starts a drag of the floating frame and leaves the button down.
    CUIMiniFrameWnd* StartSmartDrag(CPoint to)
    {
        CUIMiniFrameWnd* mini = Float(browse, CRect(330, 250, 530, 400));
        if (mini == nullptr)
            return nullptr;
        PressAndMove(FrameCaptionPoint(mini), to, 6);
        return mini;
    }
    static CPoint MarkerWindowCentre(CUISmartDockingMarker* marker)
    {
        CRect r;
        marker->GetWindow().GetWindowRect(&r);
        return r.CenterPoint();
    }
    // The central markers are regions of one shared window, so the point is worked out from the
    // bounding box of the marker's region and then taken from that window's client coordinates to
    // the screen.
    static CPoint CentralMarkerCentre(CUISDCentralGroup* group, int index)
    {
        CRect box;
        ::GetRgnBox(group->GetMarker(index)->GetRegion(), &box);
        POINT p = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        ::ClientToScreen(group->GetWindow().GetSafeHwnd(), &p);
        return p;
    }
};

TEST_F(SmartMoveTest, MarkersShowOnlyForTheSidesThePaneMayDockToAndCtrlHidesThem)
{
    browse.SetEnabledAlignment(CBRS_ALIGN_LEFT | CBRS_ALIGN_BOTTOM);
    CUIMiniFrameWnd* mini = StartSmartDrag(InnerArea().CenterPoint());
    ASSERT_NE(nullptr, mini);
    CUISmartDockingController* controller = Controller();
    ASSERT_TRUE(controller->IsActive()) << "the drag put the markers up";
    const BOOL want[4] = {TRUE, FALSE, FALSE, TRUE};  // left, right, top, bottom
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(want[i], ::IsWindowVisible(controller->GetMarker(i)->GetWindow().GetSafeHwnd()) != FALSE)
            << "marker " << i;

    // Ctrl goes down in the middle of the drag this time, not before it. The small move that
    // follows gives the drag a mouse message with the key held.
    ASSERT_TRUE(HoldCtrl(TRUE));
    const CPoint here = InnerArea().CenterPoint();
    MoveTo(CPoint(here.x + 10, here.y + 10));
    // Shows that the drag is still running, so markers gone through a cancelled move would not
    // pass as hidden by Ctrl.
    ASSERT_EQ(mini->GetSafeHwnd(), ::GetCapture());
    ASSERT_TRUE(mini->beingMoved);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(::IsWindowVisible(controller->GetMarker(i)->GetWindow().GetSafeHwnd())) << "Ctrl, marker " << i;
    EXPECT_FALSE(::IsWindowVisible(controller->GetCentralGroup()->GetWindow().GetSafeHwnd()));
    EXPECT_EQ(-1, mini->GetDragPreview().placeholderIndex) << "no tab placeholder with Ctrl";
    ASSERT_TRUE(HoldCtrl(FALSE));
    MoveTo(here);
    EXPECT_TRUE(::IsWindowVisible(controller->GetMarker(UISD_OUTER_LEFT)->GetWindow().GetSafeHwnd()));
    Release();
    EXPECT_FALSE(controller->IsActive()) << "the release takes the markers down";
    EXPECT_TRUE(browse.IsFloating()) << "released on no marker";
}

TEST_F(SmartMoveTest, ADropOnEachKindOfMarkerDocksThePaneThere)
{
    // Selects how a case finds its marker and what it expects: the marker's own window for Side, a
    // region of the central group for the other two, which need the drag to hover over Folders.
    enum Kind { Side, CentralSide, Centre };
    struct Case
    {
        const char* name;
        Kind kind;
        int marker;
    };
    const Case cases[] = {
        {"outer left marker", Side, UISD_OUTER_LEFT},
        {"central left marker over Folders", CentralSide, UISD_INNER_LEFT},
        {"centre marker over Folders", Centre, UISD_CENTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pump(::GetDoubleClickTime() + 50);
        if (!browse.IsFloating())
            browse.FloatBar(CRect(330, 250, 530, 400), UIDM_CONTEXT_MENU, true);
        PumpMessages();
        CRect foldersRect;
        folders.GetWindowRect(&foldersRect);
        const CPoint overFolders(foldersRect.CenterPoint().x, foldersRect.CenterPoint().y + 20);
        CUIMiniFrameWnd* mini = StartSmartDrag(c.kind == Side ? InnerArea().CenterPoint() : overFolders);
        ASSERT_NE(nullptr, mini);
        CUISmartDockingController* controller = Controller();
        ASSERT_TRUE(controller->IsActive());
        CPoint target;
        // The marker position is read with the drag under way, since it is the drag that puts the
        // markers up.
        if (c.kind == Side) {
            target = MarkerWindowCentre(controller->GetMarker(c.marker));
        } else {
            ASSERT_TRUE(controller->IsCentralGroupShown()) << "the central group stands over Folders";
            target = CentralMarkerCentre(controller->GetCentralGroup(), c.marker);
        }
        MoveTo(target);
        MoveTo(CPoint(target.x + 1, target.y));
        EXPECT_EQ(c.marker, controller->GetActiveMarker());
        EXPECT_TRUE(::IsWindowVisible(controller->GetHighlightWindow().GetSafeHwnd()))
            << "the preview shows the highlight over the place";
        Release();
        EXPECT_FALSE(controller->IsActive());
        EXPECT_EQ(nullptr, ::GetCapture());

        switch (c.kind) {
        case Side:
            ASSERT_FALSE(browse.IsFloating());
            EXPECT_EQ((DWORD)CBRS_ALIGN_LEFT, browse.GetCurrentAlignment() & CBRS_ALIGN_ANY);
            break;
        case CentralSide: {
            ASSERT_FALSE(browse.IsFloating());
            CRect b, f;
            browse.GetWindowRect(&b);
            folders.GetWindowRect(&f);
            EXPECT_LE(b.right, f.left + 1) << "Browse sits left of Folders";
            // The shared slider tells a split of Folders' group from a dock to the frame edge,
            // which could also put Browse left of it.
            EXPECT_EQ(browse.GetHostSlider(), folders.GetHostSlider()) << "in Folders' group";
            break;
        }
        case Centre: {
            CUIBaseTabbedBar* tabbed = browse.GetParentTabbedBar();
            ASSERT_NE(nullptr, tabbed) << "Browse became a tab";
            EXPECT_EQ(tabbed, folders.GetParentTabbedBar());
            EXPECT_EQ(2, tabbed->GetTabWnd()->GetTabCount()) << "no placeholder tab is left behind";
            break;
        }
        }
        // The next case drags a floating frame. Floating here also checks that a pane docked by a
        // marker comes loose again, a result the loop's first lines ignore; the tab case is last
        // and needs neither.
        if (c.kind != Centre) {
            ASSERT_TRUE(browse.FloatBar(CRect(330, 250, 530, 400), UIDM_CONTEXT_MENU, true));
            PumpMessages();
        }
    }
}

TEST_F(SmartMoveTest, OverAPanesCaptionTheMarkersGiveWayToATabShapedHighlightAndTheDropMakesATab)
{
    CRect foldersRect;
    folders.GetWindowRect(&foldersRect);
    const CPoint caption(foldersRect.left + 40, foldersRect.top + folders.GetCaptionHeight() / 2);
    // Ends 60 pixels left of Folders, so the markers are up before the cursor reaches the caption
    // and the test sees them switched off.
    CUIMiniFrameWnd* mini = StartSmartDrag(CPoint(foldersRect.left - 60, foldersRect.CenterPoint().y));
    ASSERT_NE(nullptr, mini);
    CUISmartDockingController* controller = Controller();
    ASSERT_TRUE(controller->IsActive());
    MoveTo(caption);
    MoveTo(CPoint(caption.x + 2, caption.y));
    EXPECT_FALSE(controller->AreMarkersEnabled()) << "a tab target switches the markers off";
    // Folders would be tab 0 and the dragged pane tab 1; -1 would mean no placeholder, as in the
    // Ctrl test.
    EXPECT_EQ(1, mini->GetDragPreview().placeholderIndex);
    EXPECT_EQ(&folders, mini->GetDragPreview().tabHost);
    EXPECT_TRUE(::IsWindowVisible(controller->GetHighlightWindow().GetSafeHwnd()));
    EXPECT_TRUE(controller->GetHighlightWindow().IsShaped()) << "body and tab";
    Release();
    EXPECT_FALSE(controller->IsActive());
    CUIBaseTabbedBar* tabbed = browse.GetParentTabbedBar();
    ASSERT_NE(nullptr, tabbed) << "Browse became a tab of Folders";
    EXPECT_EQ(tabbed, folders.GetParentTabbedBar());
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(SmartMoveTest, ScreenshotOfADragWithTheMarkersAndTheHighlightUp)
{
    CRect foldersRect;
    folders.GetWindowRect(&foldersRect);
    CUIMiniFrameWnd* mini = StartSmartDrag(CPoint(foldersRect.CenterPoint().x, foldersRect.CenterPoint().y + 20));
    ASSERT_NE(nullptr, mini);
    CUISmartDockingController* controller = Controller();
    ASSERT_TRUE(controller->IsCentralGroupShown());
    const CPoint left = CentralMarkerCentre(controller->GetCentralGroup(), UISD_INNER_LEFT);
    MoveTo(left);
    MoveTo(CPoint(left.x + 1, left.y));
    ASSERT_EQ(UISD_INNER_LEFT, controller->GetActiveMarker());
    Pump(60);
    const char* dir = ::getenv("ORVANE_SCREENSHOT_DIR");
    const std::string path = std::string(dir != nullptr ? dir : ".") + "/smart_drag_markers_highlight.bmp";
    EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), path));
    // The drag only served the picture. The cursor stands on an active marker, so a plain release
    // would dock the pane, and cancelling first prevents it.
    mini->SendMessage(WM_CANCELMODE);
    Release();
    EXPECT_FALSE(controller->IsActive());
    EXPECT_TRUE(browse.IsFloating()) << "the cancelled drag docked nothing";
}

// ---- Torn-off bar placement ----

// The user's moves after a tear-off, played once the placement holds the
// mouse and has put the cursor on the frame's top centre: a move played
// before that would be taken back by the placement's own SetCursorPos.
struct TearOffInput
{
    std::vector<INPUT> steps;
    // The thread that runs the placement. Capture belongs to a thread's input queue, so the player
    // asks for this thread's state; its own GetCapture would not show the bar.
    DWORD thread;
    HWND bar;
    POINT grip;
};

// Runs on a second thread, because the placement keeps the test's own thread busy. It looks every
// 5 ms for both signs of readiness, the bar holding the capture and the cursor on the grip, and
// then plays the steps. After the deadline it plays them too, so that the placement still gets the
// input that ends it.
DWORD WINAPI PlayOnceTracking(LPVOID param)
{
    TearOffInput* input = static_cast<TearOffInput*>(param);
    const DWORD deadline = ::GetTickCount() + kHangMs;
    for (;;) {
        GUITHREADINFO info = {};
        // GetGUIThreadInfo fails unless the size is filled in, and the loop would then wait out
        // its deadline.
        info.cbSize = sizeof(info);
        POINT cursor = {};
        if (::GetGUIThreadInfo(input->thread, &info) && info.hwndCapture == input->bar && ::GetCursorPos(&cursor) &&
            cursor.x == input->grip.x && cursor.y == input->grip.y)
            break;
        // Testing the signed difference survives the tick count's wrap to 0: with a deadline of 10
        // after the wrap and a count of 0xFFFFFFF6 before it, the difference is -20, so not yet
        // past.
        if ((LONG)(::GetTickCount() - deadline) > 0)
            break;  // the test sees the frame unmoved
        ::Sleep(5);
    }
    return PlayInput(&input->steps);
}

TEST_F(MiniFrameMoveTest, TheTornOffBarFollowsTheCursorUntilAClickAndRightClickOrEscDiscardsIt)
{
    struct Case
    {
        const char* name;
        std::vector<INPUT> end;
        BOOL accepted;
    };
    const Case cases[] = {
        {"left click accepts", {ButtonInput(TRUE), ButtonInput(FALSE)}, TRUE},
        {"right click cancels", {MouseButtonInput(MOUSEEVENTF_RIGHTDOWN), MouseButtonInput(MOUSEEVENTF_RIGHTUP)},
         FALSE},
        {"Esc cancels", {KeyInput(VK_ESCAPE, TRUE), KeyInput(VK_ESCAPE, FALSE)}, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUIToolBar* bar = new CUIToolBar;
        ASSERT_TRUE(bar->CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE950));
        bar->SetEnabledAlignment(CBRS_ALIGN_ANY);
        frame->dockManager.RegisterControlBar(bar);
        ASSERT_TRUE(bar->FloatBar(CRect(200, 200, 300, 230), UIDM_RECT, true));
        CUIMiniFrameWnd* mini = bar->GetParentMiniFrame();
        ASSERT_NE(nullptr, mini);
        // Kept as a handle because cancelling discards the bar; the checks after a cancel use
        // neither bar nor mini.
        const HWND hBar = bar->GetSafeHwnd();
        CRect start;
        mini->GetWindowRect(&start);

        // The source popup stands in as a plain window that the placement
        // hides and, on cancel, shows again.
        CWnd popup;
        ASSERT_TRUE(popup.CreateEx(WS_EX_TOOLWINDOW, "Static", "menu", WS_POPUP | WS_VISIBLE,
                                   CRect(600, 100, 700, 200), nullptr, 0));
        TearOffInput input;
        // Both targets are offsets from the grip, which lies at the top centre, 5 pixels down:
        // first (40, 30), then (80, 60). An accepted frame ends up moved by the last offset.
        input.steps = {MouseMoveInput(CPoint(start.CenterPoint().x + 40, start.top + 5 + 30)),
                       MouseMoveInput(CPoint(start.CenterPoint().x + 80, start.top + 5 + 60))};
        for (const INPUT& in : c.end)
            input.steps.push_back(in);
        input.thread = ::GetCurrentThreadId();
        input.bar = hBar;
        // Has to equal the position the placement gives the cursor, or the player would wait until
        // its deadline.
        input.grip = {start.left + start.Width() / 2, start.top + 5};
        // The player starts first because TrackTearOffPlacement does not return until the click or
        // key arrives. It reads input from this stack frame, so the wait after the call has to
        // come before input goes out of scope.
        HANDLE player = ::CreateThread(nullptr, 0, PlayOnceTracking, &input, 0, nullptr);
        const BOOL result = mini->TrackTearOffPlacement(&popup);
        ::WaitForSingleObject(player, 60000);
        ::CloseHandle(player);
        PumpMessages();

        EXPECT_EQ(c.accepted, result);
        // The frame may hold the mouse for its caption-button hover; the
        // placement itself holds nothing any more.
        EXPECT_NE(hBar, ::GetCapture());
        if (c.accepted) {
            ASSERT_TRUE(::IsWindow(hBar));
            EXPECT_FALSE(mini->beingMoved);
            CRect placed;
            mini->GetWindowRect(&placed);
            EXPECT_EQ(start.left + 80, placed.left) << "the frame kept the cursor at its top centre";
            EXPECT_EQ(start.top + 60, placed.top);
            EXPECT_FALSE(::IsWindow(popup.GetSafeHwnd()) && popup.IsWindowVisible())
                << "the popup was closed";
            // An accepted bar still belongs to the test, while a cancelled one is already
            // discarded and gets no delete here.
            bar->DestroyWindow();
            delete bar;
        } else {
            EXPECT_FALSE(::IsWindow(hBar)) << "the bar was discarded";
            EXPECT_TRUE(popup.IsWindowVisible()) << "the popup came back";
        }
        if (::IsWindow(popup.GetSafeHwnd()))
            popup.DestroyWindow();
        PumpMessages();
    }
}

}  // namespace
