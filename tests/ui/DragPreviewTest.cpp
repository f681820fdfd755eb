// The drag preview: where the floating outline stands against the cursor,
// the first outline of a bar that does not float yet, the drag threshold,
// and, with the real mouse in outline mode, the placeholder tab shown in a
// tabbed pane while a floating pane is dragged over its caption (and taken
// out again when the cursor moves on), or the tab-shaped outline when the
// strip hides itself for a single tab.
#include <gtest/gtest.h>

#include "DockTestFrame.h"
#include "InputSupport.h"

#include "framework/Frame.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/DragPlaceholderBar.h"
#include "ui/docking/DragPreview.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/BaseTabWnd.h"

using namespace uitest;

namespace {

// When the cursor lies outside the drag rectangle, the result keeps the rectangle's size, centres
// it on the cursor sideways and puts its top 5 pixels above the cursor. A cursor still inside
// leaves the rectangle as it is.
TEST(DragPreviewGeometry, TheFloatingOutlineKeepsTheCursorAtItsTopCentreOnceTheCursorLeavesIt)
{
    struct Case
    {
        const char* name;
        CRect drag;
        CPoint cursor;
        CRect want;
    };
    // For the cursor at (500, 180) the 200 x 150 outline gets left 500 - 100 = 400 and top 180 - 5
    // = 175. The width of 101 is halved to 50, so left is 300 - 50 = 250 and right 351. Negative
    // screen coordinates follow the same sum: -600 - 100 = -700.
    const Case cases[] = {
        {"cursor inside: unchanged", CRect(100, 100, 300, 250), CPoint(120, 240), CRect(100, 100, 300, 250)},
        {"cursor right of it", CRect(100, 100, 300, 250), CPoint(500, 180), CRect(400, 175, 600, 325)},
        {"cursor above it", CRect(100, 100, 300, 250), CPoint(200, 40), CRect(100, 35, 300, 185)},
        {"odd width rounds the centre down", CRect(0, 0, 101, 50), CPoint(300, 300), CRect(250, 295, 351, 345)},
        {"monitor left of the primary", CRect(-400, 100, -200, 250), CPoint(-600, 90),
         CRect(-700, 85, -500, 235)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, CalcFloatingOutlineRect(c.drag, c.cursor)) << c.name;
}

TEST(DragPreviewGeometry, ADockedBarStartsWithItsFloatingSizeUnderThePressPoint)
{
    struct Case
    {
        const char* name;
        CRect window;
        BOOL resize;
        CSize floating;
        CPoint press;
        CRect want;
    };
    // With resize set, the floating size is laid at the window's top left corner, here (10, 20) to
    // (210, 170). A press outside that moves only the left edge, to 5 left of the press: 300 - 5 =
    // 295, while the top stays 20. A press at y = 400 therefore remains below the outline, which
    // ends at 170.
    const Case cases[] = {
        {"a floating window keeps its rectangle", CRect(10, 20, 410, 220), FALSE, CSize(100, 100), CPoint(300, 30),
         CRect(10, 20, 410, 220)},
        {"press inside the floating size", CRect(10, 20, 410, 220), TRUE, CSize(200, 150), CPoint(50, 30),
         CRect(10, 20, 210, 170)},
        {"press right of it: left edge 5 left of the press", CRect(10, 20, 410, 220), TRUE, CSize(200, 150),
         CPoint(300, 30), CRect(295, 20, 495, 170)},
        {"press below it moves only sideways", CRect(10, 20, 410, 620), TRUE, CSize(200, 150), CPoint(100, 400),
         CRect(95, 20, 295, 170)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, CalcFirstDragRect(c.window, c.resize, c.floating, c.press)) << c.name;
}

class DragPreviewTest : public ::testing::Test
{
protected:
    CWinApp app{"OrvaneDragPreview"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        CUIVisualManager::SelectLook(nullptr);
        // The mode is global, so it is set before the frame and the panes exist; the tests below
        // depend on the outline being drawn instead of the pane moving along with the mouse.
        CUIFrameDockManager::SetGlobalDockingMode(UIDOCK_MODE_OUTLINE);
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 840, 640)));
        PumpMessages();
        Make(browse, "Browse", 0xE901, CBRS_LEFT);
        Make(folders, "Folders", 0xE902, CBRS_RIGHT);
        Make(info, "Info", 0xE903, CBRS_RIGHT);
        ASSERT_TRUE(browse.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
        ASSERT_TRUE(folders.DockToFrameEdge(CBRS_ALIGN_RIGHT, nullptr));
        ASSERT_TRUE(info.DockToFrameEdge(CBRS_ALIGN_RIGHT, nullptr));
        frame->RecalcLayout();
        PumpMessages();
    }
    void TearDown() override
    {
        // An ASSERT that fails in mid-drag leaves the test at once with the mouse still captured,
        // so the capture is given up before the windows go.
        if (::GetCapture() != nullptr)
            ::ReleaseCapture();
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
        AfxDeleteTempMaps();
    }
    void Make(CUIDockingControlBar& pane, const char* name, UINT id, DWORD side)
    {
        ASSERT_TRUE(pane.CreatePane(name, frame, CRect(0, 0, 200, 150), TRUE, id, WS_CHILD | WS_VISIBLE | side));
        pane.SetEnabledAlignment(CBRS_ALIGN_ANY);
    }
    // Callers must check the result for null: the checks in here are EXPECT, because gtest's
    // ASSERT macros work only in functions that return void. The layout is recalculated and the
    // messages pumped first, so that rectangles read by the caller are those of the tabbed pane.
    CUIBaseTabbedBar* TabInfoOntoFolders()
    {
        CUIDockingControlBar* made = nullptr;
        EXPECT_NE(nullptr, info.AttachAsTab(&folders, UIDM_OUTLINE_END, TRUE, made));
        frame->RecalcLayout();
        PumpMessages();
        return folders.GetParentTabbedBar();
    }
    CUIMiniFrameWnd* FloatBrowse()
    {
        EXPECT_TRUE(browse.FloatBar(CRect(300, 300, 480, 440), UIDM_CONTEXT_MENU, true));
        CUIMiniFrameWnd* mini = browse.GetParentMiniFrame();
        if (mini != nullptr)
            mini->ShowWindow(SW_SHOWNOACTIVATE);
        PumpMessages();
        return mini;
    }
    // GetCaptionRect answers relative to the window's own corner, so the window's screen position
    // is added to get a point that MoveTo can use.
    static CPoint CaptionPoint(CUIMiniFrameWnd* mini)
    {
        CRect window, caption;
        mini->GetWindowRect(&window);
        mini->GetCaptionRect(caption);
        caption.OffsetRect(window.TopLeft());
        return CPoint(caption.left + 30, caption.CenterPoint().y);
    }
    // Sends the mouse along a straight line, without repeating the start point. Multiplying before
    // dividing makes the last step land exactly on the target: 0 to 100 in 6 steps gives 16, 33,
    // 50, 66, 83, 100.
    static void MoveInSteps(CPoint from, CPoint to, int steps)
    {
        for (int i = 1; i <= steps; ++i)
            MoveTo(CPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps));
    }

    CTestDockFrame* frame = nullptr;
    // The panes are members by value, so the C++ objects outlive the windows that TearDown
    // destroys; gtest deletes the fixture only afterwards.
    CUIDockingControlBar browse;
    CUIDockingControlBar folders;
    CUIDockingControlBar info;
};

TEST_F(DragPreviewTest, NothingIsDrawnInsideTheDragThresholdUnlessForced)
{
    CUIMiniFrameWnd* mini = FloatBrowse();
    ASSERT_NE(nullptr, mini);
    CUIDragPreview& preview = mini->GetDragPreview();
    preview.AttachMovingWindow(mini);
    ASSERT_EQ(&frame->dockManager, preview.GetDockManager());
    const CPoint start = CaptionPoint(mini);
    MoveTo(start);
    preview.Reset();
    // TrackMove measures the cursor's travel from lastCursor, so the test seeds it after Reset.
    // The move of one pixel each way that follows is too short to start a drag.
    preview.lastCursor = start;
    MoveTo(CPoint(start.x + 1, start.y + 1));
    preview.TrackMove(FALSE);
    EXPECT_FALSE(preview.IsTracking());
    EXPECT_TRUE(preview.dragRect.IsRectEmpty());

    // TRUE skips the threshold. The refused call before must have left lastCursor at the start
    // point, or the outline would not be offset by the full (1, 1) from the window.
    preview.TrackMove(TRUE);
    EXPECT_TRUE(preview.IsTracking());
    CRect window;
    mini->GetWindowRect(&window);
    window.OffsetRect(1, 1);
    EXPECT_EQ(window, preview.dragRect) << "the first step takes the window and follows the cursor";
    preview.EndTracking(TRUE);
    EXPECT_FALSE(preview.IsTracking());
    EXPECT_TRUE(preview.dragRect.IsRectEmpty());
}

TEST_F(DragPreviewTest, OverATabbedPanesCaptionAPlaceholderTabShowsAndLeavesWhenTheCursorMovesOn)
{
    CUIBaseTabbedBar* tabbed = TabInfoOntoFolders();
    ASSERT_NE(nullptr, tabbed);
    CUIBaseTabWnd* tabs = tabbed->GetTabWnd();
    ASSERT_EQ(2, tabs->GetTabCount());
    CUIMiniFrameWnd* mini = FloatBrowse();
    ASSERT_NE(nullptr, mini);

    CRect target;
    tabbed->GetWindowRect(&target);
    // Half a caption height below the pane's top edge, midway across: the spot where a drop joins
    // the tabs.
    const CPoint overCaption(target.CenterPoint().x, target.top + tabbed->GetCaptionHeight() / 2);
    const CPoint start = CaptionPoint(mini);
    MoveTo(start);
    Button(TRUE);
    MoveInSteps(start, overCaption, 6);
    CUIDragPreview& preview = mini->GetDragPreview();
    // The button is still down here, so these checks see the state in mid-drag. The strip held
    // tabs 0 and 1, and the placeholder is appended as tab 2, a real tab window that the strip
    // counts.
    ASSERT_TRUE(preview.IsPlaceholderShown()) << "a drop here makes a tab";
    EXPECT_EQ(3, tabs->GetTabCount());
    EXPECT_EQ(2, preview.placeholderIndex);
    EXPECT_EQ(preview.GetPlaceholderBar(), tabs->TabWindowAt(2));
    EXPECT_EQ(tabbed, preview.tabHost);
    CString label;
    tabs->TabLabelAt(2, label);
    EXPECT_STREQ("Browse", label) << "the placeholder carries the dragged pane's name";

    // The middle of the area left free by the docked panes offers no tab to join. The docking area
    // is in the frame's client coordinates, hence the conversion before the mouse is moved.
    const CPoint away = frame->dockManager.GetInnerDockingArea().CenterPoint();
    CPoint awayScreen = away;
    frame->ClientToScreen(&awayScreen);
    MoveInSteps(overCaption, awayScreen, 4);
    EXPECT_FALSE(preview.IsPlaceholderShown());
    EXPECT_EQ(2, tabs->GetTabCount()) << "the placeholder tab left the strip";
    EXPECT_TRUE(preview.IsTracking()) << "the floating outline is drawn instead";

    Button(FALSE);
    PumpMessages();
    EXPECT_TRUE(browse.IsFloating());
    EXPECT_EQ(2, tabs->GetTabCount());
    EXPECT_FALSE(preview.IsTracking());
}

TEST_F(DragPreviewTest, AStripThatHidesForOneTabGetsTheTabShapedOutlineInstead)
{
    CUIBaseTabbedBar* tabbed = TabInfoOntoFolders();
    ASSERT_NE(nullptr, tabbed);
    CUIBaseTabWnd* tabs = tabbed->GetTabWnd();
    // Hiding tab 1 leaves a single visible tab, and with this setting the strip then disappears.
    // The strip still holds two tabs, which is why GetTabCount stays 2 while GetVisibleTabCount is
    // 1.
    tabs->SetHideSingleTab(TRUE);
    tabs->ShowTab(1, FALSE, TRUE, FALSE);
    frame->RecalcLayout();
    PumpMessages();
    ASSERT_EQ(1, tabbed->GetVisibleTabCount());
    CUIMiniFrameWnd* mini = FloatBrowse();
    ASSERT_NE(nullptr, mini);

    CRect target;
    tabbed->GetWindowRect(&target);
    const CPoint overCaption(target.CenterPoint().x, target.top + tabbed->GetCaptionHeight() / 2);
    const CPoint start = CaptionPoint(mini);
    MoveTo(start);
    Button(TRUE);
    MoveInSteps(start, overCaption, 6);
    CUIDragPreview& preview = mini->GetDragPreview();
    // The index equals the number of visible tabs, not of all tabs, and here it marks a drawn
    // shape: no window was added to the strip.
    EXPECT_EQ(1, preview.placeholderIndex) << "the tab-shaped outline";
    EXPECT_TRUE(preview.tabOutlineDrawn);
    EXPECT_EQ(2, tabs->GetTabCount()) << "no placeholder tab";
    // Tracking is ended by hand with the button still down, to see that the flag is cleared and
    // the index goes back to -1.
    preview.EndTracking(TRUE);
    EXPECT_FALSE(preview.tabOutlineDrawn);
    EXPECT_EQ(-1, preview.placeholderIndex);
    // Cancels the drag before the button is let go, so that the release is not taken as a drop on
    // the tabbed pane.
    mini->SendMessage(WM_CANCELMODE);
    Button(FALSE);
    PumpMessages();
}

}  // namespace
