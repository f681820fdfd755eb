// A tabbed toolbar in a test frame (the program's frames make none): it
// takes toolbars as tabs of its tab window and sizes itself around the
// largest of them; a toolbar in a tab keeps the page's size when it lays
// itself out again.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/App.h"
#include "tests/ui/DockTestFrame.h"
#include "tests/ui/DockFrameFixture.h"
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/docking/DockBar.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/TabbedToolbar.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/TabWnd.h"

using uitest::CTestDockFrame;
using uitest::PumpMessages;

namespace {

const UINT kTabbedId = 0xE820;
const UINT kFirstId = 0xE821;
const UINT kSecondId = 0xE822;

// A toolbar that needs a fixed size, whatever its buttons.
class CSizedToolBar : public CUIToolBar
{
public:
    CSize want;
    CSize CalcLayoutSize(BOOL, BOOL) override { return want; }

    BOOL Make(CWnd* parent, UINT id, LPCSTR name, CSize size)
    {
        want = size;
        if (!CreateBar(parent, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, id))
            return FALSE;
        SetWindowText(name);
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
};

class TabbedToolbarTest : public uitest::DockFrameFixture
{
protected:
    TabbedToolbarTest() : DockFrameFixture("OrvaneTabbedToolbar", CRect(40, 40, 840, 540), 0) {}

    void SetUp() override
    {
        DockFrameFixture::SetUp();
        CUIVisualManager::SelectLook(nullptr);
    }

    // Tabs 120 and 200 pixels wide, the wider one taller too; docked at the
    // top of the frame.
    void Build(CUITabbedToolbar& tabbed, CSizedToolBar& first, CSizedToolBar& second)
    {
        ASSERT_TRUE(tabbed.CreateTabbedToolbar(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, kTabbedId, UIBAR_CAN_FLOAT));
        tabbed.SetEnabledAlignment(CBRS_ALIGN_ANY);
        ASSERT_TRUE(frame->dockManager.DockBarToEdge(&tabbed, 0, nullptr));
        ASSERT_TRUE(first.Make(frame, kFirstId, "Standard", CSize(120, 24)));
        ASSERT_TRUE(second.Make(frame, kSecondId, "Images", CSize(200, 30)));
        ASSERT_TRUE(tabbed.AddToolbarTab(&first, TRUE, TRUE, FALSE));
        ASSERT_TRUE(tabbed.AddToolbarTab(&second, TRUE, FALSE, FALSE));
        frame->RecalcLayout();
        PumpMessages();
    }

    static CRect WindowRect(const CWnd* wnd)
    {
        CRect rect;
        wnd->GetWindowRect(&rect);
        return rect;
    }
};

TEST_F(TabbedToolbarTest, TheTabWindowTakesTheWidestTabPlusItsBordersAndTheToolbarFollows)
{
    CUITabbedToolbar tabbed;
    CSizedToolBar first, second;
    Build(tabbed, first, second);
    CUITabWnd* tabs = tabbed.GetToolbarTabWnd();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->TabCount(), 2);

    const int border = tabs->GetTabBorderSize();
    const CRect tabRect = WindowRect(tabs);
    EXPECT_EQ(tabRect.Width(), 200 + 2 * border);
    EXPECT_EQ(tabRect.Height(), tabs->GetTabsHeight() + 30 + 2 * border + 2);
    // Docked, the toolbar's layout size is the tab window's plus the room
    // of its border lines and gripper, which lie outside its client area:
    // the tab window fills the client area.
    CRect borders(0, 0, 0, 0);
    tabbed.DeflateForBorders(borders, TRUE);
    const CSize layout = tabbed.CalcLayoutSize(FALSE, TRUE);
    EXPECT_EQ(layout, CSize(tabRect.Width() - borders.Width(), tabRect.Height() - borders.Height()));
    EXPECT_EQ(WindowRect(&tabbed).Size(), layout);
    EXPECT_EQ(tabbed.GetLayoutRect().Size(), layout);
    CRect client;
    tabbed.GetClientRect(&client);
    tabbed.ClientToScreen(&client);
    EXPECT_EQ(client, tabRect) << "the tab window fills the toolbar's client area";
    EXPECT_EQ(tabbed.GetParentDockBar(), frame->dockManager.FindEdgeDockBar(CBRS_ALIGN_TOP));

    // The toolbars live in the tab window, still owned by the frame, their
    // labels taken from their captions, and without grippers of their own.
    EXPECT_EQ(first.GetParent(), tabs);
    EXPECT_EQ(second.GetOwner(), frame);
    CString label;
    ASSERT_TRUE(tabs->GetTabLabel(1, label));
    EXPECT_STREQ(label, "Images");
    EXPECT_EQ(first.GetBarStyle() & CBRS_GRIPPER, 0u);
    EXPECT_NE(tabbed.GetBarStyle() & CBRS_GRIPPER, 0u) << "a tabbed toolbar that may float has the gripper";
    EXPECT_EQ(tabs->GetActiveTab(), 0);
    EXPECT_FALSE(tabs->IsAutoDestroy());
    EXPECT_FALSE(tabs->IsHideSingleTab());
    EXPECT_FALSE(tabs->IsTabMovingAllowed());
    EXPECT_FALSE(tabs->IsWrapWindows());

    // A third toolbar, wider still, added hidden: the tab window grows all
    // the same, as the largest tab decides.
    CSizedToolBar third;
    ASSERT_TRUE(third.Make(frame, kSecondId + 1, "Wide", CSize(260, 24)));
    ASSERT_TRUE(tabbed.AddToolbarTab(&third, FALSE, FALSE, FALSE));
    EXPECT_FALSE(tabs->IsTabVisible(2));
    EXPECT_EQ(WindowRect(tabs).Width(), 260 + 2 * border);
    EXPECT_EQ(WindowRect(&tabbed).Width(), 260 + 2 * border - borders.Width());
    tabbed.DestroyWindow();
}

TEST_F(TabbedToolbarTest, AToolbarInATabKeepsThePageSizeWhenItLaysItselfOut)
{
    CUITabbedToolbar tabbed;
    CSizedToolBar first, second;
    Build(tabbed, first, second);
    CUITabWnd* tabs = tabbed.GetToolbarTabWnd();
    ASSERT_NE(tabs, nullptr);
    const CSize page = tabs->GetWindowArea().Size();
    ASSERT_GT(page.cx, 120) << "the page holds the larger tab, wider than the smaller one";
    for (CSizedToolBar* bar : {&first, &second}) {
        SCOPED_TRACE(bar == &first ? "the smaller tab" : "the larger tab");
        // A change of its items lays the bar out again (as AdjustLayout
        // after an item was added does).
        bar->AdjustLayout();
        PumpMessages();
        EXPECT_EQ(WindowRect(bar).Size(), page) << WindowRect(bar).Width() << " x " << WindowRect(bar).Height();
    }
    tabbed.DestroyWindow();
}

TEST_F(TabbedToolbarTest, AClickOnATabActivatesItAndTheToolbarStaysAsItIs)
{
    CUITabbedToolbar tabbed;
    CSizedToolBar first, second;
    Build(tabbed, first, second);
    CUITabWnd* tabs = tabbed.GetToolbarTabWnd();
    ASSERT_NE(tabs, nullptr);
    const CRect before = WindowRect(&tabbed);
    uitest::Pump(50);

    CRect second_tab;
    ASSERT_TRUE(tabs->GetTabRect(1, second_tab));
    const CPoint at = uitest::ScreenCentre(*tabs, second_tab);
    uitest::Click(at);
    uitest::Pump(100);
    EXPECT_EQ(tabs->GetActiveTab(), 1);
    EXPECT_TRUE(second.IsWindowVisible());
    EXPECT_FALSE(first.IsWindowVisible());
    EXPECT_EQ(WindowRect(&tabbed), before) << "the change of tab leaves the toolbar's size alone";

    const std::string shot = "/tmp/helperW_tabbed_toolbar.bmp";
    EXPECT_TRUE(uitest::SaveScreenArea(frame->GetSafeHwnd(), shot));
    tabbed.DestroyWindow();
}

TEST_F(TabbedToolbarTest, FloatingItsFrameFitsTheTabWindowAndANewTabResizesTheFrame)
{
    CUITabbedToolbar tabbed;
    CSizedToolBar first, second;
    Build(tabbed, first, second);
    CUITabWnd* tabs = tabbed.GetToolbarTabWnd();
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(tabbed.FloatBar(CRect(300, 300, 500, 380), UIDM_CONTEXT_MENU, true));
    PumpMessages();
    CUIMiniFrameWnd* mini = tabbed.GetParentMiniFrame();
    ASSERT_NE(mini, nullptr);
    CRect client;
    mini->GetClientRect(&client);
    EXPECT_EQ(client.Size(), WindowRect(tabs).Size()) << "floating, no border lines: the frame holds the tab window";

    CSizedToolBar third;
    ASSERT_TRUE(third.Make(frame, kSecondId + 1, "Wide", CSize(260, 40)));
    ASSERT_TRUE(tabbed.AddToolbarTab(&third, TRUE, TRUE, FALSE));
    PumpMessages();
    const int border = tabs->GetTabBorderSize();
    mini->GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(260 + 2 * border, tabs->GetTabsHeight() + 40 + 2 * border + 2));
    tabbed.DestroyWindow();
    PumpMessages();
}

TEST_F(TabbedToolbarTest, ItsWindowGoesWithItsTabWindowAndItsPlaceInTheToolbarList)
{
    CUITabbedToolbar unmade;
    CSizedToolBar loose;
    ASSERT_TRUE(loose.Make(frame, kFirstId, "Standard", CSize(120, 24)));
    EXPECT_FALSE(unmade.AddToolbarTab(&loose, TRUE, TRUE, FALSE)) << "no tab window before the window is made";
    EXPECT_EQ(loose.GetParent(), frame);

    CUITabbedToolbar tabbed;
    CSizedToolBar first, second;
    Build(tabbed, first, second);
    const std::vector<CUIToolBar*>& all = CUIToolBar::GetAllToolbars();
    EXPECT_EQ(std::count(all.begin(), all.end(), &tabbed), 1);
    const HWND hTabs = tabbed.GetToolbarTabWnd()->GetSafeHwnd();
    tabbed.DestroyWindow();
    PumpMessages();
    EXPECT_FALSE(::IsWindow(hTabs));
    EXPECT_EQ(tabbed.GetToolbarTabWnd(), nullptr);
    EXPECT_EQ(std::count(all.begin(), all.end(), &tabbed), 0);

    // Deleting the object while its window lives ends the window first.
    CUITabbedToolbar* owned = new CUITabbedToolbar;
    CSizedToolBar third, fourth;
    Build(*owned, third, fourth);
    const HWND hOwnedTabs = owned->GetToolbarTabWnd()->GetSafeHwnd();
    const HWND hOwned = owned->GetSafeHwnd();
    delete owned;
    EXPECT_FALSE(::IsWindow(hOwned));
    EXPECT_FALSE(::IsWindow(hOwnedTabs));
    EXPECT_EQ(std::count(all.begin(), all.end(), owned), 0);
    // The frame lays out without them.
    frame->RecalcLayout();
    PumpMessages();
}

} // namespace
