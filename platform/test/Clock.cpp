/*
 * Lets tests steer the event loop's clock and inspect its timers. Most functions forward to the
 * one shared loop; SetWallTime also changes the zone in DeviceModel, so that local time and UTC
 * ticks agree.
 */
#include "pal/test/Clock.h"

#include <cstdio>

#include "pal/base/DateTime.h"
#include "pal/runtime/EventLoop.h"
#include "pal/system/DeviceModel.h"

namespace pal::test {

namespace {

constexpr long long MS_PER_MINUTE = 60000;

pal::runtime::EventLoop& Loop()
{
    return pal::runtime::EventLoop::GetInstance();
}

}  // namespace

void SetWallTime(const pal::base::DateTime& wallTime, int rawOffsetMinutes, int dstMinutes)
{
    pal::system::DeviceModel::GetInstance().SetTimeZone(rawOffsetMinutes, dstMinutes);
    pal::base::DateTime epoch;
    (void)epoch.SetValue(1970, 1, 1);
    const long long wallMs = (wallTime - epoch).GetTicks();
    // The loop counts in UTC, so the zone is taken off again. A wall time of 02:00 on 1 January
    // 1970 with offsets 60 and 60 gives 7200000 - 120 * 60000 = 0.
    Loop().SetVirtualWallTicks(wallMs - (rawOffsetMinutes + dstMinutes) * MS_PER_MINUTE);
}

void AdvanceClock(long long ms)
{
    if (!Loop().AdvanceClock(ms)) {
        std::fprintf(stderr, "[pal::test] AdvanceClock(%lld) refused: no virtual clock (no TestDevice?)\n", ms);
    }
}

bool RunUntilIdle(long long realLimitMs)
{
    return Loop().RunUntilIdle(realLimitMs);
}

bool RunUntil(const std::function<bool()>& done, long long realLimitMs)
{
    return Loop().RunUntil(done, realLimitMs);
}

void UseRealClock()
{
    Loop().Reset();
}

int ArmedTimerCount()
{
    return static_cast<int>(Loop().ArmedTimers().size());
}

bool NextTimerDue(long long& inMs)
{
    long long deadline = 0;
    if (!Loop().NextTimerDue(deadline)) {
        return false;
    }
    // Turns the loop's absolute deadline into a wait: a deadline of 1500 at time 1200 gives 300.
    // Without a timer inMs is not written.
    inMs = deadline - Loop().NowMs();
    return true;
}

std::vector<std::string> ArmedTimerOwners()
{
    std::vector<std::string> owners;
    for (const auto& timer : Loop().ArmedTimers()) {
        owners.push_back(timer.owner);
    }
    return owners;
}

}  // namespace pal::test
