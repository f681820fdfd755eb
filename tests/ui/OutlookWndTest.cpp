// The outlook navigation window: its two layouts, the splitter's steps, the
// page toolbar's cells and the options dialog's default order without
// windows; then, in a frame with five pages and real input, page buttons,
// arrows and a sliding switch in the classic layout, and in the
// navigation-pane layout the toolbar's band, the splitter, the small page
// icons, the chevron menu driven by keys and the options dialog driven by
// clicks (OK, Cancel, Reset, ticks, moves). Screenshots in the base and
// Office 2003 looks.
#include "InputSupport.h"
#include "UiTestSupport.h"

#include <stdlib.h>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/CheckListBox.h"
#include "framework/Frame.h"
#include "framework/Ole.h"
#include "res/extras_ids.h"
#include "ui/extras/OutlookOptionsDialog.h"
#include "ui/extras/OutlookWnd.h"
#include "ui/extras/OutlookWndToolBar.h"
#include "ui/frame/FrameWnd.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/ApplyLook.h"
#include "ui/looks/OutlookBar.h"
#include "ui/looks/OutlookBarPane.h"

using namespace uitest;

// Stands in the global namespace, outside the anonymous one, because GoogleTest looks a printer up
// through the argument's own namespace. Without it a failed rectangle comparison would not print
// readable coordinates.
void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// The layout code reports "not there" as four zeros. The tests compare with ==, so another empty
// rectangle such as (5, 5, 5, 5) would not match.
const CRect kEmpty(0, 0, 0, 0);

// ---- Layout without windows ----

TEST(OutlookWndLayout, ClassicLayoutPutsTheActivePageBetweenItsButtonAndTheRest)
{
    // With this client and 20-pixel buttons the expected numbers can be worked out by hand. First
    // page active: its button ends at 20, so the page starts at 21. The two buttons below need 40
    // pixels and start at 160, so the page ends at 159. Buttons run to 101, one pixel past the
    // client's right edge.
    const CRect client(0, 0, 100, 200);
    struct Case
    {
        const char* what;
        std::vector<BOOL> visible;
        int active;
        // hideSingle matters when a single page is visible: then there is no button and the page
        // gets the full client. Arrows take 20 pixels off the right of two buttons, which end at
        // 81 instead of 101. With the last page active no next button exists, so the down arrow
        // gets a strip of its own at the bottom and the page ends at 179, not 199.
        BOOL hideSingle, arrows;
        CRect page;
        std::vector<CRect> buttons;
        // Expected arrow rectangles, kEmpty where the layout has none.
        CRect up, down;
    } cases[] = {
        {"first active: the others at the bottom", {TRUE, TRUE, TRUE}, 0, FALSE, FALSE, CRect(0, 21, 100, 159),
         {CRect(0, 0, 101, 20), CRect(0, 160, 101, 180), CRect(0, 180, 101, 200)}, kEmpty, kEmpty},
        {"middle active", {TRUE, TRUE, TRUE}, 1, FALSE, FALSE, CRect(0, 41, 100, 179),
         {CRect(0, 0, 101, 20), CRect(0, 20, 101, 40), CRect(0, 180, 101, 200)}, kEmpty, kEmpty},
        {"last active: every button at the top", {TRUE, TRUE, TRUE}, 2, FALSE, FALSE, CRect(0, 61, 100, 199),
         {CRect(0, 0, 101, 20), CRect(0, 20, 101, 40), CRect(0, 40, 101, 60)}, kEmpty, kEmpty},
        {"a hidden page has no button", {TRUE, FALSE, TRUE}, 0, FALSE, FALSE, CRect(0, 21, 100, 179),
         {CRect(0, 0, 101, 20), kEmpty, CRect(0, 180, 101, 200)}, kEmpty, kEmpty},
        {"one page, single tab hidden: the page fills the client", {TRUE}, 0, TRUE, FALSE, client, {kEmpty},
         kEmpty, kEmpty},
        {"one page, single tab shown", {TRUE}, 0, FALSE, FALSE, CRect(0, 21, 100, 199), {CRect(0, 0, 101, 20)},
         kEmpty, kEmpty},
        {"arrows: on the active button and the next one", {TRUE, TRUE, TRUE}, 1, FALSE, TRUE,
         CRect(0, 41, 100, 179), {CRect(0, 0, 101, 20), CRect(0, 20, 81, 40), CRect(0, 180, 81, 200)},
         CRect(81, 20, 101, 40), CRect(81, 180, 101, 200)},
        {"arrows with the last page active: the down arrow in the corner", {TRUE, TRUE, TRUE}, 2, FALSE, TRUE,
         CRect(0, 61, 100, 179), {CRect(0, 0, 101, 20), CRect(0, 20, 101, 40), CRect(0, 40, 81, 60)},
         CRect(81, 40, 101, 60), CRect(81, 180, 101, 200)},
    };
    for (const Case& c : cases) {
        // The layout is a pure calculation from this struct, so no window is needed. Fields left
        // alone here, such as navigationPane, keep their defaults.
        OutlookWndLayoutInput in;
        in.client = client;
        in.visible = c.visible;
        in.active = c.active;
        in.buttonHeight = 20;
        in.hideSingleTab = c.hideSingle;
        in.arrows = c.arrows;
        const OutlookWndLayout layout = LayoutOutlookWnd(in);
        EXPECT_EQ(layout.pageArea, c.page) << c.what;
        EXPECT_EQ(layout.buttons, c.buttons) << c.what;
        EXPECT_EQ(layout.upArrow, c.up) << c.what;
        EXPECT_EQ(layout.downArrow, c.down) << c.what;
        // Caption and splitter belong to the navigation-pane layout and must stay empty in the
        // classic one.
        EXPECT_TRUE(layout.caption.IsRectEmpty() && layout.splitter.IsRectEmpty()) << c.what;
    }
}

// The layout is stacked from the bottom up. For height 300 with five buttons the toolbar takes 272
// to 300, the buttons 172 to 272 and the 8-pixel splitter 164 to 172, and the page gets what
// remains under the caption.
TEST(OutlookWndLayout, NavigationPaneShowsTheLimitThatFitsAndLeavesTheRestToTheToolbar)
{
    struct Case
    {
        const char* what;
        int height, limit;
        // keptLimit is the limit the layout hands back, fit the number of buttons the height has
        // room for, shown the smaller of the two. At height 150 these are 5, 2 and 2; at height
        // 300 with a limit of two they are 2, 5 and 2.
        int keptLimit, fit, shown;
        CRect splitter;
    } cases[] = {
        {"no limit yet: every page large", 300, -1, 5, 5, 5, CRect(0, 164, 100, 172)},
        {"a limit of two", 300, 2, 2, 5, 2, CRect(0, 224, 100, 232)},
        {"a limit above the page count is cut to it", 300, 9, 5, 5, 5, CRect(0, 164, 100, 172)},
        {"a short window shows what fits and keeps the limit", 150, -1, 5, 2, 2, CRect(0, 74, 100, 82)},
        {"a limit of none", 300, 0, 0, 5, 0, CRect(0, 264, 100, 272)},
    };
    for (const Case& c : cases) {
        OutlookWndLayoutInput in;
        in.client = CRect(0, 0, 100, c.height);
        in.visible = {TRUE, TRUE, TRUE, TRUE, TRUE};
        in.active = 0;
        in.buttonHeight = 20;
        in.textHeight = 15;
        in.navigationPane = TRUE;
        in.arrows = TRUE;   // never in this layout
        in.toolbarHeight = 28;
        in.largeButtonLimit = c.limit;
        const OutlookWndLayout layout = LayoutOutlookWnd(in);
        // A missing limit (-1) and one above the page count both come back as 5. A short window
        // does not lower the limit, so the buttons can return when the window grows.
        EXPECT_EQ(layout.largeButtonLimit, c.keptLimit) << c.what;
        EXPECT_EQ(layout.fit, c.fit) << c.what;
        EXPECT_EQ(layout.shown, c.shown) << c.what;
        EXPECT_EQ(layout.splitter, c.splitter) << c.what;
        EXPECT_EQ(layout.caption, CRect(0, 3, 100, 23)) << c.what;
        // The page touches caption and splitter directly, without the one-pixel gaps of the
        // classic layout.
        EXPECT_EQ(layout.pageArea, CRect(0, 23, 100, c.splitter.top)) << c.what;
        EXPECT_EQ(layout.toolbar, CRect(0, c.height - 28, 100, c.height)) << c.what;
        EXPECT_TRUE(layout.upArrow.IsRectEmpty() && layout.downArrow.IsRectEmpty()) << c.what;
        for (int i = 0; i < 5; i++) {
            // Large buttons start at the splitter's lower edge. With a limit of two that is 232,
            // giving 232 to 252 and 252 to 272, which meets the toolbar's top. Pages beyond the
            // shown count get the empty rectangle.
            const CRect expected = i < c.shown ? CRect(0, c.splitter.bottom + 20 * i, 101, c.splitter.bottom + 20 * i + 20)
                                               : kEmpty;
            EXPECT_EQ(layout.buttons[(size_t)i], expected) << c.what << ", page " << i;
        }
    }
}

// The distance from 200 to the cursor is divided by the button height of 20 and cut to whole
// steps, and the result is held between zero and the page count. Cursor at 170: 30 / 20 gives one
// step, 2 becomes 3. Cursor at 300: five steps down from 2 stop at 0.
TEST(OutlookWndLayout, SplitterStepsMoveTheStoredLimitByWholeButtons)
{
    struct Case
    {
        const char* what;
        int limit, cursorY, visible, expected;
    } cases[] = {
        {"one button up", 2, 180, 5, 3},
        {"a button and a half up is one step", 2, 170, 5, 3},
        {"less than a button: no step", 2, 185, 5, 2},
        {"one button down", 2, 220, 5, 1},
        {"far down stops at none", 2, 300, 5, 0},
        {"far up stops at the page count", 4, 100, 5, 5},
        // The stored limit may lie above what fits: the steps count from it.
        {"a stored limit above the shown buttons", 5, 180, 5, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutlookSplitterLimit(c.limit, 200, c.cursorY, 20, c.visible), c.expected) << c.what;
}

// Cells are 26 wide but placed 24 apart, so neighbours overlap by two pixels. From the options
// button at 76 the pages go to 52, 28 and 4; a fourth would start at -20, outside the client.
// Hence with five pages the first two are hidden and page 2 takes the cell next to the options
// button.
TEST(OutlookWndLayout, ToolbarCellsRunLeftFromTheOptionsButtonAndTheFirstPagesOverflow)
{
    const CRect client(0, 0, 100, 28);
    struct Case
    {
        const char* what;
        int pages, hidden;
        std::vector<CRect> cells;
    } cases[] = {
        {"only the options button", 0, 0, {}},
        {"two pages fit", 2, 0, {CRect(52, -1, 78, 30), CRect(28, -1, 54, 30)}},
        {"five pages: the first two go to the menu", 5, 2,
         {kEmpty, kEmpty, CRect(52, -1, 78, 30), CRect(28, -1, 54, 30), CRect(4, -1, 30, 30)}},
    };
    for (const Case& c : cases) {
        const OutlookToolbarCells cells = LayoutOutlookToolbarCells(client, CSize(16, 16), 9, c.pages);
        // The options button is placed before the pages, so its cell is the same for any page
        // count in the table.
        EXPECT_EQ(cells.options, CRect(76, -1, 102, 30)) << c.what;
        EXPECT_EQ(cells.hidden, c.hidden) << c.what;
        EXPECT_EQ(cells.pages, c.cells) << c.what;
    }
    // Without an image size the cells are made for 16 x 16 images.
    EXPECT_EQ(LayoutOutlookToolbarCells(client, CSize(0, 0), 9, 1).pages[0], CRect(52, -1, 78, 30));
}

// The result holds page indexes, not ids. Recorded {3, 1, 2} against page ids {1, 2, 3} gives {2,
// 0, 1}, because id 3 sits at index 2. With nothing recorded the pages are sorted by ascending id:
// {5, 2, 9} gives {1, 0, 2}.
TEST(OutlookOptionsOrder, DefaultOrderFollowsTheRecordedIdsOrTheOrderOfAdding)
{
    struct Case
    {
        const char* what;
        std::vector<DWORD> recorded;
        std::vector<int> pageIds;
        BOOL ok;
        std::vector<int> order;
    } cases[] = {
        {"recorded ids map to their pages", {3, 1, 2}, {1, 2, 3}, TRUE, {2, 0, 1}},
        {"an id without a page changes nothing", {1, 7}, {1, 2}, FALSE, {}},
        {"nothing recorded: the order of adding", {}, {5, 2, 9}, TRUE, {1, 0, 2}},
        {"nothing recorded and no pages", {}, {}, TRUE, {}},
    };
    for (const Case& c : cases) {
        // The stale 42 proves that the function empties the vector itself, also when it returns
        // FALSE.
        std::vector<int> order = {42};
        EXPECT_EQ(OutlookDefaultPageOrder(c.recorded, c.pageIds, order), c.ok) << c.what;
        EXPECT_EQ(order, c.order) << c.what;
    }
}

// ---- In a window, with real input ----

const UINT kBarId = 0xE902;
// The index lists expected further down, such as {4, 3, 2}, are written out for five pages and
// must be adapted if this changes.
const int kPages = 5;

// A frame that counts the active-page messages of the toolbar.
// A toolkit frame: it hands the keys to an open popup menu.
class HostFrame : public CUIFrameWnd
{
public:
    // The wParam of each such message, in order of arrival; the tests read it as the page index.
    std::vector<WPARAM> activePageMessages;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message is noted before the base class handles it and is still passed on, so
        // recording does not change the frame's behaviour.
        if (message == UIM_ONCHANGE_ACTIVE_TAB && lParam == 0)
            activePageMessages.push_back(wParam);
        return CUIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// An outlook bar that records the window's calls.
class RecordingBar : public CUIOutlookBar
{
public:
    // One entry per arrow click: FALSE for the up arrow, TRUE for the down arrow.
    std::vector<BOOL> scrolls;
    std::vector<int> animated;
    // Neither override calls the base class. A click on an arrow therefore only leaves a record,
    // and the page and the arrows stay where they are.
    void OnScrollPage(BOOL down) override { scrolls.push_back(down); }
    void OnPageAnimated(int index) override { animated.push_back(index); }
};

// The toolkit's clock during a slide: every read moves 10 ms on and records what the slide
// holds at that moment.
struct SlideProbe
{
    // Time passes only when the clock is read, so a slide takes the same course however slow the
    // machine is.
    DWORD now = 0;
    // Must be set before ProbeClock is installed, which uses it without a null check.
    CWnd* oldPage = nullptr;
    // Filled in step with locked, one entry in each per clock read.
    std::vector<int> heights;
    std::vector<BOOL> locked;
};
// The clock is a plain function without a context argument, so the probe has to be reached through
// a global. Set it before installing ProbeClock and clear it only after the clock is removed.
SlideProbe* g_probe = nullptr;
DWORD ProbeClock()
{
    g_probe->now += 10;
    CRect rect;
    g_probe->oldPage->GetWindowRect(&rect);
    g_probe->heights.push_back(rect.Height());
    // BarStateLoading is the toolkit's global flag that the slide test reads as the layout lock.
    g_probe->locked.push_back(BarStateLoading);
    return g_probe->now;
}

// The options dialog runs its modal loop on the test's thread, and input
// sent from another thread never reached it. So the script runs from a timer
// of that loop: once the dialog shows, the user's clicks go in through
// SendInput and a nested pump lets the dialog take them.
struct DialogScript
{
    // Called with the dialog's handle from inside the dialog's own modal loop. It is expected to
    // close the dialog itself, otherwise the run counts as closed by force.
    std::function<void(HWND)> run;
    // Tells a script that ran from a dialog that never appeared.
    BOOL found = FALSE;
    BOOL closedByForce = FALSE;
    // Timer calls that found no visible dialog; at one call per 50 ms this measures the time
    // waited.
    int ticks = 0;
};
// A timer procedure gets no user data, so the running job is handed over here. It points to a
// local of the test and is valid only until that test clears it.
DialogScript* g_script = nullptr;
// The dialog is found by this title alone, so it must match the dialog's caption exactly.
const char kOptionsTitle[] = "Navigation Pane Options";

// Works in two phases. Until the dialog is visible each call only counts and returns, leaving the
// timer running. The first call that sees it stops the timer, runs the script and waits for the
// dialog to go away.
void CALLBACK RunDialogScript(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = ::FindWindowA(nullptr, kOptionsTitle);
    if (dialog == nullptr || !::IsWindowVisible(dialog)) {
        // No dialog on screen for as long as only a hang takes: give up,
        // and close one that never showed so that its modal loop ends.
        if (++g_script->ticks > (int)(kHangMs / 50)) {
            ::KillTimer(nullptr, timer);
            // With no dialog window at all there is nothing to close; found stays FALSE and the
            // test reports that.
            if (dialog != nullptr) {
                g_script->closedByForce = TRUE;
                ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            }
        }
        return;
    }
    ::KillTimer(nullptr, timer);
    // The timer had to be stopped first: the nested pumps below dispatch timer messages too, and a
    // live timer would start the script again inside itself.
    g_script->found = TRUE;
    ::SetForegroundWindow(dialog);
    // Simulated input goes to what is in front on the screen, so the script waits until the dialog
    // has come to the foreground.
    PumpUntil([dialog] { return ::GetForegroundWindow() == dialog; });
    g_script->run(dialog);
    // A script whose clicks went astray must not leave the test waiting.
    if (!PumpUntil([dialog] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); })) {
        // The flag turns the rescue into a test failure; without it a dialog cancelled here would
        // look like one the script had closed.
        g_script->closedByForce = TRUE;
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

// The result is in screen coordinates, as GetWindowRect delivers them and Click expects them.
CPoint ControlCentre(HWND dialog, int id)
{
    CRect rect;
    ::GetWindowRect(::GetDlgItem(dialog, id), &rect);
    return rect.CenterPoint();
}

void ClickControl(HWND dialog, int id)
{
    Click(ControlCentre(dialog, id));
    // Lets the dialog finish this click before the next step. Two moves in a row depend on it,
    // since the second acts on the list the first has changed.
    Pump(50);
}

// Yields null when no toolkit object is attached to the list's handle. The cast itself is
// unchecked, so it relies on the dialog using a CCheckListBox for this control.
CCheckListBox* PageList(HWND dialog)
{
    return static_cast<CCheckListBox*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, IDC_UI_NAVIGATION_LIST)));
}

// A row's label (selects the row) or its check box (also toggles its tick);
// a double click on the label toggles the tick too.
enum RowSpot { RowLabel, RowCheckBox, RowDoubleClick };
void ClickRow(HWND dialog, int row, RowSpot spot)
{
    HWND list = ::GetDlgItem(dialog, IDC_UI_NAVIGATION_LIST);
    // LB_GETITEMRECT answers in the list's client coordinates, hence the conversion to the screen
    // before the click.
    CRect rect;
    ::SendMessageA(list, LB_GETITEMRECT, (WPARAM)row, (LPARAM)&rect);
    // The box position comes from the control's own CheckBoxRect, so the click follows its
    // drawing. For the label the middle of the row is used, away from the box at its edge.
    CPoint point = spot == RowCheckBox ? CCheckListBox::CheckBoxRect(rect).CenterPoint()
                                       : CPoint(rect.left + rect.Width() / 2, rect.CenterPoint().y);
    ::ClientToScreen(list, &point);
    if (spot == RowDoubleClick)
        DoubleClick(point);
    else
        Click(point);
    Pump(50);
}

// What the list shows: each row's label, with "-" in front when unticked.
std::vector<CString> ListRows(HWND dialog)
{
    std::vector<CString> rows;
    CCheckListBox* list = PageList(dialog);
    // A missing list gives an empty vector, which then fails the comparison in the test instead of
    // crashing here.
    for (int row = 0; list != nullptr && row < list->GetCount(); row++) {
        CString text;
        list->GetText(row, text);
        rows.push_back(list->GetCheck(row) ? text : "-" + text);
    }
    return rows;
}

class OutlookWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        host = new HostFrame;
        // A popup frame at a fixed place, large enough for the 200 x 460 bar and for the small
        // second window that one test puts beside it.
        ASSERT_TRUE(host->Create(nullptr, "Outlook window", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                 CRect(40, 40, 300, 520)));
        ::SetForegroundWindow(host->GetSafeHwnd());
        bar = new RecordingBar;
        ASSERT_TRUE(bar->CreateOutlookBar("Shortcuts", host, CRect(0, 0, 200, 460), kBarId,
                                          WS_CHILD | WS_VISIBLE | CBRS_LEFT, UIBAR_CAN_RESIZE));
        // Sets the bar's size again after creation, so that the tests start from a known height.
        // One test needs room for six large buttons.
        bar->MoveWindow(0, 0, 200, 460);
        // Belongs to the bar; the fixture only borrows it and does not delete it.
        outlook = bar->GetOutlookWnd();
        ASSERT_NE(outlook, nullptr);
        const char* names[kPages] = {"Mail", "Calendar", "Contacts", "Tasks", "Notes"};
        LPCSTR icons[] = {IDI_APPLICATION, IDI_INFORMATION, IDI_WARNING, IDI_QUESTION, IDI_ERROR};
        for (int i = 0; i < kPages; i++) {
            CUIOutlookBarPane* pane = new CUIOutlookBarPane;
            // Stored before the creation is checked, so TearDown also frees a pane whose
            // CreatePane failed.
            panes.push_back(pane);
            ASSERT_TRUE(pane->CreatePane(bar, 0x50402808, (UINT)(100 + i)));
            pane->SetWindowText(names[i]);
            pane->SetTextLabels(TRUE);
            // Two buttons per page with ids in steps of ten: page 2 gets 41020 and 41021. The icon
            // index wraps round, so the second button of page 4 uses the first icon again.
            for (int b = 0; b < 2; b++)
                pane->AddOutlookButton(::LoadIconA(nullptr, icons[(i + b) % 5]), names[i], 41000 + 10 * i + b, -1,
                                       TRUE);
            ASSERT_TRUE(bar->AddPage(pane, TRUE, TRUE, FALSE));
            outlook->SetTabIcon(i, ::LoadIconA(nullptr, icons[i]));
        }
        Pump(50);
    }
    // The order matters: close a menu, restore the toolkit's global settings, destroy the bar's
    // window, delete panes and bar, and only then take down the frame that was their parent.
    void TearDown() override
    {
        // A test that failed with its menu open must not leave it behind.
        if (ActivePopupMenu != nullptr && ::IsWindow(ActivePopupMenu->GetSafeHwnd()))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        Pump(20);
        // Animation and clock are settings of the whole program, not of one window. Left on, they
        // would reach into the next test, and ProbeClock would use a probe that no longer exists.
        CUIOutlookWnd::EnableAnimation(FALSE);
        SetPopupClock(nullptr);
        if (::IsWindow(bar->GetSafeHwnd()))
            bar->DestroyWindow();
        // The panes' windows went with the bar's window, so only the objects are left to free
        // here.
        for (CUIOutlookBarPane* pane : panes)
            delete pane;
        delete bar;
        if (::IsWindow(host->GetSafeHwnd()))
            host->DestroyWindow();
        Pump(20);
        // Frees the temporary wrapper objects the framework made for window handles during the
        // test.
        AfxDeleteTempMaps();
    }

    CPoint ButtonCentre(int page)
    {
        CRect rect;
        outlook->GetTabRect(page, rect);
        return ScreenCentre(*outlook, rect);
    }
    void ClickPage(int page)
    {
        Click(ButtonCentre(page));
        // The result is ignored, so callers must check the active page themselves. For a page that
        // is already active the condition holds at once, and only the pump below gives the click
        // time to be handled.
        PumpUntil([&] { return outlook->GetActiveTab() == page; });
        Pump(30);
    }
    // Converted to the outlook window's client coordinates, so the result can be compared directly
    // with GetPageArea.
    CRect PageRect(int page)
    {
        CRect rect;
        outlook->GetTabWindow(page)->GetWindowRect(&rect);
        outlook->ScreenToClient(&rect);
        return rect;
    }
    // A limit of -1 stands for "not set" and gives as many large buttons as there are pages. The
    // layout is run explicitly, so rectangles read afterwards belong to the new mode and limit.
    void UseNavigationPane(int limit)
    {
        bar->SetNavigationPaneMode(TRUE);
        outlook->SetLargeButtonCount(limit);
        outlook->LayoutTabs();
        Pump(50);
    }
    // Page indexes of the toolbar's page buttons, left to right on screen.
    std::vector<int> ToolbarPages()
    {
        CUIOutlookWndToolBar& toolbar = outlook->GetPageToolBar();
        std::vector<std::pair<int, int>> placed;
        // Two kinds of button are left out: those that stand for no page, whose page is negative,
        // and pages without a cell because they moved to the menu.
        for (int i = 0; i < toolbar.GetButtonCount(); i++)
            if (toolbar.PageOfButton(i) >= 0 && !toolbar.GetButton(i)->m_rect.IsRectEmpty())
                placed.push_back({toolbar.GetButton(i)->m_rect.left, toolbar.PageOfButton(i)});
        // Pairs sort by their first member, the left edge, so the page indexes come out in screen
        // order, whatever order the toolbar stores its buttons in.
        std::sort(placed.begin(), placed.end());
        std::vector<int> pages;
        for (auto& p : placed)
            pages.push_back(p.second);
        return pages;
    }
    // Counts the tabs with a non-empty rectangle, that is, what the layout really placed.
    // GetLargeButtonCount gives the stored limit, which can be higher in a short window.
    int LargeButtons()
    {
        int n = 0;
        for (int i = 0; i < outlook->TabCount(); i++) {
            CRect rect;
            outlook->GetTabRect(i, rect);
            n += rect.IsRectEmpty() ? 0 : 1;
        }
        return n;
    }
    // False when there is no options button or no menu opened in time. On success the menu is left
    // open for the caller.
    bool OpenChevronMenu()
    {
        CUIOutlookWndToolBar& toolbar = outlook->GetPageToolBar();
        CCustomizeButton* chevron = toolbar.GetOptionsButton();
        if (chevron == nullptr)
            return false;
        Click(ScreenCentre(toolbar, chevron->m_rect));
        return PumpUntil([] { return ActivePopupMenu != nullptr; });
    }
    // Down arrow until the item is highlighted, then Enter; true when the
    // menu closed on it.
    bool PickWithKeys(UINT id)
    {
        // The limit of 12 ends the search when the item does not exist. The highlight is checked
        // before each key, so an item that is already highlighted gets no extra Down.
        for (int i = 0; i < 12; i++) {
            if (ActivePopupMenu == nullptr)
                return false;
            CUIToolbarMenuButton* item = ActivePopupMenu->GetHighlightedMenuItem();
            if (item != nullptr && item->m_nID == id)
                break;
            Key(VK_DOWN);
        }
        // Read again because the loop can also end without a match. Enter must not be pressed on
        // some other command.
        CUIToolbarMenuButton* item = ActivePopupMenu ? ActivePopupMenu->GetHighlightedMenuItem() : nullptr;
        if (item == nullptr || item->m_nID != id)
            return false;
        Key(VK_RETURN);
        return PumpUntil([] { return ActivePopupMenu == nullptr; });
    }
    std::vector<CString> PageOrder()
    {
        std::vector<CString> labels;
        for (int i = 0; i < outlook->TabCount(); i++) {
            CString label;
            outlook->GetTabLabel(i, label);
            labels.push_back(label);
        }
        return labels;
    }
    void RunOptionsDialog(std::function<void(HWND)> script)
    {
        // May live on the stack, because the message below returns only after the dialog has
        // closed.
        DialogScript job;
        job.run = script;
        g_script = &job;
        // Must be started before the command is sent: SendMessage blocks in the dialog's modal
        // loop, and the timer is the only way for the script to run there.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, RunDialogScript);
        outlook->SendMessage(WM_COMMAND, ID_UI_OUTLOOK_OPTIONS, 0);
        ::KillTimer(nullptr, timer);
        g_script = nullptr;
        EXPECT_TRUE(job.found) << "the options dialog never showed";
        // Checked after the dialog is gone, so a failed script is reported here and the test still
        // goes on to its own checks.
        EXPECT_FALSE(job.closedByForce) << "the dialog was still open after the script";
        Pump(50);
    }

    HostFrame* host = nullptr;
    RecordingBar* bar = nullptr;
    CUIOutlookWnd* outlook = nullptr;
    // Also takes panes a test creates itself; TearDown deletes them all.
    std::vector<CUIOutlookBarPane*> panes;
};

TEST_F(OutlookWndTest, ClassicPageButtonsSwitchPagesAndPlaceThemOnThePageArea)
{
    // SetUp activates pages as it adds them, which leaves the last one active.
    ASSERT_EQ(outlook->GetActiveTab(), kPages - 1);
    // Goes back as well as forward, and ends on page 3, which the check after the loop clicks
    // again.
    for (int page : {1, 0, 3}) {
        SCOPED_TRACE(page);
        ClickPage(page);
        ASSERT_EQ(outlook->GetActiveTab(), page);
        EXPECT_EQ(PageRect(page), outlook->GetPageArea());
        for (int other = 0; other < kPages; other++)
            EXPECT_EQ(::IsWindowVisible(outlook->GetTabWindow(other)->GetSafeHwnd()) != FALSE, other == page)
                << "page " << other;
        CRect active, next;
        outlook->GetTabRect(page, active);
        // The same one-pixel gaps as in the layout test: one under the active button and one above
        // the next button.
        EXPECT_EQ(outlook->GetPageArea().top, active.bottom + 1) << "the page lies under its own button";
        if (page + 1 < kPages) {
            outlook->GetTabRect(page + 1, next);
            EXPECT_EQ(outlook->GetPageArea().bottom, next.top - 1) << "the next button lies under the page";
        }
    }
    // The active page's button again changes nothing.
    const CRect before = outlook->GetPageArea();
    ClickPage(3);
    EXPECT_EQ(outlook->GetActiveTab(), 3);
    EXPECT_EQ(outlook->GetPageArea(), before);
}

TEST_F(OutlookWndTest, ArrowsScrollThroughTheBarAndADisabledOneDoesNothing)
{
    // A middle page, so that there is a next button to carry the down arrow.
    ClickPage(1);
    // The arguments are: arrows shown, up arrow enabled, down arrow enabled. The down arrow is
    // thus visible but disabled.
    outlook->EnableArrowButtons(TRUE, TRUE, FALSE);
    Pump(30);
    ASSERT_TRUE(::IsWindowVisible(outlook->GetUpArrow().GetSafeHwnd()));
    CRect up, active;
    outlook->GetUpArrow().GetWindowRect(&up);
    outlook->GetTabRect(1, active);
    outlook->ClientToScreen(&active);
    // The button gives up exactly the arrow's width. In the numbers of the layout test: the button
    // ends at 81, the arrow is 20 wide and ends at 101.
    EXPECT_EQ(up.right, active.right + up.Width()) << "the up arrow ends the active page's button";

    Click(up.CenterPoint());
    PumpUntil([&] { return !bar->scrolls.empty(); });
    EXPECT_EQ(bar->scrolls, std::vector<BOOL>{FALSE});

    CRect down;
    outlook->GetDownArrow().GetWindowRect(&down);
    Click(down.CenterPoint());
    // Nothing is supposed to happen, so there is no condition to wait for. The test waits until
    // the input has been consumed and then checks that no call was added.
    PumpUntilInputHandled();
    EXPECT_EQ(bar->scrolls.size(), 1u) << "a disabled arrow scrolls nothing";

    outlook->EnableArrowButtons(TRUE, TRUE, TRUE);
    Pump(30);
    // The rectangle read earlier still holds, since the recording bar scrolls nothing and only the
    // enabled state has changed.
    Click(down.CenterPoint());
    PumpUntil([&] { return bar->scrolls.size() == 2; });
    ASSERT_EQ(bar->scrolls.size(), 2u);
    EXPECT_TRUE(bar->scrolls[1]);

    outlook->EnableArrowButtons(FALSE, FALSE, FALSE);
    EXPECT_FALSE(::IsWindowVisible(outlook->GetUpArrow().GetSafeHwnd()));
}

TEST_F(OutlookWndTest, AClickedSwitchSlidesTheButtonsUnderTheLayoutLock)
{
    // Done before animation is switched on, so the slide starts from a settled layout and has not
    // yet been recorded.
    ClickPage(0);
    CUIOutlookWnd::EnableAnimation(TRUE);
    SlideProbe probe;
    probe.oldPage = outlook->GetTabWindow(0);
    const int startHeight = PageRect(0).Height();
    // The probe must be in place before the clock, because the first read already uses it. For the
    // same reason the clock is removed first afterwards.
    g_probe = &probe;
    SetPopupClock(ProbeClock);

    ClickPage(3);
    SetPopupClock(nullptr);
    g_probe = nullptr;

    EXPECT_EQ(outlook->GetActiveTab(), 3);
    EXPECT_EQ(bar->animated, std::vector<int>{3});
    ASSERT_FALSE(probe.heights.empty()) << "no slide";
    // The clock is first read after the first step has been applied, so the first height recorded
    // is already 30 pixels smaller.
    EXPECT_EQ(probe.heights.front(), startHeight - 30) << "the old page shrinks by a step before the first pause";
    // Equal neighbours are allowed, since the clock may be read several times within one step;
    // growth is not.
    for (size_t i = 1; i < probe.heights.size(); i++)
        EXPECT_LE(probe.heights[i], probe.heights[i - 1]);
    for (BOOL held : probe.locked)
        EXPECT_TRUE(held) << "the docking layout is locked during the slide";
    // The lock must be released when the slide is over, or the docking layout would stay blocked.
    EXPECT_FALSE(BarStateLoading);
    EXPECT_FALSE(::IsWindowVisible(outlook->GetTabWindow(0)->GetSafeHwnd()));
    EXPECT_TRUE(::IsWindowVisible(outlook->GetTabWindow(3)->GetSafeHwnd()));
    EXPECT_EQ(PageRect(3), outlook->GetPageArea());

    // A switch the program makes does not slide.
    const size_t reads = probe.heights.size();
    g_probe = &probe;
    // Page 3 is the visible one now, so it would be the page to shrink if this switch did slide.
    probe.oldPage = outlook->GetTabWindow(3);
    SetPopupClock(ProbeClock);
    outlook->ActivateTab(1);
    SetPopupClock(nullptr);
    g_probe = nullptr;
    // The slide is the only source of clock reads here, so an unchanged count means there was
    // none.
    EXPECT_EQ(probe.heights.size(), reads);
    EXPECT_EQ(bar->animated.size(), 1u);
}

TEST_F(OutlookWndTest, SplitterDragMovesAPageBetweenToolbarAndLargeButtons)
{
    // Pages 0 and 1 become large buttons and 2, 3 and 4 go to the toolbar.
    UseNavigationPane(2);
    EXPECT_EQ(ToolbarPages(), (std::vector<int>{4, 3, 2})) << "later pages lie further left";
    EXPECT_FALSE(::IsWindowVisible(outlook->GetUpArrow().GetSafeHwnd()));
    EXPECT_FALSE(outlook->CanTearOffTab(0));

    const int h = outlook->GetPageButtonHeight();
    const CPoint grip = ScreenCentre(*outlook, outlook->GetSplitterRect());
    MoveTo(grip);
    Pump(30);
    Button(TRUE);
    Pump(30);
    // One button height plus 8 pixels: more than a full step, less than two. The surplus keeps a
    // small rounding difference from losing the step.
    MoveTo(CPoint(grip.x, grip.y - h - 8));
    Pump(60);
    Button(FALSE);
    Pump(60);
    EXPECT_EQ(outlook->GetLargeButtonCount(), 3);
    EXPECT_EQ(LargeButtons(), 3);
    EXPECT_EQ(ToolbarPages(), (std::vector<int>{4, 3}));
    EXPECT_FALSE(outlook->IsSplitterDragging());

    // Down by two buttons.
    const CPoint again = ScreenCentre(*outlook, outlook->GetSplitterRect());
    // The splitter moved up with the third button, so its position had to be read again.
    MoveTo(again);
    Pump(30);
    Button(TRUE);
    Pump(30);
    // Two heights and 2 pixels make two whole steps, taking the limit from 3 to 1.
    MoveTo(CPoint(again.x, again.y + 2 * h + 2));
    Pump(60);
    Button(FALSE);
    Pump(60);
    EXPECT_EQ(outlook->GetLargeButtonCount(), 1);
    EXPECT_EQ(ToolbarPages(), (std::vector<int>{4, 3, 2, 1}));
}

TEST_F(OutlookWndTest, ThePageToolbarKeepsItsBandAndShowsWholeIcons)
{
    // The band is the small images' height + 12, 28 without small images.
    struct Case
    {
        CSize smallImages;
        int band;
    } cases[] = {{CSize(0, 0), 28}, {CSize(20, 20), 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band);
        // Set before the layout runs in UseNavigationPane, so that the band is measured with the
        // new image size: 20 + 12 gives 32.
        outlook->SetSmallImageSize(c.smallImages);
        UseNavigationPane(1);
        CUIOutlookWndToolBar& toolbar = outlook->GetPageToolBar();
        CRect band, window, client;
        toolbar.GetWindowRect(&band);
        outlook->GetWindowRect(&window);
        EXPECT_EQ(band.Height(), c.band);
        // The outlook window has a one-pixel border, so the client ends one pixel above the
        // window's bottom.
        EXPECT_EQ(band.bottom, window.bottom - 1) << "the band lies along the client bottom";
        toolbar.GetClientRect(&client);
        const CSize image = toolbar.GetCurrentImageSize();
        for (int i = 0; i < toolbar.GetButtonCount(); i++) {
            const CRect cell = toolbar.GetButton(i)->m_rect;
            if (toolbar.PageOfButton(i) < 0 || cell.IsRectEmpty())
                continue;
            // Checks the icon, not the cell, because a cell may stick out of the band. In the
            // layout test it runs from -1 to 30 in a band of 28; a 16-pixel icon centred there
            // lies from 6 to 22.
            const int top = cell.top + (cell.Height() - image.cy) / 2;
            EXPECT_GE(top, client.top) << "button " << i;
            EXPECT_LE(top + image.cy, client.bottom) << "button " << i;
        }
    }
}

TEST_F(OutlookWndTest, ASmallPageIconSwitchesAtOnceAndReportsEveryClick)
{
    UseNavigationPane(2);
    CUIOutlookWndToolBar& toolbar = outlook->GetPageToolBar();
    const int button = toolbar.ButtonOfPage(3);
    ASSERT_GE(button, 0);
    const CPoint icon = ScreenCentre(toolbar, toolbar.GetButton(button)->m_rect);
    // The second round clicks the page that is already active. The page does not change, yet the
    // frame must hear of the click again.
    for (int round = 1; round <= 2; round++) {
        SCOPED_TRACE(round);
        MoveTo(icon);
        Pump(30);
        Click(icon);
        // Waits for the message and not for the active page, which in the second round is right
        // before the click.
        PumpUntil([&] { return host->activePageMessages.size() == (size_t)round; });
        EXPECT_EQ(outlook->GetActiveTab(), 3);
        ASSERT_EQ(host->activePageMessages.size(), (size_t)round) << "the active page is reported on every click";
        EXPECT_EQ(host->activePageMessages.back(), 3u);
    }
    // Brings the check marks up to date at once instead of waiting for idle time.
    toolbar.RefreshCommandUI(nullptr, FALSE);
    for (int i = 0; i < toolbar.GetButtonCount(); i++) {
        const int page = toolbar.PageOfButton(i);
        if (page >= 0)
            EXPECT_EQ((toolbar.GetButton(i)->m_nStyle & UITB_CHECKED) != 0, page == 3) << "page " << page;
    }
    // The caption names the active page.
    EXPECT_FALSE(outlook->GetCaptionRect().IsRectEmpty());
    CString caption;
    // The test reads the caption through the bar's window text, which follows the active page;
    // "Tasks" is page 3.
    bar->GetWindowText(caption);
    EXPECT_STREQ(caption, "Tasks");
}

TEST_F(OutlookWndTest, ChevronMenuItemsPickedWithKeysChangeTheLargeButtons)
{
    UseNavigationPane(3);
    CUIOutlookWndToolBar& toolbar = outlook->GetPageToolBar();
    CCustomizeButton* chevron = toolbar.GetOptionsButton();
    ASSERT_NE(chevron, nullptr);
    ASSERT_TRUE(chevron->IsKindOf(RUNTIME_CLASS(COutlookCustomizeButton)));
    ASSERT_TRUE(OpenChevronMenu());
    // All pages fit in the toolbar or as large buttons here, so the menu holds just the three
    // commands and no page items.
    std::vector<UINT> ids;
    for (int i = 0; i < ActivePopupMenu->GetItemCount(); i++)
        if (!ActivePopupMenu->GetItem(i)->IsSeparator())
            ids.push_back(ActivePopupMenu->GetItem(i)->m_nID);
    EXPECT_EQ(ids, (std::vector<UINT>{ID_UI_OUTLOOK_MORE_BUTTONS, ID_UI_OUTLOOK_FEWER_BUTTONS,
                                       ID_UI_OUTLOOK_OPTIONS}));
    Key(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([] { return ActivePopupMenu == nullptr; })) << "Escape left the menu open";

    struct Case
    {
        UINT item;
        int limit;   // afterwards
    } cases[] = {{ID_UI_OUTLOOK_FEWER_BUTTONS, 2}, {ID_UI_OUTLOOK_FEWER_BUTTONS, 1}, {ID_UI_OUTLOOK_MORE_BUTTONS, 2}};
    // The cases build on each other: 3 goes to 2, then 1, then back to 2. Changing one shifts the
    // limits expected after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        ASSERT_TRUE(OpenChevronMenu());
        ASSERT_TRUE(PickWithKeys(c.item));
        EXPECT_EQ(outlook->GetLargeButtonCount(), c.limit);
        EXPECT_EQ(LargeButtons(), c.limit);
    }

    // At the ends the commands are disabled.
    struct End
    {
        int limit;
        BOOL more, fewer;
    } ends[] = {{0, TRUE, FALSE}, {2, TRUE, TRUE}, {kPages, FALSE, TRUE}};
    // With no large button there is nothing to take away, with all five nothing to add. The last
    // entry leaves all pages large, which the toolbar check after the loop relies on.
    for (const End& e : ends) {
        outlook->SetLargeButtonCount(e.limit);
        outlook->LayoutTabs();
        EXPECT_EQ(outlook->CanShowMoreButtons(), e.more) << e.limit;
        EXPECT_EQ(outlook->CanShowFewerButtons(), e.fewer) << e.limit;
    }
    EXPECT_EQ(ToolbarPages(), std::vector<int>{}) << "every page large: the toolbar holds the options button only";
}

TEST_F(OutlookWndTest, AddingAPageCountsTheLargeButtonsAnew)
{
    UseNavigationPane(2);
    ASSERT_EQ(outlook->GetLargeButtonCount(), 2);
    CUIOutlookBarPane* pane = new CUIOutlookBarPane;
    // Handed to the fixture's list so that TearDown frees it.
    panes.push_back(pane);
    ASSERT_TRUE(pane->CreatePane(bar, 0x50402808, 110));
    pane->SetWindowText("Journal");
    ASSERT_TRUE(bar->AddPage(pane, TRUE, FALSE, FALSE));
    outlook->LayoutTabs();
    Pump(30);
    // The limit of 2 is not kept: with the sixth page added it becomes 6.
    EXPECT_EQ(outlook->GetLargeButtonCount(), kPages + 1) << "the limit starts again at the visible page count";
    // Checked first, because in a bar too short for six buttons the count below would fail for a
    // reason that has nothing to do with the limit.
    ASSERT_GE(outlook->GetLargeButtonsThatFit(), kPages + 1) << "the bar is tall enough for every page";
    EXPECT_EQ(LargeButtons(), kPages + 1);
}

TEST_F(OutlookWndTest, ANarrowToolbarMovesTheFirstPagesIntoTheChevronMenu)
{
    // With the 24-pixel steps of the layout test, a width of 90 puts the options button at 66 and
    // pages at 42 and 18. A third page would start at -6 and no longer fits.
    bar->MoveWindow(0, 0, 90, 460);
    UseNavigationPane(0);
    // Room for two small buttons: the last two pages stay, the first three
    // go to the menu.
    EXPECT_EQ(ToolbarPages(), (std::vector<int>{4, 3}));
    ASSERT_TRUE(OpenChevronMenu());
    std::vector<CString> labels;
    for (int i = 0; i < ActivePopupMenu->GetItemCount(); i++) {
        CUIToolbarButton* item = ActivePopupMenu->GetItem(i);
        // Page items have ids in a reserved range, which separates them from the More, Fewer and
        // Options commands.
        if (!item->IsSeparator() && item->m_nID >= ID_UI_OUTLOOK_PAGE_FIRST && item->m_nID <= ID_UI_OUTLOOK_PAGE_LAST)
            labels.push_back(item->m_strText);
    }
    EXPECT_EQ(labels.size(), 3u);
    // The id is the first page id plus the page index, so Calendar, page 1, is the first id plus
    // one.
    const UINT calendar = ID_UI_OUTLOOK_PAGE_FIRST + 1;
    ASSERT_TRUE(PickWithKeys(calendar));
    EXPECT_TRUE(PumpUntil([&] { return outlook->GetActiveTab() == 1; })) << "the page from the menu is active";
    EXPECT_EQ(outlook->GetActiveTab(), 1);
}

TEST_F(OutlookWndTest, TheChevronMenuOpensTheOptionsDialog)
{
    UseNavigationPane(3);
    ASSERT_TRUE(OpenChevronMenu());
    BOOL shown = FALSE;
    // Sets the job up by hand instead of through RunOptionsDialog, which sends the command
    // directly; here the dialog must come from the menu item.
    DialogScript job;
    job.run = [&](HWND dialog) {
        shown = TRUE;
        ClickControl(dialog, IDCANCEL);
    };
    g_script = &job;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, RunDialogScript);
    EXPECT_TRUE(PickWithKeys(ID_UI_OUTLOOK_OPTIONS));
    // PickWithKeys returns as soon as the menu has closed, which may be before the dialog has come
    // and gone. The job is a local, so the test waits here before it clears the pointer.
    PumpUntil([&] { return job.found && !::FindWindowA(nullptr, kOptionsTitle); });
    ::KillTimer(nullptr, timer);
    g_script = nullptr;
    EXPECT_TRUE(shown) << "no options dialog";
    EXPECT_FALSE(job.closedByForce);
}

TEST_F(OutlookWndTest, OptionsDialogHidesAPageOnOkKeepsEverythingOnCancelAndResetsTheOrder)
{
    // No limit set, so all pages start as large buttons and a hidden page shows up as an empty
    // button rectangle.
    UseNavigationPane(-1);
    const std::vector<CString> original = PageOrder();

    // Untick "Contacts" on its check box, OK.
    std::vector<CString> shown;
    RunOptionsDialog([&](HWND dialog) {
        ClickRow(dialog, 2, RowCheckBox);
        shown = ListRows(dialog);
        ClickControl(dialog, IDOK);
    });
    EXPECT_EQ(shown, (std::vector<CString>{"Mail", "Calendar", "-Contacts", "Tasks", "Notes"}));
    EXPECT_FALSE(outlook->IsTabVisible(2));
    CRect rect;
    outlook->GetTabRect(2, rect);
    EXPECT_TRUE(rect.IsRectEmpty()) << "a hidden page has no button";
    // Hiding a page keeps its place in the order; only its visibility changes.
    EXPECT_EQ(PageOrder(), original);

    // Move "Mail" down twice and tick "Contacts" again by a double click on
    // its label, then Cancel.
    RunOptionsDialog([&](HWND dialog) {
        // The selection moves with the row, so one click serves both moves. Mail goes from row 0
        // to row 2 and Contacts slides up to row 1, where the double click then finds it.
        ClickRow(dialog, 0, RowLabel);
        ClickControl(dialog, IDC_UI_NAVIGATION_MOVE_DOWN);
        ClickControl(dialog, IDC_UI_NAVIGATION_MOVE_DOWN);
        ClickRow(dialog, 1, RowDoubleClick);
        shown = ListRows(dialog);
        ClickControl(dialog, IDCANCEL);
    });
    // Taken before Cancel, this shows that the edits had reached the list. The checks below then
    // prove that they did not reach the window.
    EXPECT_EQ(shown, (std::vector<CString>{"Calendar", "Contacts", "Mail", "Tasks", "Notes"}));
    EXPECT_EQ(PageOrder(), original) << "Cancel keeps the order";
    EXPECT_FALSE(outlook->IsTabVisible(2)) << "Cancel keeps the page hidden";

    // Down twice, "Notes" up once, OK.
    BOOL lastMovesDown = TRUE;
    RunOptionsDialog([&](HWND dialog) {
        ClickRow(dialog, 0, RowLabel);
        ClickControl(dialog, IDC_UI_NAVIGATION_MOVE_DOWN);
        ClickControl(dialog, IDC_UI_NAVIGATION_MOVE_DOWN);
        ClickRow(dialog, 4, RowLabel);
        // Read while Notes, the last row, is selected and before it moves up, after which the
        // button would be allowed again.
        lastMovesDown = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_UI_NAVIGATION_MOVE_DOWN));
        ClickControl(dialog, IDC_UI_NAVIGATION_MOVE_UP);
        ClickControl(dialog, IDOK);
    });
    EXPECT_FALSE(lastMovesDown) << "the last row cannot move down";
    EXPECT_EQ(PageOrder(), (std::vector<CString>{"Calendar", "Contacts", "Mail", "Notes", "Tasks"}));
    // Contacts is at index 1 now. Visibility belongs to the page, not to the position.
    EXPECT_FALSE(outlook->IsTabVisible(1)) << "the hidden page moved with its row";

    // Reset with no stored order: the order the pages were added, all shown.
    BOOL resetShown = FALSE;
    BOOL firstMovesUp = TRUE;
    RunOptionsDialog([&](HWND dialog) {
        resetShown = ::IsWindowVisible(::GetDlgItem(dialog, IDC_UI_NAVIGATION_RESET));
        // Read without a click on a row: the dialog opens with the first row selected.
        firstMovesUp = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_UI_NAVIGATION_MOVE_UP));
        ClickControl(dialog, IDC_UI_NAVIGATION_RESET);
        shown = ListRows(dialog);
        ClickControl(dialog, IDOK);
    });
    EXPECT_TRUE(resetShown);
    EXPECT_FALSE(firstMovesUp) << "the first row cannot move up";
    // Undoes both changes of the earlier rounds, the order and the hidden page, though only OK
    // carries them over to the window.
    EXPECT_EQ(shown, original) << "Reset rebuilds the list in the first order, every row ticked";
    EXPECT_EQ(PageOrder(), original);
    for (int i = 0; i < kPages; i++)
        EXPECT_TRUE(outlook->IsTabVisible(i)) << i;
}

TEST_F(OutlookWndTest, OutsideAnOutlookBarTheOptionsDialogHasNoReset)
{
    CUIOutlookWnd lone;
    // Placed to the right of the 200-pixel bar, with the frame and not an outlook bar as its
    // parent.
    ASSERT_TRUE(lone.Create(CRect(205, 0, 255, 200), host, 77));
    // Both start as TRUE, the wrong answer, so a script that never ran cannot pass the checks.
    BOOL resetShown = TRUE;
    BOOL resetEnabled = TRUE;
    DialogScript job;
    job.run = [&](HWND dialog) {
        HWND reset = ::GetDlgItem(dialog, IDC_UI_NAVIGATION_RESET);
        resetShown = ::IsWindowVisible(reset);
        resetEnabled = ::IsWindowEnabled(reset);
        ClickControl(dialog, IDCANCEL);
    };
    g_script = &job;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, RunDialogScript);
    lone.ShowOptionsDialog();
    ::KillTimer(nullptr, timer);
    g_script = nullptr;
    EXPECT_TRUE(job.found) << "the options dialog never showed";
    EXPECT_FALSE(job.closedByForce);
    EXPECT_FALSE(resetShown);
    EXPECT_FALSE(resetEnabled);
    // The object lives on the stack, so its window must go before the object does.
    lone.DestroyWindow();
}

TEST_F(OutlookWndTest, ScreenshotsInTheBaseAndOffice2003Looks)
{
    struct Look
    {
        UINT command;
        const char* file;
    } looks[] = {{LookCommandBase, "outlook-wnd-base"}, {LookCommandOffice2003, "outlook-wnd-office2003"}};
    // Without this variable the pictures go to /tmp.
    const char* dir = getenv("ORVANE_BINARY_DIR");
    for (const Look& look : looks) {
        CUIVisualManager::SelectLook(GetLookClassForCommand(look.command));
        GetVisualManager();
        for (BOOL navigation : {FALSE, TRUE}) {
            bar->SetNavigationPaneMode(navigation);
            outlook->SetLargeButtonCount(navigation ? 3 : -1);
            // Arrows are switched on for the classic pictures only; the navigation-pane layout has
            // none.
            outlook->EnableArrowButtons(!navigation, TRUE, TRUE);
            if (!navigation)
                ClickPage(1);
            outlook->LayoutTabs();
            // RDW_UPDATENOW paints before the call returns, so the picture does not show remains
            // of the previous look.
            host->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            Pump(150);
            const std::string path = std::string(dir ? dir : "/tmp") + "/" + look.file +
                                     (navigation ? "-navigation.bmp" : "-classic.bmp");
            EXPECT_TRUE(SaveScreenArea(bar->GetSafeHwnd(), path)) << path;
        }
    }
    // The look is shared by the whole program; null takes back the selection so that it does not
    // leak into what follows.
    CUIVisualManager::SelectLook(nullptr);

    // The options dialog, with one page unticked.
    for (const Look& look : looks) {
        CUIVisualManager::SelectLook(GetLookClassForCommand(look.command));
        GetVisualManager();
        BOOL saved = FALSE;
        const std::string path = std::string(dir ? dir : "/tmp") + "/" + look.file + "-options.bmp";
        RunOptionsDialog([&](HWND dialog) {
            // Unticks "Calendar" for the picture. Cancel discards it, so the second look starts
            // from the same list.
            ClickRow(dialog, 1, RowCheckBox);
            ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            Pump(100);
            // The picture must be taken inside the script, while the dialog is still open.
            saved = SaveScreenArea(dialog, path);
            ClickControl(dialog, IDCANCEL);
        });
        EXPECT_TRUE(saved) << path;
    }
    CUIVisualManager::SelectLook(nullptr);
}

} // namespace
