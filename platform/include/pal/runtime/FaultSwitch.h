#pragma once
// Named fault switches for the test harness. A layer operation asks Consume(name) at the point
// where it can fail; an armed switch returns its result and counts down. Internal to the layer:
// tests arm switches through pal::test.
//
// Names used so far: "Timer.Start", "Database.Statement".
#include "pal/base/Result.h"

namespace pal::runtime {

class FaultSwitch {
public:
    static constexpr const char* TIMER_START = "Timer.Start";
    static constexpr const char* DATABASE_STATEMENT = "Database.Statement";

    // The next `count` calls of Consume(name) return r (r must be a failure).
    static void Arm(const char* name, result r, int count = 1);
    static void Disarm(const char* name);
    static void DisarmAll();
    // E_SUCCESS when the switch is not armed.
    [[nodiscard]] static result Consume(const char* name);
};

}  // namespace pal::runtime
