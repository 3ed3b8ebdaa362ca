/*
 * Checks that the system time comes from one controlled clock and that UTC, standard and wall time
 * differ just by the zone offsets. Tests set or advance the clock through the test helpers and
 * compare the results as DateTime values.
 */
#include <gtest/gtest.h>

#include "Osp.h"
#include "pal/base/DateTime.h"
#include "pal/system/SystemTime.h"
#include "pal/system/TimeZoneInfo.h"
#include "pal/test/Clock.h"
#include "pal/test/TestDevice.h"

using pal::base::DateTime;
using pal::system::SystemTime;

namespace {

DateTime At(int y, int mo, int d, int h, int mi, int s)
{
    DateTime value;
    EXPECT_EQ(E_SUCCESS, value.SetValue(y, mo, d, h, mi, s));
    return value;
}

DateTime Now(pal::system::TimeMode mode)
{
    DateTime value;
    EXPECT_EQ(E_SUCCESS, SystemTime::GetCurrentTime(mode, value));
    return value;
}

class SystemTimeTest : public ::testing::Test {
protected:
    pal::test::TestDevice m_device;
};

TEST_F(SystemTimeTest, DeviceStartsAtItsFixedTimeInZoneZero)
{
    long long ticks = 0;
    ASSERT_EQ(E_SUCCESS, SystemTime::GetTicks(ticks));
    EXPECT_EQ(pal::test::TestDevice::DEFAULT_WALL_TIME_MS, ticks);
    const DateTime expected = At(2011, 11, 3, 9, 45, 1);
    EXPECT_EQ(expected, Now(pal::system::UTC_TIME));
    DateTime wall;
    ASSERT_EQ(E_SUCCESS, SystemTime::GetCurrentTime(wall));
    EXPECT_EQ(expected, wall);
}

TEST_F(SystemTimeTest, ModesApplyTheZoneToTheOneClock)
{
    // Offsets in minutes. Wall time is UTC plus both, standard time is UTC plus raw alone.
    const struct {
        int raw;
        int dst;
    } zones[] = {{0, 0}, {-180, 0}, {60, 60}, {330, 0}};
    // Half an hour before the end of a leap day. With raw -180 UTC is 02:30 on 1 March; with 60
    // and 60 standard time is 22:30 and UTC 21:30.
    const DateTime wall = At(2012, 2, 29, 23, 30, 0);
    for (const auto& zone : zones) {
        SCOPED_TRACE(zone.raw);
        pal::test::SetWallTime(wall, zone.raw, zone.dst);
        EXPECT_EQ(pal::system::TimeZoneInfo::GetRawOffset(), zone.raw);
        EXPECT_EQ(pal::system::TimeZoneInfo::GetDstSavings(), zone.dst);
        EXPECT_EQ(wall, Now(pal::system::WALL_TIME));
        DateTime standard = wall;
        ASSERT_EQ(E_SUCCESS, standard.AddMinutes(-zone.dst));
        EXPECT_EQ(standard, Now(pal::system::STANDARD_TIME));
        DateTime utc = wall;
        ASSERT_EQ(E_SUCCESS, utc.AddMinutes(-zone.raw - zone.dst));
        EXPECT_EQ(utc, Now(pal::system::UTC_TIME));

        long long ticks = 0;
        ASSERT_EQ(E_SUCCESS, SystemTime::GetTicks(ticks));
        // Ticks are the milliseconds since 1970 in UTC, whatever the zone.
        EXPECT_EQ((utc - At(1970, 1, 1, 0, 0, 0)).GetTicks(), ticks);
    }
}

TEST_F(SystemTimeTest, ClockMovesOnlyWhenAdvanced)
{
    const DateTime start = Now(pal::system::WALL_TIME);
    // Running the event loop must not move the clock.
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(start, Now(pal::system::WALL_TIME));
    // 1500 ms take the start of 09:45:01 to 09:45:02.5.
    pal::test::AdvanceClock(1500);
    DateTime expected = start;
    ASSERT_EQ(E_SUCCESS, expected.AddMilliseconds(1500));
    EXPECT_EQ(expected, Now(pal::system::WALL_TIME));
}

}  // namespace
