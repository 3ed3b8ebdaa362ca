/*
 * Keeps a point in time as one count, m_ticks, of milliseconds since 0001-01-01 00:00:00, and
 * derives the calendar fields from it on demand. Dates go in through DaysFromCivil and come back
 * out through CivilFromDays, which are exact inverses. The setters and the arithmetic check their
 * input against years 1 to 9999 before they write m_ticks, so a failed call leaves the old value
 * in place. Text uses one fixed layout, which ToString writes and Parse reads.
 */
#include "pal/base/DateTime.h"

#include <climits>
#include <cstdio>

namespace pal::base {

namespace {

constexpr long long MS_PER_DAY = TimeSpan::MILLISECONDS_PER_DAY;
constexpr int MIN_YEAR = 1;
constexpr int MAX_YEAR = 9999;

// Days from 0001-01-01 to the given date, proleptic Gregorian (civil-from-days arithmetic
// on 400-year eras, shifted so that the year starts in March).
long long DaysFromCivil(int year, int month, int day)
{
    // January and February count towards the previous year, which puts the leap day at the very
    // end of the shifted year.
    const long long y = static_cast<long long>(year) - (month <= 2 ? 1 : 0);
    // Subtracting 399 first turns C++ truncation into rounding down for negative years, so yoe
    // stays within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long mp = (month + 9) % 12;
    // The fraction yields the days before month mp, where March is 0: mp 1 gives 155 / 5 = 31 and
    // mp 2 gives 308 / 5 = 61. For 0001-01-01, mp is 10 and doy is 306, which the final constants
    // bring to day 0.
    const long long doy = (153 * mp + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719162 days lie between 0001-01-01 and 1970-01-01; 719468 between 0000-03-01 and 1970-01-01.
    return era * 146097 + doe - 719468 + 719162;
}

struct Civil {
    int year;
    int month;
    int day;
};

Civil CivilFromDays(long long days)
{
    // Moves the origin back to 0000-03-01, so day 0 becomes 306.
    const long long z = days - 719162 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // The corrections take out leap days so that dividing by 365 gives the year. The last term
    // matters only on the final day of an era: doe 146096 gives 145999 / 365 = 399, where without
    // it the result would be 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula: doy 305 gives 1527 / 153 = 9, December, and doy 306 gives 1532 /
    // 153 = 10, January.
    const long long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

// The last millisecond of 9999-12-31: the start of the following day, less one.
const long long MAX_TICKS = (DaysFromCivil(MAX_YEAR, 12, 31) + 1) * MS_PER_DAY - 1;

// The month must already be within 1 to 12, because it indexes the table directly.
int DaysIn(int year, int month)
{
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && DateTime::IsLeapYear(year) ? 29 : DAYS[month - 1];
}

// The caller must make sure that at + count lies within the string. On a non-digit, out keeps its
// old value.
bool ReadDigits(const std::u16string& s, std::size_t at, std::size_t count, int& out)
{
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < u'0' || s[i] > u'9') return false;
        v = v * 10 + (s[i] - u'0');
    }
    out = v;
    return true;
}

}  // namespace

result DateTime::SetValue(int year, int month, int day, int hour, int minute, int second)
{
    return SetValue(year, month, day, hour, minute, second, 0);
}

result DateTime::SetValue(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    // The month is tested before DaysIn runs, and short-circuit evaluation keeps a bad month from
    // reaching its table.
    if (year < MIN_YEAR || year > MAX_YEAR || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return E_OUT_OF_RANGE;
    m_ticks = DaysFromCivil(year, month, day) * MS_PER_DAY + hour * TimeSpan::MILLISECONDS_PER_HOUR +
              minute * TimeSpan::MILLISECONDS_PER_MINUTE + second * TimeSpan::MILLISECONDS_PER_SECOND + millisecond;
    return E_SUCCESS;
}

result DateTime::SetValue(const DateTime& value)
{
    m_ticks = value.m_ticks;
    return E_SUCCESS;
}

result DateTime::SetValue(const TimeSpan& sinceMin)
{
    if (sinceMin.GetTicks() < 0 || sinceMin.GetTicks() > MAX_TICKS) return E_OUT_OF_RANGE;
    m_ticks = sinceMin.GetTicks();
    return E_SUCCESS;
}

int DateTime::GetYear() const { return CivilFromDays(m_ticks / MS_PER_DAY).year; }
int DateTime::GetMonth() const { return CivilFromDays(m_ticks / MS_PER_DAY).month; }
int DateTime::GetDay() const { return CivilFromDays(m_ticks / MS_PER_DAY).day; }
int DateTime::GetHour() const { return static_cast<int>(m_ticks % MS_PER_DAY / TimeSpan::MILLISECONDS_PER_HOUR); }
// No day has to be removed first, since a day is a whole number of hours; the same holds for
// seconds and milliseconds.
int DateTime::GetMinute() const { return static_cast<int>(m_ticks / TimeSpan::MILLISECONDS_PER_MINUTE % 60); }
int DateTime::GetSecond() const { return static_cast<int>(m_ticks / TimeSpan::MILLISECONDS_PER_SECOND % 60); }
int DateTime::GetMillisecond() const { return static_cast<int>(m_ticks % 1000); }

// Sunday is 1 and Saturday 7. Day 0 gives (0 + 1) % 7 + 1 = 2, a Monday.
int DateTime::GetDayOfWeek() const
{
    // 0001-01-01 was a Monday.
    return static_cast<int>((m_ticks / MS_PER_DAY + 1) % 7) + 1;
}

int DateTime::GetDayOfYear() const
{
    const long long days = m_ticks / MS_PER_DAY;
    return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).year, 1, 1)) + 1;
}

TimeSpan DateTime::GetTimeOfDay() const { return TimeSpan(m_ticks % MS_PER_DAY); }

result DateTime::Subtract(const TimeSpan& t)
{
    // LLONG_MIN has no positive counterpart, so negating it would overflow.
    if (t.GetTicks() == LLONG_MIN) return E_OUT_OF_RANGE;
    return Shift(-t.GetTicks());
}

result DateTime::AddYears(int years)
{
    // Limits the factor so that years * 12 fits an int, at most 119988; AddMonths then checks the
    // resulting year.
    if (years > MAX_YEAR || years < -MAX_YEAR) return E_OUT_OF_RANGE;
    return AddMonths(years * 12);
}

result DateTime::AddMonths(int months)
{
    const Civil c = CivilFromDays(m_ticks / MS_PER_DAY);
    // Counts months from zero so that carrying across years is plain division. January 2024 plus
    // one month gives 24289, which splits into year 2024 and month 2.
    const long long index = static_cast<long long>(c.year) * 12 + (c.month - 1) + months;
    const long long year = index / 12;
    const int month = static_cast<int>(index % 12) + 1;
    // A negative index can leave month at 0 or below, so this must come before DaysIn uses it.
    if (index < 0 || year < MIN_YEAR || year > MAX_YEAR) return E_OUT_OF_RANGE;
    const int y = static_cast<int>(year);
    // A day the target month lacks is cut to its last day: 31 January 2024 plus one month is 29
    // February. Adding the month back later does not restore the 31st.
    const int day = c.day > DaysIn(y, month) ? DaysIn(y, month) : c.day;
    m_ticks = DaysFromCivil(y, month, day) * MS_PER_DAY + m_ticks % MS_PER_DAY;
    return E_SUCCESS;
}

result DateTime::Shift(long long milliseconds)
{
    // Anything beyond the representable span fails before it can overflow.
    if (milliseconds > MAX_TICKS - m_ticks || milliseconds < -m_ticks) return E_OUT_OF_RANGE;
    m_ticks += milliseconds;
    return E_SUCCESS;
}

bool DateTime::Equals(const Object& other) const
{
    const auto* o = dynamic_cast<const DateTime*>(&other);
    return o != nullptr && o->m_ticks == m_ticks;
}

// Milliseconds are left out, so parsing the text back can give an earlier value within the same
// second.
String DateTime::ToString() const
{
    const Civil c = CivilFromDays(m_ticks / MS_PER_DAY);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", c.month, c.day, c.year, GetHour(), GetMinute(),
                  GetSecond());
    return String(buf);
}

result DateTime::Parse(const String& text, DateTime& out)
{
    // MM/DD/YYYY HH:MM:SS
    const std::u16string& s = text.ToU16();
    // The length is tested first, which makes the fixed positions here and in ReadDigits valid.
    if (s.size() != 19 || s[2] != u'/' || s[5] != u'/' || s[10] != u' ' || s[13] != u':' || s[16] != u':')
        return E_PARSING_FAILED;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!ReadDigits(s, 0, 2, month) || !ReadDigits(s, 3, 2, day) || !ReadDigits(s, 6, 4, year) ||
        !ReadDigits(s, 11, 2, hour) || !ReadDigits(s, 14, 2, minute) || !ReadDigits(s, 17, 2, second))
        return E_PARSING_FAILED;
    // Built in a local so that out changes only after every field has passed; a date such as 02/30
    // is reported as a parsing failure, not a range error.
    DateTime value;
    if (value.SetValue(year, month, day, hour, minute, second) != E_SUCCESS) return E_PARSING_FAILED;
    out = value;
    return E_SUCCESS;
}

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

result DateTime::GetDaysInMonth(int year, int month, int& days)
{
    if (year < MIN_YEAR || year > MAX_YEAR || month < 1 || month > 12) return E_OUT_OF_RANGE;
    days = DaysIn(year, month);
    return E_SUCCESS;
}

DateTime DateTime::GetMinValue() { return DateTime(); }

DateTime DateTime::GetMaxValue()
{
    DateTime d;
    d.m_ticks = MAX_TICKS;
    return d;
}

}  // namespace pal::base
