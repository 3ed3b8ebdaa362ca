#pragma once
// A boxed long (see NumberBox for parsing and text).
#include "pal/base/NumberBox.h"

namespace pal::base {

class Long : public NumberBox<long, Long> {
public:
    static constexpr long VALUE_MIN = std::numeric_limits<long>::min();
    static constexpr long VALUE_MAX = std::numeric_limits<long>::max();

    Long(long v = 0) : NumberBox(v) {}
};

}  // namespace pal::base
