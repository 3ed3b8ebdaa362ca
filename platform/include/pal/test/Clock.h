#pragma once
// Control of the virtual clock and the event loop under test (see pal/runtime/EventLoop.h for the
// order rules).
#include <functional>
#include <string>
#include <vector>

namespace pal::base { class DateTime; }

namespace pal::test {

// Sets the wall clock to the given local wall time in the given zone (minutes); SystemTime and
// GetTicks read it. Timers keep their remaining durations.
void SetWallTime(const pal::base::DateTime& wallTime, int rawOffsetMinutes = 0, int dstMinutes = 0);
// Moves virtual time forward, firing each due timer in deadline order (ties: start order) with the
// posted work each produced run before the next.
void AdvanceClock(long long ms);
// Runs posted work until none is left and no operation is in flight, waiting in real time for
// loopback I/O up to the limit. False (and a report on stderr) past the limit.
[[nodiscard]] bool RunUntilIdle(long long realLimitMs = 5000);
[[nodiscard]] bool RunUntil(const std::function<bool()>& done, long long realLimitMs = 5000);

// Puts the loop back on the host clock (timers then fire by themselves as real time passes), for
// tests of real-time behaviour. The device's next TestDevice goes back to virtual time.
void UseRealClock();

int ArmedTimerCount();
// Milliseconds from now until the earliest armed timer; false when none is armed.
bool NextTimerDue(long long& inMs);
// The owners' labels of the armed timers, in firing order.
std::vector<std::string> ArmedTimerOwners();

}  // namespace pal::test
