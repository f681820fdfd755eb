// The tool box: the page layout and the scroll position without windows;
// then both hosts in a window, with real clicks: selecting a tool checks it,
// unchecks the previous one and posts WM_COMMAND to the owner; the outlook
// host scrolls an overfull page with its arrows; the tasks-pane host keeps
// one selection across its groups. Screenshots in the base and Office 2003
// looks.
#include "InputSupport.h"
#include "UiTestSupport.h"

#include <stdlib.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/Ole.h"
#include "ui/extras/OutlookWnd.h"
#include "ui/extras/ToolBox.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/ApplyLook.h"

using namespace uitest;

// Checks the tool box first as plain arithmetic, comparing computed rectangles, row heights and
// scroll offsets with tables, then as live panes driven by mouse input. In the window tests the
// fixture creates a popup owner, the test puts a box on it and adds pages and tools, and ClickTool
// presses a tool and pumps messages until the owner has logged one more command. The checks then
// read both sides: the owner's log and the state of the page. Failed rectangle comparisons print
// their four edges through PrintTo.
void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// What a hidden tool gets, whether it is scrolled off the top or cut at the bottom.
const CRect kEmpty(0, 0, 0, 0);

TEST(ToolBoxLayout, RowsFromTheTopHideWhatIsScrolledAwayOrCutAtTheBottom)
{
    struct Case
    {
        const char* what;
        int height, count, first;
        std::vector<CRect> tools;
        int below;
    } cases[] = {
        {"all fit", 100, 3, 0, {CRect(0, 4, 80, 24), CRect(0, 24, 80, 44), CRect(0, 44, 80, 64)}, 0},
        {"the overflow is hidden and counted", 70, 4, 0,
         {CRect(0, 4, 80, 24), CRect(0, 24, 80, 44), CRect(0, 44, 80, 64), kEmpty}, 1},
        {"a row ending on the bottom is shown and counted", 64, 3, 0,
         {CRect(0, 4, 80, 24), CRect(0, 24, 80, 44), CRect(0, 44, 80, 64)}, 1},
        {"scrolled by one", 70, 4, 1, {kEmpty, CRect(0, 4, 80, 24), CRect(0, 24, 80, 44), CRect(0, 44, 80, 64)}, 0},
        {"no tools", 70, 0, 0, {}, 0},
    };
    // Rows are 20 pixels high and start 4 below the top, so tool i begins at 4 + 20 * (i - first).
    // At height 70 the fourth row would end at 84 and is hidden, giving below = 1. At height 64
    // the third row ends at exactly 64: it still gets its rectangle, yet below is 1 too, so a page
    // can report tools below with none hidden.
    for (const Case& c : cases) {
        const ToolBoxPageLayout layout = LayoutToolBoxPage(CRect(0, 0, 80, c.height), c.count, c.first, 20);
        EXPECT_EQ(layout.tools, c.tools) << c.what;
        EXPECT_EQ(layout.below, c.below) << c.what;
    }
    // Both results are 4 more than the larger of the two heights: 16 + 4 = 20 and 24 + 4 = 28.
    EXPECT_EQ(ToolBoxRowHeight(0, 16), 20);
    EXPECT_EQ(ToolBoxRowHeight(24, 16), 28) << "a minimum row height above the text wins";
}

TEST(ToolBoxLayout, ScrollingToAToolsRowShowsThatToolFirst)
{
    const int row = ToolBoxRowHeight(0, 16);
    struct Case
    {
        const char* what;
        int offset, first;
    } cases[] = {
        {"not scrolled", 0, 0},
        {"tool 3's row", 3 * row, 3},
        {"a pixel into tool 3's row skips it", 3 * row + 1, 4},
        {"a negative offset", -5, 0},
    };
    // Offsets are rounded up to whole rows: with a row of 20, offset 60 gives tool 3 and 61 gives
    // tool 4, so the page does not start on a partly scrolled row. An offset below 0 counts as 0.
    for (const Case& c : cases)
        EXPECT_EQ(ToolBoxFirstVisibleForOffset(c.offset, row), c.first) << c.what;
}

// ---- Both hosts in a window ----

const UINT kToolBoxId = 0x4711;

// Logs the box's commands and still hands each message to the base class, so ordinary window
// handling goes on. The low word of wParam filters out commands with other ids.
class OwnerWnd : public CWnd
{
public:
    // wParam and lParam of each logged command in order of arrival; the tests compare lParam with
    // the box's window handle.
    std::vector<std::pair<WPARAM, LPARAM>> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && LOWORD(wParam) == kToolBoxId)
            commands.push_back({wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ToolBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                         (HBRUSH)(COLOR_BTNFACE + 1), nullptr);
        // The owner has to be visible and in the foreground, because the clicks are aimed at
        // screen coordinates.
        ASSERT_TRUE(owner.CreateEx(0, cls, "Tool box", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                   CRect(40, 40, 300, 440), nullptr, 0));
        ::SetForegroundWindow(owner.GetSafeHwnd());
        Pump(30);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when there may be no window.
        // Destroying the owner takes the box, its child window, with it.
        if (::IsWindow(owner.GetSafeHwnd()))
            owner.DestroyWindow();
        Pump(20);
        AfxDeleteTempMaps();
    }

    // A click on the tool, shifted right by dx pixels from its centre.
    void ClickTool(CUIToolBoxPage* page, int tool, int dx = 0)
    {
        CUIToolBoxButton* button = page->GetTool(tool);
        CRect rect;
        button->GetWindowRect(&rect);
        const CPoint point = rect.CenterPoint() + CPoint(dx, 0);
        MoveTo(point);
        Pump(20);
        // Counted after the pointer has moved and before the click, so the wait below ends on a
        // newer command, not on one left from an earlier click.
        const size_t before = owner.commands.size();
        Click(point);
        PumpUntil([&] { return owner.commands.size() > before; });
        Pump(20);
    }
    // Collects every checked tool rather than the first, so comparing with {2} also fails when an
    // earlier tool has kept its check.
    std::vector<int> Checked(CUIToolBoxPage* page)
    {
        std::vector<int> checked;
        for (int i = 0; i < page->GetToolCount(); i++)
            if (page->GetTool(i)->IsChecked())
                checked.push_back(i);
        return checked;
    }
    void Screenshots(CWnd* box, const char* name)
    {
        const char* dir = getenv("ORVANE_BINARY_DIR");
        struct Look
        {
            UINT command;
            const char* suffix;
        } looks[] = {{LookCommandBase, "-base.bmp"}, {LookCommandOffice2003, "-office2003.bmp"}};
        for (const Look& look : looks) {
            CUIVisualManager::SelectLook(GetLookClassForCommand(look.command));
            GetVisualManager();
            // Repaints the owner and its children at once in the new look; the pumping after it
            // gives the result time to reach the screen before the area is read.
            owner.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            Pump(150);
            const std::string path = std::string(dir ? dir : "/tmp") + "/" + name + look.suffix;
            EXPECT_TRUE(SaveScreenArea(box->GetSafeHwnd(), path)) << path;
        }
        // The selected look is shared state: without this the Office 2003 look would stay on for
        // later tests.
        CUIVisualManager::SelectLook(nullptr);
    }

    OwnerWnd owner;
};

TEST_F(ToolBoxTest, OutlookHostSelectsWithRealClicksAndScrollsAnOverfullPage)
{
    CUIToolBox* box = new CUIToolBox;
    ASSERT_TRUE(box->CreatePane("Tools", &owner, CRect(0, 0, 180, 240), FALSE, kToolBoxId,
                                WS_CHILD | WS_VISIBLE | CBRS_LEFT, UIPANE_TABBED_TABS, 0));
    box->SetOwner(&owner);
    box->MoveWindow(0, 0, 180, 240);
    ASSERT_EQ(box->AddPage("Shapes"), 0);
    ASSERT_EQ(box->AddPage("Brushes"), 1);
    const char* tools[] = {"Pointer", "Line", "Rectangle", "Ellipse", "Polygon", "Curve",
                           "Text",    "Fill", "Eraser",    "Picker",  "Zoom",    "Hand"};
    // Twelve tools are too many for a box 240 pixels high, which the GetToolsBelow check confirms
    // before the arrows are used.
    for (const char* tool : tools)
        box->AddTool(0, tool);
    box->AddTool(1, "Pencil");
    box->AddTool(1, "Airbrush");
    CUIOutlookWnd* outlook = box->GetOutlookBar().GetOutlookWnd();
    ASSERT_NE(outlook, nullptr);
    outlook->ActivateTab(0);
    // The arrows depend on how many tools the active page hides, so they are refreshed once the
    // tools are in and page 0 is active.
    box->UpdateScrollArrows();
    Pump(50);
    CUIToolBoxPage* page = box->GetPage(0);
    ASSERT_NE(page, nullptr);

    ClickTool(page, 1);
    ASSERT_EQ(owner.commands.size(), 1u) << "selecting a tool notifies the owner";
    EXPECT_EQ(owner.commands[0].second, (LPARAM)box->GetSafeHwnd());
    EXPECT_EQ(Checked(page), std::vector<int>{1});
    ClickTool(page, 2);
    EXPECT_EQ(Checked(page), std::vector<int>{2}) << "the previous tool loses its check";
    // A second click, not a double click: later, and outside the
    // double-click rectangle of the first.
    Pump(::GetDoubleClickTime() + 50);
    ClickTool(page, 2, 3 * ::GetSystemMetrics(SM_CXDOUBLECLK));
    EXPECT_EQ(owner.commands.size(), 3u) << "the selected tool again still notifies";
    EXPECT_EQ(Checked(page), std::vector<int>{2});
    EXPECT_EQ(page->GetSelectedTool(), 2);

    // More tools than fit: the down arrow only.
    ASSERT_GT(page->GetToolsBelow(), 0);
    ASSERT_TRUE(outlook->AreArrowButtonsShown());
    EXPECT_FALSE(outlook->GetUpArrow().IsWindowEnabled());
    ASSERT_TRUE(outlook->GetDownArrow().IsWindowEnabled());
    CRect down;
    outlook->GetDownArrow().GetWindowRect(&down);
    Click(down.CenterPoint());
    // Waits for any scrolling at all; the exact check after it then fails at once if one click
    // moved more than one row.
    PumpUntil([&] { return page->GetFirstVisible() > 0; });
    EXPECT_EQ(page->GetFirstVisible(), 1);
    CRect first;
    page->GetTool(0)->GetWindowRect(&first);
    EXPECT_TRUE(first.IsRectEmpty()) << "the first tool scrolled away";
    EXPECT_TRUE(outlook->GetUpArrow().IsWindowEnabled()) << "scrolled down, the up arrow works";

    Screenshots(box, "toolbox-outlook");
}

TEST_F(ToolBoxTest, TasksPaneHostKeepsOneSelectionAcrossGroups)
{
    CUIToolBoxEx* box = new CUIToolBoxEx;
    ASSERT_TRUE(box->CreatePane("Tools", &owner, CRect(0, 0, 180, 380), FALSE, kToolBoxId,
                                WS_CHILD | WS_VISIBLE | CBRS_LEFT, UIPANE_TABBED_TABS, 0));
    box->SetOwner(&owner);
    box->MoveWindow(0, 0, 180, 380);
    ASSERT_EQ(box->AddPage("Shapes"), 0);
    ASSERT_EQ(box->AddPage("Brushes"), 1);
    for (const char* tool : {"Pointer", "Line", "Rectangle"})
        box->AddTool(0, tool);
    for (const char* tool : {"Pencil", "Airbrush"})
        box->AddTool(1, tool);
    // ClickTool aims at the tools' window rectangles, so the layout has to run after the last tool
    // is added and before the first click.
    box->RecalcLayoutAndRedraw(TRUE);
    Pump(100);
    CUIToolBoxPage* shapes = box->GetPage(0);
    CUIToolBoxPage* brushes = box->GetPage(1);
    ASSERT_TRUE(shapes != nullptr && brushes != nullptr);
    EXPECT_EQ(box->IndexOfPage(brushes), 1);

    ClickTool(shapes, 2);
    ASSERT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(owner.commands[0].second, (LPARAM)box->GetSafeHwnd());
    EXPECT_EQ(Checked(shapes), std::vector<int>{2});
    // The click in the second group also clears the first: shapes goes from {2} to no checked tool
    // and a selected index of -1.
    ClickTool(brushes, 0);
    EXPECT_EQ(owner.commands.size(), 2u);
    EXPECT_EQ(Checked(brushes), std::vector<int>{0});
    EXPECT_EQ(Checked(shapes), std::vector<int>{}) << "a tool of another group loses its check";
    EXPECT_EQ(shapes->GetSelectedTool(), -1);

    Screenshots(box, "toolbox-tasks");
}

} // namespace
