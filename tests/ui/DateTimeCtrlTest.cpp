// The date-time control with real keys and mouse through the message loop:
// field editing by the calendar's rules, the check box, the spin (a click
// and a held press on the toolkit clock), a date picked from the drop-down
// calendar by keys and by mouse, the option setters' layout, what the
// screen shows (the focused field, grey when off, the I-beam), the field
// order and designators of the locale, and screenshots in two looks.
//
// The locale: Wine reads the user's date and time formats from
// HKCU\Control Panel\International once, when a process starts. The order
// test therefore writes "sShortDate"/"sTimeFormat" (and the designators
// "s1159"/"s2359") into the prefix and runs this program again as a child
// limited to DateTimeCtrlLocaleChild, which checks the layout against the
// expectation passed in its environment.
#include "InputSupport.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "framework/App.h"
#include "framework/DateTime.h"
#include "ui/extras/CalendarMenuButton.h"
#include "ui/extras/DateTimeCtrl.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/VisualManager2003.h"

using namespace uitest;

namespace {

// The toolkit's popup clock while a test runs. It stands still until a test adds to it, so a held
// press repeats by exact amounts whatever the machine's speed. It is not set back between tests;
// use differences, not absolute values.
DWORD g_tick = 100000;
DWORD TestTick()
{
    return g_tick;
}

// Sunday 9 June 2024, 08:15:00. The third member of SYSTEMTIME is the day of the week (0 is
// Sunday) and the fourth the day of the month, so change the two together.
SYSTEMTIME g_now = {2024, 6, 0, 9, 8, 15, 0, 0};
void TestNow(SYSTEMTIME* st)
{
    *st = g_now;
}

std::string LocaleString(LCTYPE type)
{
    // Starts empty, so a failed call that writes nothing gives an empty string instead of stack
    // contents.
    char text[80] = "";
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text, sizeof(text));
    return text;
}

// Values are compared as text down to the second: a failure prints two readable dates, and a
// difference below a second does not count.
std::string Describe(const COleDateTime& d)
{
    return std::string((LPCSTR)d.Format("%Y-%m-%d %H:%M:%S"));
}

// The parent: records every DTN_DATETIMECHANGE.
class CRecordingParent : public CWnd
{
public:
    // Copies, because the structure behind lParam belongs to the sender and need not outlive the
    // message.
    std::vector<NMDATETIMECHANGE> changes;
    int clicks = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // BN_CLICKED is 0 and arrives in the high word of wParam. The check box test expects this
        // count to stay 0, since Space must toggle the box without acting as a push button.
        if (HIWORD(wParam) == BN_CLICKED)
            ++clicks;
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        // The code is checked before the cast to the larger structure, as other notifications
        // carry just an NMHDR or a different tail. TRUE marks the message handled, so the base
        // class does not see it.
        if (header->code == DTN_DATETIMECHANGE) {
            changes.push_back(*reinterpret_cast<NMDATETIMECHANGE*>(lParam));
            *pResult = 0;
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

// SetUp installs the two fake clocks and shows a topmost parent; a test then calls Make for the
// control and drives it with real input at screen positions. The members are declared in the order
// app, parent, ctrl, so the control object goes first and the application last.
class DateTimeCtrlWindow : public ::testing::Test
{
protected:
    DateTimeCtrlWindow() : app("DateTimeCtrlTest") {}

    void SetUp() override
    {
        // Both clocks are replaced before there is a window, and the old ones kept so that
        // TearDown can put them back for the next test.
        oldTick = SetPopupClock(TestTick);
        oldNow = AfxSetDateTimeClock(TestNow);
        LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        // Topmost and visible, because the clicks are real ones at screen coordinates and land on
        // whatever window lies there.
        ASSERT_TRUE(parent.CreateEx(WS_EX_TOPMOST, cls, "Date and time", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                    CRect(80, 80, 480, 260), nullptr, 0));
        ::SetForegroundWindow(parent.GetSafeHwnd());
        Pump(50);
    }

    void TearDown() override
    {
        // A test that stopped before Make has no control window. The child goes before its parent,
        // and the queue is emptied before the real clocks return, so late messages still meet the
        // fake ones.
        if (ctrl.GetSafeHwnd())
            ctrl.DestroyWindow();
        parent.DestroyWindow();
        Pump(20);
        SetPopupClock(oldTick);
        AfxSetDateTimeClock(oldNow);
    }

    // Date and time fields; the options are set before the window exists.
    void Make(BOOL checkBox = FALSE, BOOL time = TRUE)
    {
        ctrl.m_showCheckBox = checkBox;
        ctrl.m_showTime = time;
        ctrl.m_autoSize = TRUE;
        // A failed ASSERT in a helper such as this one leaves the helper but not the test that
        // called it; later lines of the test still run, with no control window.
        ASSERT_TRUE(ctrl.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(10, 10, 300, 34), &parent, 100));
        // The width tests measure text in this same stock font. With another font here, their
        // numbers would not match the control's layout.
        ctrl.SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), TRUE);
        Pump(30);
    }

    // Gives the first field of that type, or -1 when the options or the locale leave it out. Tests
    // use the -1 to check that a field is absent.
    int IndexOf(int type) const
    {
        for (int i = 0; i < ctrl.GetFieldCount(); ++i)
            if (ctrl.GetFieldType(i) == type)
                return i;
        return -1;
    }

    CPoint FieldPoint(int type) const
    {
        // The field must be in the layout: IndexOf's -1 is passed on unchecked. The rectangle is
        // in client coordinates and the result in screen coordinates, as Click and MoveTo take
        // them.
        CRect r = ctrl.GetFieldRect(IndexOf(type));
        CPoint p = r.CenterPoint();
        ctrl.ClientToScreen(&p);
        return p;
    }

    // For rectangles the control reports in its own client coordinates, such as the check box and
    // the drop button.
    CPoint ClientPoint(const CRect& r, int dy = 0) const
    {
        CPoint p(r.CenterPoint().x, r.CenterPoint().y + dy);
        ctrl.ClientToScreen(&p);
        return p;
    }

    // Focus and a field by a click, as a user picks one.
    void ClickField(int type)
    {
        // The click travels through the message queue, so the field is polled for. Keys sent
        // before it becomes current would edit the field chosen earlier.
        Click(FieldPoint(type));
        ASSERT_TRUE(PumpUntil([&] { return ctrl.GetCurrentFieldType() == type; }))
            << "field " << type << " did not become current";
    }

    void TypeKeys(const char* keys)
    {
        for (const char* k = keys; *k; ++k)
            Key((WORD)(unsigned char)*k);
    }

    CWinApp app;
    CRecordingParent parent;
    CUIDateTimeCtrl ctrl;
    PopupClockProc oldTick = nullptr;
    AfxDateTimeClockProc oldNow = nullptr;
};

// Keys written as characters: digits and letters as they are, '<' Left,
// '>' Right, '^' Up, 'v' Down, 'h' Home, 'e' End, ' ' Space.
void SendKeys(const char* keys)
{
    for (const char* k = keys; *k; ++k) {
        // A character that is not listed below is sent with its own code as the virtual key. That
        // holds for digits and capitals: '2' is 0x32 both as a character and as a key. Lower-case
        // letters have no such match.
        WORD vk = (WORD)(unsigned char)*k;
        switch (*k) {
        case '<': vk = VK_LEFT; break;
        case '>': vk = VK_RIGHT; break;
        case '^': vk = VK_UP; break;
        case 'v': vk = VK_DOWN; break;
        case 'h': vk = VK_HOME; break;
        case 'e': vk = VK_END; break;
        case ' ': vk = VK_SPACE; break;
        default: break;
        }
        Key(vk);
    }
}

// One row: set the start value, click the field, send the keys, then compare the value, the
// current field and what the parent heard.
struct EntryCase
{
    const char* name;
    COleDateTime start;
    int field;
    const char* keys;
    COleDateTime expected;
    int fieldAfter;   // the current field once the keys are in
    BOOL twoDigitYear;
    // The default lets a row leave the maximum out. The test sets it for every row, so a bound
    // from one row does not reach the next.
    COleDateTime maximum = COleDateTime(0.0);   // zero: none
};

// All rows share one control. Each sets the year mode, the maximum and the date afresh, in that
// order, so the start value is set under its own row's bounds.
TEST_F(DateTimeCtrlWindow, FieldEditingFollowsTheCalendarRules)
{
    typedef CUIDateTimeCtrl T;
    // A digit that can still grow waits: month 1 may become 10 to 12, while 2 is complete and
    // moves on to the day. A pair that makes no valid value starts again with its second digit: 31
    // in February 2024 gives the 1st, and hour 15 on the 12-hour clock gives 5, which is 17:30 in
    // the afternoon. A typed hour keeps its half of the day, so 12 is 12:30 after 15:30 but 0:30
    // after 3:30. With pivot 2029, 25 is 2025 and 35 is 1935.
    const EntryCase cases[] = {
        {"day down from the 1st wraps to the month's last", COleDateTime(2024, 1, 1, 9, 0, 0), T::fieldDay, "v",
         COleDateTime(2024, 1, 31, 9, 0, 0), T::fieldDay},
        {"day up from the last wraps to the 1st", COleDateTime(2024, 2, 29, 9, 0, 0), T::fieldDay, "^",
         COleDateTime(2024, 2, 1, 9, 0, 0), T::fieldDay},
        {"month up from 31 March gives 30 April", COleDateTime(2024, 3, 31, 9, 0, 0), T::fieldMonth, "^",
         COleDateTime(2024, 4, 30, 9, 0, 0), T::fieldMonth},
        {"month up from the last of February keeps the last day", COleDateTime(2023, 2, 28, 9, 0, 0),
         T::fieldMonth, "^", COleDateTime(2023, 3, 31, 9, 0, 0), T::fieldMonth},
        {"month down wraps from January to December", COleDateTime(2024, 1, 15, 9, 0, 0), T::fieldMonth, "v",
         COleDateTime(2024, 12, 15, 9, 0, 0), T::fieldMonth},
        {"year up from 29 February", COleDateTime(2024, 2, 29, 9, 0, 0), T::fieldYear, "^",
         COleDateTime(2025, 2, 28, 9, 0, 0), T::fieldYear},
        {"2 completes a month and moves on", COleDateTime(2024, 1, 15, 9, 0, 0), T::fieldMonth, "2",
         COleDateTime(2024, 2, 15, 9, 0, 0), T::fieldDay},
        {"1 waits for a second digit", COleDateTime(2024, 1, 15, 9, 0, 0), T::fieldMonth, "1",
         COleDateTime(2024, 1, 15, 9, 0, 0), T::fieldMonth},
        {"1 then 1 is November", COleDateTime(2024, 1, 15, 9, 0, 0), T::fieldMonth, "11",
         COleDateTime(2024, 11, 15, 9, 0, 0), T::fieldDay},
        {"two digits of a day", COleDateTime(2024, 1, 15, 9, 0, 0), T::fieldDay, "28",
         COleDateTime(2024, 1, 28, 9, 0, 0), T::fieldYear},
        {"a day the month lacks starts again", COleDateTime(2024, 2, 10, 9, 0, 0), T::fieldDay, "31",
         COleDateTime(2024, 2, 1, 9, 0, 0), T::fieldDay},
        {"four year digits overwrite from the thousands", COleDateTime(1998, 5, 5, 9, 0, 0), T::fieldYear, "2024",
         COleDateTime(2024, 5, 5, 9, 0, 0), T::fieldHour},
        {"a four-digit year beyond the maximum is refused and stays on the year", COleDateTime(2024, 5, 5, 9, 0, 0),
         T::fieldYear, "2025", COleDateTime(2024, 5, 5, 9, 0, 0), T::fieldYear, FALSE,
         COleDateTime(2024, 12, 31, 23, 59, 59)},
        {"two-digit 35 with pivot 2029 is 1935", COleDateTime(2010, 5, 5, 9, 0, 0), T::fieldYear, "35",
         COleDateTime(1935, 5, 5, 9, 0, 0), T::fieldHour, TRUE},
        {"two-digit 25 with pivot 2029 is 2025", COleDateTime(1950, 5, 5, 9, 0, 0), T::fieldYear, "25",
         COleDateTime(2025, 5, 5, 9, 0, 0), T::fieldHour, TRUE},
        {"12 typed in the afternoon is noon", COleDateTime(2024, 1, 1, 15, 30, 0), T::fieldHour, "12",
         COleDateTime(2024, 1, 1, 12, 30, 0), T::fieldMinute},
        {"12 typed in the morning is midnight", COleDateTime(2024, 1, 1, 3, 30, 0), T::fieldHour, "12",
         COleDateTime(2024, 1, 1, 0, 30, 0), T::fieldMinute},
        {"11 typed in the afternoon", COleDateTime(2024, 1, 1, 15, 30, 0), T::fieldHour, "11",
         COleDateTime(2024, 1, 1, 23, 30, 0), T::fieldMinute},
        {"3 in the afternoon stays on the hour", COleDateTime(2024, 1, 1, 13, 30, 0), T::fieldHour, "3",
         COleDateTime(2024, 1, 1, 15, 30, 0), T::fieldHour},
        {"1 then 5 takes the 5 alone", COleDateTime(2024, 1, 1, 13, 30, 0), T::fieldHour, "15",
         COleDateTime(2024, 1, 1, 17, 30, 0), T::fieldHour},
        {"hour down wraps through midnight", COleDateTime(2024, 1, 1, 0, 30, 0), T::fieldHour, "v",
         COleDateTime(2024, 1, 1, 23, 30, 0), T::fieldHour},
        {"minutes", COleDateTime(2024, 1, 1, 13, 30, 0), T::fieldMinute, "45",
         COleDateTime(2024, 1, 1, 13, 45, 0), T::fieldAmPm},
        {"Home and End of the day", COleDateTime(2024, 4, 15, 9, 0, 0), T::fieldDay, "e",
         COleDateTime(2024, 4, 30, 9, 0, 0), T::fieldDay},
        {"Home of the minute", COleDateTime(2024, 4, 15, 9, 41, 0), T::fieldMinute, "h",
         COleDateTime(2024, 4, 15, 9, 0, 0), T::fieldMinute},
        {"Up in AM/PM", COleDateTime(2024, 4, 15, 9, 41, 0), T::fieldAmPm, "^",
         COleDateTime(2024, 4, 15, 21, 41, 0), T::fieldAmPm},
        {"Space in AM/PM", COleDateTime(2024, 4, 15, 21, 41, 0), T::fieldAmPm, " ",
         COleDateTime(2024, 4, 15, 9, 41, 0), T::fieldAmPm},
        {"Right from the last field wraps to the first, Left back", COleDateTime(2024, 4, 15, 9, 41, 0),
         T::fieldAmPm, "><^", COleDateTime(2024, 4, 15, 21, 41, 0), T::fieldAmPm},
    };
    Make();
    // The hour rows need the 12-hour clock. The column for the field afterwards also counts on
    // month, day, year, hour, minute, AM/PM in that order: a finished month leads to the day, a
    // finished day to the year and a finished minute to AM/PM.
    ASSERT_GE(IndexOf(T::fieldAmPm), 0) << "the prefix's locale should use the 12-hour clock";
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ctrl.SetTwoDigitYear(c.twoDigitYear, 2029);
        ctrl.SetMaxDate(c.maximum);
        ctrl.SetDate(c.start);
        // Cleared after the set-up calls, so that what is counted below comes from the click and
        // the keys.
        parent.changes.clear();
        ClickField(c.field);
        SendKeys(c.keys);
        EXPECT_EQ(Describe(ctrl.GetDate()), Describe(c.expected));
        EXPECT_EQ(ctrl.GetCurrentFieldType(), c.fieldAfter);
        // Two rows leave the value alone: the waiting 1 in January and the refused year. In the
        // latter, 2, 0, 2 write over the same digits of 2024 and the 5 would make 2025, beyond 31
        // December 2024, so the parent must hear nothing at all.
        const bool changed = !(c.expected == c.start);
        ASSERT_EQ(!parent.changes.empty(), changed) << "the parent hears of a change, and only of one";
        if (changed) {
            // Several keys may send several notifications, so the last one is compared with the
            // final value.
            const NMDATETIMECHANGE& last = parent.changes.back();
            EXPECT_EQ(last.dwFlags, (DWORD)GDT_VALID);
            EXPECT_EQ(COleDateTime(last.st), c.expected) << "the notification carries the new value";
        }
        Key(VK_RIGHT);   // leaves any digit entry behind
    }
}

// Letters, bounds, keypad digits and mouse clicks follow each other on one control, and the bounds
// of 10 and 30 June stay in force to the end. New steps have to use dates within them.
TEST_F(DateTimeCtrlWindow, MonthLettersAndTheRange)
{
    typedef CUIDateTimeCtrl T;
    Make(FALSE, FALSE);
    ctrl.SetMonthFormat(T::monthAbbreviated);
    // The initial of June's name moves from 31 May to June's last day.
    ctrl.SetDate(COleDateTime(2024, 5, 31, 0, 0, 0));
    ClickField(T::fieldMonth);
    // Taken from the locale so that the test also holds where June has another initial. In English
    // J also begins January and July; starting in May, the next match is June.
    const std::string june = LocaleString(LOCALE_SABBREVMONTHNAME6);
    ASSERT_GT(june.size(), 1u);
    // CharUpperA takes a single character in place of a pointer when the high bits are zero, and
    // returns its capital the same way. The capital is needed because letter keys have the
    // capitals' codes.
    Key((WORD)(DWORD_PTR)::CharUpperA((LPSTR)(DWORD_PTR)(unsigned char)june[0]));
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 6, 30, 0, 0, 0)));

    // Stepping beyond the bounds stops at them; a typed value outside is refused.
    ctrl.SetMinDate(COleDateTime(2024, 6, 10, 0, 0, 0));
    // From 12 June, Up would give 12 July and stops at 30 June; Down from there would give 30 May
    // and stops at 10 June.
    ctrl.SetMaxDate(COleDateTime(2024, 6, 30, 0, 0, 0));
    ctrl.SetDate(COleDateTime(2024, 6, 12, 0, 0, 0));
    ClickField(T::fieldMonth);
    Key(VK_UP);
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 6, 30, 0, 0, 0)));
    Key(VK_DOWN);
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 6, 10, 0, 0, 0)));
    ClickField(T::fieldDay);
    // The 5th lies before the minimum of 10 June, so the typed day is refused, not moved to the
    // bound; the value was already the 10th from the step before.
    SendKeys("05");
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 6, 10, 0, 0, 0)));

    // The numeric keypad types digits too.
    ClickField(T::fieldDay);
    // Keypad digits have virtual keys of their own, different from those of the digit row, so they
    // need a check apart from SendKeys.
    Key(VK_NUMPAD2);
    Key(VK_NUMPAD0);
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 6, 20, 0, 0, 0)));

    // A click on the separator after the month makes the next field current.
    ClickField(T::fieldMonth);
    const CRect month = ctrl.GetFieldRect(IndexOf(T::fieldMonth));
    const CRect next = ctrl.GetFieldRect(IndexOf(T::fieldMonth) + 1);
    // The click goes one pixel past the month's right edge. With a gap of one pixel or less, that
    // point would already lie in the next field and prove nothing about the separator.
    ASSERT_GT(next.left - month.right, 1) << "no room between the fields";
    CPoint gap(month.right + 1, month.CenterPoint().y);
    ctrl.ClientToScreen(&gap);
    Click(gap);
    // The next field is named by its index, since the locale decides whether the day or the year
    // follows the month.
    EXPECT_EQ(ctrl.GetCurrentFieldIndex(), IndexOf(T::fieldMonth) + 1);
    // The right button changes nothing.
    Click(FieldPoint(T::fieldMonth), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    EXPECT_EQ(ctrl.GetCurrentFieldIndex(), IndexOf(T::fieldMonth) + 1);
}

// Goes through the twelve month names in both formats and measures each field's text as drawn. A
// field may be wider than its text but not narrower, must not run into its neighbour, and the last
// must end before the drop button.
TEST_F(DateTimeCtrlWindow, FieldsAreAsWideAsTheirWidestValue)
{
    Make(TRUE, TRUE);
    for (int format : {CUIDateTimeCtrl::monthAbbreviated, CUIDateTimeCtrl::monthFull}) {
        ctrl.SetMonthFormat(format);
        CClientDC dc(&ctrl);
        // A fresh device context holds the system font, so the control's font is selected before
        // measuring. The old object is put back before the context is released.
        HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
        for (int month = 1; month <= 12; ++month) {
            ctrl.SetDate(COleDateTime(2024, month, 31 <= AfxDaysInMonth(2024, month) ? 31 : 30, 23, 0, 0));
            for (int i = 0; i < ctrl.GetFieldCount(); ++i) {
                const CString text = ctrl.GetFieldText(i);
                SIZE size = {};
                ::GetTextExtentPoint32A(dc.GetSafeHdc(), text, text.GetLength(), &size);
                EXPECT_LE(size.cx, ctrl.GetFieldRect(i).Width()) << (LPCSTR)text << " overflows field " << i;
                if (i + 1 < ctrl.GetFieldCount())
                    EXPECT_LE(ctrl.GetFieldRect(i).right, ctrl.GetFieldRect(i + 1).left) << "fields " << i;
            }
        }
        ::SelectObject(dc.GetSafeHdc(), old);
        const CRect last = ctrl.GetFieldRect(ctrl.GetFieldCount() - 1);
        EXPECT_LE(last.right, ctrl.GetDropButtonRect().left) << "the drop button covers the last field";
    }
}

// Each setter lays a live control out again; with auto-size the window is
// as wide as its fields, the spin and the drop button, plus its border.
TEST_F(DateTimeCtrlWindow, OptionSettersLayTheControlOutAgain)
{
    // The first five flags go to the setters; the last three say which fields must then be there.
    // The time-only row asks for a drop button and must get none, as there is no date to pick.
    const struct
    {
        const char* name;
        BOOL checkBox, drop, date, time, spin;
        bool firstIsCheckBox, hasDate, hasTime;
    } cases[] = {
        {"date, drop button and spin", FALSE, TRUE, TRUE, FALSE, TRUE, false, true, false},
        {"no spin", FALSE, TRUE, TRUE, FALSE, FALSE, false, true, false},
        {"no drop button", FALSE, FALSE, TRUE, FALSE, TRUE, false, true, false},
        {"check box first", TRUE, TRUE, TRUE, FALSE, TRUE, true, true, false},
        {"time only: no drop button without a date", FALSE, TRUE, FALSE, TRUE, TRUE, false, false, true},
        {"date and time", FALSE, TRUE, TRUE, TRUE, TRUE, false, true, true},
    };
    // One control serves all rows, so each layout is reached from the one before and not from a
    // new window.
    Make(FALSE, FALSE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctrl.ShowCheckBox(c.checkBox);
        ctrl.ShowDropButton(c.drop);
        // The time-only row follows one without a time, so switching the date off here leaves the
        // control for a moment with neither date nor time, until the next call. The setters have
        // to bear that.
        ctrl.ShowDate(c.date);
        ctrl.ShowTime(c.time);
        ctrl.ShowSpin(c.spin);
        Pump(30);
        ASSERT_GT(ctrl.GetFieldCount(), 0);
        EXPECT_EQ(ctrl.GetFieldType(0) == CUIDateTimeCtrl::fieldCheckBox, c.firstIsCheckBox);
        EXPECT_EQ(IndexOf(CUIDateTimeCtrl::fieldDay) >= 0, c.hasDate);
        EXPECT_EQ(IndexOf(CUIDateTimeCtrl::fieldMinute) >= 0, c.hasTime);
        // The button needs both its option and a date to pick.
        const bool drop = c.drop && c.date;
        EXPECT_EQ(!ctrl.GetDropButtonRect().IsRectEmpty(), drop);
        EXPECT_EQ(ctrl.GetSpin().IsWindowVisible() != FALSE, c.spin != FALSE);

        const int lastRight = ctrl.GetFieldRect(ctrl.GetFieldCount() - 1).right;
        CRect window;
        ctrl.GetWindowRect(&window);
        // The client part is the last field's right edge, 2 pixels of room, 15 for the spin and 17
        // for the drop button; the final 2 are the one-pixel border on both sides. Thus the window
        // is 36 wider than that edge with both parts, 21 without the spin and 19 without the drop
        // button. Change these numbers together with the control's layout.
        EXPECT_EQ(window.Width(), lastRight + 2 + (c.spin ? 15 : 0) + (drop ? 17 : 0) + 2);
        if (drop)
            EXPECT_LE(lastRight, ctrl.GetDropButtonRect().left) << "the drop button covers the last field";
        if (c.spin) {
            CRect spin;
            ctrl.GetSpin().GetWindowRect(&spin);
            // One pixel in from the window's edge is the border, so the spin fills the client area
            // to its right end, with the drop button to its left.
            EXPECT_EQ(spin.right, window.right - 1) << "the spin is not at the right edge";
        }
    }
}

// Follows the box through off and on, by mouse and by Space, and checks at each turn what hangs on
// it: the spin's enabled state, the flag sent to the parent and whether fields accept input.
TEST_F(DateTimeCtrlWindow, CheckBoxSwitchesTheValueOnAndOff)
{
    typedef CUIDateTimeCtrl T;
    Make(TRUE, FALSE);
    ctrl.SetDate(COleDateTime(2024, 3, 15, 0, 0, 0));
    ASSERT_TRUE(ctrl.IsChecked());
    ClickField(T::fieldDay);

    Click(ClientPoint(ctrl.GetCheckBoxRect()));
    EXPECT_FALSE(ctrl.IsChecked());
    EXPECT_FALSE(ctrl.GetSpin().IsWindowEnabled()) << "the spin follows the check box";
    ASSERT_FALSE(parent.changes.empty());
    // A cleared box is reported as GDT_NONE, which tells the parent that there is no value,
    // although the control itself still keeps 15 March.
    EXPECT_EQ(parent.changes.back().dwFlags, (DWORD)GDT_NONE);

    // While clear, a click on a field moves nothing and keys change nothing.
    Click(FieldPoint(T::fieldYear));
    // That nothing happens cannot be waited for, so the queue gets a fixed time in which a wrong
    // change would show.
    Pump(50);
    EXPECT_NE(ctrl.GetCurrentFieldType(), (int)T::fieldYear);
    SendKeys("^");
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 3, 15, 0, 0, 0)));

    // Space on the check box field turns it on again.
    Click(ClientPoint(ctrl.GetCheckBoxRect()));
    EXPECT_TRUE(ctrl.IsChecked());
    // The clicks turn the box on and off again and leave it as the current field, so the Space
    // that follows goes to the box and not to a date field.
    Click(ClientPoint(ctrl.GetCheckBoxRect()));
    EXPECT_FALSE(ctrl.IsChecked());
    Key(VK_SPACE);
    EXPECT_TRUE(ctrl.IsChecked()) << "Space toggles the check box field";
    EXPECT_EQ(parent.clicks, 0) << "Space clicked the control as a plain button";
    EXPECT_TRUE(ctrl.GetSpin().IsWindowEnabled());
    EXPECT_EQ(parent.changes.back().dwFlags, (DWORD)GDT_VALID);
    ClickField(T::fieldYear);

    // A zero value becomes now when the box is checked.
    ctrl.SetDate(COleDateTime(0.0));
    EXPECT_FALSE(ctrl.IsChecked());
    Click(ClientPoint(ctrl.GetCheckBoxRect()));
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(g_now)));
}

TEST_F(DateTimeCtrlWindow, SpinStepsTheFieldAndRepeatsWhileHeld)
{
    typedef CUIDateTimeCtrl T;
    Make(FALSE, FALSE);
    ctrl.SetDate(COleDateTime(2024, 3, 15, 0, 0, 0));
    // The spin steps the current field, so the day has to be chosen first.
    ClickField(T::fieldDay);
    CRect spin;
    ctrl.GetSpin().GetWindowRect(&spin);
    // A quarter of the height in from the top and from the bottom: the middle of each half, clear
    // of the line between them.
    const CPoint up(spin.CenterPoint().x, spin.top + spin.Height() / 4);
    const CPoint down(spin.CenterPoint().x, spin.bottom - spin.Height() / 4);

    // Hover lights the half under the mouse; leaving puts it out.
    MoveTo(down);
    // Compared as a whole, so a second bit left on, such as the other half being hot, fails too.
    EXPECT_TRUE(PumpUntil([&] { return ctrl.GetSpin().GetStateBits() == CUISpinButtonCtrl::stateDownHot; }))
        << ctrl.GetSpin().GetStateBits();
    MoveTo(FieldPoint(T::fieldYear));
    EXPECT_TRUE(PumpUntil([&] { return ctrl.GetSpin().GetStateBits() == 0; }))
        << "still hot after the mouse left: " << ctrl.GetSpin().GetStateBits();

    Click(up);
    EXPECT_EQ(ctrl.GetDate().GetDay(), 16) << "a click on the upper half steps up";
    Click(down);
    Click(down);
    EXPECT_EQ(ctrl.GetDate().GetDay(), 14) << "a click on the lower half steps down";

    // Held: one step at the press, the next after the first delay, then one
    // each interval, all on the toolkit clock.
    MoveTo(up);
    // Pressed without release. The two clicks down left the 14th, so the step at the press gives
    // the 15th.
    Press(MOUSEEVENTF_LEFTDOWN);
    EXPECT_EQ(ctrl.GetDate().GetDay(), 15);
    EXPECT_EQ(ctrl.GetSpin().GetStateBits() & CUISpinButtonCtrl::stateUpPressed,
              (UINT)CUISpinButtonCtrl::stateUpPressed);
    // One tick short of the first delay. The wait that follows lets real timers run, so the
    // control has had the chance to look at the clock and must still find it too early.
    g_tick += T::holdFirstDelay - 1;
    ASSERT_TRUE(PumpUntilTimersDue(2 * T::holdTimerPeriod));
    EXPECT_EQ(ctrl.GetDate().GetDay(), 15) << "no repeat before the first delay";
    // The missing tick completes the first delay and brings the 16th.
    g_tick += 1;
    EXPECT_TRUE(PumpUntil([&] { return ctrl.GetDate().GetDay() == 16; }));
    // Three intervals pass at once and must give three steps, from the 16th to the 19th: the
    // repeat goes by the time elapsed, not by the number of timer messages.
    g_tick += 3 * T::holdInterval;
    EXPECT_TRUE(PumpUntil([&] { return ctrl.GetDate().GetDay() == 19; })) << ctrl.GetDate().GetDay();
    Press(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(ctrl.GetSpin().GetStateBits() & 3, 0u);
    // Ten more intervals would be ten more steps if the repeat were still running, so a release
    // that did not stop it shows clearly.
    g_tick += 10 * T::holdInterval;
    ASSERT_TRUE(PumpUntilTimersDue(2 * T::holdTimerPeriod));
    EXPECT_EQ(ctrl.GetDate().GetDay(), 19) << "the repeat stops on release";
}

TEST_F(DateTimeCtrlWindow, ADateIsPickedFromTheDropDownCalendar)
{
    Make(FALSE, TRUE);
    ctrl.SetDate(COleDateTime(2024, 3, 15, 14, 20, 0));
    Click(ClientPoint(ctrl.GetDropButtonRect()));
    ASSERT_TRUE(PumpUntil([&] { return ctrl.GetCalendarPopup() != nullptr; })) << "no calendar popup";
    CWnd* popup = ctrl.GetCalendarPopup();
    // Alive is asked before the pointer is used, as the popup can go away while messages are
    // pumped.
    ASSERT_TRUE(PumpUntil([&] { return Alive(popup) && popup->IsWindowVisible(); }));
    CRect popupRect, ctrlRect;
    popup->GetWindowRect(&popupRect);
    ctrl.GetWindowRect(&ctrlRect);
    // The one pixel lets the calendar overlap the control's bottom border.
    EXPECT_GE(popupRect.top, ctrlRect.bottom - 1) << "the calendar drops below the control";
    // The result is ignored: the picture is for looking at, and a failed save does not fail the
    // test.
    SaveScreenArea(::GetDesktopWindow(), std::string(getenv("ORVANE_BINARY_DIR") ? getenv("ORVANE_BINARY_DIR")
                                                                                : "/tmp") +
                                             "/datetime-calendar.bmp");
    // Two days on and a week down, then Enter chooses.
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    Key(VK_DOWN);
    Key(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return ctrl.GetCalendarPopup() == nullptr; })) << "the popup stays";
    // 15 + 2 + 7 = 24. The calendar supplies just the day, so 14:20 must come from the old value.
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 3, 24, 14, 20, 0)))
        << "the day changes and the time of day stays";
    ASSERT_FALSE(parent.changes.empty());
    EXPECT_EQ(COleDateTime(parent.changes.back().st), COleDateTime(2024, 3, 24, 14, 20, 0));
    EXPECT_EQ(::GetFocus(), ctrl.GetSafeHwnd()) << "the focus comes back to the control";

    // Escape closes it without a change.
    parent.changes.clear();
    // The second opening starts from 24 March. Right moves the calendar's choice, and Escape must
    // drop it without a notification.
    Click(ClientPoint(ctrl.GetDropButtonRect()));
    ASSERT_TRUE(PumpUntil([&] { return ctrl.GetCalendarPopup() != nullptr; }));
    Key(VK_RIGHT);
    Key(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return ctrl.GetCalendarPopup() == nullptr; }));
    EXPECT_TRUE(parent.changes.empty());
    EXPECT_EQ(ctrl.GetDate().GetDay(), 24);
}

// A click beside the fields leaves no field current; when the focus comes
// back (here from the calendar popup) the field last chosen is current again.
TEST_F(DateTimeCtrlWindow, TheCurrentFieldReturnsWithTheFocus)
{
    typedef CUIDateTimeCtrl T;
    Make(FALSE, FALSE);
    ctrl.SetDate(COleDateTime(2024, 3, 15, 0, 0, 0));
    ClickField(T::fieldMonth);
    const CRect last = ctrl.GetFieldRect(ctrl.GetFieldCount() - 1);
    // The click below lands one pixel past the last field's right edge, so at least two pixels are
    // needed for it to miss the drop button.
    ASSERT_GE(ctrl.GetDropButtonRect().left - last.right, 2) << "no room beside the last field";
    // A rectangle's right edge is exclusive: last.right is the first pixel beside the field, and
    // the middle of this two-pixel strip is last.right + 1.
    Click(ClientPoint(CRect(last.right, last.top, last.right + 2, last.bottom)));
    ASSERT_TRUE(PumpUntil([&] { return ctrl.GetCurrentFieldType() == T::fieldNone; }));
    Key(VK_UP);
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 3, 15, 0, 0, 0))) << "Up changed a field";

    Click(ClientPoint(ctrl.GetDropButtonRect()));
    ASSERT_TRUE(PumpUntil([&] { return ctrl.GetCalendarPopup() != nullptr; }));
    // First wait until the focus has left. Otherwise the wait for its return could succeed at
    // once, before the popup had taken it.
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() != ctrl.GetSafeHwnd(); }));
    Key(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == ctrl.GetSafeHwnd(); }));
    EXPECT_EQ(ctrl.GetCurrentFieldType(), (int)T::fieldMonth);
    Key(VK_UP);
    // Up shows that the month really is current again and not just reported so: March becomes
    // April, the 15th stays.
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 4, 15, 0, 0, 0)));
}

// One row: open the calendar from 15 March 2024, 14:20, turn the month if asked, click a day and
// compare. The day is given at midnight because the cells are matched by date alone.
struct CalendarClickCase
{
    const char* name;
    int navigate;          // the arrow clicked first (-1 none, 2 next month)
    COleDateTime day;      // the cell clicked
    COleDateTime maximum;  // zero: no maximum
    COleDateTime expected;
};

TEST_F(DateTimeCtrlWindow, ADayClickedInTheDropDownCalendarBecomesTheDate)
{
    const COleDateTime start(2024, 3, 15, 14, 20, 0);
    // The calendar's six weeks for March run into April, so 2 April can be clicked without turning
    // the month. In the last row 24 March lies after the maximum of 20 March, and the start value
    // must remain.
    const CalendarClickCase cases[] = {
        {"a day of the month shown", -1, COleDateTime(2024, 3, 24, 0, 0, 0), COleDateTime(0.0),
         COleDateTime(2024, 3, 24, 14, 20, 0)},
        {"a grey day of the next month", -1, COleDateTime(2024, 4, 2, 0, 0, 0), COleDateTime(0.0),
         COleDateTime(2024, 4, 2, 14, 20, 0)},
        {"the next month's arrow, then a day", 2, COleDateTime(2024, 4, 10, 0, 0, 0), COleDateTime(0.0),
         COleDateTime(2024, 4, 10, 14, 20, 0)},
        {"a day beyond the maximum changes nothing", -1, COleDateTime(2024, 3, 24, 0, 0, 0),
         COleDateTime(2024, 3, 20, 0, 0, 0), start},
    };
    Make(FALSE, TRUE);
    for (const CalendarClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the date, and zero where a row has no bound, so each row starts under its own
        // limit.
        ctrl.SetMaxDate(c.maximum);
        ctrl.SetDate(start);
        parent.changes.clear();
        Click(ClientPoint(ctrl.GetDropButtonRect()));
        ASSERT_TRUE(PumpUntil([&] { return ctrl.GetCalendarPopup() != nullptr; })) << "no calendar popup";
        CCalendarPopup* popup = static_cast<CCalendarPopup*>(ctrl.GetCalendarPopup());
        ASSERT_TRUE(PumpUntil([&] { return Alive(popup) && popup->IsWindowVisible(); }));
        // A reference into the popup, as are the cells found below: neither may be used once the
        // popup has closed.
        CUICalendarBar& bar = popup->m_bar;
        if (c.navigate >= 0) {
            Click(ScreenCentre(bar, bar.NavigateButton(c.navigate)->m_rect));
            // The cells get new dates when the month turns, so the search below has to wait for
            // it.
            ASSERT_TRUE(PumpUntil([&] { return bar.GetDate().GetMonth() == c.day.GetMonth(); }))
                << "the arrow did not turn the month";
        }
        // The grid has 42 cells, six weeks of seven days. Year, month and day are compared one by
        // one, which leaves any time of day in a cell out of it.
        CUICalendarButton* cell = nullptr;
        for (int i = 0; i < 42 && !cell; ++i)
            if (bar.DayCell(i)->m_date.GetYear() == c.day.GetYear() &&
                bar.DayCell(i)->m_date.GetMonth() == c.day.GetMonth() &&
                bar.DayCell(i)->m_date.GetDay() == c.day.GetDay())
                cell = bar.DayCell(i);
        ASSERT_NE(cell, nullptr) << "the calendar shows no cell for " << Describe(c.day);
        Click(ScreenCentre(bar, cell->m_rect));
        // The popup has to close in the refused row as well; a click beyond the maximum ends the
        // choice without a change.
        ASSERT_TRUE(PumpUntil([&] { return ctrl.GetCalendarPopup() == nullptr; })) << "the popup stays";
        EXPECT_EQ(Describe(ctrl.GetDate()), Describe(c.expected));
        const bool changed = !(c.expected == start);
        ASSERT_EQ(!parent.changes.empty(), changed);
        if (changed)
            EXPECT_EQ(COleDateTime(parent.changes.back().st), c.expected);
        EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == ctrl.GetSafeHwnd(); }))
            << "the focus stays away from the control";
    }
}

// What the screen shows: the current field in the highlight colour only
// while the control has the focus, grey text while disabled or cleared.
TEST_F(DateTimeCtrlWindow, PaintShowsTheFocusedFieldAndGreysWhenOff)
{
    typedef CUIDateTimeCtrl T;
    Make(TRUE, FALSE);
    ctrl.SetDate(COleDateTime(2024, 3, 15, 0, 0, 0));
    // A second control that can take the focus, to show that the highlight goes with it.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE, CRect(10, 100, 200, 124),
                               &parent, 200));
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF ink = ::GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
    // If the two colours were the same, the checks for grey below could not tell on from off.
    ASSERT_NE(ink, grey);
    const CRect day = ctrl.GetFieldRect(IndexOf(T::fieldDay));
    const CRect month = ctrl.GetFieldRect(IndexOf(T::fieldMonth));
    const CRect yearRect = ctrl.GetFieldRect(IndexOf(T::fieldYear));
    // Covers the three date fields and leaves the check box out, whose own drawing is not bound to
    // the grey limit.
    CRect fields(month);
    fields.UnionRect(fields, day);
    fields.UnionRect(fields, yearRect);
    // Paints what is pending and lets messages run before the pixels are read, so that a shot does
    // not show the previous state.
    auto shot = [&] {
        ctrl.UpdateWindow();
        Pump(30);
        return ClientShot(ctrl);
    };

    ClickField(T::fieldDay);
    ClientShot focused = shot();
    // The highlight fills the field behind its text, so more than half of the pixels must have
    // that colour; the letters account for the rest.
    EXPECT_GT(focused.Count(day, highlight), day.Width() * day.Height() / 2) << "the current field is not lit";
    EXPECT_EQ(focused.Count(month, highlight), 0) << "another field is lit";
    // Smoothed, the window text's letters have few pixels of exactly its
    // colour, but come darker than grey letters can.
    EXPECT_LT(focused.Darkest(month), Brightest(grey)) << "the month is not drawn in the window text colour";

    Click(ScreenCentre(other, CRect(5, 5, 6, 6)));
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == other.GetSafeHwnd(); }));
    // The day is still the field last chosen, but the highlight belongs to the focus.
    EXPECT_EQ(shot().Count(day, highlight), 0) << "the field stays lit after the focus left";

    // Each row switches off one thing alone, so each must turn the fields grey by itself.
    const struct { const char* name; BOOL enabled; BOOL checked; } offStates[] = {
        {"disabled", FALSE, TRUE},
        {"check box cleared", TRUE, FALSE},
    };
    for (const auto& state : offStates) {
        SCOPED_TRACE(state.name);
        ctrl.EnableWindow(state.enabled);
        if (ctrl.IsChecked() != state.checked)
            ctrl.ToggleCheck();
        ClientShot off = shot();
        // No pixel may be darker than grey, which rules out window-text ink; the next check wants
        // some pixels of exactly grey, which rules out an empty field.
        EXPECT_GE(off.Darkest(fields), Brightest(grey)) << "fields drawn darker than grey";
        EXPECT_GT(off.Count(fields, grey), 0) << "fields not drawn grey";
        // Both are switched on again before the next row, so that one cause of grey does not hide
        // a failure of the other.
        ctrl.EnableWindow(TRUE);
        if (!ctrl.IsChecked())
            ctrl.ToggleCheck();
    }
    // The object is local and ends before TearDown destroys the parent, so its window is closed
    // here.
    other.DestroyWindow();
}

TEST_F(DateTimeCtrlWindow, IBeamOverTheFieldsWhileChecked)
{
    typedef CUIDateTimeCtrl T;
    Make(TRUE, FALSE);
    ctrl.SetDate(COleDateTime(2024, 3, 15, 0, 0, 0));
    const HCURSOR ibeam = ::LoadCursor(nullptr, IDC_IBEAM);
    // In the third column 0 means the month field and 1 the drop button.
    const struct { const char* name; BOOL checked; int where; bool expected; } cases[] = {
        {"over a field", TRUE, 0, true},
        {"over the drop button", TRUE, 1, false},
        {"over a field while cleared", FALSE, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (ctrl.IsChecked() != c.checked)
            ctrl.ToggleCheck();
        // From outside the control, so that the move into it sets the cursor.
        MoveTo(ScreenCentre(parent, CRect(300, 120, 301, 121)));
        // Each move is waited for by the window it enters. Without this, two moves could merge
        // into one, and the control would not see the pointer arrive from outside.
        ASSERT_TRUE(PumpUntilPointerNoticed(parent.GetSafeHwnd()));
        MoveTo(c.where == 0 ? FieldPoint(T::fieldMonth) : ClientPoint(ctrl.GetDropButtonRect()));
        ASSERT_TRUE(PumpUntilPointerNoticed(ctrl.GetSafeHwnd()));
        // The text names what was found, the opposite of what was expected, hence the "not" when
        // the I-beam was wanted.
        EXPECT_EQ(c.expected, ::GetCursor() == ibeam) << "the cursor is " << (c.expected ? "not " : "") << "the I-beam";
    }
}

// Saves each look with the calendar closed and then dropped. Only the saving is checked, not the
// pixels; the pictures are for a person to compare.
TEST_F(DateTimeCtrlWindow, ScreenshotsInTheBaseAndOffice2003Looks)
{
    CUIDateTimeCtrl second;
    // Set directly because there is no window yet to lay out; Make then creates it with this
    // format.
    ctrl.m_monthFormat = CUIDateTimeCtrl::monthAbbreviated;
    Make(TRUE, TRUE);
    ctrl.SetDate(COleDateTime(2024, 9, 30, 16, 5, 0));
    second.m_showTime = TRUE;
    second.m_autoSize = TRUE;
    ASSERT_TRUE(second.Create(WS_VISIBLE | WS_BORDER, CRect(10, 60, 300, 84), &parent, 101));
    second.SetDate(COleDateTime(2024, 1, 31, 9, 45, 0));
    // Disabled, so that one picture shows the control both on and off.
    second.EnableWindow(FALSE);
    ClickField(CUIDateTimeCtrl::fieldMonth);
    const char* dir = getenv("ORVANE_BINARY_DIR");
    const struct { CRuntimeClass* look; const char* file; const char* calendar; } looks[] = {
        {RUNTIME_CLASS(CUIVisualManager), "datetime-base.bmp", "datetime-calendar-base.bmp"},
        {RUNTIME_CLASS(CUIVisualManager2003), "datetime-office2003.bmp", "datetime-calendar-office2003.bmp"},
    };
    for (const auto& look : looks) {
        CUIVisualManager::SelectLook(look.look);
        // The look is shared by the whole program, so the parent is redrawn with its frame and all
        // its children; otherwise parts in the old look could stay in the picture.
        parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        Pump(100);
        const std::string path = std::string(dir ? dir : "/tmp") + "/" + look.file;
        EXPECT_TRUE(SaveScreenArea(parent.GetSafeHwnd(), path)) << path;

        // The calendar dropped.
        Click(ClientPoint(ctrl.GetDropButtonRect()));
        ASSERT_TRUE(PumpUntil([&] { return ctrl.GetCalendarPopup() != nullptr; })) << "no calendar popup";
        CWnd* popup = ctrl.GetCalendarPopup();
        ASSERT_TRUE(PumpUntil([&] { return Alive(popup) && popup->IsWindowVisible(); }));
        Pump(100);
        const std::string calendarPath = std::string(dir ? dir : "/tmp") + "/" + look.calendar;
        EXPECT_TRUE(SaveScreenArea(popup->GetSafeHwnd(), calendarPath)) << calendarPath;
        Key(VK_ESCAPE);
        ASSERT_TRUE(PumpUntil([&] { return ctrl.GetCalendarPopup() == nullptr; }));
        // Makes the month current again after the popup, so the next look is taken in the same
        // state.
        ClickField(CUIDateTimeCtrl::fieldMonth);
    }
    // Puts the look back to the default, which later tests in this process would otherwise
    // inherit.
    CUIVisualManager::SelectLook(nullptr);
    // The second control is local, and the parent outlives it until TearDown, so its window has to
    // go first.
    second.DestroyWindow();
}

// ---- Field order from the locale ----

struct LocaleCase
{
    const char* shortDate;
    const char* timeFormat;
    // 2 is the day, 3 the month, 4 the year, 5 the hour, 6 the minute and 7 AM/PM: M/d/yyyy with
    // h:mm:ss tt gives 324567. The seconds in a format get no field.
    const char* order;   // field types as digits
    const char* am;      // the designators written ("" keeps the locale's)
    const char* pm;
};

// Day first, year first and month first, with both clocks; the last row also replaces the
// designators. The orders all differ, which keeps the children's screenshots apart, since the
// order is part of the file name.
const LocaleCase kLocaleCases[] = {
    {"dd.MM.yyyy", "HH:mm:ss", "23456", "", ""},
    {"yyyy-MM-dd", "HH:mm:ss", "43256", "", ""},
    {"M/d/yyyy", "h:mm:ss tt", "324567", "", ""},
    {"dd/MM/yyyy", "h:mm tt", "234567", "vorm.", "nachm."},
};

const char* const kInternational = "Control Panel\\International";

// The order a parent asked this child for, or "".
std::string ChildOrder()
{
    char value[32] = "";
    const DWORD n = ::GetEnvironmentVariableA("ORVANE_DATETIME_ORDER", value, sizeof value);
    // On success the call returns the length without the terminator, and for too small a buffer
    // the size it needs. Both an unset variable and one that does not fit therefore count as no
    // order.
    return n > 0 && n < sizeof value ? std::string(value) : std::string();
}

// A missing name gives an empty string, which WriteInternational turns back into a missing name.
// The two together can thus restore a value that was not there before.
std::string ReadInternational(const char* name)
{
    char value[80] = "";
    DWORD size = sizeof(value);
    HKEY key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kInternational, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        // After a failed query the buffer may hold anything, so it is emptied again.
        if (::RegQueryValueExA(key, name, nullptr, nullptr, (BYTE*)value, &size) != ERROR_SUCCESS)
            value[0] = 0;
        ::RegCloseKey(key);
    }
    return value;
}

// An empty value removes the name (as it was before the test wrote one).
void WriteInternational(const char* name, const std::string& value)
{
    HKEY key;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, kInternational, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    // Stored text includes its terminating null, hence the size plus one in the other branch.
    if (value.empty())
        ::RegDeleteValueA(key, name);
    else
        ::RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
    ::RegCloseKey(key);
}

// Runs the child test under the case's expectations; its exit code.
int RunChild(const LocaleCase& c)
{
    ::SetEnvironmentVariableA("ORVANE_DATETIME_ORDER", c.order);
    ::SetEnvironmentVariableA("ORVANE_DATETIME_AM", c.am);
    // The child inherits the environment as it is now, so the variables are set before this call.
    // They are removed after it, or ChildOrder would take this process for a child.
    const int code = RunThisProgramAgain("DateTimeCtrlLocaleChild.*");
    ::SetEnvironmentVariableA("ORVANE_DATETIME_ORDER", nullptr);
    ::SetEnvironmentVariableA("ORVANE_DATETIME_AM", nullptr);
    return code;
}

TEST(DateTimeCtrlLocale, FieldOrderFollowsTheThreeOrdersAndBothClocks)
{
    // A child that came to this test would start children of its own without end.
    if (!ChildOrder().empty())
        GTEST_SKIP() << "this is the child";
    // The values belong to the user's settings and outlive this process, so all four are read
    // before the first is changed.
    const std::string oldDate = ReadInternational("sShortDate");
    const std::string oldTime = ReadInternational("sTimeFormat");
    const std::string oldAm = ReadInternational("s1159");
    const std::string oldPm = ReadInternational("s2359");
    for (const LocaleCase& c : kLocaleCases) {
        WriteInternational("sShortDate", c.shortDate);
        WriteInternational("sTimeFormat", c.timeFormat);
        // A row without designators writes back the ones found at the start, so that those of
        // another row do not remain.
        WriteInternational("s1159", *c.am ? std::string(c.am) : oldAm);
        WriteInternational("s2359", *c.pm ? std::string(c.pm) : oldPm);
        // EXPECT and not ASSERT: a failed row must not leave the loop early, as the lines after it
        // restore the registry.
        EXPECT_EQ(RunChild(c), 0) << c.shortDate << " " << c.timeFormat
                                   << ": the child found another layout (its output above)";
    }
    WriteInternational("sShortDate", oldDate);
    WriteInternational("sTimeFormat", oldTime);
    WriteInternational("s1159", oldAm);
    WriteInternational("s2359", oldPm);
}

// The same fixture under a name of its own, so that the filter in RunChild selects the child's
// test and nothing else.
class DateTimeCtrlLocaleChild : public DateTimeCtrlWindow
{
};

TEST_F(DateTimeCtrlLocaleChild, LaysOutTheFieldsInTheLocalesOrder)
{
    const std::string order = ChildOrder();
    // In an ordinary run of the whole program there is no expectation to check against.
    if (order.empty())
        GTEST_SKIP() << "run by FieldOrderFollowsTheThreeOrdersAndBothClocks";
    Make(FALSE, TRUE);
    std::string types;
    // One digit for each field, which works as long as the type values stay below 10.
    for (int i = 0; i < ctrl.GetFieldCount(); ++i)
        types += (char)('0' + ctrl.GetFieldType(i));
    EXPECT_EQ(types, order);
    EXPECT_EQ(std::string((LPCSTR)ctrl.GetDateSeparator()), LocaleString(LOCALE_SDATE));
    EXPECT_EQ(std::string((LPCSTR)ctrl.GetTimeSeparator()), LocaleString(LOCALE_STIME));
    // LOCALE_ITIME is "1" for the 24-hour clock and "0" for the 12-hour clock.
    EXPECT_EQ(ctrl.Is24Hour(), LocaleString(LOCALE_ITIME) == "1");
    // The separator sits between the first two date fields.
    const CRect first = ctrl.GetFieldRect(0), second = ctrl.GetFieldRect(1);
    CClientDC dc(&ctrl);
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
    const std::string sep = LocaleString(LOCALE_SDATE);
    SIZE size = {};
    ::GetTextExtentPoint32A(dc.GetSafeHdc(), sep.c_str(), (int)sep.size(), &size);
    ::SelectObject(dc.GetSafeHdc(), old);
    // The gap is exactly the separator's width in the control's font, with no padding on either
    // side.
    EXPECT_EQ(second.left - first.right, size.cx);

    // Typing in the first field of the row edits the field the locale put there.
    ctrl.SetDate(COleDateTime(2024, 3, 15, 18, 0, 0));
    ClickField(ctrl.GetFieldType(0));
    SendKeys("^");
    // Up on the first field adds one day, year or month: 16 March 2024, 15 March 2025 or 15 April
    // 2024. The time stays at 18:00.
    const COleDateTime expected = ctrl.GetFieldType(0) == CUIDateTimeCtrl::fieldDay
                                      ? COleDateTime(2024, 3, 16, 18, 0, 0)
                                      : (ctrl.GetFieldType(0) == CUIDateTimeCtrl::fieldYear
                                             ? COleDateTime(2025, 3, 15, 18, 0, 0)
                                             : COleDateTime(2024, 4, 15, 18, 0, 0));
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(expected));

    // The AM/PM field shows the locale's designators in upper case, and the
    // first letter of one switches to its half of the day.
    char am[32] = "";
    ::GetEnvironmentVariableA("ORVANE_DATETIME_AM", am, sizeof am);
    // Set for the one row that writes designators. This tells a setting that did not reach the
    // process from a fault in the control.
    if (*am)
        EXPECT_EQ(LocaleString(LOCALE_S1159), std::string(am)) << "the prefix's designator was not read";
    // The 24-hour rows have no such field, and the checks below do not apply to them.
    const int ampm = IndexOf(CUIDateTimeCtrl::fieldAmPm);
    if (ampm >= 0) {
        auto upper = [](std::string text) {
            for (char& ch : text)
                ch = (char)(DWORD_PTR)::CharUpperA((LPSTR)(DWORD_PTR)(unsigned char)ch);
            return text;
        };
        ctrl.SetDate(COleDateTime(2024, 3, 15, 18, 0, 0));
        EXPECT_EQ(std::string((LPCSTR)ctrl.GetFieldText(ampm)), upper(LocaleString(LOCALE_S2359)));
        ClickField(CUIDateTimeCtrl::fieldAmPm);
        const std::string morning = upper(LocaleString(LOCALE_S1159));
        ASSERT_FALSE(morning.empty());
        // A capital's code is also its virtual key, so the upper-case form supplies the key
        // directly: V for "VORM.". From 18:00 it must lead to 6:00 on the same day.
        Key((WORD)(unsigned char)morning[0]);
        EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 3, 15, 6, 0, 0)));
        EXPECT_EQ(std::string((LPCSTR)ctrl.GetFieldText(ampm)), morning);
    }
    const char* dir = getenv("ORVANE_BINARY_DIR");
    // The order in the name gives each child its own file, for example datetime-order-23456.bmp.
    SaveScreenArea(parent.GetSafeHwnd(), std::string(dir ? dir : "/tmp") + "/datetime-order-" + order + ".bmp");
}

} // namespace
