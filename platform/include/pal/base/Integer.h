#pragma once
// A boxed int (see NumberBox for parsing and text).
#include "pal/base/NumberBox.h"

namespace pal::base {

class Integer : public NumberBox<int, Integer> {
public:
    static constexpr int VALUE_MIN = std::numeric_limits<int>::min();
    static constexpr int VALUE_MAX = std::numeric_limits<int>::max();

    Integer(int v = 0) : NumberBox(v) {}
};

}  // namespace pal::base
