// COleDateTime, COleDateTimeSpan and CTime: the calendar, the DATE layout
// below zero, the range, conversions and Format.
#include <gtest/gtest.h>

#include <string>
#include <windows.h>
#include <oleauto.h>

#include "framework/DateTime.h"

namespace {

// Checks the date classes against hand-worked tables, against the system's own conversions and
// against the user's locale. A DATE counts days from 30 December 1899 with the time of day as its
// fraction, and the tables concentrate on where that is awkward: below zero, at both ends of the
// range and around leap days. LocaleString fetches the names that Format should produce, and
// Describe turns a date into text for failure messages. The clock is the one shared state: a test
// that installs a hook has to put the old one back.
std::string LocaleString(LCTYPE type)
{
    // Starts empty, so a lookup that writes nothing yields an empty string.
    char text[128] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text, sizeof(text));
    return text;
}

// The status is part of the text because the parts of an invalid date are just error values.
std::string Describe(const COleDateTime& d)
{
    char text[80];
    wsprintfA(text, "%d-%02d-%02d %02d:%02d:%02d (status %d)", d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(),
              d.GetMinute(), d.GetSecond(), (int)d.GetStatus());
    return text;
}

// A stored DATE and the calendar parts it must be read as.
struct PartsCase
{
    DATE dt;
    int year, month, day, hour, minute, second;
    // The day of the week runs from 1 for Sunday to 7 for Saturday, and the day of the year starts
    // at 1.
    int dayOfWeek, dayOfYear;
};

// Days before 30 December 1899 count backwards while the fraction still
// runs forwards through the day.
TEST(COleDateTime, PartsOfDatesAroundDayZeroAndTheRangeEnds)
{
    // -1.25 is day -1, 29 December, plus a quarter of a day, so 06:00; -1.75 is 18:00 on the same
    // date. -0.5 has a whole part of zero and therefore means the same noon as 0.5. Days 60 and 61
    // are 28 February and 1 March, as 1900 had no leap day. The values -657434 and 2958465 are the
    // first and last days accepted.
    const PartsCase cases[] = {
        {0.0, 1899, 12, 30, 0, 0, 0, 7, 364},
        {-1.25, 1899, 12, 29, 6, 0, 0, 6, 363},
        {-1.75, 1899, 12, 29, 18, 0, 0, 6, 363},
        {-0.5, 1899, 12, 30, 12, 0, 0, 7, 364},
        {1.5, 1899, 12, 31, 12, 0, 0, 1, 365},
        {2.0, 1900, 1, 1, 0, 0, 0, 2, 1},
        {60.0, 1900, 2, 28, 0, 0, 0, 4, 59},
        {61.0, 1900, 3, 1, 0, 0, 0, 5, 60},
        {36585.0, 2000, 2, 29, 0, 0, 0, 3, 60},
        {36891.0, 2000, 12, 31, 0, 0, 0, 1, 366},
        {-657434.0, 100, 1, 1, 0, 0, 0, 6, 1},
        {2958465.0 + 86399.0 / 86400.0, 9999, 12, 31, 23, 59, 59, 6, 365},
        // Half a second below the next minute rounds up to it.
        {0.5 + 59.6 / 86400.0, 1899, 12, 30, 12, 1, 0, 7, 364},
    };
    for (const PartsCase& c : cases) {
        COleDateTime d(c.dt);
        // Fatal, as the parts of an invalid date would bring a row of needless failures.
        ASSERT_EQ(d.GetStatus(), COleDateTime::valid) << c.dt;
        EXPECT_EQ(d.GetYear(), c.year) << c.dt;
        EXPECT_EQ(d.GetMonth(), c.month) << c.dt;
        EXPECT_EQ(d.GetDay(), c.day) << c.dt;
        EXPECT_EQ(d.GetHour(), c.hour) << c.dt;
        EXPECT_EQ(d.GetMinute(), c.minute) << c.dt;
        EXPECT_EQ(d.GetSecond(), c.second) << c.dt;
        EXPECT_EQ(d.GetDayOfWeek(), c.dayOfWeek) << c.dt;
        EXPECT_EQ(d.GetDayOfYear(), c.dayOfYear) << c.dt;
    }
}

// The system's own VARIANT date conversion is an independent reading of
// the same layout: both must agree over the whole range.
TEST(COleDateTime, AgreesWithTheSystemVariantDatesOverTheWholeRange)
{
    int checked = 0;
    // Steps of 1009 days visit 3584 dates between the two ends.
    for (int64_t day = -657434; day <= 2958465; day += 1009) {
        // Spreads the times over the day. The remainder is negative for negative days, so 86400 is
        // added and the remainder taken again: -7919 becomes 78481.
        const int secondOfDay = (int)((day * 7919 % 86400 + 86400) % 86400);
        const double frac = secondOfDay / 86400.0;
        // Below zero the fraction is subtracted, so that its size still gives the time: day -1 at
        // 06:00 is -1 - 0.25 = -1.25.
        const DATE dt = day >= 0 ? day + frac : day - frac;
        SYSTEMTIME expected = {};
        ASSERT_TRUE(VariantTimeToSystemTime(dt, &expected)) << dt;
        COleDateTime d(dt);
        const std::string where = std::to_string(dt) + " is " + Describe(d);
        ASSERT_EQ(d.GetYear(), expected.wYear) << where;
        ASSERT_EQ(d.GetMonth(), expected.wMonth) << where;
        ASSERT_EQ(d.GetDay(), expected.wDay) << where;
        ASSERT_EQ(d.GetHour(), expected.wHour) << where;
        ASSERT_EQ(d.GetMinute(), expected.wMinute) << where;
        ASSERT_EQ(d.GetSecond(), expected.wSecond) << where;
        // SYSTEMTIME counts the days of the week from 0 for Sunday, COleDateTime from 1.
        ASSERT_EQ(d.GetDayOfWeek(), expected.wDayOfWeek + 1) << where;

        // The way back: the system and the constructor each turn the same parts into a DATE.
        DATE back = 0;
        ASSERT_TRUE(SystemTimeToVariantTime(&expected, &back));
        COleDateTime built(expected.wYear, expected.wMonth, expected.wDay, expected.wHour, expected.wMinute,
                           expected.wSecond);
        // A tolerance of 1e-6 days is under a tenth of a second, so a wrong second would be
        // noticed.
        ASSERT_NEAR(built.m_dt, back, 1e-6) << where;
        ++checked;
    }
    // Makes sure that the loop really covered the range.
    EXPECT_GT(checked, 3000);
}

struct SetCase
{
    int year, month, day, hour, minute, second;
    // Whether SetDateTime takes the parts.
    bool accepted;
};

TEST(COleDateTime, BadDatesGiveAnInvalidValueAndNeverWrap)
{
    // A part that is too large is refused and not carried over: 31 April does not become 1 May,
    // nor 24:00 the next day. Years run from 100 to 9999, with both neighbours refused.
    const SetCase cases[] = {
        {2023, 4, 31, 0, 0, 0, false},
        {1900, 2, 29, 0, 0, 0, false},
        {2100, 2, 29, 0, 0, 0, false},
        {2000, 2, 29, 0, 0, 0, true},
        {2024, 2, 29, 0, 0, 0, true},
        {2023, 2, 29, 0, 0, 0, false},
        {2023, 13, 1, 0, 0, 0, false},
        {2023, 0, 1, 0, 0, 0, false},
        {2023, 1, 0, 0, 0, 0, false},
        {2023, 1, 1, 24, 0, 0, false},
        {2023, 1, 1, 0, 60, 0, false},
        {2023, 1, 1, 0, 0, 60, false},
        {2023, 1, 1, -1, 0, 0, false},
        {99, 12, 31, 23, 59, 59, false},
        {100, 1, 1, 0, 0, 0, true},
        {9999, 12, 31, 23, 59, 59, true},
        {10000, 1, 1, 0, 0, 0, false},
    };
    for (const SetCase& c : cases) {
        char name[64];
        wsprintfA(name, "%d-%d-%d %d:%d:%d", c.year, c.month, c.day, c.hour, c.minute, c.second);
        // Begins with a valid date, so that a refused call has to overwrite it with the invalid
        // state.
        COleDateTime d(2010, 6, 15, 10, 0, 0);
        const int result = d.SetDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
        // 0 means accepted and 1 refused.
        EXPECT_EQ(result, c.accepted ? 0 : 1) << name;
        if (c.accepted) {
            EXPECT_EQ(d.GetStatus(), COleDateTime::valid) << name;
            EXPECT_EQ(d.GetYear(), c.year) << name;
            EXPECT_EQ(d.GetMonth(), c.month) << name;
            EXPECT_EQ(d.GetDay(), c.day) << name;
            EXPECT_EQ(d.GetSecond(), c.second) << name;
        } else {
            EXPECT_EQ(d.GetStatus(), COleDateTime::invalid) << name;
            // The getters of an invalid date return an error value instead of a part, and Format
            // gives a fixed text.
            EXPECT_EQ(d.GetYear(), AFX_OLE_DATETIME_ERROR) << name;
            EXPECT_EQ(d.GetDayOfWeek(), AFX_OLE_DATETIME_ERROR) << name;
            EXPECT_EQ(d.Format("%Y"), CString("Invalid DateTime")) << name;
        }
        // SetDate takes no time, so it is compared on the rows at midnight, where it has to give
        // the same answer.
        if (c.hour == 0 && c.minute == 0 && c.second == 0) {
            COleDateTime date;
            EXPECT_EQ(date.SetDate(c.year, c.month, c.day), result) << name << ": SetDate disagrees";
        }
    }
}

TEST(COleDateTime, SetTimeKeepsOnlyTheTimeOfDay)
{
    COleDateTime t;
    EXPECT_EQ(t.SetTime(18, 30, 0), 0);
    // 18:00 is 0.75 of a day and 30 minutes are 30/1440. The day part stays 0.
    EXPECT_DOUBLE_EQ(t.m_dt, 0.75 + 30.0 / 1440);
    EXPECT_EQ(t.SetTime(24, 0, 0), 1);
    EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
}

TEST(COleDateTime, LeapYearsFollowTheGregorianRules)
{
    // A year divisible by 100 is a leap year only if 400 divides it too: 2000, 2400 and 400 have
    // 29 days in February, but 100, 1900 and 2100 have 28.
    const struct { int year; int february; } cases[] = {
        {1900, 28}, {2000, 29}, {2100, 28}, {2400, 29}, {2024, 29}, {2023, 28}, {100, 28}, {400, 29},
    };
    for (const auto& c : cases) {
        // The same rule is checked in three places: the month length, the step from 28 February
        // and the number of the year's last day.
        EXPECT_EQ(AfxDaysInMonth(c.year, 2), c.february) << c.year;
        // The day after 28 February is 29 February only in a leap year.
        COleDateTime next = COleDateTime(c.year, 2, 28, 0, 0, 0) + COleDateTimeSpan(1, 0, 0, 0);
        EXPECT_EQ(next.GetMonth(), c.february == 29 ? 2 : 3) << c.year;
        EXPECT_EQ(COleDateTime(c.year, 12, 31, 0, 0, 0).GetDayOfYear(), c.february == 29 ? 366 : 365) << c.year;
    }
}

// Read as start + span = expected; the test also works the equation backwards.
struct ArithmeticCase
{
    const char* name;
    COleDateTime start;
    COleDateTimeSpan span;
    COleDateTime expected;
};

TEST(COleDateTime, ArithmeticCountsTimeStraightThroughDayZero)
{
    // Plain addition of the doubles fails below zero. 06:00 on 29 December is -1.25, and adding
    // 0.5 gives -0.75, which means 18:00 on the 30th; the right sum is -1.75. The century has
    // 36524 days because 1800 was no leap year: 100 * 365 + 24.
    const ArithmeticCase cases[] = {
        {"morning to evening before day zero", COleDateTime(1899, 12, 29, 6, 0, 0), COleDateTimeSpan(0, 12, 0, 0),
         COleDateTime(1899, 12, 29, 18, 0, 0)},
        {"evening into day zero", COleDateTime(1899, 12, 29, 18, 0, 0), COleDateTimeSpan(0, 12, 0, 0),
         COleDateTime(1899, 12, 30, 6, 0, 0)},
        {"back across day zero", COleDateTime(1899, 12, 30, 6, 0, 0), COleDateTimeSpan(-1, 0, 0, 0),
         COleDateTime(1899, 12, 29, 6, 0, 0)},
        {"a century back", COleDateTime(1900, 1, 1, 12, 0, 0), COleDateTimeSpan(-36524, 0, 0, 0),
         COleDateTime(1800, 1, 1, 12, 0, 0)},
        {"end of a month", COleDateTime(2023, 1, 31, 23, 59, 59), COleDateTimeSpan(0, 0, 0, 1),
         COleDateTime(2023, 2, 1, 0, 0, 0)},
    };
    for (const ArithmeticCase& c : cases) {
        COleDateTime sum = c.start + c.span;
        EXPECT_EQ(sum, c.expected) << c.name << ": got " << Describe(sum);
        COleDateTime back = sum - c.span;
        EXPECT_EQ(back, c.start) << c.name << ": back gives " << Describe(back);
        // The difference of two dates has to be the span itself, also when they lie on either side
        // of day zero.
        EXPECT_EQ(c.expected - c.start, c.span) << c.name << ": difference " << (c.expected - c.start).m_span;
        // The assigning operators have to agree with the plain ones.
        COleDateTime step = c.start;
        step += c.span;
        EXPECT_EQ(step, c.expected) << c.name;
        step -= c.span;
        EXPECT_EQ(step, c.start) << c.name;
    }
}

TEST(COleDateTime, ComparisonsFollowTimeNotTheStoredDouble)
{
    // -1.25 (06:00) is earlier than -1.75 (18:00) on 29 December 1899.
    const COleDateTime ordered[] = {
        COleDateTime(-2.0), COleDateTime(-1.25), COleDateTime(-1.75), COleDateTime(0.0), COleDateTime(0.25),
        COleDateTime(1.0),
    };
    // The position in the array is the rank in time, so comparing the indexes gives the expected
    // answer for the 36 pairs, equal ones included.
    const int n = sizeof(ordered) / sizeof(ordered[0]);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " < " << j;
            EXPECT_EQ(ordered[i] > ordered[j], i > j) << i << " > " << j;
            EXPECT_EQ(ordered[i] <= ordered[j], i <= j) << i << " <= " << j;
            EXPECT_EQ(ordered[i] >= ordered[j], i >= j) << i << " >= " << j;
            EXPECT_EQ(ordered[i] == ordered[j], i == j) << i << " == " << j;
            EXPECT_EQ(ordered[i] != ordered[j], i != j) << i << " != " << j;
        }
}

TEST(COleDateTime, LeavingTheRangeGivesAnInvalidValue)
{
    const struct { const char* name; COleDateTime start; COleDateTimeSpan span; } cases[] = {
        {"past the last second", COleDateTime(9999, 12, 31, 23, 59, 59), COleDateTimeSpan(0, 0, 0, 1)},
        {"before the first day", COleDateTime(100, 1, 1, 0, 0, 0), COleDateTimeSpan(0, 0, 0, -1)},
    };
    for (const auto& c : cases) {
        // The start is valid, so the invalid result has to come from the addition.
        ASSERT_EQ(c.start.GetStatus(), COleDateTime::valid) << c.name;
        EXPECT_EQ((c.start + c.span).GetStatus(), COleDateTime::invalid) << c.name;
    }
    // One day past either end: 1 January 10000 and 31 December 99.
    EXPECT_EQ(COleDateTime(2958466.0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(-657435.0).GetStatus(), COleDateTime::invalid);

    COleDateTime bad(2023, 2, 30, 0, 0, 0);
    EXPECT_EQ((bad + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid) << "invalid stays invalid";
    // An invalid date in a difference makes the span invalid as well.
    EXPECT_EQ((bad - COleDateTime(2023, 1, 1, 0, 0, 0)).GetStatus(), COleDateTimeSpan::invalid);
}

TEST(COleDateTimeSpan, PartsTotalsAndArithmetic)
{
    const struct {
        COleDateTimeSpan span;
        // Parts within the next larger unit; in a negative span they are negative too.
        LONG days, hours, minutes, seconds;
        double totalHours;
    } cases[] = {
        {COleDateTimeSpan(1, 2, 3, 4), 1, 2, 3, 4, 26 + 3 / 60.0 + 4 / 3600.0},
        {COleDateTimeSpan(-1, -2, -3, -4), -1, -2, -3, -4, -(26 + 3 / 60.0 + 4 / 3600.0)},
        {COleDateTimeSpan(0, 25, 61, 61), 1, 2, 2, 1, 25 + 62 / 60.0 + 1 / 3600.0},
        {COleDateTimeSpan(1.5), 1, 12, 0, 0, 36},
        // A double a hair under a whole second still counts that second.
        {COleDateTimeSpan(59.0 / 86400.0 - 1e-12), 0, 0, 0, 59, 59 / 3600.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.span.GetDays(), c.days) << c.span.m_span;
        EXPECT_EQ(c.span.GetHours(), c.hours) << c.span.m_span;
        EXPECT_EQ(c.span.GetMinutes(), c.minutes) << c.span.m_span;
        EXPECT_EQ(c.span.GetSeconds(), c.seconds) << c.span.m_span;
        // The tolerance grows with the unit, since the same tiny error in days becomes a larger
        // number in minutes and seconds.
        EXPECT_NEAR(c.span.GetTotalHours(), c.totalHours, 1e-6) << c.span.m_span;
        EXPECT_NEAR(c.span.GetTotalMinutes(), c.totalHours * 60, 1e-4) << c.span.m_span;
        EXPECT_NEAR(c.span.GetTotalSeconds(), c.totalHours * 3600, 1e-3) << c.span.m_span;
    }

    COleDateTimeSpan a(0, 10, 0, 0), b(0, 14, 0, 0);
    // 10 and 14 hours make exactly one day, and their difference is negative.
    EXPECT_EQ(a + b, COleDateTimeSpan(1, 0, 0, 0));
    EXPECT_EQ(a - b, COleDateTimeSpan(0, -4, 0, 0));
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(a <= a && a >= a);
    COleDateTimeSpan c = a;
    c += b;
    c -= a;
    // a + b - a leaves b.
    EXPECT_EQ(c, b);
    // Three tenths of a day summed stay equal to the span they name.
    EXPECT_EQ(COleDateTimeSpan(0.1) + COleDateTimeSpan(0.2), COleDateTimeSpan(0.3));
    // Replaces the old value of 14 hours rather than adding to it.
    c.SetDateTimeSpan(2, 0, 30, 0);
    EXPECT_EQ(c.GetDays(), 2);
    EXPECT_EQ(c.GetMinutes(), 30);
}

TEST(COleDateTime, SystemTimeRoundTrips)
{
    // The third number is the day of the week, ahead of the day of the month, as SYSTEMTIME orders
    // its fields.
    const SYSTEMTIME cases[] = {
        {100, 1, 5, 1, 0, 0, 0, 0},
        {1899, 12, 5, 29, 6, 30, 15, 0},
        {1900, 2, 3, 28, 23, 59, 59, 0},
        {2000, 2, 2, 29, 12, 0, 0, 0},
        {2100, 3, 1, 1, 0, 0, 1, 0},
        {9999, 12, 5, 31, 23, 59, 59, 0},
    };
    for (const SYSTEMTIME& st : cases) {
        COleDateTime d(st);
        SYSTEMTIME back = {};
        ASSERT_TRUE(d.GetAsSystemTime(back)) << st.wYear;
        EXPECT_EQ(back.wYear, st.wYear);
        EXPECT_EQ(back.wMonth, st.wMonth);
        EXPECT_EQ(back.wDay, st.wDay) << st.wYear;
        // COleDateTime has to work the weekday out from the date, so a wrong count of days would
        // show here.
        EXPECT_EQ(back.wDayOfWeek, st.wDayOfWeek) << st.wYear << " day of week";
        EXPECT_EQ(back.wHour, st.wHour);
        EXPECT_EQ(back.wMinute, st.wMinute);
        EXPECT_EQ(back.wSecond, st.wSecond);
    }
    COleDateTime bad(2023, 4, 31, 0, 0, 0);
    SYSTEMTIME untouched = {};
    // An invalid date has no system time, and the call reports that by its result.
    EXPECT_FALSE(bad.GetAsSystemTime(untouched));
}

TEST(COleDateTime, FileTimeAndCTimeConversionsShowLocalTime)
{
    // The 2038 case is second 2147483648, one more than a signed 32-bit count can hold, and the
    // year 3000 lies far beyond that.
    const SYSTEMTIME utcCases[] = {
        {1970, 1, 4, 1, 0, 0, 0, 0},
        {1999, 12, 5, 31, 23, 59, 59, 0},
        {2024, 7, 1, 15, 12, 34, 56, 0},
        {2038, 1, 2, 19, 3, 14, 8, 0},
        {3000, 6, 0, 30, 18, 0, 0, 0},
    };
    for (const SYSTEMTIME& utc : utcCases) {
        FILETIME ft, localFt;
        ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
        // FileTimeToLocalFileTime applies the offset in force now and not the one of the date
        // itself. The conversions under test must do the same to agree with it.
        ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &localFt));
        SYSTEMTIME local;
        ASSERT_TRUE(FileTimeToSystemTime(&localFt, &local));
        const COleDateTime expected(local);

        EXPECT_EQ(COleDateTime(ft), expected) << utc.wYear << ": from FILETIME " << Describe(COleDateTime(ft));

        CTime t(ft);
        EXPECT_EQ(COleDateTime(t), expected) << utc.wYear << ": from CTime";
        // A bare count of seconds is taken as UTC and shown as local time.
        EXPECT_EQ(COleDateTime(t.GetTime()), expected) << utc.wYear << ": from seconds";
        EXPECT_EQ(t.GetYear(), local.wYear);
        EXPECT_EQ(t.GetMonth(), local.wMonth);
        EXPECT_EQ(t.GetDay(), local.wDay);
        EXPECT_EQ(t.GetHour(), local.wHour);
        EXPECT_EQ(t.GetMinute(), local.wMinute);
        EXPECT_EQ(t.GetSecond(), local.wSecond);
        EXPECT_EQ(t.GetDayOfWeek(), local.wDayOfWeek + 1);

        FILETIME back;
        ASSERT_TRUE(t.GetAsFileTime(back));
        // An exact comparison is possible because the cases hold whole seconds.
        EXPECT_EQ(CompareFileTime(&back, &ft), 0) << utc.wYear << ": FILETIME round trip";
        // Parts given to CTime are local time, so they have to lead back to the same instant.
        EXPECT_EQ(CTime(local), t) << utc.wYear << ": from local SYSTEMTIME";
        EXPECT_EQ(CTime(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond), t)
            << utc.wYear << ": from local parts";
    }

    // The start of 1970 UTC is second zero.
    SYSTEMTIME epoch = {1970, 1, 4, 1, 0, 0, 0, 0};
    FILETIME epochFt;
    ASSERT_TRUE(SystemTimeToFileTime(&epoch, &epochFt));
    EXPECT_EQ(CTime(epochFt).GetTime(), 0);
    // Subtracting two times gives a number of seconds, and one day has 86400.
    EXPECT_EQ(CTime(2000, 1, 2, 0, 0, 0) - CTime(2000, 1, 1, 0, 0, 0), 86400);
    EXPECT_TRUE(CTime(2000, 1, 1, 0, 0, 0) < CTime(2000, 1, 1, 0, 0, 1));
    EXPECT_TRUE(CTime(5) + 10 == CTime(15) && CTime(15) - 10 == CTime(5));
}

// The moment FixedClock reports: Sunday, 18 May 2031, 07:45:30.
SYSTEMTIME g_fixedNow = {2031, 5, 0, 18, 7, 45, 30, 0};

// Has the shape AfxSetDateTimeClock expects: it fills in the local time through the pointer.
void FixedClock(SYSTEMTIME* pst)
{
    *pst = g_fixedNow;
}

TEST(COleDateTime, CurrentTimeReadsTheClockHook)
{
    // The previous hook is kept and put back before the checks, so the fixed time does not reach
    // other tests.
    AfxDateTimeClockProc old = AfxSetDateTimeClock(FixedClock);
    COleDateTime now = COleDateTime::GetCurrentTime();
    CTime nowSeconds = CTime::GetCurrentTime();
    AfxSetDateTimeClock(old);
    EXPECT_EQ(now, COleDateTime(2031, 5, 18, 7, 45, 30)) << Describe(now);
    // Both classes have to read the same hook and take its time as local.
    EXPECT_EQ(COleDateTime(nowSeconds), now);

    // Without a hook the clock is the system's local time.
    AfxSetDateTimeClock(NULL);
    // The time cannot be known beforehand, so it is enclosed between two system readings. The
    // extra second leaves room for rounding of the milliseconds.
    SYSTEMTIME before, after;
    GetLocalTime(&before);
    COleDateTime real = COleDateTime::GetCurrentTime();
    GetLocalTime(&after);
    EXPECT_TRUE(COleDateTime(before) <= real && real <= COleDateTime(after) + COleDateTimeSpan(0, 0, 0, 1))
        << Describe(real);
}

TEST(COleDateTime, FormatWritesNumbersAndPassesOtherText)
{
    // On the 12-hour clock midnight and noon are both 12, and 14 is 02. %Y is not padded, so year
    // 100 stays three digits while %y gives 00. An unknown code such as %Q and a lone % at the end
    // come out unchanged.
    const struct { COleDateTime date; const char* format; const char* expected; } cases[] = {
        {COleDateTime(2007, 3, 5, 14, 7, 9), "%d.%m.%Y %H:%M:%S", "05.03.2007 14:07:09"},
        {COleDateTime(2007, 3, 5, 14, 7, 9), "%I|%y", "02|07"},
        {COleDateTime(2007, 3, 5, 0, 30, 0), "%I:%M", "12:30"},
        {COleDateTime(2007, 3, 5, 12, 30, 0), "%I:%M", "12:30"},
        {COleDateTime(100, 1, 1, 0, 0, 0), "%Y/%y", "100/00"},
        {COleDateTime(2007, 3, 5, 0, 0, 0), "100%% %Q", "100% %Q"},
        {COleDateTime(2007, 3, 5, 0, 0, 0), "", ""},
        {COleDateTime(2007, 3, 5, 0, 0, 0), "end%", "end%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string((LPCSTR)c.date.Format(c.format)), c.expected) << c.format;

    // A null date formats as empty text, unlike an invalid one, which has its own wording.
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    EXPECT_EQ(std::string((LPCSTR)none.Format("%Y")), "");
}

TEST(COleDateTime, FormatNamesComeFromTheUserLocale)
{
    // 1 January 2024 was a Monday; the locale's day names start on Monday.
    for (int i = 0; i < 7; ++i) {
        COleDateTime d(2024, 1, 1 + i, 9, 0, 0);
        // The locale constants for the seven day names are consecutive, so i picks the name that
        // belongs to the date.
        EXPECT_EQ(std::string((LPCSTR)d.Format("%a")), LocaleString(LOCALE_SABBREVDAYNAME1 + i)) << i;
        EXPECT_EQ(std::string((LPCSTR)d.Format("%A")), LocaleString(LOCALE_SDAYNAME1 + i)) << i;
    }
    // Month names are consecutive as well; month 1 belongs to the first constant, hence m - 1.
    for (int m = 1; m <= 12; ++m) {
        COleDateTime d(2024, m, 10, 0, 0, 0);
        EXPECT_EQ(std::string((LPCSTR)d.Format("%b")), LocaleString(LOCALE_SABBREVMONTHNAME1 + m - 1)) << m;
        EXPECT_EQ(std::string((LPCSTR)d.Format("%B")), LocaleString(LOCALE_SMONTHNAME1 + m - 1)) << m;
    }
    // The designator changes between 11 and 12, and the outer hours 0 and 23 fix both ends.
    const struct { int hour; LCTYPE designator; } hours[] = {
        {0, LOCALE_S1159}, {11, LOCALE_S1159}, {12, LOCALE_S2359}, {23, LOCALE_S2359},
    };
    for (const auto& h : hours)
        EXPECT_EQ(std::string((LPCSTR)COleDateTime(2024, 1, 1, h.hour, 0, 0).Format("%p")),
                  LocaleString(h.designator))
            << h.hour;
    // Without this, the comparisons above could succeed with empty text on both sides.
    EXPECT_FALSE(LocaleString(LOCALE_SDAYNAME1).empty()) << "the locale names no days";
}

} // namespace
