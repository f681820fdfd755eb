// Dates and times: COleDateTime (a DATE, a double of days since 30 December
// 1899), COleDateTimeSpan (a double of days) and CTime (64-bit seconds since
// 1 January 1970 UTC).
//
// A DATE before 30 December 1899 counts its whole days backwards but keeps
// the fraction as the time of day: -1.25 is 29 December 1899, 06:00, not
// 18:00. Arithmetic therefore goes through a linear day count.
//
// Names in Format (%a %A %b %B %p) come from the user's locale through
// GetLocaleInfoA; the C run-time locale is never read or changed.
#pragma once

#include <windows.h>
#include <stdint.h>
#include "framework/String.h"

#define AFX_OLE_DATETIME_ERROR (-1)

class CTime;
class COleDateTimeSpan;

// Where COleDateTime::GetCurrentTime reads the local time. Tests set their
// own; null restores GetLocalTime. Returns the previous hook.
typedef void (*AfxDateTimeClockProc)(SYSTEMTIME* pst);
AfxDateTimeClockProc AfxSetDateTimeClock(AfxDateTimeClockProc clock);

class COleDateTimeSpan
{
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan();
    COleDateTimeSpan(double dblSpanSrc);
    COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }

    // Whole parts, truncated towards zero (a negative span gives negative parts).
    LONG GetDays() const;
    LONG GetHours() const;
    LONG GetMinutes() const;
    LONG GetSeconds() const;
    double GetTotalDays() const;
    double GetTotalHours() const;
    double GetTotalMinutes() const;
    double GetTotalSeconds() const;

    void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    COleDateTimeSpan operator+(const COleDateTimeSpan& span) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& span) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& span);
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& span);
    COleDateTimeSpan operator-() const;

    bool operator==(const COleDateTimeSpan& span) const;
    bool operator!=(const COleDateTimeSpan& span) const;
    bool operator<(const COleDateTimeSpan& span) const;
    bool operator>(const COleDateTimeSpan& span) const;
    bool operator<=(const COleDateTimeSpan& span) const;
    bool operator>=(const COleDateTimeSpan& span) const;

    double m_span;
    DateTimeSpanStatus m_status;
};

class COleDateTime
{
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime();
    COleDateTime(DATE dtSrc);
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    COleDateTime(const SYSTEMTIME& st);
    COleDateTime(const FILETIME& ft);
    COleDateTime(const CTime& t);
    // Seconds since 1 January 1970 UTC, shown in local time.
    COleDateTime(int64_t t);

    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    // Each answers AFX_OLE_DATETIME_ERROR when the value is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday
    int GetDayOfYear() const;  // 1 = 1 January

    // 0 on success; 1 when the parts name no date in 100..9999 (the value
    // becomes invalid, it never wraps into the next month).
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay);
    int SetTime(int nHour, int nMin, int nSec);

    bool GetAsSystemTime(SYSTEMTIME& st) const;

    COleDateTime& operator=(DATE dtSrc);
    COleDateTime& operator=(const SYSTEMTIME& st);
    COleDateTime& operator=(const FILETIME& ft);
    COleDateTime& operator=(const CTime& t);

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span);
    COleDateTime& operator-=(const COleDateTimeSpan& span);
    COleDateTimeSpan operator-(const COleDateTime& date) const;

    bool operator==(const COleDateTime& date) const;
    bool operator!=(const COleDateTime& date) const;
    bool operator<(const COleDateTime& date) const;
    bool operator>(const COleDateTime& date) const;
    bool operator<=(const COleDateTime& date) const;
    bool operator>=(const COleDateTime& date) const;

    operator DATE() const { return m_dt; }

    // %a %A %b %B %d %H %I %m %M %p %S %y %Y %%; other codes pass through.
    // An invalid value formats as "Invalid DateTime", null as "".
    CString Format(LPCSTR pFormat) const;

    DATE m_dt;
    DateTimeStatus m_status;
};

class CTime
{
public:
    CTime() : m_time(0) {}
    CTime(int64_t time) : m_time(time) {}
    // Parts in local time; the value is -1 when the system cannot convert
    // them (before 1601, or not a date).
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    // A SYSTEMTIME in local time, a FILETIME in UTC.
    CTime(const SYSTEMTIME& st);
    CTime(const FILETIME& ft);

    static CTime GetCurrentTime();

    int64_t GetTime() const { return m_time; }
    // Parts in local time.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday
    bool GetAsSystemTime(SYSTEMTIME& st) const;
    // UTC.
    bool GetAsFileTime(FILETIME& ft) const;

    CTime operator+(int64_t seconds) const { return CTime(m_time + seconds); }
    CTime operator-(int64_t seconds) const { return CTime(m_time - seconds); }
    int64_t operator-(const CTime& t) const { return m_time - t.m_time; }

    bool operator==(const CTime& t) const { return m_time == t.m_time; }
    bool operator!=(const CTime& t) const { return m_time != t.m_time; }
    bool operator<(const CTime& t) const { return m_time < t.m_time; }
    bool operator>(const CTime& t) const { return m_time > t.m_time; }
    bool operator<=(const CTime& t) const { return m_time <= t.m_time; }
    bool operator>=(const CTime& t) const { return m_time >= t.m_time; }

    int64_t m_time;
};

// A value of the user's locale (GetLocaleInfoA); empty when it gives none.
CString AfxGetLocaleText(LCTYPE type);

// Days in a month of the proleptic Gregorian calendar (month 1..12).
int AfxDaysInMonth(int nYear, int nMonth);
bool AfxIsLeapYear(int nYear);
