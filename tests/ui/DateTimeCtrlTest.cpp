// The date-time control with real keys and mouse through the message loop:
// field editing by the calendar's rules, the check box, the spin (a click
// and a held press on the toolkit clock), a date picked from the drop-down
// calendar, the field order of the locale, and screenshots in two looks.
//
// The locale: Wine reads the user's date and time formats from
// HKCU\Control Panel\International once, when a process starts. The order
// test therefore writes "sShortDate"/"sTimeFormat" into the prefix and runs
// this program again as a child limited to DateTimeCtrlLocaleChild, which
// checks the layout against the expectation passed in its environment.
#include "InputSupport.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "framework/App.h"
#include "framework/DateTime.h"
#include "ui/extras/DateTimeCtrl.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/VisualManager2003.h"

using namespace uitest;

namespace {

DWORD g_tick = 100000;
DWORD TestTick()
{
    return g_tick;
}

SYSTEMTIME g_now = {2024, 6, 0, 9, 8, 15, 0, 0};
void TestNow(SYSTEMTIME* st)
{
    *st = g_now;
}

std::string LocaleString(LCTYPE type)
{
    char text[80] = "";
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text, sizeof(text));
    return text;
}

std::string Describe(const COleDateTime& d)
{
    return std::string((LPCSTR)d.Format("%Y-%m-%d %H:%M:%S"));
}

// The parent: records every DTN_DATETIMECHANGE.
class CRecordingParent : public CWnd
{
public:
    std::vector<NMDATETIMECHANGE> changes;
    int clicks = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED)
            ++clicks;
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == DTN_DATETIMECHANGE) {
            changes.push_back(*reinterpret_cast<NMDATETIMECHANGE*>(lParam));
            *pResult = 0;
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

class DateTimeCtrlWindow : public ::testing::Test
{
protected:
    DateTimeCtrlWindow() : app("DateTimeCtrlTest") {}

    void SetUp() override
    {
        oldTick = SetPopupClock(TestTick);
        oldNow = AfxSetDateTimeClock(TestNow);
        LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        ASSERT_TRUE(parent.CreateEx(WS_EX_TOPMOST, cls, "Date and time", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                    CRect(80, 80, 480, 260), nullptr, 0));
        ::SetForegroundWindow(parent.GetSafeHwnd());
        Pump(50);
    }

    void TearDown() override
    {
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
        ASSERT_TRUE(ctrl.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(10, 10, 300, 34), &parent, 100));
        ctrl.SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), TRUE);
        Pump(30);
    }

    int IndexOf(int type) const
    {
        for (int i = 0; i < ctrl.GetFieldCount(); ++i)
            if (ctrl.GetFieldType(i) == type)
                return i;
        return -1;
    }

    CPoint FieldPoint(int type) const
    {
        CRect r = ctrl.GetFieldRect(IndexOf(type));
        CPoint p = r.CenterPoint();
        ctrl.ClientToScreen(&p);
        return p;
    }

    CPoint ClientPoint(const CRect& r, int dy = 0) const
    {
        CPoint p(r.CenterPoint().x, r.CenterPoint().y + dy);
        ctrl.ClientToScreen(&p);
        return p;
    }

    // Focus and a field by a click, as a user picks one.
    void ClickField(int type)
    {
        Click(FieldPoint(type));
        ASSERT_TRUE(PumpUntil([&] { return ctrl.GetCurrentFieldType() == type; }, 2000))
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

struct EntryCase
{
    const char* name;
    COleDateTime start;
    int field;
    const char* keys;
    COleDateTime expected;
    int fieldAfter;   // the current field once the keys are in
    BOOL twoDigitYear;
};

TEST_F(DateTimeCtrlWindow, FieldEditingFollowsTheCalendarRules)
{
    typedef CUIDateTimeCtrl T;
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
    ASSERT_GE(IndexOf(T::fieldAmPm), 0) << "the prefix's locale should use the 12-hour clock";
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ctrl.SetTwoDigitYear(c.twoDigitYear, 2029);
        ctrl.SetDate(c.start);
        parent.changes.clear();
        ClickField(c.field);
        SendKeys(c.keys);
        EXPECT_EQ(Describe(ctrl.GetDate()), Describe(c.expected));
        EXPECT_EQ(ctrl.GetCurrentFieldType(), c.fieldAfter);
        const bool changed = !(c.expected == c.start);
        ASSERT_EQ(!parent.changes.empty(), changed) << "the parent hears of a change, and only of one";
        if (changed) {
            const NMDATETIMECHANGE& last = parent.changes.back();
            EXPECT_EQ(last.dwFlags, (DWORD)GDT_VALID);
            EXPECT_EQ(COleDateTime(last.st), c.expected) << "the notification carries the new value";
        }
        Key(VK_RIGHT);   // leaves any digit entry behind
    }
}

TEST_F(DateTimeCtrlWindow, MonthLettersAndTheRange)
{
    typedef CUIDateTimeCtrl T;
    Make(FALSE, FALSE);
    ctrl.SetMonthFormat(T::monthAbbreviated);
    // The initial of June's name moves from 31 May to June's last day.
    ctrl.SetDate(COleDateTime(2024, 5, 31, 0, 0, 0));
    ClickField(T::fieldMonth);
    const std::string june = LocaleString(LOCALE_SABBREVMONTHNAME6);
    ASSERT_GT(june.size(), 1u);
    Key((WORD)(DWORD_PTR)::CharUpperA((LPSTR)(DWORD_PTR)(unsigned char)june[0]));
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 6, 30, 0, 0, 0)));

    // Stepping beyond the bounds stops at them; a typed value outside is refused.
    ctrl.SetMinDate(COleDateTime(2024, 6, 10, 0, 0, 0));
    ctrl.SetMaxDate(COleDateTime(2024, 6, 30, 0, 0, 0));
    ctrl.SetDate(COleDateTime(2024, 6, 12, 0, 0, 0));
    ClickField(T::fieldMonth);
    Key(VK_UP);
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 6, 30, 0, 0, 0)));
    Key(VK_DOWN);
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 6, 10, 0, 0, 0)));
    ClickField(T::fieldDay);
    SendKeys("05");
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 6, 10, 0, 0, 0)));

    // The numeric keypad types digits too.
    ClickField(T::fieldDay);
    Key(VK_NUMPAD2);
    Key(VK_NUMPAD0);
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 6, 20, 0, 0, 0)));

    // A click on the separator after the month makes the next field current.
    ClickField(T::fieldMonth);
    const CRect month = ctrl.GetFieldRect(IndexOf(T::fieldMonth));
    const CRect next = ctrl.GetFieldRect(IndexOf(T::fieldMonth) + 1);
    ASSERT_GT(next.left - month.right, 1) << "no room between the fields";
    CPoint gap(month.right + 1, month.CenterPoint().y);
    ctrl.ClientToScreen(&gap);
    Click(gap);
    EXPECT_EQ(ctrl.GetCurrentFieldIndex(), IndexOf(T::fieldMonth) + 1);
    // The right button changes nothing.
    Click(FieldPoint(T::fieldMonth), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    EXPECT_EQ(ctrl.GetCurrentFieldIndex(), IndexOf(T::fieldMonth) + 1);
}

TEST_F(DateTimeCtrlWindow, FieldsAreAsWideAsTheirWidestValue)
{
    Make(TRUE, TRUE);
    for (int format : {CUIDateTimeCtrl::monthAbbreviated, CUIDateTimeCtrl::monthFull}) {
        ctrl.SetMonthFormat(format);
        CClientDC dc(&ctrl);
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
    EXPECT_EQ(parent.changes.back().dwFlags, (DWORD)GDT_NONE);

    // While clear, a click on a field moves nothing and keys change nothing.
    Click(FieldPoint(T::fieldYear));
    Pump(50);
    EXPECT_NE(ctrl.GetCurrentFieldType(), (int)T::fieldYear);
    SendKeys("^");
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 3, 15, 0, 0, 0)));

    // Space on the check box field turns it on again.
    Click(ClientPoint(ctrl.GetCheckBoxRect()));
    EXPECT_TRUE(ctrl.IsChecked());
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
    ClickField(T::fieldDay);
    CRect spin;
    ctrl.GetSpin().GetWindowRect(&spin);
    const CPoint up(spin.CenterPoint().x, spin.top + spin.Height() / 4);
    const CPoint down(spin.CenterPoint().x, spin.bottom - spin.Height() / 4);

    // Hover lights the half under the mouse; leaving puts it out.
    MoveTo(down);
    EXPECT_TRUE(PumpUntil([&] { return ctrl.GetSpin().GetStateBits() == CUISpinButtonCtrl::stateDownHot; }, 2000))
        << ctrl.GetSpin().GetStateBits();
    MoveTo(FieldPoint(T::fieldYear));
    EXPECT_TRUE(PumpUntil([&] { return ctrl.GetSpin().GetStateBits() == 0; }, 2000))
        << "still hot after the mouse left: " << ctrl.GetSpin().GetStateBits();

    Click(up);
    EXPECT_EQ(ctrl.GetDate().GetDay(), 16) << "a click on the upper half steps up";
    Click(down);
    Click(down);
    EXPECT_EQ(ctrl.GetDate().GetDay(), 14) << "a click on the lower half steps down";

    // Held: one step at the press, the next after the first delay, then one
    // each interval, all on the toolkit clock.
    MoveTo(up);
    Press(MOUSEEVENTF_LEFTDOWN);
    EXPECT_EQ(ctrl.GetDate().GetDay(), 15);
    EXPECT_EQ(ctrl.GetSpin().GetStateBits() & CUISpinButtonCtrl::stateUpPressed,
              (UINT)CUISpinButtonCtrl::stateUpPressed);
    g_tick += T::holdFirstDelay - 1;
    Pump(100);
    EXPECT_EQ(ctrl.GetDate().GetDay(), 15) << "no repeat before the first delay";
    g_tick += 1;
    EXPECT_TRUE(PumpUntil([&] { return ctrl.GetDate().GetDay() == 16; }, 2000));
    g_tick += 3 * T::holdInterval;
    EXPECT_TRUE(PumpUntil([&] { return ctrl.GetDate().GetDay() == 19; }, 2000)) << ctrl.GetDate().GetDay();
    Press(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(ctrl.GetSpin().GetStateBits() & 3, 0u);
    g_tick += 10 * T::holdInterval;
    Pump(100);
    EXPECT_EQ(ctrl.GetDate().GetDay(), 19) << "the repeat stops on release";
}

TEST_F(DateTimeCtrlWindow, ADateIsPickedFromTheDropDownCalendar)
{
    Make(FALSE, TRUE);
    ctrl.SetDate(COleDateTime(2024, 3, 15, 14, 20, 0));
    Click(ClientPoint(ctrl.GetDropButtonRect()));
    ASSERT_TRUE(PumpUntil([&] { return ctrl.GetCalendarPopup() != nullptr; }, 2000)) << "no calendar popup";
    CWnd* popup = ctrl.GetCalendarPopup();
    ASSERT_TRUE(PumpUntil([&] { return Alive(popup) && popup->IsWindowVisible(); }, 2000));
    CRect popupRect, ctrlRect;
    popup->GetWindowRect(&popupRect);
    ctrl.GetWindowRect(&ctrlRect);
    EXPECT_GE(popupRect.top, ctrlRect.bottom - 1) << "the calendar drops below the control";
    SaveScreenArea(::GetDesktopWindow(), std::string(getenv("ORVANE_BINARY_DIR") ? getenv("ORVANE_BINARY_DIR")
                                                                                : "/tmp") +
                                             "/datetime-calendar.bmp");
    // Two days on and a week down, then Enter chooses.
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    Key(VK_DOWN);
    Key(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return ctrl.GetCalendarPopup() == nullptr; }, 2000)) << "the popup stays";
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(COleDateTime(2024, 3, 24, 14, 20, 0)))
        << "the day changes and the time of day stays";
    ASSERT_FALSE(parent.changes.empty());
    EXPECT_EQ(COleDateTime(parent.changes.back().st), COleDateTime(2024, 3, 24, 14, 20, 0));
    EXPECT_EQ(::GetFocus(), ctrl.GetSafeHwnd()) << "the focus comes back to the control";

    // Escape closes it without a change.
    parent.changes.clear();
    Click(ClientPoint(ctrl.GetDropButtonRect()));
    ASSERT_TRUE(PumpUntil([&] { return ctrl.GetCalendarPopup() != nullptr; }, 2000));
    Key(VK_RIGHT);
    Key(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return ctrl.GetCalendarPopup() == nullptr; }, 2000));
    EXPECT_TRUE(parent.changes.empty());
    EXPECT_EQ(ctrl.GetDate().GetDay(), 24);
}

TEST_F(DateTimeCtrlWindow, ScreenshotsInTheBaseAndOffice2003Looks)
{
    CUIDateTimeCtrl second;
    ctrl.m_monthFormat = CUIDateTimeCtrl::monthAbbreviated;
    Make(TRUE, TRUE);
    ctrl.SetDate(COleDateTime(2024, 9, 30, 16, 5, 0));
    second.m_showTime = TRUE;
    second.m_autoSize = TRUE;
    ASSERT_TRUE(second.Create(WS_VISIBLE | WS_BORDER, CRect(10, 60, 300, 84), &parent, 101));
    second.SetDate(COleDateTime(2024, 1, 31, 9, 45, 0));
    second.EnableWindow(FALSE);
    ClickField(CUIDateTimeCtrl::fieldMonth);
    const char* dir = getenv("ORVANE_BINARY_DIR");
    const struct { CRuntimeClass* look; const char* file; } looks[] = {
        {RUNTIME_CLASS(CUIVisualManager), "datetime-base.bmp"},
        {RUNTIME_CLASS(CUIVisualManager2003), "datetime-office2003.bmp"},
    };
    for (const auto& look : looks) {
        CUIVisualManager::SelectLook(look.look);
        parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        Pump(100);
        const std::string path = std::string(dir ? dir : "/tmp") + "/" + look.file;
        EXPECT_TRUE(SaveScreenArea(parent.GetSafeHwnd(), path)) << path;
    }
    CUIVisualManager::SelectLook(nullptr);
    second.DestroyWindow();
}

// ---- Field order from the locale ----

struct LocaleCase
{
    const char* shortDate;
    const char* timeFormat;
    const char* order;   // field types as digits
};

const LocaleCase kLocaleCases[] = {
    {"dd.MM.yyyy", "HH:mm:ss", "23456"},
    {"yyyy-MM-dd", "HH:mm:ss", "43256"},
    {"M/d/yyyy", "h:mm:ss tt", "324567"},
    {"dd/MM/yyyy", "h:mm tt", "234567"},
};

const char* const kInternational = "Control Panel\\International";

// The order a parent asked this child for, or "".
std::string ChildOrder()
{
    char value[32] = "";
    const DWORD n = ::GetEnvironmentVariableA("ORVANE_DATETIME_ORDER", value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value) : std::string();
}

std::string ReadInternational(const char* name)
{
    char value[80] = "";
    DWORD size = sizeof(value);
    HKEY key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kInternational, 0, KEY_READ, &key) == ERROR_SUCCESS) {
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
    if (value.empty())
        ::RegDeleteValueA(key, name);
    else
        ::RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
    ::RegCloseKey(key);
}

// Runs this program as a child limited to the child test; its exit code.
DWORD RunChild(const LocaleCase& c)
{
    char module[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, module, MAX_PATH);
    // A Winelib program's module is the launcher beside the code; the code
    // itself starts as a program of its own.
    std::string exe = module;
    if (::GetFileAttributesA((exe + ".so").c_str()) != INVALID_FILE_ATTRIBUTES)
        exe += ".so";
    ::SetEnvironmentVariableA("ORVANE_DATETIME_ORDER", c.order);
    std::string command = "\"" + exe + "\" --gtest_filter=DateTimeCtrlLocaleChild.*";
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    DWORD code = 99;
    if (::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        if (::WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0)
            ::GetExitCodeProcess(pi.hProcess, &code);
        else
            ::TerminateProcess(pi.hProcess, 99);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    ::SetEnvironmentVariableA("ORVANE_DATETIME_ORDER", nullptr);
    return code;
}

TEST(DateTimeCtrlLocale, FieldOrderFollowsTheThreeOrdersAndBothClocks)
{
    if (!ChildOrder().empty())
        GTEST_SKIP() << "this is the child";
    const std::string oldDate = ReadInternational("sShortDate");
    const std::string oldTime = ReadInternational("sTimeFormat");
    for (const LocaleCase& c : kLocaleCases) {
        WriteInternational("sShortDate", c.shortDate);
        WriteInternational("sTimeFormat", c.timeFormat);
        EXPECT_EQ(RunChild(c), 0u) << c.shortDate << " " << c.timeFormat
                                   << ": the child found another layout (its output above)";
    }
    WriteInternational("sShortDate", oldDate);
    WriteInternational("sTimeFormat", oldTime);
}

class DateTimeCtrlLocaleChild : public DateTimeCtrlWindow
{
};

TEST_F(DateTimeCtrlLocaleChild, LaysOutTheFieldsInTheLocalesOrder)
{
    const std::string order = ChildOrder();
    if (order.empty())
        GTEST_SKIP() << "run by FieldOrderFollowsTheThreeOrdersAndBothClocks";
    Make(FALSE, TRUE);
    std::string types;
    for (int i = 0; i < ctrl.GetFieldCount(); ++i)
        types += (char)('0' + ctrl.GetFieldType(i));
    EXPECT_EQ(types, order);
    EXPECT_EQ(std::string((LPCSTR)ctrl.GetDateSeparator()), LocaleString(LOCALE_SDATE));
    EXPECT_EQ(std::string((LPCSTR)ctrl.GetTimeSeparator()), LocaleString(LOCALE_STIME));
    EXPECT_EQ(ctrl.Is24Hour(), LocaleString(LOCALE_ITIME) == "1");
    // The separator sits between the first two date fields.
    const CRect first = ctrl.GetFieldRect(0), second = ctrl.GetFieldRect(1);
    CClientDC dc(&ctrl);
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
    const std::string sep = LocaleString(LOCALE_SDATE);
    SIZE size = {};
    ::GetTextExtentPoint32A(dc.GetSafeHdc(), sep.c_str(), (int)sep.size(), &size);
    ::SelectObject(dc.GetSafeHdc(), old);
    EXPECT_EQ(second.left - first.right, size.cx);

    // Typing in the first field of the row edits the field the locale put there.
    ctrl.SetDate(COleDateTime(2024, 3, 15, 18, 0, 0));
    ClickField(ctrl.GetFieldType(0));
    SendKeys("^");
    const COleDateTime expected = ctrl.GetFieldType(0) == CUIDateTimeCtrl::fieldDay
                                      ? COleDateTime(2024, 3, 16, 18, 0, 0)
                                      : (ctrl.GetFieldType(0) == CUIDateTimeCtrl::fieldYear
                                             ? COleDateTime(2025, 3, 15, 18, 0, 0)
                                             : COleDateTime(2024, 4, 15, 18, 0, 0));
    EXPECT_EQ(Describe(ctrl.GetDate()), Describe(expected));
    const char* dir = getenv("ORVANE_BINARY_DIR");
    SaveScreenArea(parent.GetSafeHwnd(), std::string(dir ? dir : "/tmp") + "/datetime-order-" + order + ".bmp");
}

} // namespace
