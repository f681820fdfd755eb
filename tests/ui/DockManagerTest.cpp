// The dock manager in a test frame: the order in which registered bars cut
// the frame's client area (and where that leaves the outer and inner docking
// areas), registration, lookups, docking a pane at an edge by dock-bar id,
// hiding and showing all bars and print preview, the edge hit test and the
// docking preview, and a floating frame that docks after resting over a dock
// bar, timed on an injected clock with the real cursor and Ctrl key.
#include "UiTestSupport.h"
#include "DockTestFrame.h"
#include "InputSupport.h"

#include <stdlib.h>
#include <ostream>

#include "framework/Dialog.h"
#include "framework/Frame.h"
#include "ui/docking/DockBar.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/Slider.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

// Rectangles in failure messages as their four edges.
void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// A toolbar with a fixed thickness.
class CFixedBar : public CUIBaseToolBar
{
public:
    // Read on each layout call, so a test can change it after the bar is created; the new value
    // takes effect with the next layout.
    int thickness = 24;
    // The thickness lies across the bar and the fixed 120 along it: with 24, a horizontal bar
    // measures 120 by 24 and a vertical one 24 by 120. The first argument makes no difference to
    // the result.
    CSize CalcLayoutSize(BOOL, BOOL horizontal) override
    {
        return horizontal ? CSize(120, thickness) : CSize(thickness, 120);
    }
};

// The time the hover test sets by hand, in milliseconds. FakeNow takes no arguments, so the value
// it returns has to live outside the test body.
DWORD g_now = 0;
DWORD FakeNow() { return g_now; }

// Each test runs on a new fixture object, so it starts with its own application object, frame and
// manager. State kept in statics or globals, such as the hover clock, BarStateLoading and
// barInDialog, does not start fresh and has to be put back by hand.
class DockManagerTest : public ::testing::Test
{
protected:
    // A member rather than a local of SetUp: it is constructed before AfxWinInit runs and is still
    // alive while TearDown destroys the windows.
    CWinApp app{"OrvaneDockManager"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(60, 60, 760, 560)));
        // Taken once, before a test adds bars or resizes the frame. Its origin is (0, 0), so
        // client.right and client.bottom are also the width and height.
        frame->GetClientRect(&client);
    }
    void TearDown() override
    {
        // The clock belongs to the class, not to one manager, so a fake clock left in place would
        // still be read by the tests that follow.
        CUIFrameDockManager::SetHoverClock(nullptr);
        // Destroying the frame here takes the bars' windows with it while the bar objects still
        // exist; the owned list is only released afterwards, when the fixture itself is destroyed.
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        // Messages still queued by the destruction are handled before the temporary handle maps
        // are emptied.
        Pump();
        AfxDeleteTempMaps();
    }

    CUIFrameDockManager& Manager() { return frame->dockManager; }

    // A bar docked into the edge dock bar of that side.
    CFixedBar* Toolbar(UINT id, DWORD side)
    {
        // The checks in this helper are EXPECT, since ASSERT only compiles in functions that
        // return void. A bar that could not be created or docked is therefore reported, but its
        // pointer is still returned and the test goes on.
        CFixedBar* bar = new CFixedBar;
        owned.emplace_back(bar);
        EXPECT_TRUE(bar->CreateBar(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 24), frame, id));
        bar->SetEnabledAlignment(CBRS_ALIGN_ANY);
        // Docking goes by dock-bar id, so the side is first turned into the dock bar that serves
        // it. The null test below is needed because a failed EXPECT_NE does not stop the helper.
        CUIDockBar* edge = Manager().FindEdgeDockBar(side);
        EXPECT_NE(edge, nullptr);
        if (edge != nullptr)
            EXPECT_TRUE(Manager().DockBarToEdge(bar, edge->GetDockBarId(), nullptr));
        return bar;
    }

    // Creates the pane but neither docks nor floats it; the test does that next. The enabled sides
    // are those a later docking may use, and the width is what the preview test raises to 600 to
    // get a pane wider than half the frame.
    CUIDockingControlBar* Pane(UINT id, const char* caption, DWORD enabled, int width = 150)
    {
        CUIDockingControlBar* pane = new CUIDockingControlBar;
        EXPECT_TRUE(pane->CreatePane(caption, frame, CRect(0, 0, width, 200), TRUE, id,
                                     WS_CHILD | WS_VISIBLE | CBRS_LEFT));
        pane->SetEnabledAlignment(enabled);
        return pane;
    }

    // The manager's docking areas are in the frame's client coordinates while GetWindowRect gives
    // screen coordinates, so window rectangles are converted here before the two are compared.
    CRect InClient(CWnd* wnd)
    {
        CRect rect;
        wnd->GetWindowRect(&rect);
        frame->ScreenToClient(&rect);
        return rect;
    }

    // The opposite of InClient, for the hit tests and previews, which take screen points. The
    // rectangle is passed by value, so the caller's copy keeps its client coordinates.
    CRect ScreenOf(CRect rect)
    {
        frame->ClientToScreen(&rect);
        return rect;
    }

    CTestDockFrame* frame = nullptr;
    CRect client;
    // Bars whose objects the test owns; their windows go with the frame.
    std::vector<std::unique_ptr<CFixedBar>> owned;
};

// Compares two frames without toolbars: one on which docking was not enabled, where the inner area
// is set but the outer one stays empty, and the fixture's frame, whose edge dock bars exist but
// hold nothing, so both areas equal the client area.
TEST_F(DockManagerTest, WithoutBarsTheLayoutOnlyTakesTheClientArea)
{
    CTestDockFrame* bare = new CTestDockFrame;
    ASSERT_TRUE(bare->Create(nullptr, "Bare", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 500, 400)));
    bare->dockManager.ArrangeDockingLayout(nullptr);
    CRect bareClient;
    bare->GetClientRect(&bareClient);
    EXPECT_EQ(bare->dockManager.GetInnerDockingArea(), bareClient);
    EXPECT_TRUE(bare->dockManager.GetOuterDockingArea().IsRectEmpty()) << "no pass ran over bars";
    CFixedBar lonely;
    EXPECT_FALSE(bare->dockManager.DockBarToEdge(&lonely, 0, nullptr)) << "nothing registered: nothing to dock at";
    bare->DestroyWindow();

    EXPECT_EQ(Manager().GetInnerDockingArea(), client) << "empty edge dock bars take no room";
    EXPECT_EQ(Manager().GetOuterDockingArea(), client);
}

// Each bar takes its strip from what the bars before it in the list left over. The order here is
// the head bar, the edge dock bars, then the status bar. The outer area is what remains after the
// edge dock bars, the inner area what remains after the status bar as well, so the two differ only
// at the bottom.
TEST_F(DockManagerTest, BarsCutTheirStripsInListOrderAroundTheOuterArea)
{
    CFixedBar* top = Toolbar(0xE801, CBRS_ALIGN_TOP);
    CFixedBar* left = Toolbar(0xE802, CBRS_ALIGN_LEFT);
    CUIStatusBar status;
    ASSERT_TRUE(status.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0xE810));
    // A bar registered at the head lies outside everything after it.
    CFixedBar outside;
    ASSERT_TRUE(outside.CreateBar(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 16), frame, 0xE811, 0));
    // Set before RecalcLayout so that the pass already cuts 16 pixels; the height of 16 given at
    // creation is not what CalcLayoutSize returns.
    outside.thickness = 16;
    outside.SetAlignment(CBRS_ALIGN_BOTTOM);
    ASSERT_TRUE(Manager().RegisterControlBar(&outside, FALSE));
    frame->RecalcLayout();

    const CRect topDock = InClient(Manager().FindEdgeDockBar(CBRS_ALIGN_TOP));
    const CRect leftDock = InClient(Manager().FindEdgeDockBar(CBRS_ALIGN_LEFT));
    const CRect statusRect = InClient(&status);
    // First in the list, so it gets the full client width. In a client area 460 high it would
    // cover 444 to 460, and the left dock bar and the status bar would both end at 444.
    EXPECT_EQ(InClient(&outside), CRect(0, client.bottom - 16, client.right, client.bottom));
    EXPECT_EQ(topDock.top, 0);
    // The top dock bar is cut before the left one: it keeps the whole width and the left one
    // starts below it. With the order reversed, the left bar would reach up to 0 and the top bar
    // would start to its right.
    EXPECT_EQ(topDock.right, client.right);
    EXPECT_EQ(leftDock.top, topDock.bottom);
    EXPECT_EQ(leftDock.bottom, client.bottom - 16) << "the edge dock bars end above the head bar";
    EXPECT_EQ(Manager().GetOuterDockingArea(), CRect(leftDock.right, topDock.bottom, client.right, client.bottom - 16));
    EXPECT_EQ(statusRect.left, leftDock.right) << "the status bar comes after the dock bars: inside them";
    EXPECT_EQ(statusRect.bottom, client.bottom - 16);
    EXPECT_EQ(Manager().GetInnerDockingArea(),
              CRect(leftDock.right, topDock.bottom, client.right, statusRect.top));
    EXPECT_TRUE(::IsChild(Manager().FindEdgeDockBar(CBRS_ALIGN_TOP)->m_hWnd, top->m_hWnd));
    EXPECT_TRUE(::IsChild(Manager().FindEdgeDockBar(CBRS_ALIGN_LEFT)->m_hWnd, left->m_hWnd));

    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(200);
    const char* shots = getenv("ORVANE_SCREENSHOTS");
    if (shots != nullptr)
        SaveScreenArea(frame->m_hWnd, std::string(shots) + "/dock-manager-layout.bmp");
    // No RecalcLayout follows, so the check below holds only if unregistering with TRUE as the
    // last argument lays the frame out again by itself.
    Manager().UnregisterControlBar(&outside, FALSE, TRUE);
    EXPECT_EQ(Manager().GetOuterDockingArea().bottom, client.bottom) << "its strip is given back";
}

// Two separate flags hold the layout back, and each is tested with the other one clear. The inner
// area taken before the resize is the witness: it must stay the same although the client area has
// grown.
TEST_F(DockManagerTest, NothingIsLaidOutWhileBarStateLoadsOrTheFrameSizes)
{
    Toolbar(0xE801, CBRS_ALIGN_TOP);
    const CRect before = Manager().GetInnerDockingArea();
    // The frame's own size handling lays out too: it must find the flag.
    BarStateLoading = TRUE;
    // The size message is handled inside this call, so the frame's own layout attempt happens
    // while the flag is still set. The direct call after it tries the same thing without the
    // frame.
    frame->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Manager().ArrangeDockingLayout(nullptr);
    // The flag is not part of the manager, so it has to be cleared before anything else is
    // expected to lay out, in this test or a later one.
    BarStateLoading = FALSE;
    CRect grown;
    frame->GetClientRect(&grown);
    // Without a real change of width, an unchanged inner area would prove nothing.
    ASSERT_NE(grown.right, client.right);
    EXPECT_EQ(Manager().GetInnerDockingArea(), before) << "the loading flag stops the pass";

    Manager().inSize = TRUE;
    Manager().RecalcBarLayouts(TRUE);
    Manager().inSize = FALSE;
    EXPECT_EQ(Manager().GetInnerDockingArea(), before) << "the frame-sizing flag stops the recalculation";

    // The counter-check: the same call as before, now with both flags clear, moves the right edge
    // to the new client width. The two unchanged results above were therefore due to the flags.
    Manager().RecalcBarLayouts(TRUE);
    EXPECT_EQ(Manager().GetInnerDockingArea().right, grown.right);
}

TEST_F(DockManagerTest, RegistrationKeepsEachBarOnceInTheAskedPlace)
{
    CTestDockFrame* bare = new CTestDockFrame;
    ASSERT_TRUE(bare->Create(nullptr, "Bare", WS_OVERLAPPEDWINDOW, CRect(100, 100, 500, 400)));
    CUIFrameDockManager& m = bare->dockManager;
    CFixedBar floats, fixed, head, beside, stranger;
    // Only this bar is created with UIBAR_CAN_FLOAT; the other four get 0. That difference decides
    // where "fixed" is inserted below.
    ASSERT_TRUE(floats.CreateBar(nullptr, WS_CHILD, CRect(0, 0, 10, 10), bare, 1, UIBAR_CAN_FLOAT));
    ASSERT_TRUE(fixed.CreateBar(nullptr, WS_CHILD, CRect(0, 0, 10, 10), bare, 2, 0));
    ASSERT_TRUE(head.CreateBar(nullptr, WS_CHILD, CRect(0, 0, 10, 10), bare, 3, 0));
    ASSERT_TRUE(beside.CreateBar(nullptr, WS_CHILD, CRect(0, 0, 10, 10), bare, 4, 0));
    ASSERT_TRUE(stranger.CreateBar(nullptr, WS_CHILD, CRect(0, 0, 10, 10), bare, 5, 0));
    for (CFixedBar* b : {&floats, &fixed, &head, &beside, &stranger})
        m.UnregisterControlBar(b, FALSE, FALSE);  // whatever creation registered
    ASSERT_TRUE(m.GetBars().empty());

    // The list grows step by step: [floats], then [head, floats], then [head, fixed, floats], then
    // [head, beside, fixed, floats], and at last stranger behind floats. "fixed" goes in after
    // head because head may not float either, and the first bar that may float is floats.
    EXPECT_TRUE(m.RegisterControlBar(&floats));
    EXPECT_FALSE(m.RegisterControlBar(&floats)) << "listed once";
    EXPECT_TRUE(m.RegisterControlBar(&head, FALSE));
    EXPECT_TRUE(m.RegisterControlBar(&fixed, FALSE, FALSE, TRUE));
    EXPECT_TRUE(m.RegisterControlBarBeside(&beside, &head, TRUE));
    EXPECT_TRUE(m.RegisterControlBarBeside(&stranger, &floats, TRUE));
    const std::vector<CUIBaseControlBar*> expected = {&head, &beside, &fixed, &floats, &stranger};
    EXPECT_EQ(m.GetBars(), expected)
        << "at the head; beside the head; before the first that may float; at the tail; beside the last";
    EXPECT_FALSE(m.RegisterControlBarBeside(&beside, &floats, FALSE)) << "already listed";
    m.UnregisterControlBar(&stranger, FALSE, FALSE);
    // The repeated call is deliberate: the first removes the bar, the second meets one that is no
    // longer listed and must leave the other four in place.
    m.UnregisterControlBar(&stranger, FALSE, FALSE);
    EXPECT_EQ(m.GetBars().size(), 4u) << "a bar that is not listed is ignored";
    EXPECT_FALSE(m.RegisterControlBarBeside(&stranger, &stranger, TRUE)) << "the neighbour must be listed";
    EXPECT_EQ(head.GetDockSiteFrame(), bare) << "registration records the dock site";
    // The same bar was refused a second place in the bars list above. It is accepted here because
    // duplicates are only looked for within the list being added to.
    EXPECT_TRUE(m.RegisterControlBar(&floats, TRUE, TRUE)) << "the auto-hide list is a list of its own";
    EXPECT_EQ(m.GetAutoHideSliders().size(), 1u);
    bare->DestroyWindow();
}

TEST_F(DockManagerTest, LookupFindsDockedBarsAndFloatingOnesOnlyWhenAsked)
{
    CFixedBar* bar = Toolbar(0xE801, CBRS_ALIGN_TOP);
    EXPECT_EQ(Manager().LookupBarById(0xE801, FALSE), bar) << "through its dock bar";
    EXPECT_EQ(Manager().FindDockBarOfBar(bar), Manager().FindEdgeDockBar(CBRS_ALIGN_TOP));
    // Floating takes the bar out of the edge dock bar. From here on a lookup without the floating
    // flag returns null, and only one with it reaches the bar in its floating frame.
    ASSERT_TRUE(bar->FloatBar(CRect(300, 300, 420, 324), UIDM_CONTEXT_MENU, true));
    ASSERT_NE(bar->GetParentMiniFrame(), nullptr);
    EXPECT_EQ(Manager().LookupBarById(0xE801, FALSE), nullptr);
    EXPECT_EQ(Manager().LookupBarById(0xE801, TRUE), bar);
    EXPECT_EQ(Manager().LookupBarById(0xE8FF, TRUE), nullptr);
}

TEST_F(DockManagerTest, FloatingFramesFindTheManagerOfTheirOwnerAndDialogsNone)
{
    CFixedBar* bar = Toolbar(0xE801, CBRS_ALIGN_TOP);
    ASSERT_TRUE(bar->FloatBar(CRect(300, 300, 420, 324), UIDM_CONTEXT_MENU, true));
    ASSERT_NE(bar->GetParentMiniFrame(), nullptr);
    EXPECT_EQ(CUIDockingHelper::FindDockManager(bar->GetParentMiniFrame()), &Manager());
    EXPECT_EQ(CUIDockingHelper::FindDockManager(frame), &Manager());
    EXPECT_EQ(CUIDockingHelper::FindDockManager(nullptr), nullptr);

    // The smallest dialog template in memory: the header followed by three zero words, which stand
    // for no menu, the default window class and an empty title. Zero initialisation also leaves
    // the control count at 0, so nothing is read after the title.
    struct
    {
        DLGTEMPLATE header;
        WORD menu, windowClass, title;
    } layout = {};
    layout.header.style = WS_POPUP;
    layout.header.cx = 100;
    layout.header.cy = 50;
    CDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(&layout.header, frame));
    // A static flag: cleared first so that TRUE afterwards can only come from the lookup on the
    // dialog, and cleared again at the end for later tests. The dialog is owned by the docking
    // frame, so the null result also shows that the search does not go on from a dialog to its
    // owner.
    CUIDockingHelper::barInDialog = FALSE;
    EXPECT_EQ(CUIDockingHelper::FindDockManager(&dialog), nullptr);
    EXPECT_TRUE(CUIDockingHelper::barInDialog) << "a dialog host is noted";
    dialog.DestroyWindow();
    CUIDockingHelper::barInDialog = FALSE;
}

TEST_F(DockManagerTest, MinimisingHidesFloatingToolbarsOnlyAndRestoringShowsThem)
{
    CFixedBar* bar = Toolbar(0xE801, CBRS_ALIGN_TOP);
    ASSERT_TRUE(bar->FloatBar(CRect(300, 300, 420, 324), UIDM_CONTEXT_MENU, true));
    CUIDockingControlBar* pane = Pane(0xE820, "Browse", CBRS_ALIGN_ANY);
    ASSERT_TRUE(pane->FloatBar(CRect(450, 200, 600, 400), UIDM_CONTEXT_MENU, true));
    CUIMiniFrameWnd* toolbarFrame = bar->GetParentMiniFrame();
    CUIMiniFrameWnd* paneFrame = pane->GetParentMiniFrame();
    ASSERT_NE(toolbarFrame, nullptr);
    ASSERT_NE(paneFrame, nullptr);

    Manager().ShowFloatingFramesOnActivation(FALSE);
    EXPECT_FALSE(toolbarFrame->IsWindowVisible());
    EXPECT_TRUE(paneFrame->IsWindowVisible()) << "a single-document frame hides only its floating toolbars";
    // Hiding a second time, when the toolbar's frame is already hidden, must not lose track of it:
    // one call with TRUE still brings it back.
    Manager().ShowFloatingFramesOnActivation(FALSE);
    Manager().ShowFloatingFramesOnActivation(TRUE);
    EXPECT_TRUE(toolbarFrame->IsWindowVisible());

    // The frames' list follows the z-order, topmost first.
    for (CUIMiniFrameWnd* top : {toolbarFrame, paneFrame}) {
        ::SetWindowPos(top->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // Raising a window does not reorder the list; this call does. Each of the two frames is
        // raised in turn, so a list that simply kept its order would fail in one of the rounds.
        Manager().SortMiniFramesByZOrder();
        ASSERT_EQ(Manager().GetMiniFrames().size(), 2u);
        EXPECT_EQ(Manager().GetMiniFrames().front(), top);
    }
}

TEST_F(DockManagerTest, DockingAPaneByDockBarIdHonoursItsAllowedSides)
{
    CUIDockingControlBar* pane = Pane(0xE820, "Browse", CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM);
    // Counted after creation and before the refused docking, so that a slider or pane registered
    // on the way to the refusal would show up as a difference.
    const size_t listed = Manager().GetBars().size();
    EXPECT_FALSE(Manager().DockBarToEdge(pane, UI_IDW_DOCKBAR_TOP, nullptr)) << "the top is not allowed";
    EXPECT_EQ(pane->GetHostSlider(), nullptr);
    EXPECT_EQ(Manager().GetBars().size(), listed) << "nothing was registered";

    ASSERT_TRUE(Manager().DockBarToEdge(pane, UI_IDW_DOCKBAR_LEFT, nullptr));
    frame->RecalcLayout();
    ASSERT_NE(pane->GetHostSlider(), nullptr);
    EXPECT_EQ(pane->GetCurrentAlignment(), (DWORD)CBRS_ALIGN_LEFT);
    // The pane sits at the left edge of the outer area, within the edge dock bars, and its slider
    // follows on its right. Both lie outside the inner area, which is left to the view.
    EXPECT_EQ(InClient(pane).left, Manager().GetOuterDockingArea().left);
    EXPECT_GE(Manager().GetInnerDockingArea().left, InClient(pane->GetHostSlider()).right)
        << "the view starts right of the pane and its slider";
}

TEST_F(DockManagerTest, TheDropTargetIsThePaneUnderTheCursorOrElseAFrameEdge)
{
    CUIDockingControlBar* left = Pane(0xE820, "Left", CBRS_ALIGN_ANY);
    CUIDockingControlBar* right = Pane(0xE821, "Right", CBRS_ALIGN_ANY, 200);
    CUIDockingControlBar* dragged = Pane(0xE822, "Dragged", CBRS_ALIGN_ANY);
    ASSERT_TRUE(Manager().DockBarToEdge(left, UI_IDW_DOCKBAR_LEFT, nullptr));
    ASSERT_TRUE(Manager().DockBarToEdge(right, UI_IDW_DOCKBAR_RIGHT, nullptr));
    // Floated below the frame, whose rectangle was asked to end at 560, so that the floating
    // window does not cover the points tested.
    ASSERT_TRUE(dragged->FloatBar(CRect(250, 600, 400, 700), UIDM_CONTEXT_MENU, true));
    frame->RecalcLayout();
    CUIMiniFrameWnd* mini = dragged->GetParentMiniFrame();
    ASSERT_NE(mini, nullptr);

    CRect target;
    right->GetWindowRect(&target);
    const int caption = right->GetCaptionHeight();
    // With no caption the first case would aim at the pane's top edge instead of at a tab target.
    ASSERT_GT(caption, 0);
    const CRect inner = ScreenOf(Manager().GetInnerDockingArea());
    struct Case
    {
        const char* what;
        CPoint point;
        DWORD allowed;
        int kind;
        // The bar expected back, which is separate from the kind: deep inside a pane the answer is
        // UIDROP_NONE but the pane is still reported, while a pane on a forbidden side gives
        // UIDROP_NONE and null. A frame edge gives UIDROP_BESIDE with null.
        CUIBaseControlBar* target;
    } cases[] = {
        {"on the pane's caption: a tab", CPoint(target.CenterPoint().x, target.top + caption / 2), CBRS_ALIGN_ANY,
         UIDROP_TAB, right},
        {"near the pane's edge: beside it", CPoint(target.left + 5, target.CenterPoint().y), CBRS_ALIGN_ANY,
         UIDROP_BESIDE, right},
        {"deep inside the pane: nothing", CPoint(target.CenterPoint().x, target.CenterPoint().y + 10),
         CBRS_ALIGN_ANY, UIDROP_NONE, right},
        {"a pane on a side the dragged pane may not take", CPoint(target.left + 5, target.CenterPoint().y),
         CBRS_ALIGN_LEFT, UIDROP_NONE, nullptr},
        {"the inner area's top band: the frame edge", CPoint(inner.CenterPoint().x, inner.top + 5), CBRS_ALIGN_ANY,
         UIDROP_BESIDE, nullptr},
        {"an edge the dragged pane may not take", CPoint(inner.CenterPoint().x, inner.top + 5), CBRS_ALIGN_LEFT,
         UIDROP_NONE, nullptr},
        {"the middle of the view", inner.CenterPoint(), CBRS_ALIGN_ANY, UIDROP_NONE, nullptr},
    };
    for (const Case& c : cases) {
        // Starts as a pane that no case expects, so a null result must have been written by the
        // call and cannot be a leftover.
        CUIBaseControlBar* found = left;
        EXPECT_EQ(Manager().DetermineDropTarget(c.point, 15, c.allowed, found, mini, dragged), c.kind) << c.what;
        EXPECT_EQ(found, c.target) << c.what;
    }
}

TEST_F(DockManagerTest, ShowAllBarsHidesOnceShowsWhatItHidAndNeverTheStatusBar)
{
    CFixedBar* docked = Toolbar(0xE801, CBRS_ALIGN_TOP);
    CFixedBar* hiddenBefore = Toolbar(0xE802, CBRS_ALIGN_LEFT);
    // Hidden on its own before ShowAllBars runs. It is the bar that tells "show what was hidden by
    // the call" from "show everything".
    hiddenBefore->ShowBar(FALSE, FALSE, FALSE);
    CFixedBar* floating = Toolbar(0xE803, CBRS_ALIGN_TOP);
    ASSERT_TRUE(floating->FloatBar(CRect(300, 300, 420, 324), UIDM_CONTEXT_MENU, true));
    CUIMiniFrameWnd* mini = floating->GetParentMiniFrame();
    ASSERT_NE(mini, nullptr);
    CUIStatusBar status;
    ASSERT_TRUE(status.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0xE810));
    frame->RecalcLayout();

    EXPECT_FALSE(Manager().ShowAllBars(TRUE)) << "nothing to show before a hide";
    ASSERT_TRUE(Manager().ShowAllBars(FALSE));
    EXPECT_FALSE(docked->IsWindowVisible());
    EXPECT_FALSE(mini->IsWindowVisible()) << "floating frames hide too";
    EXPECT_TRUE(status.IsWindowVisible()) << "the status bar stays";
    EXPECT_TRUE(Manager().allBarsHidden);

    // The refusal protects the record of what the first call hid. If a second hide collected the
    // visible bars anew it would find none of them, and the show that follows would have nothing
    // to bring back.
    EXPECT_FALSE(Manager().ShowAllBars(FALSE)) << "a second hide does nothing";
    ASSERT_TRUE(Manager().ShowAllBars(TRUE));
    EXPECT_TRUE(docked->IsWindowVisible());
    EXPECT_TRUE(mini->IsWindowVisible());
    EXPECT_FALSE(hiddenBefore->IsWindowVisible()) << "a bar hidden before stays hidden";
    EXPECT_FALSE(Manager().ShowAllBars(TRUE));
}

TEST_F(DockManagerTest, PrintPreviewHidesLikeShowAllBarsAndDefersToIt)
{
    CFixedBar* docked = Toolbar(0xE801, CBRS_ALIGN_TOP);
    CUIStatusBar status;
    ASSERT_TRUE(status.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0xE810));

    Manager().SwitchPreviewMode(TRUE);
    EXPECT_TRUE(Manager().printPreview);
    EXPECT_FALSE(docked->IsWindowVisible());
    EXPECT_TRUE(status.IsWindowVisible());
    Manager().SwitchPreviewMode(FALSE);
    EXPECT_FALSE(Manager().printPreview);
    EXPECT_TRUE(docked->IsWindowVisible());

    // With all bars hidden, preview only sets its flag and leaving it shows
    // nothing: the bars come back with ShowAllBars.
    Manager().ShowAllBars(FALSE);
    // Two states overlap here. Leaving preview clears printPreview but must not undo the hide made
    // by ShowAllBars, so the toolbar is still hidden at the next check and returns only with
    // ShowAllBars(TRUE).
    Manager().SwitchPreviewMode(TRUE);
    EXPECT_TRUE(Manager().printPreview);
    Manager().SwitchPreviewMode(FALSE);
    EXPECT_FALSE(docked->IsWindowVisible());
    Manager().ShowAllBars(TRUE);
    EXPECT_TRUE(docked->IsWindowVisible());
}

TEST_F(DockManagerTest, TheEdgeHitTestTellsTheOuterBandFromTheInnerOne)
{
    Toolbar(0xE801, CBRS_ALIGN_TOP);
    CUIDockingControlBar* pane = Pane(0xE820, "Browse", CBRS_ALIGN_ANY);
    ASSERT_TRUE(Manager().DockBarToEdge(pane, UI_IDW_DOCKBAR_LEFT, nullptr));
    frame->RecalcLayout();
    const CRect outer = ScreenOf(Manager().GetOuterDockingArea());
    const CRect inner = ScreenOf(Manager().GetInnerDockingArea());
    // The pane docked at the left has to separate the two areas; if their left edges were the
    // same, the left case could not tell the inner band from the outer one.
    ASSERT_GT(inner.left, outer.left);
    struct Case
    {
        const char* what;
        CPoint point;
        BOOL found;
        DWORD side;
        BOOL outer;
    } cases[] = {
        {"5 above the outer area (over the toolbar row)", CPoint(inner.CenterPoint().x, outer.top - 5), TRUE,
         CBRS_ALIGN_TOP, TRUE},
        {"5 inside the inner area's left edge", CPoint(inner.left + 5, inner.CenterPoint().y), TRUE, CBRS_ALIGN_LEFT,
         FALSE},
        {"5 left of the outer area's right edge: inner band", CPoint(outer.right - 5, inner.CenterPoint().y), TRUE,
         CBRS_ALIGN_RIGHT, FALSE},
        {"the middle of the view", inner.CenterPoint(), FALSE, 0, FALSE},
    };
    // The outer band lies outside the outer area, the inner band inside the inner one. No pane is
    // docked at the right, so the two areas share that edge, and a point 5 pixels to its left
    // still counts as inner.
    for (const Case& c : cases) {
        // Neither starting value is a possible answer. The case in the middle of the view expects
        // 0 and FALSE, so the hit test has to write both outputs on a miss too.
        DWORD side = 0xFFFF;
        BOOL isOuter = 2;
        EXPECT_EQ(Manager().HitTestDockEdge(c.point, side, isOuter), c.found) << c.what;
        EXPECT_EQ(side, c.side) << c.what;
        EXPECT_EQ(isOuter, c.outer) << c.what;
    }

    // Only the enabled edges count.
    CTestDockFrame* topOnly = new CTestDockFrame;
    ASSERT_TRUE(topOnly->Create(nullptr, "Top only", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 500, 400)));
    ASSERT_TRUE(topOnly->EnableDockingSides(CBRS_ALIGN_TOP));
    CRect area = topOnly->dockManager.GetInnerDockingArea();
    topOnly->ClientToScreen(&area);
    DWORD side = 0;
    BOOL isOuter = FALSE;
    // The same distance of 3 pixels is tried at both edges: the left one is not enabled and
    // misses, the top one is enabled and hits.
    EXPECT_FALSE(topOnly->dockManager.HitTestDockEdge(CPoint(area.left + 3, area.CenterPoint().y), side, isOuter));
    EXPECT_TRUE(topOnly->dockManager.HitTestDockEdge(CPoint(area.CenterPoint().x, area.top + 3), side, isOuter));
    topOnly->DestroyWindow();
}

TEST_F(DockManagerTest, ThePreviewAtAnEdgeIsAtMostHalfTheInnerAreaAndCtrlShowsNone)
{
    CUIDockingControlBar* pane = Pane(0xE820, "Wide", CBRS_ALIGN_ANY, 600);
    ASSERT_TRUE(pane->FloatBar(CRect(200, 150, 800, 350), UIDM_CONTEXT_MENU, true));
    CUIMiniFrameWnd* mini = pane->GetParentMiniFrame();
    ASSERT_NE(mini, nullptr);
    CRect window;
    mini->GetWindowRect(&window);
    // The limit can only be seen if the floating window is wider than half the inner area; a
    // narrower one could pass without being cut.
    ASSERT_GT(window.Width(), Manager().GetInnerDockingArea().Width() / 2);

    const CRect inner = ScreenOf(Manager().GetInnerDockingArea());
    const CPoint nearLeft(inner.left + 5, inner.CenterPoint().y);
    CRect rect;
    CUIBaseControlBar* target = nullptr;
    BOOL tab = TRUE;
    Manager().CalcDockPreviewRect(mini, nearLeft, rect, target, tab);
    // Half the width by integer division, at full height: an inner area 685 pixels wide gives a
    // preview of 342. Tab starts as TRUE, so the FALSE checked below has to be set by the call.
    EXPECT_EQ(rect, CRect(inner.left, inner.top, inner.left + inner.Width() / 2, inner.bottom));
    EXPECT_EQ(target, nullptr);
    EXPECT_FALSE(tab);

    ASSERT_TRUE(HoldCtrl(TRUE));
    // The rectangle still holds the preview from the call before, so an empty result means it was
    // cleared. The key is released before the result is checked.
    Manager().CalcDockPreviewRect(mini, nearLeft, rect, target, tab);
    ASSERT_TRUE(HoldCtrl(FALSE));
    EXPECT_TRUE(rect.IsRectEmpty()) << "Ctrl held: no docking, no preview";

    pane->SetEnabledAlignment(CBRS_ALIGN_RIGHT);
    Manager().CalcDockPreviewRect(mini, nearLeft, rect, target, tab);
    EXPECT_TRUE(rect.IsRectEmpty()) << "the pane may not dock on the left";
    CUIBaseControlBar* dropTarget = nullptr;
    EXPECT_EQ(Manager().DetermineDropTarget(nearLeft, 15, pane->GetEnabledAlignment(), dropTarget, mini, pane),
              UIDROP_NONE);
}

TEST_F(DockManagerTest, AFloatingFrameDocksAfterRestingOverADockBarForTheHoverDelay)
{
    CUIFrameDockManager::SetHoverClock(FakeNow);
    Toolbar(0xE801, CBRS_ALIGN_TOP);
    Toolbar(0xE802, CBRS_ALIGN_LEFT);
    CFixedBar* bar = Toolbar(0xE803, CBRS_ALIGN_TOP);
    ASSERT_TRUE(bar->FloatBar(CRect(400, 350, 520, 374), UIDM_CONTEXT_MENU, true));
    CUIMiniFrameWnd* mini = bar->GetParentMiniFrame();
    ASSERT_NE(mini, nullptr);
    // Kept because the frame object may be gone once the bar has docked, while a window handle can
    // still be tested with IsWindow.
    const HWND hMini = mini->m_hWnd;

    CRect topDock, leftDock;
    Manager().FindEdgeDockBar(CBRS_ALIGN_TOP)->GetWindowRect(&topDock);
    Manager().FindEdgeDockBar(CBRS_ALIGN_LEFT)->GetWindowRect(&leftDock);
    // An empty dock bar would have no height or width, and the cursor could not rest inside it.
    // The other toolbars are there to give both dock bars some room.
    ASSERT_GT(topDock.Height(), 0);
    ASSERT_GT(leftDock.Width(), 0);

    // The cursor rests inside the top dock bar, right of its toolbar.
    MoveTo(CPoint(topDock.right - 40, topDock.CenterPoint().y));
    // The first call over a target only notes the time. The delay is 200 ms, so at 1199, with 199
    // ms gone, the frame still floats; TRUE means it has not docked.
    g_now = 1000;
    EXPECT_TRUE(Manager().ClampFloatingFrame(mini)) << "the wait starts";
    g_now = 1199;
    EXPECT_TRUE(Manager().ClampFloatingFrame(mini));
    EXPECT_NE(bar->GetParentMiniFrame(), nullptr) << "199 ms: still floating";

    // Over the left dock bar the wait starts again.
    MoveTo(CPoint(leftDock.CenterPoint().x, leftDock.bottom - 40));
    // The wait for the left dock bar counts from 1250. Counted from 1000 it would already be 250
    // ms and the frame would dock at once; at 1449 it is again only 199 ms.
    g_now = 1250;
    EXPECT_TRUE(Manager().ClampFloatingFrame(mini));
    g_now = 1449;
    EXPECT_TRUE(Manager().ClampFloatingFrame(mini));
    EXPECT_NE(bar->GetParentMiniFrame(), nullptr) << "the old wait does not count for the new target";

    g_now = 1450;
    ASSERT_TRUE(HoldCtrl(TRUE));
    // The result is stored and checked only after the key is released, so a failed check does not
    // happen with Ctrl still held down.
    const BOOL withCtrl = Manager().ClampFloatingFrame(mini);
    ASSERT_TRUE(HoldCtrl(FALSE));
    EXPECT_TRUE(withCtrl);
    EXPECT_NE(bar->GetParentMiniFrame(), nullptr) << "Ctrl held: no docking";

    // The clock still stands at 1450, which is 200 ms after 1250. Docking now shows that the call
    // with Ctrl held did not restart the wait. After FALSE the floating frame pointer is not used
    // again.
    EXPECT_FALSE(Manager().ClampFloatingFrame(mini)) << "200 ms over the left dock bar: docked";
    EXPECT_EQ(bar->GetParentDockBar(), Manager().FindEdgeDockBar(CBRS_ALIGN_LEFT));
    // Gives the floating frame time to go away through queued messages. The check accepts a
    // destroyed window as well as one that is only hidden.
    Pump(50);
    EXPECT_FALSE(::IsWindow(hMini) && ::IsWindowVisible(hMini)) << "the floating frame is gone";
}

} // namespace
