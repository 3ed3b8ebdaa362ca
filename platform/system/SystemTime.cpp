/*
 * Derives the current time from the event loop's wall ticks, which count UTC milliseconds from
 * 1970, so a virtual clock moves these results too. Local modes add the offsets of TimeZoneInfo
 * before the ticks become a date.
 */
#include "pal/system/SystemTime.h"

#include "pal/base/DateTime.h"
#include "pal/runtime/EventLoop.h"
#include "pal/system/TimeZoneInfo.h"

namespace pal::system {

namespace {

constexpr long long MS_PER_MINUTE = 60000;

}  // namespace

result SystemTime::GetTicks(long long& ticks)
{
    ticks = pal::runtime::EventLoop::GetInstance().WallTicksMs();
    return E_SUCCESS;
}

result SystemTime::GetCurrentTime(TimeMode mode, pal::base::DateTime& currentTime)
{
    long long ms = pal::runtime::EventLoop::GetInstance().WallTicksMs();
    switch (mode) {
    case UTC_TIME:
        break;
    case STANDARD_TIME:
        ms += TimeZoneInfo::GetRawOffset() * MS_PER_MINUTE;
        break;
    case WALL_TIME:
        // With a raw offset of 60 and daylight saving of 60 minutes this adds 120 * 60000 =
        // 7200000 ms.
        ms += (TimeZoneInfo::GetRawOffset() + TimeZoneInfo::GetDstSavings()) * MS_PER_MINUTE;
        break;
    default:
        return E_INVALID_ARG;
    }
    // Built in a local value so that a failure leaves the caller's currentTime unchanged.
    pal::base::DateTime value;
    result r = value.SetValue(1970, 1, 1);
    if (r == E_SUCCESS) {
        r = value.AddMilliseconds(ms);
    }
    if (r == E_SUCCESS) {
        currentTime = value;
    }
    return r;
}

result SystemTime::GetCurrentTime(pal::base::DateTime& currentTime)
{
    return GetCurrentTime(WALL_TIME, currentTime);
}

}  // namespace pal::system
