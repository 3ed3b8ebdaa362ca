#pragma once
// The phone's vibrator. There is no motor here: each request is recorded in the device model's
// journal (and logged), so tests can see what was asked.
#include "pal/base/Object.h"
#include "pal/base/Result.h"

namespace pal::system {

class Vibrator : public pal::base::Object {
public:
    static constexpr int MAX_LEVEL = 100;

    result Construct();
    // E_INVALID_STATE before Construct; E_INVALID_ARG for a non-positive duration or a level
    // outside 0..MAX_LEVEL.
    result Start(long milliseconds, int level);
    result Stop();

private:
    bool m_constructed = false;
};

}  // namespace pal::system
