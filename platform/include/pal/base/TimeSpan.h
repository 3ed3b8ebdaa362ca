/*
 * Holds a duration as one signed 64-bit millisecond count, from which the field getters,
 * comparisons, hash and arithmetic here all work. Days, hours and smaller fields are computed on
 * each call and not stored, so they cannot disagree with the total. DateTime builds on it:
 * subtracting two dates yields a span, and adding a span shifts a date by its ticks.
 */
#pragma once
// A signed length of time, counted in milliseconds ("ticks"). The field getters split the length
// the way a clock does, each field carrying the sign of the whole: -90 s is 0 days, 0 hours,
// -1 minute, -30 seconds.
#include "pal/base/Object.h"
#include "pal/base/String.h"

namespace pal::base {

class TimeSpan : public Object {
public:
    // The constants are long long so that products with an int are computed in 64 bits: 25 days is
    // 2,160,000,000 ms, already beyond a 32-bit int.
    static constexpr long long MILLISECONDS_PER_SECOND = 1000;
    static constexpr long long MILLISECONDS_PER_MINUTE = 60 * MILLISECONDS_PER_SECOND;
    static constexpr long long MILLISECONDS_PER_HOUR = 60 * MILLISECONDS_PER_MINUTE;
    static constexpr long long MILLISECONDS_PER_DAY = 24 * MILLISECONDS_PER_HOUR;

    explicit TimeSpan(long long ticks = 0) : m_ticks(ticks) {}
    TimeSpan(int days, int hours, int minutes, int seconds = 0, int milliseconds = 0);
    TimeSpan(const TimeSpan&) = default;
    TimeSpan& operator=(const TimeSpan&) = default;
    ~TimeSpan() override = default;

    long long GetTicks() const { return m_ticks; }
    int GetDays() const { return static_cast<int>(m_ticks / MILLISECONDS_PER_DAY); }
    // Division drops the smaller units and the remainder drops whole days: 90,000,000 ms is 25
    // hours, giving 1 here and 1 from GetDays. Both operators truncate toward zero, which keeps
    // the sign.
    int GetHours() const { return static_cast<int>(m_ticks / MILLISECONDS_PER_HOUR % 24); }
    int GetMinutes() const { return static_cast<int>(m_ticks / MILLISECONDS_PER_MINUTE % 60); }
    int GetSeconds() const { return static_cast<int>(m_ticks / MILLISECONDS_PER_SECOND % 60); }
    int GetMilliseconds() const { return static_cast<int>(m_ticks % MILLISECONDS_PER_SECOND); }

    int CompareTo(const TimeSpan& other) const { return m_ticks < other.m_ticks ? -1 : (m_ticks > other.m_ticks ? 1 : 0); }
    bool Equals(const Object& other) const override;
    // Folds the upper 32 bits into the lower, so spans differing only in the upper half can still
    // hash differently.
    int GetHashCode() const override { return static_cast<int>(m_ticks ^ (m_ticks >> 32)); }
    TimeSpan Negate() const { return TimeSpan(-m_ticks); }
    // "[-]D.HH:MM:SS.mmm"
    String ToString() const;

    TimeSpan& operator+=(const TimeSpan& t) { m_ticks += t.m_ticks; return *this; }
    TimeSpan& operator-=(const TimeSpan& t) { m_ticks -= t.m_ticks; return *this; }
    friend TimeSpan operator+(const TimeSpan& a, const TimeSpan& b) { return TimeSpan(a.m_ticks + b.m_ticks); }
    friend TimeSpan operator-(const TimeSpan& a, const TimeSpan& b) { return TimeSpan(a.m_ticks - b.m_ticks); }
    friend bool operator==(const TimeSpan& a, const TimeSpan& b) { return a.m_ticks == b.m_ticks; }
    friend bool operator!=(const TimeSpan& a, const TimeSpan& b) { return a.m_ticks != b.m_ticks; }
    friend bool operator<(const TimeSpan& a, const TimeSpan& b) { return a.m_ticks < b.m_ticks; }
    friend bool operator>(const TimeSpan& a, const TimeSpan& b) { return a.m_ticks > b.m_ticks; }
    friend bool operator<=(const TimeSpan& a, const TimeSpan& b) { return a.m_ticks <= b.m_ticks; }
    friend bool operator>=(const TimeSpan& a, const TimeSpan& b) { return a.m_ticks >= b.m_ticks; }

private:
    long long m_ticks;
};

}  // namespace pal::base
