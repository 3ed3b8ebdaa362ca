#pragma once
// The current time, read from the application clock (virtual under test). Every mode reads the same
// clock: UTC, standard time (UTC + the zone's raw offset), wall time (standard + daylight saving).
#include "pal/base/Result.h"

namespace pal::base { class DateTime; }

namespace pal::system {

enum TimeMode {
    UTC_TIME = 0,
    STANDARD_TIME = 1,
    WALL_TIME = 2,
};

class SystemTime {
public:
    static result GetCurrentTime(TimeMode mode, pal::base::DateTime& currentTime);
    static result GetCurrentTime(pal::base::DateTime& currentTime);  // wall time
    // Milliseconds since 1970-01-01 00:00:00 UTC.
    static result GetTicks(long long& ticks);
};

}  // namespace pal::system
