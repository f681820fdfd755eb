// The month calendar: its date rules as tables (week numbers, the first
// cell, navigation across the year's ends, keys, the repeat of a held
// arrow), its selection with Ctrl and Shift, its stored bytes, and a
// stand-alone calendar on a docking frame driven by the real mouse, with
// Ctrl and Shift held through the X server.
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "DockTestFrame.h"
#include "tests/framework/ArchiveBytes.h"

#include <set>
#include <string>
#include <vector>
#include "framework/Archive.h"
#include "framework/DateTime.h"
#include "ui/extras/CalendarBar.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/VisualManager2003.h"

using namespace uitest;
using archivebytes::Load;
using archivebytes::Store;

namespace {

const UINT kPickDay = 0x6201;

COleDateTime Day(int year, int month, int day) { return COleDateTime(year, month, day, 0, 0, 0); }

// Dates are compared as text, so a failed check prints a readable day, and the time of day plays
// no part in the comparison.
std::string Text(const COleDateTime& date)
{
    return std::string(date.Format("%Y-%m-%d"));
}

// Today is 10 February 2026 for every test here.
void FixedToday(SYSTEMTIME* st)
{
    *st = SYSTEMTIME{};
    st->wYear = 2026;
    st->wMonth = 2;
    st->wDay = 10;
    // SYSTEMTIME counts the days of the week from Sunday as 0, so the Tuesday is 2. It is set by
    // hand because filling in the date does not derive it.
    st->wDayOfWeek = 2;
    st->wHour = 9;
}

// Puts the fixed clock in before the first test runs and takes it off after the last. The clock is
// a global hook, so it holds for the whole test program and not for one fixture.
class FixedTodayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { AfxSetDateTimeClock(FixedToday); }
    void TearDown() override { AfxSetDateTimeClock(nullptr); }
};
// Registered while the program's statics are set up, which is early enough for the test run to
// find it. Google Test takes ownership of the object, so nothing here may delete it.
const ::testing::Environment* const g_today = ::testing::AddGlobalTestEnvironment(new FixedTodayEnvironment);

// ---- Date rules ----

TEST(CalendarRulesTest, WeekNumbersCountFromTheWeekHolding1January)
{
    struct Case
    {
        COleDateTime date;
        // 1 stands for Sunday and 2 for Monday. The number is the count of week starts passed
        // since the week of 1 January: 31 December 2026 is 364 days on, Sunday weeks have 4 days
        // before the Thursday 1 January, and (364 + 4) / 7 = 52 whole weeks, so it lies in week
        // 53.
        int firstDay;
        int week;
        const char* what;
    } cases[] = {
        // 2026 starts on a Thursday.
        {Day(2026, 1, 1), 1, 1, "1 January"},
        {Day(2026, 1, 3), 1, 1, "the Saturday ends week 1 of Sunday weeks"},
        {Day(2026, 1, 4), 1, 2, "the first Sunday opens week 2"},
        {Day(2026, 1, 4), 2, 1, "the same Sunday ends week 1 of Monday weeks"},
        {Day(2026, 1, 5), 2, 2, "the first Monday opens week 2"},
        {Day(2026, 12, 31), 1, 53, "the last day of 2026, Sunday weeks"},
        {Day(2026, 12, 31), 2, 53, "the last day of 2026, Monday weeks"},
        // 2024 starts on a Monday and is a leap year.
        {Day(2024, 1, 7), 2, 1, "Monday weeks: 1 January opens week 1"},
        {Day(2024, 1, 7), 1, 2, "Sunday weeks: 7 January opens week 2"},
        {Day(2024, 2, 29), 2, 9, "29 February, Monday weeks"},
        {Day(2024, 2, 29), 1, 9, "29 February, Sunday weeks"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.week, CalendarWeekNumber(c.date, c.firstDay)) << c.what;
}

TEST(CalendarRulesTest, TheFirstCellIsTheStartOfTheWeekHoldingTheFirstOfTheMonth)
{
    struct Case
    {
        // Only the month and year matter: the rows pass the 17th, 30th or 31st, and the answer is
        // still counted from the 1st.
        COleDateTime shown;
        int firstDay;
        // The 1st moved back to the nearest start of a week. February 2026 begins on a Sunday, so
        // Monday weeks go back six days to 26 January; September 2024 begins on a Sunday too, so
        // Saturday weeks (7) go back one day to 31 August.
        COleDateTime first;
        const char* what;
    } cases[] = {
        {Day(2026, 2, 17), 1, Day(2026, 2, 1), "February 2026 starts on a Sunday: the first cell is its first day"},
        {Day(2026, 2, 17), 2, Day(2026, 1, 26), "with Monday weeks the cell row starts in January"},
        {Day(2026, 1, 31), 1, Day(2025, 12, 28), "January 2026 starts in the previous year"},
        {Day(2026, 1, 31), 2, Day(2025, 12, 29), "same, Monday weeks"},
        {Day(2024, 9, 30), 1, Day(2024, 9, 1), "a Sunday first day"},
        {Day(2024, 9, 30), 7, Day(2024, 8, 31), "Saturday weeks"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.first), Text(CalendarFirstCell(c.shown, c.firstDay))) << c.what;
}

TEST(CalendarRulesTest, NavigationCrossesTheEndsOfTheYear)
{
    struct Case
    {
        COleDateTime from;
        // 0 is a year back, 1 a month back, 2 a month on and 3 a year on. The window tests below
        // use the same numbers for the bar's navigation buttons.
        int index;
        COleDateTime first;
        // The day of the month is kept where the target month has it and cut to that month's last
        // day where it does not: 31 March a month back gives 28 February 2026.
        COleDateTime keepingDay;
        const char* what;
    } cases[] = {
        {Day(2026, 1, 15), 0, Day(2025, 1, 1), Day(2025, 1, 15), "a year back from January"},
        {Day(2026, 1, 15), 1, Day(2025, 12, 1), Day(2025, 12, 15), "a month back from January is December"},
        {Day(2026, 12, 15), 2, Day(2027, 1, 1), Day(2027, 1, 15), "a month on from December is January"},
        {Day(2026, 12, 15), 3, Day(2027, 12, 1), Day(2027, 12, 15), "a year on from December"},
        {Day(2026, 3, 31), 1, Day(2026, 2, 1), Day(2026, 2, 28), "31 March back to a short February"},
        {Day(2024, 1, 31), 2, Day(2024, 2, 1), Day(2024, 2, 29), "31 January on to a leap February"},
        {Day(2024, 2, 29), 3, Day(2025, 2, 1), Day(2025, 2, 28), "29 February a year on"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.first), Text(CalendarNavigationTarget(c.from, c.index))) << c.what;
        EXPECT_EQ(Text(c.keepingDay), Text(CalendarNavigationKeepingDay(c.from, c.index))) << c.what;
    }
}

// Page Up and Page Down are not each other's reverse. Page Down adds the length of the month it
// leaves, so 31 January 2026 plus 31 days runs past the 28 days of February to 3 March; Page Up
// goes to the month before and cuts the day to fit, so 31 March gives 28 February.
TEST(CalendarRulesTest, KeysMoveTheDate)
{
    // Today is handed to the rule as an argument, so the Home row does not depend on the clock.
    const COleDateTime today = Day(2026, 2, 10);
    struct Case
    {
        COleDateTime from;
        UINT key;
        BOOL ctrl;
        BOOL moves;
        // Compared only where the key moves the date; in the rows that refuse the key it just
        // repeats the start.
        COleDateTime to;
        const char* what;
    } cases[] = {
        {Day(2026, 1, 31), VK_NEXT, FALSE, TRUE, Day(2026, 3, 3), "Page Down adds January's 31 days"},
        {Day(2024, 1, 31), VK_NEXT, FALSE, TRUE, Day(2024, 3, 2), "the same in a leap year"},
        {Day(2026, 3, 31), VK_PRIOR, FALSE, TRUE, Day(2026, 2, 28), "Page Up from a day February lacks"},
        {Day(2026, 3, 15), VK_PRIOR, FALSE, TRUE, Day(2026, 2, 15), "Page Up keeps the day"},
        {Day(2026, 1, 10), VK_PRIOR, FALSE, TRUE, Day(2025, 12, 10), "Page Up from January"},
        {Day(2024, 2, 29), VK_PRIOR, TRUE, TRUE, Day(2023, 2, 28), "Ctrl+Page Up from 29 February"},
        {Day(2024, 2, 29), VK_NEXT, TRUE, TRUE, Day(2025, 2, 28), "Ctrl+Page Down from 29 February"},
        {Day(2026, 12, 31), VK_RIGHT, FALSE, TRUE, Day(2027, 1, 1), "Right into the next year"},
        {Day(2026, 1, 1), VK_LEFT, FALSE, TRUE, Day(2025, 12, 31), "Left into the previous year"},
        {Day(2026, 1, 3), VK_UP, FALSE, TRUE, Day(2025, 12, 27), "Up a week"},
        {Day(2026, 2, 25), VK_DOWN, FALSE, TRUE, Day(2026, 3, 4), "Down a week"},
        {Day(2030, 7, 4), VK_HOME, FALSE, TRUE, today, "Home is today"},
        {Day(2026, 2, 25), VK_LEFT, TRUE, FALSE, Day(2026, 2, 25), "Ctrl+Left is not the calendar's"},
        {Day(2026, 2, 25), VK_DOWN, TRUE, FALSE, Day(2026, 2, 25), "Ctrl+Down moves nothing"},
        {Day(2026, 2, 25), VK_END, FALSE, FALSE, Day(2026, 2, 25), "End is not a calendar key"},
    };
    for (const Case& c : cases) {
        // Each call gets its own target, so a date left by the row before cannot pass for an
        // answer.
        COleDateTime to = c.from;
        EXPECT_EQ(c.moves, CalendarKeyTarget(c.from, c.key, c.ctrl, today, to)) << c.what;
        if (c.moves)
            EXPECT_EQ(Text(c.to), Text(to)) << c.what;
    }
}

TEST(CalendarRulesTest, AHeldArrowRepeatsFaster500DownTo100)
{
    std::vector<int> intervals;
    int interval = CUICalendarBar::repeatFirstInterval;
    // Each result is both stored and fed into the next call. An interval loses 50 ms a tick and
    // stops at 100: the eighth tick takes 150 to 100, and the two after it stay there.
    for (int tick = 0; tick < 10; tick++)
        intervals.push_back(interval = CalendarNextRepeatInterval(interval));
    EXPECT_EQ(500, CUICalendarBar::repeatFirstInterval);
    EXPECT_EQ((std::vector<int>{450, 400, 350, 300, 250, 200, 150, 100, 100, 100}), intervals);
}

// ---- Selection (no window) ----

struct Step
{
    enum Kind { day, weekday, week } kind;
    // For a weekday any date falling on it will do, and for a week any date inside it: the 16th
    // stands for every Monday of February 2026, the 10th for the week of the 8th to the 14th.
    COleDateTime date;
    BOOL ctrl;
    BOOL shift;
};

// Plays the choices in order on one bar, because what Ctrl and Shift do depends on the set the
// earlier steps left, and returns the day numbers then selected.
std::vector<int> Apply(CUICalendarBar& bar, const std::vector<Step>& steps)
{
    for (const Step& s : steps) {
        if (s.kind == Step::day)
            bar.SelectDate(s.date, s.ctrl, s.shift);
        else if (s.kind == Step::weekday)
            bar.SelectWeekday(s.date, s.ctrl, s.shift);
        else
            bar.SelectWeek(s.date, s.ctrl, s.shift);
    }
    return bar.GetSelectedDays();
}

// Shift measures from the ends of the present set, not from the day first clicked. After 5 to 9,
// Shift on the 2nd gives 2 to 9, where an anchor at the 5th would give 2 to 5; Shift on the 6th
// keeps the smallest day and ends the range at 6.
TEST(CalendarSelectionTest, CtrlAndShiftBuildSetsOnlyInMultiSelectMode)
{
    const COleDateTime feb = Day(2026, 2, 1);
    auto d = [](int day) { return Day(2026, 2, day); };
    struct Case
    {
        BOOL multi;
        std::vector<Step> steps;
        // Vectors are compared element by element, so the order counts as well: choosing 5, then 9
        // and 3 with Ctrl, must come back as 3, 5, 9.
        std::vector<int> days;
        const char* what;
    } cases[] = {
        {TRUE, {{Step::day, d(5), 0, 0}, {Step::day, d(9), 0, 1}}, {5, 6, 7, 8, 9}, "Shift extends up"},
        {TRUE, {{Step::day, d(5), 0, 0}, {Step::day, d(9), 0, 1}, {Step::day, d(2), 0, 1}},
         {2, 3, 4, 5, 6, 7, 8, 9}, "Shift below the set reaches to its largest day"},
        {TRUE, {{Step::day, d(5), 0, 0}, {Step::day, d(9), 0, 1}, {Step::day, d(6), 0, 1}}, {5, 6},
         "Shift inside the set cuts it at the day"},
        {TRUE, {{Step::day, d(5), 0, 0}, {Step::day, d(9), 1, 0}, {Step::day, d(3), 1, 0}}, {3, 5, 9},
         "Ctrl adds, kept ascending"},
        {TRUE, {{Step::day, d(5), 0, 0}, {Step::day, d(9), 1, 0}, {Step::day, d(5), 1, 0}}, {9}, "Ctrl removes"},
        {TRUE, {{Step::day, d(5), 0, 0}, {Step::day, d(9), 1, 0}, {Step::day, d(12), 0, 0}}, {12},
         "a plain choice starts again"},
        {TRUE, {{Step::day, d(5), 0, 0}, {Step::day, Day(2026, 3, 2), 1, 0}}, {5}, "Ctrl on another month's day"},
        {FALSE, {{Step::day, d(5), 0, 0}, {Step::day, d(9), 0, 1}}, {9}, "single choice: Shift only chooses"},
        {FALSE, {{Step::day, d(5), 0, 0}, {Step::day, d(9), 1, 0}}, {}, "single choice: Ctrl leaves nothing"},
        // February 2026: Mondays 2, 9, 16, 23; the Sunday week of the 10th
        // is 8 to 14.
        {TRUE, {{Step::weekday, d(16), 0, 0}}, {2, 9, 16, 23}, "a week day's caption"},
        {TRUE, {{Step::day, d(3), 0, 0}, {Step::weekday, d(16), 1, 0}}, {2, 3, 9, 16, 23}, "Ctrl adds a week day"},
        {TRUE, {{Step::weekday, d(16), 0, 0}, {Step::weekday, d(2), 1, 0}}, {}, "Ctrl twice takes it away"},
        {TRUE, {{Step::day, d(9), 0, 0}, {Step::weekday, d(16), 0, 1}}, {2, 9, 16, 23}, "Shift adds, keeps"},
        {TRUE, {{Step::week, d(10), 0, 0}}, {8, 9, 10, 11, 12, 13, 14}, "a week number"},
        {TRUE, {{Step::day, d(1), 0, 0}, {Step::week, d(10), 1, 0}}, {1, 8, 9, 10, 11, 12, 13, 14},
         "Ctrl adds a week"},
        {FALSE, {{Step::day, d(4), 0, 0}, {Step::weekday, d(16), 0, 0}, {Step::week, d(10), 0, 0}}, {4},
         "single choice: week days and weeks select nothing"},
    };
    for (const Case& c : cases) {
        // A new bar for each row, so no selection carries over. It never gets a window, and its
        // command id is 0.
        CUICalendarBar bar(feb, 0, c.multi);
        EXPECT_EQ(c.days, Apply(bar, c.steps)) << c.what;
    }
}

TEST(CalendarSelectionTest, APopupCalendarCountsOnlyItsCurrentDateAsSelected)
{
    // The typed null picks the constructor that takes an owner, which makes a popup calendar. The
    // archive test below sees the difference as a stored flag of 0 instead of 1.
    CUICalendarBar popup(Day(2026, 2, 14), kPickDay, static_cast<CUICalendarOwner*>(nullptr));
    EXPECT_TRUE(popup.IsDateSelected(Day(2026, 2, 14)));
    popup.SelectDate(Day(2026, 2, 20), FALSE, FALSE);
    EXPECT_TRUE(popup.IsDateSelected(Day(2026, 2, 20)));
    EXPECT_FALSE(popup.IsDateSelected(Day(2026, 2, 14)));
    // The 20th of March has the same day number as the current date, so a comparison by day number
    // alone would fail here.
    EXPECT_FALSE(popup.IsDateSelected(Day(2026, 3, 20))) << "outside the month shown";
}

// ---- Stored bytes ----

archivebytes::Bytes Int32(int32_t value)
{
    // Written through a real archive, so the expected bytes follow the archive's own encoding of
    // an int.
    return Store([&](CArchive& ar) { ar << static_cast<int>(value); });
}

// Joins the parts in the order given, which is the order the bar must write them in.
archivebytes::Bytes Concat(std::initializer_list<archivebytes::Bytes> parts)
{
    archivebytes::Bytes all;
    for (const archivebytes::Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(CalendarBarArchiveTest, TheStandaloneFlagAndCommandFollowThePopupMenuBarsData)
{
    // Calendar items are made, never customised: the bar is locked.
    CUIPopupMenuBar plain;
    plain.SetLocked(TRUE);
    // The base bytes come from a real popup menu bar and are not spelled out, so the test pins
    // down only what the calendar adds after them: the stand-alone flag, then the command id.
    const archivebytes::Bytes base = Store([&](CArchive& ar) { plain.ArchiveState(ar); });

    CUICalendarBar standalone(Day(2026, 2, 1), 0x1234, FALSE);
    EXPECT_EQ(archivebytes::Hex(Concat({base, Int32(1), Int32(0x1234)})),
              archivebytes::Hex(Store([&](CArchive& ar) { standalone.ArchiveState(ar); }), 200));
    CUICalendarBar popup(Day(2026, 2, 1), 0x4321, static_cast<CUICalendarOwner*>(nullptr));
    EXPECT_EQ(archivebytes::Hex(Concat({base, Int32(0), Int32(0x4321)})),
              archivebytes::Hex(Store([&](CArchive& ar) { popup.ArchiveState(ar); }), 200));

    // Starts from the default constructor, so the command id checked below can only have come from
    // the bytes.
    CUICalendarBar loaded;
    ASSERT_EQ(CArchiveException::none,
              Load(Concat({base, Int32(0), Int32(0x5678)}), [&](CArchive& ar) { loaded.ArchiveState(ar); }));
    EXPECT_FALSE(loaded.IsStandalone());
    EXPECT_EQ(0x5678u, loaded.GetCommandId());
    // The data stops after the flag, so reading the command id runs off the end. Load reports the
    // cause of the archive exception, which must be endOfFile.
    CUICalendarBar cut;
    EXPECT_EQ(CArchiveException::endOfFile,
              Load(Concat({base, Int32(0)}), [&](CArchive& ar) { cut.ArchiveState(ar); }))
        << "the command id missing";
}

// ---- A stand-alone calendar under the real mouse ----

// A modifier held through the X server (Wine reads the modifiers of a
// click from X), falling back to SendInput; true once the input state
// shows it.
bool HoldKey(const char* xName, WORD vk, BOOL down)
{
    const std::string command = std::string("xdotool ") + (down ? "keydown " : "keyup ") + xName;
    // A result other than 0 means that xdotool is missing or failed, and the key then goes through
    // the fallback.
    if (::system(command.c_str()) != 0)
        KeyEvent(vk, down);
    // GetAsyncKeyState sets the top bit of its SHORT while the key is down, which makes the value
    // negative. The wait matters because a click sent too early would be read without its
    // modifier.
    return PumpUntil([&] { return (::GetAsyncKeyState(vk) < 0) == (down != FALSE); });
}

// A docking frame that writes down what the calendar tells its parent: selection changes, commands
// and status bar prompts. It also plays the command's handlers, so a test can set the state the
// bar finds when it asks.
class CCalendarFrame : public CTestDockFrame
{
public:
    // The lParam of each selection message, which carries the window handle of the bar that
    // changed.
    std::vector<LPARAM> selChanges;
    std::vector<UINT> commands;
    std::vector<WPARAM> prompts;   // WM_SETMESSAGESTRING ids, in order
    // How the frame answers for kPickDay when a bar asks for its state:
    // the update handler's answer (-1: no update handler) and whether a
    // command handler exists.
    int updateAnswer = -1;
    BOOL commandHandler = FALSE;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // The update branch casts pExtra to a CCmdUI, so a call without one goes on to the base
        // class.
        if (nID == kPickDay && pExtra != nullptr) {
            if (nCode == (int)CN_UPDATE_COMMAND_UI && updateAnswer >= 0) {
                // 0 disables the command and 1 enables it. At -1 this branch is passed over and
                // the base class gets the question, as for a command without an update handler.
                static_cast<CCmdUI*>(pExtra)->Enable(updateAnswer);
                return TRUE;
            }
            if (nCode == (int)CN_COMMAND)
                return commandHandler;
        }
        return CTestDockFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CUICalendarBar::GetSelChangedMessage()) {
            selChanges.push_back(lParam);
            return 0;
        }
        // Recorded and then passed on, so the base class still handles the prompt, unlike the two
        // messages that end here.
        if (message == WM_SETMESSAGESTRING)
            prompts.push_back(wParam);
        // A WM_COMMAND from a menu or a toolbar has no control handle, so lParam is 0; a
        // notification from a child control would carry one and is not counted.
        if (message == WM_COMMAND && lParam == 0 && LOWORD(wParam) == kPickDay) {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        return CTestDockFrame::WindowProc(message, wParam, lParam);
    }
};

class CalendarBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new CCalendarFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 560, 480)));
    }
    void TearDown() override
    {
        // The look is shared by the whole program and the screenshot test changes it, so it goes
        // back to the default before the windows are taken down.
        CUIVisualManager::SelectLook(nullptr);
        // The bar is a child window of the frame, so it goes first; the frame would otherwise
        // destroy it along with itself.
        if (::IsWindow(bar.GetSafeHwnd()))
            bar.DestroyWindow();
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        Pump(20);
        AfxDeleteTempMaps();
    }
    // A calendar of February 2026 docked at the frame's top.
    void MakeBar(BOOL multi, UINT command = 0)
    {
        ASSERT_TRUE(bar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE810, multi));
        bar.m_commandId = command;
        bar.SetDate(Day(2026, 2, 1));
        bar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        ASSERT_TRUE(frame->dockManager.DockBarToEdge(&bar, 0, nullptr));
        // The layout gives the items their rectangles and the frame places the bar. Both must be
        // done before a test calls At, which turns m_rect into a point on the screen.
        bar.AdjustLayout();
        frame->RecalcLayout();
        ::SetForegroundWindow(frame->GetSafeHwnd());
        // Lets the windows come to the front and paint, since the real mouse reaches whatever
        // window lies under the cursor.
        Pump(100);
    }
    CPoint At(CUIToolbarButton* item) { return ScreenCentre(bar, item->m_rect); }
    // The cell of that February day (the first cell is 1 February).
    CUICalendarButton* Feb(int day) { return bar.DayCell(day - 1); }

    // As the first member it is constructed before the bar and destroyed after it.
    CUIWorkspace workspace{TRUE};
    CCalendarFrame* frame = nullptr;
    CUICalendarBar bar;
};

TEST_F(CalendarBarTest, TheGridShowsFebruaryFromItsFirstCellWithMarchAfterIt)
{
    MakeBar(TRUE);
    // February 2026 starts on a Sunday: 28 days, then 14 of March.
    EXPECT_EQ("2026-02-01", Text(bar.DayCell(0)->m_date));
    // The grid has 42 cells, six weeks of seven. Cells 0 to 27 hold February and 28 to 41 hold 1
    // to 14 March.
    EXPECT_EQ("2026-03-14", Text(bar.DayCell(41)->m_date));
    EXPECT_STREQ("1", bar.DayCell(0)->m_strText);
    EXPECT_TRUE(bar.DayCell(27)->IsInCurrentMonth());
    EXPECT_FALSE(bar.DayCell(28)->IsInCurrentMonth());
    // A colour of -1 stands for a cell without one of its own.
    EXPECT_NE(static_cast<COLORREF>(-1), bar.DayCell(28)->GetCellColor()) << "March's days have a colour of their own";
    EXPECT_STREQ(CUICalendarBar::MonthName(2), bar.MonthButton()->m_strText);
    // 2 February 2026 is a Monday, the second column of Sunday weeks. Its name is formatted here
    // as well, so the check holds in any locale.
    EXPECT_STREQ(COleDateTime(Day(2026, 2, 2)).Format("%a"), bar.WeekdayCell(1)->m_strText);
    // 1 February is 31 days after 1 January and Sunday weeks have 4 days before that Thursday: (31
    // + 4) / 7 = 5 whole weeks, so it opens week 6, shown with two digits.
    EXPECT_STREQ("06", bar.WeekNumberCell(0)->m_strText) << "1 February 2026 is in week 6";
    // Each row of the grid lies under the one before, day 8 under day 1.
    EXPECT_EQ(Feb(1)->m_rect.left, Feb(8)->m_rect.left);
    // Neighbouring cells share their edges, with no gap between rows or columns.
    EXPECT_EQ(Feb(1)->m_rect.bottom, Feb(8)->m_rect.top);
    EXPECT_EQ(Feb(1)->m_rect.right, Feb(2)->m_rect.left);
    EXPECT_LT(bar.WeekdayCell(0)->m_rect.bottom, Feb(1)->m_rect.top);
    EXPECT_LT(bar.WeekNumberCell(0)->m_rect.right, Feb(1)->m_rect.left);
}

TEST_F(CalendarBarTest, ClicksWithCtrlAndShiftSelectDaysWeekDaysAndWeeks)
{
    MakeBar(TRUE);
    struct Step
    {
        CUIToolbarButton* item;
        const char* modifier;   // X key name, or null
        WORD vk;
        // The rows build on each other. The range 5 to 9 loses the 7th and gains the 20th; the
        // plain click on the Monday caption starts again; Ctrl adds 4, 11, 18 and 25 to it; the
        // plain click on the week number starts again once more.
        std::vector<int> days;
        const char* what;
    } steps[] = {
        {Feb(5), nullptr, 0, {5}, "a plain click"},
        {Feb(9), "shift", VK_SHIFT, {5, 6, 7, 8, 9}, "Shift+click: the range"},
        {Feb(7), "ctrl", VK_CONTROL, {5, 6, 8, 9}, "Ctrl+click takes a day out"},
        {Feb(20), "ctrl", VK_CONTROL, {5, 6, 8, 9, 20}, "Ctrl+click adds one"},
        {bar.WeekdayCell(1), nullptr, 0, {2, 9, 16, 23}, "the Monday caption"},
        {bar.WeekdayCell(3), "ctrl", VK_CONTROL, {2, 4, 9, 11, 16, 18, 23, 25}, "Ctrl adds the Wednesdays"},
        {bar.WeekNumberCell(2), nullptr, 0, {15, 16, 17, 18, 19, 20, 21}, "the third week's number"},
    };
    for (const Step& c : steps) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(nullptr, c.item);
        // Counted before the click, so that the wait and the check below see only what this click
        // sends.
        const size_t before = frame->selChanges.size();
        if (c.modifier)
            ASSERT_TRUE(HoldKey(c.modifier, c.vk, TRUE));
        Click(At(c.item));
        // Released before the checks, because a failed ASSERT leaves the test at once and would
        // keep the key held for the tests that follow.
        if (c.modifier)
            HoldKey(c.modifier, c.vk, FALSE);
        PumpUntil([&] { return frame->selChanges.size() > before; });
        EXPECT_EQ(c.days, bar.GetSelectedDays());
        ASSERT_GT(frame->selChanges.size(), before) << "the frame heard of the change";
        EXPECT_EQ(reinterpret_cast<LPARAM>(bar.GetSafeHwnd()), frame->selChanges.back());
    }
    EXPECT_EQ(2, bar.GetDate().GetMonth()) << "choosing days kept the month";
}

TEST_F(CalendarBarTest, WithoutMultiSelectWeekDaysAndWeeksAreDeadAndAChoiceRunsTheCommand)
{
    MakeBar(FALSE, kPickDay);
    Click(At(Feb(12)));
    PumpUntil([&] { return !frame->commands.empty(); });
    EXPECT_EQ(std::vector<int>{12}, bar.GetSelectedDays());
    EXPECT_EQ(std::vector<UINT>{kPickDay}, frame->commands) << "a plain choice runs the command";
    COleDateTime kept;
    // The date is looked up by command id without naming a bar, so a command handler can find the
    // day that was chosen.
    ASSERT_TRUE(CUICalendarBar::LookupCommandDate(kPickDay, kept));
    EXPECT_EQ("2026-02-12", Text(kept));

    EXPECT_TRUE(bar.WeekdayCell(1)->m_nStyle & UITB_DISABLED);
    EXPECT_TRUE(bar.WeekNumberCell(1)->m_nStyle & UITB_DISABLED);
    // The two clicks below must change nothing, so there is no effect to wait for: the test keeps
    // the counts, lets the input be handled and compares.
    const size_t changes = frame->selChanges.size();
    Click(At(bar.WeekdayCell(1)));
    Click(At(bar.WeekNumberCell(1)));
    PumpUntilInputHandled();
    EXPECT_EQ(std::vector<int>{12}, bar.GetSelectedDays());
    EXPECT_EQ(changes, frame->selChanges.size());
    EXPECT_EQ(1u, frame->commands.size());
}

TEST_F(CalendarBarTest, NavigationButtonsAndADayOfTheNextMonthChangeTheMonth)
{
    MakeBar(FALSE);
    struct Case
    {
        int index;   // -1: the first March cell
        const char* shown;
    } cases[] = {
        {2, "2026-03-01"}, {3, "2027-03-01"}, {1, "2027-02-01"}, {0, "2026-02-01"}, {-1, "2026-03-01"},
    };
    // The months follow on from each other: March 2026, a year on to March 2027, a month back to
    // February 2027, a year back to February 2026, and then cell 28, which is 1 March again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const size_t before = frame->selChanges.size();
        CUIToolbarButton* item = c.index >= 0 ? static_cast<CUIToolbarButton*>(bar.NavigateButton(c.index))
                                              : static_cast<CUIToolbarButton*>(bar.DayCell(28));
        Click(At(item));
        PumpUntil([&] { return Text(bar.GetDate()) == c.shown; });
        EXPECT_EQ(c.shown, Text(bar.GetDate()));
        EXPECT_GT(frame->selChanges.size(), before) << "a month change is a selection change";
        // Waits out the double-click time, or the next press could be joined to this one as a
        // double click.
        Pump(::GetDoubleClickTime());
    }
    EXPECT_EQ("2026-03-01", Text(bar.DayCell(0)->m_date)) << "March 2026 starts on a Sunday too";
}

// A held arrow moves a month on at each tick of the repeat timer, which
// comes sooner each time; the release over the arrow is one more click and
// ends the repeat, as moving off every item does. The test takes the bar's
// messages itself: it counts the repeat ticks, and keeps back those that
// would come between a move or a release and its handling, so that the
// order of ticks and input is the one meant, whatever the machine's speed.
TEST_F(CalendarBarTest, AHeldArrowRepeatsUntilReleased)
{
    MakeBar(FALSE);
    const HWND barWnd = bar.GetSafeHwnd();
    int ticks = 0;
    bool keepTicksBack = false;
    LPARAM lastMove = -1;
    int releases = 0;
    // A message loop that runs until done holds and gives up after 30 seconds. It counts a message
    // only around its dispatch, so the caller can tell how far the bar has come.
    auto pumpBar = [&](auto done) {
        for (const DWORD start = ::GetTickCount(); !done(); ::Sleep(2)) {
            if (::GetTickCount() - start > 30000)
                return false;
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.hwnd == barWnd && msg.message == WM_TIMER && msg.wParam == CUICalendarBar::repeatTimerId) {
                    if (keepTicksBack)
                        continue;
                    ++ticks;
                }
                if (!AfxPreTranslateMessage(&msg)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageA(&msg);
                }
                // Noted after the dispatch, so a recorded move or release is one the bar has
                // already handled.
                if (msg.hwnd == barWnd && msg.message == WM_MOUSEMOVE)
                    lastMove = msg.lParam;
                if (msg.hwnd == barWnd && msg.message == WM_LBUTTONUP)
                    ++releases;
                // Asked after each message and not when the queue is empty, so the loop returns
                // before a further tick can turn another month and upset the exact counts below.
                if (done())
                    return true;
            }
        }
        return true;
    };

    MoveTo(At(bar.NavigateButton(2)));
    const int first = bar.GetDate().GetMonth();
    Send(MouseButtonInput(MOUSEEVENTF_LEFTDOWN));
    // The bar captures the mouse on the press, which shows that the press has been handled and the
    // interval can be read.
    ASSERT_TRUE(pumpBar([&] { return ::GetCapture() == barWnd; }));
    int interval = bar.GetRepeatInterval();
    EXPECT_EQ(CUICalendarBar::repeatFirstInterval, interval);
    for (int tick = 1; tick <= 3; ++tick) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        ASSERT_TRUE(pumpBar([&] { return ticks >= tick; }));
        EXPECT_EQ(first + tick, bar.GetDate().GetMonth()) << "a tick is a month on";
        EXPECT_LT(bar.GetRepeatInterval(), interval) << "the repeat did not speed up";
        interval = bar.GetRepeatInterval();
    }
    // Set before the release is sent: a tick slipping in ahead of it would turn one month more,
    // and the count below would be five instead of four.
    keepTicksBack = true;
    Send(MouseButtonInput(MOUSEEVENTF_LEFTUP));
    ASSERT_TRUE(pumpBar([&] { return releases == 1; }));
    EXPECT_EQ(first + 4, bar.GetDate().GetMonth()) << "the release over the arrow is one more click";
    // KillTimer returns FALSE when there is no such timer, so it serves here to ask whether the
    // repeat has stopped.
    EXPECT_FALSE(::KillTimer(barWnd, CUICalendarBar::repeatTimerId)) << "the repeat goes on";
    EXPECT_EQ(CUICalendarBar::repeatFirstInterval, bar.GetRepeatInterval());

    // Moving off every item while held stops it as well.
    Pump(::GetDoubleClickTime());
    MoveTo(At(bar.NavigateButton(2)));
    Send(MouseButtonInput(MOUSEEVENTF_LEFTDOWN));
    ASSERT_TRUE(pumpBar([&] { return ::GetCapture() == barWnd; }));
    // Ticks are still kept back, so the month read here cannot change until the release.
    const int off = bar.GetDate().GetMonth();
    CRect client;
    bar.GetClientRect(&client);
    // Two pixels inside the bottom right corner of the client area, where no item lies.
    const CPoint offPoint(client.right - 2, client.bottom - 2);
    Send(MouseMoveInput(ScreenCentre(bar, CRect(offPoint, CSize(1, 1)))));
    // The move is handled once the bar has seen the cursor there (to a pixel:
    // the input's absolute coordinates are scaled).
    ASSERT_TRUE(pumpBar([&] {
        // The coordinates are signed 16-bit values, since a captured mouse can lie left of or
        // above the window, so each half is cast to short before it is compared.
        return lastMove != -1 && abs((short)LOWORD(lastMove) - offPoint.x) <= 1 &&
               abs((short)HIWORD(lastMove) - offPoint.y) <= 1;
    })) << "last move at " << (short)LOWORD(lastMove) << "," << (short)HIWORD(lastMove) << " for " << offPoint.x << ","
        << offPoint.y;
    EXPECT_FALSE(::KillTimer(barWnd, CUICalendarBar::repeatTimerId)) << "moving off left the repeat running";
    Send(MouseButtonInput(MOUSEEVENTF_LEFTUP));
    ASSERT_TRUE(pumpBar([&] { return releases == 2; }));
    // A release away from the arrow is not a click, so the month stays, unlike the release over it
    // above.
    EXPECT_EQ(off, bar.GetDate().GetMonth());
}

// The pixels of a rectangle of the bar's client area.
std::vector<DWORD> Pixels(const CWnd& wnd, const CRect& rect)
{
    return ReadPixels(wnd.GetSafeHwnd(), rect.left, rect.top, rect.Width(), rect.Height());
}

TEST_F(CalendarBarTest, TheMonthCaptionNeverLooksPressedAndAPressOnItChoosesNothing)
{
    MakeBar(TRUE, kPickDay);
    CCalendarMonthButton* month = bar.MonthButton();
    ASSERT_NE(nullptr, month);
    EXPECT_TRUE(month->m_nStyle & UITB_DISABLED) << "the caption has its disabled look: no drop arrow";
    TOOLINFOA info = {};
    info.cbSize = sizeof(info);
    // A result above 0 means an item was hit and the text filled in, so this must hold before the
    // text is read. The text is allocated for the caller, who frees it below.
    ASSERT_GT(bar.HitTestForTooltip(month->m_rect.CenterPoint(), &info), 0);
    EXPECT_STREQ("Change month", info.lpszText);
    free(info.lpszText);

    // A day lit under the cursor, then the cursor on the caption.
    MoveTo(At(Feb(12)));
    PumpUntil([&] { return Feb(12)->m_highlighted; });
    ASSERT_TRUE(Feb(12)->m_highlighted);
    MoveTo(At(month));
    ASSERT_TRUE(PumpUntilPointerNoticed(bar.GetSafeHwnd()));
    EXPECT_FALSE(Feb(12)->m_highlighted) << "the day went out as the cursor left it";
    // Paints what is still pending, so the picture taken now is the settled one that the later
    // pictures are compared with.
    bar.UpdateWindow();
    const std::vector<DWORD> before = Pixels(bar, month->m_rect);
    // An area of a single colour would compare equal whatever the caption did, so there must be
    // something drawn in it.
    ASSERT_GT(std::set<DWORD>(before.begin(), before.end()).size(), 1u) << "the month's name is on screen";

    Button(TRUE);
    PumpUntilInputHandled();
    EXPECT_EQ(-1, bar.GetHotIndex());
    EXPECT_FALSE(month->m_nStyle & UITB_PRESSED);
    EXPECT_EQ(before, Pixels(bar, month->m_rect)) << "held down, the caption looks as before";
    Button(FALSE);
    PumpUntilInputHandled();
    EXPECT_EQ("2026-02-01", Text(bar.GetDate()));
    EXPECT_TRUE(bar.GetSelectedDays().empty());
    EXPECT_TRUE(frame->selChanges.empty());
    EXPECT_TRUE(frame->commands.empty());
    EXPECT_EQ(before, Pixels(bar, month->m_rect)) << "released, it still looks the same";
}

// The status bar tells what a day would run while the cursor is on it, and
// goes idle once the cursor has left the bar; the day is lit no more.
TEST_F(CalendarBarTest, ADayUnderTheCursorPromptsForTheCommandUntilTheCursorLeaves)
{
    MakeBar(FALSE, kPickDay);
    // Building and docking the bar may already have sent prompts; only those caused by the cursor
    // are to count.
    frame->prompts.clear();
    MoveTo(At(Feb(12)));
    PumpUntil([&] { return !frame->prompts.empty(); });
    ASSERT_FALSE(frame->prompts.empty());
    EXPECT_EQ(static_cast<WPARAM>(kPickDay), frame->prompts.back());
    EXPECT_TRUE(Feb(12)->IsHighlighted());

    CRect window;
    bar.GetWindowRect(&window);
    MoveTo(CPoint(window.CenterPoint().x, window.bottom + 60));
    PumpUntil([&] { return frame->prompts.back() == AFX_IDS_IDLEMESSAGE; });
    EXPECT_EQ(static_cast<WPARAM>(AFX_IDS_IDLEMESSAGE), frame->prompts.back());
    EXPECT_EQ(-1, bar.GetHotIndex());
    EXPECT_FALSE(Feb(12)->IsHighlighted());
}

// While the toolbars are customised a calendar takes no mouse input unless
// it is marked to.
TEST_F(CalendarBarTest, WhileCustomisingTheMouseReachesOnlyABarMarkedToTakeIt)
{
    MakeBar(FALSE, kPickDay);
    // Customising is a mode of all toolbars together, so it must end even when a failed ASSERT
    // leaves the test early; the destructor sees to that.
    struct Restore
    {
        ~Restore() { CUIToolBar::SetCustomizeMode(FALSE); }
    } restore;
    struct Case
    {
        BOOL takesInput;
        std::vector<int> days;     // selected after a click on 12 February
        int month;                 // shown after a click on "Next month"
        const char* what;
    } cases[] = {
        {FALSE, {}, 2, "not marked: clicks and held arrows do nothing"},
        {TRUE, {12}, 3, "marked: a day is chosen and the arrow turns the month"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar.ClearSelection();
        bar.SetDate(Day(2026, 2, 1));
        // Cleared after the selection and the date are reset, so a change sent by the reset is not
        // taken for one made by the click.
        frame->selChanges.clear();
        bar.m_enabledInCustomizeMode = c.takesInput;
        ASSERT_TRUE(CUIToolBar::SetCustomizeMode(TRUE));
        Click(At(Feb(12)));
        // What a bar that takes input does, or the input taken by one
        // that does not.
        auto settle = [&](auto done) {
            if (c.takesInput)
                PumpUntil(done);
            else
                PumpUntilInputHandled();
        };
        settle([&] { return !frame->selChanges.empty(); });
        EXPECT_EQ(c.days, bar.GetSelectedDays());
        EXPECT_EQ(c.days.empty(), frame->selChanges.empty());
        Pump(::GetDoubleClickTime());

        // A short press on "Next month": only a bar that takes input starts
        // its repeat, and turns the month on the release.
        MoveTo(At(bar.NavigateButton(2)));
        Button(TRUE);
        settle([&] { return bar.m_repeatTimer != 0; });
        // Checked while the button is still down: a running repeat timer and the mouse capture are
        // what a press on the arrow sets up in a bar that takes input.
        EXPECT_EQ(c.takesInput, bar.m_repeatTimer != 0) << "the repeat started";
        EXPECT_EQ(c.takesInput, ::GetCapture() == bar.GetSafeHwnd()) << "the bar took the mouse";
        Button(FALSE);
        settle([&] { return bar.GetDate().GetMonth() != 2; });
        EXPECT_EQ(c.month, bar.GetDate().GetMonth());
        if (!c.takesInput)
            EXPECT_NE(static_cast<CUIToolBar*>(&bar), CUIToolBar::GetSelectedToolbar())
                << "the presses never reached the toolbar";
        ASSERT_TRUE(CUIToolBar::SetCustomizeMode(FALSE));
        Pump(::GetDoubleClickTime());
    }
}

// The days follow the enabled state of the bar's command; the title row and
// the captions keep their own.
TEST_F(CalendarBarTest, TheDaysFollowTheCommandsStateAndADisabledDayCannotBeChosen)
{
    MakeBar(FALSE, kPickDay);
    struct Case
    {
        int updateAnswer;
        BOOL commandHandler;
        // With FALSE the bar does not ask for a command handler, and a command without an update
        // handler leaves the days disabled even though a handler exists.
        BOOL disableIfNoHandler;
        BOOL enabled;
        const char* what;
    } cases[] = {
        {0, TRUE, TRUE, FALSE, "the update handler disables"},
        {1, FALSE, TRUE, TRUE, "the update handler enables"},
        {-1, TRUE, TRUE, TRUE, "no update handler, a command handler"},
        {-1, FALSE, TRUE, FALSE, "no handler at all"},
        {-1, TRUE, FALSE, FALSE, "no update handler, handlers not asked for"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->updateAnswer = c.updateAnswer;
        frame->commandHandler = c.commandHandler;
        bar.RefreshCommandUI(frame, c.disableIfNoHandler);
        EXPECT_EQ(c.enabled, bar.m_commandEnabled);
        // All 42 cells follow the command, those of March included.
        for (int i = 0; i < 42; ++i)
            EXPECT_EQ(!c.enabled, (bar.DayCell(i)->m_nStyle & UITB_DISABLED) != 0) << "cell " << i;
        EXPECT_FALSE(bar.TodayButton()->m_nStyle & UITB_DISABLED);
        EXPECT_FALSE(bar.NavigateButton(2)->m_nStyle & UITB_DISABLED);
    }

    // Disabled now: a click on a day chooses nothing, and runs nothing.
    Click(At(Feb(12)));
    // The last row of the table left the days disabled, and this click depends on that.
    PumpUntilInputHandled();
    EXPECT_TRUE(bar.GetSelectedDays().empty());
    EXPECT_TRUE(frame->commands.empty());
    Pump(::GetDoubleClickTime());
    frame->updateAnswer = 1;
    // The same click is repeated after the command is enabled, which shows that the disabled state
    // alone held the first one back.
    bar.RefreshCommandUI(frame, TRUE);
    Click(At(Feb(12)));
    PumpUntil([&] { return !frame->commands.empty(); });
    EXPECT_EQ(std::vector<int>{12}, bar.GetSelectedDays());
    EXPECT_EQ(std::vector<UINT>{kPickDay}, frame->commands);
}

// Saves one picture per look for a person to look at. The test checks that the files are written
// and does not compare their contents.
TEST_F(CalendarBarTest, ScreenshotsInTheBaseAndOffice2003Looks)
{
    MakeBar(TRUE);
    // Gives the pictures something of each kind: the range 5 to 9 selected, 14 and 20 in bold and,
    // further down, the 18th under the cursor.
    bar.SelectDate(Day(2026, 2, 5), FALSE, FALSE);
    bar.SelectDate(Day(2026, 2, 9), FALSE, TRUE);
    bar.SetBoldDays({14, 20});
    struct Look
    {
        CRuntimeClass* look;
        const char* file;
    } looks[] = {{nullptr, "calendar-bar-base.bmp"}, {RUNTIME_CLASS(CUIVisualManager2003), "calendar-bar-office2003.bmp"}};
    // Without this variable the pictures go to /tmp.
    const char* dir = getenv("ORVANE_BINARY_DIR");
    for (const Look& look : looks) {
        SCOPED_TRACE(look.file);
        CUIVisualManager::SelectLook(look.look);
        // A new look changes the frame's borders and its other children as well, so everything is
        // redrawn and not just the calendar.
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        MoveTo(At(Feb(18)));
        Pump(150);
        const std::string path = std::string(dir ? dir : "/tmp") + "/" + look.file;
        EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), path)) << path;
    }
}

} // namespace
