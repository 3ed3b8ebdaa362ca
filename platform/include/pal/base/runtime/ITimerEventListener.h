#pragma once
#include "pal/base/Object.h"

namespace pal::base::runtime {

class Timer;

// Receives a one-shot timer's expiry. The listener tells its timers apart by identity.
class ITimerEventListener {
public:
    virtual ~ITimerEventListener() = default;
    virtual void OnTimerExpired(Timer& timer) = 0;
};

}  // namespace pal::base::runtime
