/*
 * Checks dates from year 1 to 9999 in parsing and printing, validation, arithmetic and calendar
 * fields. Most tests run a table of cases through one operation, with the helper At building the
 * dates. Operations that can fail report a result and must leave the target date as it was, so a
 * known date is put there first. Differences are time spans counted in milliseconds, and they can
 * be negative.
 */
#include "pal/base/DateTime.h"
#include "pal/base/TimeSpan.h"

#include <gtest/gtest.h>

#include "PrintString.h"

using namespace pal::base;

namespace {

// Builds a date and fails the running test if the values are refused; the text names the bad date.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    DateTime t;
    EXPECT_EQ(t.SetValue(y, mo, d, h, mi, s), pal::E_SUCCESS) << y << "-" << mo << "-" << d;
    return t;
}

}  // namespace

TEST(DateTimeTest, TextRoundTripsAndOtherTextIsRefused)
{
    // A default date is the earliest one, which later tests use as the lower bound.
    EXPECT_EQ(DateTime().ToString(), String("01/01/0001 00:00:00"));
    // The samples include both ends of the range and a leap day, where conversions are most likely
    // to slip.
    const DateTime samples[] = {At(1, 1, 1), At(2011, 11, 3, 9, 45, 1), At(2000, 2, 29, 23, 59, 59), At(9999, 12, 31, 23, 59, 59),
                                At(1970, 1, 1)};
    for (const DateTime& t : samples) {
        DateTime back;
        ASSERT_EQ(DateTime::Parse(t.ToString(), back), pal::E_SUCCESS) << t.ToString().ToStdString();
        EXPECT_EQ(back, t);
    }
    EXPECT_EQ(At(2011, 11, 3, 9, 45, 1).ToString(), String("11/03/2011 09:45:01"));

    // The format is strict: two-digit fields, fixed separators, no extra spaces and both parts
    // present. Well-formed text with an impossible date or time, such as hour 24 or 29 February
    // 2011, is refused too.
    const char* bad[] = {"", "11/03/2011", "11/03/2011 09:45", "1/3/2011 9:45:01", "11-03-2011 09:45:01",
                         "11/03/2011 09:45:01 ", " 11/03/2011 09:45:01", "13/01/2011 00:00:00", "02/29/2011 00:00:00",
                         "02/30/2000 00:00:00", "12/31/2011 24:00:00", "12/31/2011 23:60:00", "00/10/2011 00:00:00",
                         "01/01/0000 00:00:00", "1a/01/2011 00:00:00", "11/03/2011T09:45:01"};
    for (const char* text : bad) {
        // The output starts with a known date, so a parser that fills it in before failing is
        // caught.
        DateTime out = At(2020, 5, 5);
        EXPECT_NE(DateTime::Parse(String(text), out), pal::E_SUCCESS) << text;
        EXPECT_EQ(out, At(2020, 5, 5)) << text;
    }
}

TEST(DateTimeTest, SetValueRejectsImpossibleDates)
{
    struct Case {
        int y, mo, d, h, mi, s;
        bool ok;
    };
    // A century year is a leap year only if 400 divides it: 29 February exists in 2000 but not in
    // 1900. The other rows step just outside each field's range.
    const Case cases[] = {
        {2000, 2, 29, 0, 0, 0, true},  {1900, 2, 29, 0, 0, 0, false}, {2024, 2, 29, 0, 0, 0, true},
        {2023, 2, 29, 0, 0, 0, false}, {2023, 4, 31, 0, 0, 0, false}, {2023, 12, 31, 23, 59, 59, true},
        {0, 1, 1, 0, 0, 0, false},     {10000, 1, 1, 0, 0, 0, false}, {2023, 0, 1, 0, 0, 0, false},
        {2023, 1, 0, 0, 0, 0, false},  {2023, 1, 1, -1, 0, 0, false}, {2023, 1, 1, 0, 0, 60, false},
    };
    for (const Case& c : cases) {
        DateTime t = At(2020, 5, 5);
        EXPECT_EQ(t.SetValue(c.y, c.mo, c.d, c.h, c.mi, c.s) == pal::E_SUCCESS, c.ok) << c.y << "-" << c.mo << "-" << c.d;
        if (!c.ok) {
            EXPECT_EQ(t, At(2020, 5, 5));
        }
    }
}

TEST(DateTimeTest, AddingCrossesMonthsYearsAndLeapDays)
{
    struct Case {
        DateTime start;
        long long seconds;
        const char* expected;
    };
    // 1323000000 seconds are 15312 days and 12 hours, which leads from the start of 1970 to noon
    // on 4 December 2011. The 2100 row skips 29 February, because that century year is not a leap
    // year.
    const Case cases[] = {
        {At(2011, 1, 31, 23, 59, 59), 1, "02/01/2011 00:00:00"},
        {At(2011, 12, 31, 23, 59, 30), 45, "01/01/2012 00:00:15"},
        {At(2012, 2, 28, 12, 0, 0), 86400, "02/29/2012 12:00:00"},
        {At(2011, 2, 28, 12, 0, 0), 86400, "03/01/2011 12:00:00"},
        {At(2100, 2, 28, 0, 0, 0), 86400, "03/01/2100 00:00:00"},
        {At(2000, 3, 1, 0, 0, 0), -1, "02/29/2000 23:59:59"},
        {At(1970, 1, 1), 1323000000LL, "12/04/2011 12:00:00"},
        {At(2024, 1, 1), 366LL * 86400, "01/01/2025 00:00:00"},
    };
    for (const Case& c : cases) {
        DateTime t = c.start;
        EXPECT_EQ(t.AddSeconds(c.seconds), pal::E_SUCCESS);
        EXPECT_EQ(t.ToString(), String(c.expected)) << c.expected;
    }
    DateTime min;
    EXPECT_EQ(min.AddSeconds(-1LL), pal::E_OUT_OF_RANGE);
    EXPECT_EQ(min, DateTime());
    DateTime max = DateTime::GetMaxValue();
    // The maximum is the very last millisecond, so adding one more already fails.
    EXPECT_EQ(max.AddMilliseconds(1), pal::E_OUT_OF_RANGE);
    // This many seconds still fits in 64 bits as milliseconds, but adding it to the maximum date
    // would overflow. The range must be checked before the sum is formed.
    EXPECT_EQ(max.AddSeconds(9223372036854775LL), pal::E_OUT_OF_RANGE);

    DateTime end = At(2011, 1, 31, 8);
    // 31 January plus a month has no matching day, so it is cut to 28 February.
    EXPECT_EQ(end.AddMonths(1), pal::E_SUCCESS);
    EXPECT_EQ(end.ToString(), String("02/28/2011 08:00:00"));
    EXPECT_EQ(end.AddYears(1), pal::E_SUCCESS);
    // The day stays 28 although 2012 has a 29th: the earlier cut is not remembered.
    EXPECT_EQ(end.ToString(), String("02/28/2012 08:00:00"));
}

TEST(DateTimeTest, DifferencesAreSignedTimeSpans)
{
    struct Case {
        DateTime a;
        DateTime b;
        long long ticks;
        int days, hours, minutes, seconds;
    };
    // In the first row, 1 day, 1 hour, 30 minutes and 15 seconds make 91815 seconds, or 91815000
    // ticks. Swapping the dates negates every part, not just the days. The last row counts two
    // days because it passes 29 February 2012.
    const Case cases[] = {
        {At(2011, 3, 1, 10, 30, 15), At(2011, 2, 28, 9, 0, 0), 91815000LL, 1, 1, 30, 15},
        {At(2011, 2, 28, 9, 0, 0), At(2011, 3, 1, 10, 30, 15), -91815000LL, -1, -1, -30, -15},
        {At(2012, 1, 1), At(2011, 12, 31, 23, 59, 45), 15000, 0, 0, 0, 15},
        {At(2012, 3, 1), At(2012, 2, 28), 2 * 86400000LL, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TimeSpan d = c.a - c.b;
        EXPECT_EQ(d.GetTicks(), c.ticks);
        EXPECT_EQ(d.GetDays(), c.days);
        EXPECT_EQ(d.GetHours(), c.hours);
        EXPECT_EQ(d.GetMinutes(), c.minutes);
        EXPECT_EQ(d.GetSeconds(), c.seconds);
        EXPECT_EQ(c.a.CompareTo(c.b) > 0, c.ticks > 0);
    }
    // The arguments run from days down to milliseconds: 86400 + 7200 + 180 + 4 seconds, plus 5 ms.
    EXPECT_EQ(TimeSpan(1, 2, 3, 4, 5).GetTicks(), 93784005LL);
    // Minus 90 seconds prints one leading sign, with the parts themselves unsigned.
    EXPECT_EQ(TimeSpan(-90000).ToString(), String("-0.00:01:30.000"));
}

TEST(DateTimeTest, SubtractingATimeOfDayGivesTheClockDifference)
{
    // now minus an earlier day's time of day: the hour and minute read the difference modulo 24 h.
    struct Case {
        DateTime now;
        DateTime other;
        int hour, minute;
    };
    // In the last row, 09:00 minus 10 hours falls on the previous day at 23:00, so the hour reads
    // 23 however many days lie between the two dates.
    const Case cases[] = {
        {At(2011, 5, 10, 14, 5), At(2011, 5, 10, 14, 0), 0, 5},
        {At(2011, 5, 10, 0, 3), At(2011, 5, 9, 23, 58), 0, 5},
        {At(2011, 5, 10, 9, 0), At(2011, 5, 1, 10, 0), 23, 0},
    };
    for (const Case& c : cases) {
        DateTime t = c.now;
        ASSERT_EQ(t.Subtract(c.other.GetTimeOfDay()), pal::E_SUCCESS);
        EXPECT_EQ(t.GetHour(), c.hour);
        EXPECT_EQ(t.GetMinute(), c.minute);
    }
    EXPECT_EQ(At(2011, 5, 10, 9, 8, 7).GetTimeOfDay().GetTicks(), (9 * 3600 + 8 * 60 + 7) * 1000LL);
    DateTime early;
    // A default date has nothing before it, so even one tick is too much.
    EXPECT_EQ(early.Subtract(TimeSpan(1)), pal::E_OUT_OF_RANGE);
}

TEST(DateTimeTest, CalendarFieldsMatchKnownDays)
{
    struct Case {
        DateTime t;
        int dayOfWeek;  // 1 Sunday
        int dayOfYear;
    };
    // 3 November 2011 is a Thursday, hence 5, and day 304 + 3 = 307. In the leap year 2024, 1
    // March is day 31 + 29 + 1 = 61.
    const Case cases[] = {{At(1, 1, 1), 2, 1}, {At(1970, 1, 1), 5, 1}, {At(2000, 12, 31), 1, 366},
                          {At(2011, 11, 3), 5, 307}, {At(2024, 3, 1), 6, 61}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.t.GetDayOfWeek(), c.dayOfWeek) << c.t.ToString().ToStdString();
        EXPECT_EQ(c.t.GetDayOfYear(), c.dayOfYear) << c.t.ToString().ToStdString();
    }
    // All six values differ, so two accessors that were mixed up would show.
    const DateTime t = At(1987, 6, 15, 7, 8, 9);
    EXPECT_EQ((std::vector<int>{t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond()}),
              (std::vector<int>{1987, 6, 15, 7, 8, 9}));
}
