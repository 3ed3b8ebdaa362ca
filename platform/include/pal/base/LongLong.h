#pragma once
// A boxed long long (see NumberBox for parsing and text).
#include "pal/base/NumberBox.h"

namespace pal::base {

class LongLong : public NumberBox<long long, LongLong> {
public:
    static constexpr long long VALUE_MIN = std::numeric_limits<long long>::min();
    static constexpr long long VALUE_MAX = std::numeric_limits<long long>::max();

    LongLong(long long v = 0) : NumberBox(v) {}
};

}  // namespace pal::base
