#pragma once
// A one-shot timer on the application clock (virtual under test).
// - One OnTimerExpired per Start. Start on an armed timer re-arms it with the new duration.
// - Cancel on an unarmed timer succeeds; a cancelled or destroyed timer never fires, even if its
//   deadline has already passed.
// - The listener may start, cancel or delete the timer from inside OnTimerExpired.
// - Timers with equal deadlines fire in the order they were started.
#include <cstdint>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/runtime/ITimerEventListener.h"

namespace pal::base::runtime {

class Timer : public Object {
public:
    Timer() = default;
    ~Timer() override;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // E_INVALID_STATE when already constructed.
    result Construct(const ITimerEventListener& listener);
    // E_INVALID_STATE before Construct, E_INVALID_ARG for a negative duration.
    result Start(int milliseconds);
    result Cancel();

private:
    ITimerEventListener* m_listener = nullptr;
    std::uint64_t m_timerId = 0;
};

}  // namespace pal::base::runtime
