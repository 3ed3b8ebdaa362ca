#pragma once
// A calendar date and time of day, to the millisecond, in the proleptic Gregorian calendar from
// 01/01/0001 00:00:00 (the default value) to 12/31/9999 23:59:59.999. The value carries no time zone.
// Operations that would leave that range, or take an invalid field, return E_OUT_OF_RANGE and leave
// the value unchanged.
// ToString() is "MM/DD/YYYY HH:MM:SS" (two-digit fields, four-digit year, no milliseconds); Parse reads
// exactly that text back and fails on any other.
#include "pal/base/Object.h"
#include "pal/base/String.h"
#include "pal/base/TimeSpan.h"

namespace pal::base {

class DateTime : public Object {
public:
    DateTime() = default;
    DateTime(const DateTime&) = default;
    DateTime& operator=(const DateTime&) = default;
    ~DateTime() override = default;

    result SetValue(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    result SetValue(int year, int month, int day, int hour, int minute, int second, int millisecond);
    result SetValue(const DateTime& value);
    // The given length of time after 01/01/0001 00:00:00.
    result SetValue(const TimeSpan& sinceMin);

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetMillisecond() const;
    int GetDayOfWeek() const;  // 1 Sunday .. 7 Saturday
    int GetDayOfYear() const;  // 1..366
    TimeSpan GetTimeOfDay() const;
    // The length of time since 01/01/0001 00:00:00.
    TimeSpan GetTime() const { return TimeSpan(m_ticks); }

    result Add(const TimeSpan& t) { return Shift(t.GetTicks()); }
    result Subtract(const TimeSpan& t);
    result AddYears(int years);
    result AddMonths(int months);  // the day is clipped to the new month's length
    result AddDays(int days) { return Shift(days * TimeSpan::MILLISECONDS_PER_DAY); }
    result AddHours(int hours) { return Shift(hours * TimeSpan::MILLISECONDS_PER_HOUR); }
    result AddMinutes(int minutes) { return Shift(minutes * TimeSpan::MILLISECONDS_PER_MINUTE); }
    result AddSeconds(long long seconds) { return Shift(seconds * TimeSpan::MILLISECONDS_PER_SECOND); }
    result AddMilliseconds(long long milliseconds) { return Shift(milliseconds); }

    int CompareTo(const DateTime& other) const { return Compare(*this, other); }
    static int Compare(const DateTime& a, const DateTime& b)
    {
        return a.m_ticks < b.m_ticks ? -1 : (a.m_ticks > b.m_ticks ? 1 : 0);
    }
    bool Equals(const Object& other) const override;
    int GetHashCode() const override { return static_cast<int>(m_ticks ^ (m_ticks >> 32)); }

    String ToString() const;
    static result Parse(const String& text, DateTime& out);

    static bool IsLeapYear(int year);
    static result GetDaysInMonth(int year, int month, int& days);
    static DateTime GetMinValue();
    static DateTime GetMaxValue();

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.m_ticks == b.m_ticks; }
    friend bool operator!=(const DateTime& a, const DateTime& b) { return a.m_ticks != b.m_ticks; }
    friend bool operator<(const DateTime& a, const DateTime& b) { return a.m_ticks < b.m_ticks; }
    friend bool operator>(const DateTime& a, const DateTime& b) { return a.m_ticks > b.m_ticks; }
    friend bool operator<=(const DateTime& a, const DateTime& b) { return a.m_ticks <= b.m_ticks; }
    friend bool operator>=(const DateTime& a, const DateTime& b) { return a.m_ticks >= b.m_ticks; }
    // The signed length of time from b to a.
    friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return TimeSpan(a.m_ticks - b.m_ticks); }

private:
    [[nodiscard]] result Shift(long long milliseconds);

    long long m_ticks = 0;  // milliseconds since 01/01/0001 00:00:00
};

}  // namespace pal::base
