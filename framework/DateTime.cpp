/*
 * Converts between DATE values, calendar fields, Windows time structures and seconds since 1970,
 * and builds the date, span and time classes on those conversions. A DATE is first made linear,
 * then rounded to whole seconds, then split into day and time of day; setting a date runs the same
 * path backwards. COleDateTime holds a local date with a status that arithmetic carries along,
 * while CTime holds UTC seconds and asks Windows for local fields. Both take the current time from
 * one replaceable clock, g_clock.
 */
#include "framework/DateTime.h"

#include <math.h>

namespace
{

// Days of 1 January 100 and 31 December 9999 as DATE day numbers.
const int64_t kMinDay = -657434;
const int64_t kMaxDay = 2958465;
const int64_t kSecondsPerDay = 86400;
// DATE day number of 1 January 1970.
const int64_t kUnixEpochDay = 25569;
// Seconds from 1 January 1601 (FILETIME) to 1 January 1970.
const int64_t kFileTimeToUnix = 11644473600LL;

void ReadLocalTime(SYSTEMTIME* pst)
{
    ::GetLocalTime(pst);
}

// Shared by COleDateTime::GetCurrentTime and CTime::GetCurrentTime, so replacing it moves both
// together. It must deliver local time, not UTC.
AfxDateTimeClockProc g_clock = ReadLocalTime;

// Rounds down where C++ division rounds towards zero. Second -1 belongs to day -1: -1 / 86400 is 0
// with a remainder, so the quotient drops to -1. The divisor must not be zero.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days from 1 January 1970 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // The year is counted from March, so January and February belong to the year before and the
    // leap day comes last, where it shifts no other month.
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // (153 * n + 2) / 5 gives the days before month n counted from March: 0 for March, 155 / 5 =
    // 31 for April.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days, and 719468 is the distance from 1 March of year 0 to 1 January
    // 1970. For that day itself era is 4 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Undoes DaysFromCivil step by step, so the constants in the two functions must change together.
void CivilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the last day of a cycle, 146096, this
    // gives (146096 - 100 + 4 - 1) / 365 = 399; without the corrections it would be year 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

// A DATE keeps the time of day as a positive fraction even below zero;
// the linear value is a plain count of days that arithmetic can use.
double LinearFromDate(double dt)
{
    if (dt >= 0)
        return dt;
    // DATE -1.25 is day -1 plus a quarter day, 29 December 1899 at 06:00, and its linear value is
    // -0.75. Both -0.5 and 0.5 mean noon on day 0 and come out as 0.5.
    double whole = ceil(dt);
    return whole - (dt - whole);
}

double DateFromLinear(double lin)
{
    if (lin >= 0)
        return lin;
    // The reverse: linear -0.75 has floor -1 and fraction 0.25, which gives DATE -1.25.
    double whole = floor(lin);
    double frac = lin - whole;
    if (frac == 0)
        return whole;
    return whole - frac;
}

// Seconds from the DATE epoch, rounded to the nearest second.
bool SecondsFromDate(double dt, int64_t& seconds)
{
    // Only NaN differs from itself; it would slip through the range test below, where its
    // comparisons are false.
    if (!(dt == dt))
        return false;
    double lin = LinearFromDate(dt);
    // A coarse test that keeps infinite and huge values away from llround. It leaves a day of
    // slack because the exact test must follow the rounding: 2958465.999999 rounds up to midnight
    // of day 2958466 and is refused there.
    if (lin < kMinDay - 1 || lin > kMaxDay + 1)
        return false;
    seconds = llround(lin * kSecondsPerDay);
    int64_t day = FloorDiv(seconds, kSecondsPerDay);
    return day >= kMinDay && day <= kMaxDay;
}

double DateFromSeconds(int64_t seconds)
{
    return DateFromLinear(static_cast<double>(seconds) / kSecondsPerDay);
}

struct DateParts
{
    // dayOfWeek counts from Sunday as 1, dayOfYear from 1 January as 1.
    int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
};

// Shared by the field getters, GetAsSystemTime and Format. The parts are filled only when it
// returns true.
bool SplitDate(const COleDateTime& value, DateParts& parts)
{
    if (value.m_status != COleDateTime::valid)
        return false;
    int64_t seconds;
    if (!SecondsFromDate(value.m_dt, seconds))
        return false;
    // Rounding down keeps inDay within 0 to 86399 before 1899 too. Second -64800 is day -1 with
    // 21600 left, which is 06:00.
    int64_t day = FloorDiv(seconds, kSecondsPerDay);
    int64_t inDay = seconds - day * kSecondsPerDay;
    CivilFromDays(day - kUnixEpochDay, parts.year, parts.month, parts.day);
    parts.hour = static_cast<int>(inDay / 3600);
    parts.minute = static_cast<int>(inDay / 60 % 60);
    parts.second = static_cast<int>(inDay % 60);
    // Day 0 (30 December 1899) was a Saturday.
    parts.dayOfWeek = static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
    parts.dayOfYear = static_cast<int>(day - kUnixEpochDay - DaysFromCivil(parts.year, 1, 1)) + 1;
    return true;
}

// Refuses out-of-range fields instead of carrying them over, so 31 April fails rather than
// becoming 1 May. dt is written only on success.
bool MakeDate(int y, int mo, int d, int h, int mi, int s, double& dt)
{
    if (y < 100 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > AfxDaysInMonth(y, mo))
        return false;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    int64_t day = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) + kUnixEpochDay;
    dt = DateFromSeconds(day * kSecondsPerDay + h * 3600 + mi * 60 + s);
    return true;
}

// Invalid outweighs null, and null outweighs valid. Span states are passed in as int and cast
// back, so both classes must number their states alike.
COleDateTime::DateTimeStatus CombinedStatus(int a, int b)
{
    if (a == COleDateTime::invalid || b == COleDateTime::invalid)
        return COleDateTime::invalid;
    if (a == COleDateTime::null || b == COleDateTime::null)
        return COleDateTime::null;
    return COleDateTime::valid;
}

int64_t UnixFromFileTime(const FILETIME& ft)
{
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    // FILETIME counts units of 100 nanoseconds. Dividing before the shift to 1970 drops the part
    // second downwards for times before 1970 as well.
    return static_cast<int64_t>(u.QuadPart / 10000000ULL) - kFileTimeToUnix;
}

FILETIME FileTimeFromUnix(int64_t t)
{
    ULARGE_INTEGER u;
    // Needs t no earlier than 1601, or the cast to unsigned would wrap; GetAsFileTime tests this
    // before calling.
    u.QuadPart = static_cast<ULONGLONG>(t + kFileTimeToUnix) * 10000000ULL;
    FILETIME ft;
    ft.dwLowDateTime = u.LowPart;
    ft.dwHighDateTime = u.HighPart;
    return ft;
}

} // namespace

CString AfxGetLocaleText(LCTYPE type)
{
    char text[128];
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text, sizeof(text)) == 0)
        return CString();
    return CString(text);
}

// Returns the previous clock so that a caller can put it back. Null restores the system clock.
AfxDateTimeClockProc AfxSetDateTimeClock(AfxDateTimeClockProc clock)
{
    AfxDateTimeClockProc old = g_clock;
    g_clock = clock ? clock : ReadLocalTime;
    return old;
}

bool AfxIsLeapYear(int nYear)
{
    return (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
}

// Returns 0 for a month outside 1 to 12, which also keeps the table index in range.
int AfxDaysInMonth(int nYear, int nMonth)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (nMonth < 1 || nMonth > 12)
        return 0;
    if (nMonth == 2 && AfxIsLeapYear(nYear))
        return 29;
    return days[nMonth - 1];
}

// ---------------------------------------------------------------------------
// COleDateTimeSpan

COleDateTimeSpan::COleDateTimeSpan() : m_span(0), m_status(valid) {}

COleDateTimeSpan::COleDateTimeSpan(double dblSpanSrc) : m_span(dblSpanSrc), m_status(valid) {}

COleDateTimeSpan::COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
{
    SetDateTimeSpan(lDays, nHours, nMins, nSecs);
}

void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
{
    // Parts may exceed their usual range or be negative: 36 hours make 1.5 days. Working in double
    // keeps large hour and minute counts from overflowing int.
    m_span = lDays + (static_cast<double>(nHours) * 3600 + nMins * 60.0 + nSecs) / kSecondsPerDay;
    m_status = valid;
}

namespace
{
// Most seconds have no exact value as a fraction of a day, so the parts are taken from rounded
// seconds; cutting the fraction off could lose one.
int64_t SpanSeconds(double span)
{
    return llround(span * kSecondsPerDay);
}
} // namespace

LONG COleDateTimeSpan::GetDays() const
{
    return static_cast<LONG>(SpanSeconds(m_span) / kSecondsPerDay);
}

LONG COleDateTimeSpan::GetHours() const
{
    return static_cast<LONG>(SpanSeconds(m_span) / 3600 % 24);
}

LONG COleDateTimeSpan::GetMinutes() const
{
    return static_cast<LONG>(SpanSeconds(m_span) / 60 % 60);
}

LONG COleDateTimeSpan::GetSeconds() const
{
    return static_cast<LONG>(SpanSeconds(m_span) % 60);
}

// The totals return the stored value without rounding, unlike the part getters above.
double COleDateTimeSpan::GetTotalDays() const
{
    return m_span;
}

double COleDateTimeSpan::GetTotalHours() const
{
    return m_span * 24;
}

double COleDateTimeSpan::GetTotalMinutes() const
{
    return m_span * 24 * 60;
}

double COleDateTimeSpan::GetTotalSeconds() const
{
    return m_span * kSecondsPerDay;
}

// The sum is computed whatever the states are; the combined status says whether it counts.
COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& span) const
{
    COleDateTimeSpan result(m_span + span.m_span);
    result.m_status = static_cast<DateTimeSpanStatus>(CombinedStatus(m_status, span.m_status));
    return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& span) const
{
    COleDateTimeSpan result(m_span - span.m_span);
    result.m_status = static_cast<DateTimeSpanStatus>(CombinedStatus(m_status, span.m_status));
    return result;
}

COleDateTimeSpan& COleDateTimeSpan::operator+=(const COleDateTimeSpan& span)
{
    return *this = *this + span;
}

COleDateTimeSpan& COleDateTimeSpan::operator-=(const COleDateTimeSpan& span)
{
    return *this = *this - span;
}

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    COleDateTimeSpan result(-m_span);
    result.m_status = m_status;
    return result;
}

// Spans are compared to the second, so that sums of fractions compare
// equal to the span they name.
bool COleDateTimeSpan::operator==(const COleDateTimeSpan& span) const
{
    return m_status == span.m_status && SpanSeconds(m_span) == SpanSeconds(span.m_span);
}

bool COleDateTimeSpan::operator!=(const COleDateTimeSpan& span) const
{
    return !(*this == span);
}

// Orders by length alone and ignores the status, which only equality compares. The other three
// orderings are built on this one and so share its rounding to the second.
bool COleDateTimeSpan::operator<(const COleDateTimeSpan& span) const
{
    return SpanSeconds(m_span) < SpanSeconds(span.m_span);
}

bool COleDateTimeSpan::operator>(const COleDateTimeSpan& span) const
{
    return span < *this;
}

bool COleDateTimeSpan::operator<=(const COleDateTimeSpan& span) const
{
    return !(span < *this);
}

bool COleDateTimeSpan::operator>=(const COleDateTimeSpan& span) const
{
    return !(*this < span);
}

// ---------------------------------------------------------------------------
// COleDateTime

COleDateTime::COleDateTime() : m_dt(0), m_status(valid) {}

COleDateTime::COleDateTime(DATE dtSrc) : m_dt(0), m_status(valid)
{
    *this = dtSrc;
}

// The result of SetDateTime is not passed on, so a caller learns of bad fields from the status.
COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
    : m_dt(0), m_status(valid)
{
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime::COleDateTime(const SYSTEMTIME& st) : m_dt(0), m_status(valid)
{
    *this = st;
}

COleDateTime::COleDateTime(const FILETIME& ft) : m_dt(0), m_status(valid)
{
    *this = ft;
}

COleDateTime::COleDateTime(const CTime& t) : m_dt(0), m_status(valid)
{
    *this = t;
}

// Takes seconds since 1970 in UTC; going through CTime turns them into local time.
COleDateTime::COleDateTime(int64_t t) : m_dt(0), m_status(valid)
{
    *this = CTime(t);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    SYSTEMTIME st;
    g_clock(&st);
    return COleDateTime(st);
}

COleDateTime& COleDateTime::operator=(DATE dtSrc)
{
    // The given value is kept unrounded even when it is out of range, whereas a failed conversion
    // from a time structure stores 0.
    m_dt = dtSrc;
    int64_t seconds;
    m_status = SecondsFromDate(dtSrc, seconds) ? valid : invalid;
    return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& st)
{
    // Milliseconds and the structure's own day of the week are ignored.
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return *this;
}

// A FILETIME is UTC; the value shows it in local time.
COleDateTime& COleDateTime::operator=(const FILETIME& ft)
{
    FILETIME local;
    SYSTEMTIME st;
    // FileTimeToLocalFileTime applies today's daylight-saving offset, while CTime applies the one
    // in force on the date. The two routes can therefore differ by an hour for the same moment.
    if (!::FileTimeToLocalFileTime(&ft, &local) || !::FileTimeToSystemTime(&local, &st))
    {
        m_dt = 0;
        m_status = invalid;
        return *this;
    }
    return *this = st;
}

COleDateTime& COleDateTime::operator=(const CTime& t)
{
    SYSTEMTIME st;
    if (!t.GetAsSystemTime(st))
    {
        m_dt = 0;
        m_status = invalid;
        return *this;
    }
    return *this = st;
}

int COleDateTime::GetYear() const
{
    DateParts p;
    return SplitDate(*this, p) ? p.year : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetMonth() const
{
    DateParts p;
    return SplitDate(*this, p) ? p.month : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetDay() const
{
    DateParts p;
    return SplitDate(*this, p) ? p.day : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetHour() const
{
    DateParts p;
    return SplitDate(*this, p) ? p.hour : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetMinute() const
{
    DateParts p;
    return SplitDate(*this, p) ? p.minute : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetSecond() const
{
    DateParts p;
    return SplitDate(*this, p) ? p.second : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetDayOfWeek() const
{
    DateParts p;
    return SplitDate(*this, p) ? p.dayOfWeek : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetDayOfYear() const
{
    DateParts p;
    return SplitDate(*this, p) ? p.dayOfYear : AFX_OLE_DATETIME_ERROR;
}

// Returns 0 on success and 1 on failure. A failure also discards the old value: the date becomes 0
// and the status invalid.
int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    double dt;
    if (!MakeDate(nYear, nMonth, nDay, nHour, nMin, nSec, dt))
    {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    m_dt = dt;
    m_status = valid;
    return 0;
}

int COleDateTime::SetDate(int nYear, int nMonth, int nDay)
{
    return SetDateTime(nYear, nMonth, nDay, 0, 0, 0);
}

// The date becomes 30 December 1899, as in a DATE holding only a time.
int COleDateTime::SetTime(int nHour, int nMin, int nSec)
{
    return SetDateTime(1899, 12, 30, nHour, nMin, nSec);
}

// Leaves st untouched on failure. SYSTEMTIME counts days from Sunday as 0, hence the subtraction
// below.
bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    DateParts p;
    if (!SplitDate(*this, p))
        return false;
    st.wYear = static_cast<WORD>(p.year);
    st.wMonth = static_cast<WORD>(p.month);
    st.wDay = static_cast<WORD>(p.day);
    st.wDayOfWeek = static_cast<WORD>(p.dayOfWeek - 1);
    st.wHour = static_cast<WORD>(p.hour);
    st.wMinute = static_cast<WORD>(p.minute);
    st.wSecond = static_cast<WORD>(p.second);
    st.wMilliseconds = 0;
    return true;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    COleDateTime result;
    result.m_status = CombinedStatus(m_status, span.m_status);
    if (result.m_status != valid)
        return result;
    // DATE values cannot simply be added below zero. Adding half a day to -1.25 directly gives
    // -0.75, which is 18:00 on the 30th; the linear sum -0.25 becomes DATE -1.75, 18:00 on the
    // 29th.
    double lin = LinearFromDate(m_dt) + span.m_span;
    // Rounding to a whole second stops small errors from building up over repeated additions.
    // Assigning a DATE also checks the range, so a sum past the year 9999 becomes invalid.
    result = DateFromSeconds(llround(lin * kSecondsPerDay));
    return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    return *this + (-span);
}

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span)
{
    return *this = *this + span;
}

COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span)
{
    return *this = *this - span;
}

// The difference is not rounded here; the span's part getters and comparisons do that.
COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const
{
    COleDateTimeSpan result(LinearFromDate(m_dt) - LinearFromDate(date.m_dt));
    result.m_status = static_cast<COleDateTimeSpan::DateTimeSpanStatus>(CombinedStatus(m_status, date.m_status));
    return result;
}

// Compares exact linear values, not rounded seconds as spans do. Two DATE forms of one moment,
// such as -0.5 and 0.5, are equal.
bool COleDateTime::operator==(const COleDateTime& date) const
{
    return m_status == date.m_status && LinearFromDate(m_dt) == LinearFromDate(date.m_dt);
}

bool COleDateTime::operator!=(const COleDateTime& date) const
{
    return !(*this == date);
}

// Looks at the values only; the status plays no part in ordering.
bool COleDateTime::operator<(const COleDateTime& date) const
{
    return LinearFromDate(m_dt) < LinearFromDate(date.m_dt);
}

bool COleDateTime::operator>(const COleDateTime& date) const
{
    return date < *this;
}

bool COleDateTime::operator<=(const COleDateTime& date) const
{
    return !(date < *this);
}

bool COleDateTime::operator>=(const COleDateTime& date) const
{
    return !(*this < date);
}

// A null date gives empty text and an invalid one a fixed message, so neither reaches the format
// loop. A null format gives empty text.
CString COleDateTime::Format(LPCSTR pFormat) const
{
    if (m_status == null)
        return CString();
    DateParts p;
    if (!SplitDate(*this, p))
        return CString("Invalid DateTime");
    CString out;
    char number[16];
    for (LPCSTR pch = pFormat; pch && *pch; ++pch)
    {
        // A percent sign at the very end has no letter after it and is copied as it stands.
        if (*pch != '%' || pch[1] == 0)
        {
            out += *pch;
            continue;
        }
        ++pch;
        // Locale day names run Monday (1) to Sunday (7).
        int localeDay = p.dayOfWeek == 1 ? 7 : p.dayOfWeek - 1;
        switch (*pch)
        {
        case 'a':
            // The locale constants for the seven days are consecutive, as are those for the
            // months, so an offset selects the name: Sunday has localeDay 7 and uses the first
            // constant plus 6.
            out += AfxGetLocaleText(LOCALE_SABBREVDAYNAME1 + localeDay - 1);
            break;
        case 'A':
            out += AfxGetLocaleText(LOCALE_SDAYNAME1 + localeDay - 1);
            break;
        case 'b':
            out += AfxGetLocaleText(LOCALE_SABBREVMONTHNAME1 + p.month - 1);
            break;
        case 'B':
            out += AfxGetLocaleText(LOCALE_SMONTHNAME1 + p.month - 1);
            break;
        case 'p':
            out += AfxGetLocaleText(p.hour < 12 ? LOCALE_S1159 : LOCALE_S2359);
            break;
        case '%':
            out += '%';
            break;
        case 'd': case 'H': case 'I': case 'm': case 'M': case 'S': case 'y': case 'Y':
        {
            int n = 0;
            LPCSTR fmt = "%02d";
            switch (*pch)
            {
            case 'd': n = p.day; break;
            case 'H': n = p.hour; break;
            // On the 12-hour clock both 0 and 12 show as 12, and 13 shows as 01.
            case 'I': n = p.hour % 12 == 0 ? 12 : p.hour % 12; break;
            case 'm': n = p.month; break;
            case 'M': n = p.minute; break;
            case 'S': n = p.second; break;
            case 'y': n = p.year % 100; break;
            // Only 'Y' gets here, since the outer case admits no other letter. The year has three
            // or four digits and is not padded.
            default: n = p.year; fmt = "%d"; break;
            }
            wsprintfA(number, fmt, n);
            out += number;
            break;
        }
        default:
            // An unknown letter is kept with its percent sign, so the text shows what was not
            // understood.
            out += '%';
            out += *pch;
            break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// CTime

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) : m_time(0)
{
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(nYear);
    st.wMonth = static_cast<WORD>(nMonth);
    st.wDay = static_cast<WORD>(nDay);
    st.wHour = static_cast<WORD>(nHour);
    st.wMinute = static_cast<WORD>(nMin);
    st.wSecond = static_cast<WORD>(nSec);
    *this = CTime(st);
}

CTime::CTime(const SYSTEMTIME& st) : m_time(0)
{
    SYSTEMTIME local = st;
    local.wMilliseconds = 0;
    SYSTEMTIME utc;
    FILETIME ft;
    // The fields are local time, and NULL selects the current time zone. If either conversion
    // fails, the time becomes -1.
    if (!::TzSpecificLocalTimeToSystemTime(NULL, &local, &utc) || !::SystemTimeToFileTime(&utc, &ft))
        m_time = -1;
    else
        m_time = UnixFromFileTime(ft);
}

CTime::CTime(const FILETIME& ft) : m_time(UnixFromFileTime(ft)) {}

CTime CTime::GetCurrentTime()
{
    SYSTEMTIME st;
    g_clock(&st);
    return CTime(st);
}

bool CTime::GetAsFileTime(FILETIME& ft) const
{
    // FILETIME begins in 1601 and cannot hold anything earlier; that first second itself is
    // accepted and gives 0.
    if (m_time < -kFileTimeToUnix)
        return false;
    ft = FileTimeFromUnix(m_time);
    return true;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    FILETIME ft;
    SYSTEMTIME utc;
    if (!GetAsFileTime(ft) || !::FileTimeToSystemTime(&ft, &utc))
        return false;
    return ::SystemTimeToTzSpecificLocalTime(NULL, &utc, &st) != FALSE;
}

namespace
{
SYSTEMTIME LocalParts(const CTime& t)
{
    // Zeroed first because the result of the conversion is not checked: for a time before 1601,
    // GetYear to GetSecond return 0.
    SYSTEMTIME st = {};
    t.GetAsSystemTime(st);
    return st;
}
} // namespace

int CTime::GetYear() const
{
    return LocalParts(*this).wYear;
}

int CTime::GetMonth() const
{
    return LocalParts(*this).wMonth;
}

int CTime::GetDay() const
{
    return LocalParts(*this).wDay;
}

int CTime::GetHour() const
{
    return LocalParts(*this).wHour;
}

int CTime::GetMinute() const
{
    return LocalParts(*this).wMinute;
}

int CTime::GetSecond() const
{
    return LocalParts(*this).wSecond;
}

int CTime::GetDayOfWeek() const
{
    // SYSTEMTIME has Sunday as 0; adding one matches COleDateTime, where Sunday is 1.
    return LocalParts(*this).wDayOfWeek + 1;
}
