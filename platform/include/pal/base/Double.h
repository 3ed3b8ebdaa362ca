#pragma once
// A boxed double (see NumberBox for parsing and text).
#include "pal/base/NumberBox.h"

namespace pal::base {

class Double : public NumberBox<double, Double> {
public:
    static constexpr double VALUE_MIN = std::numeric_limits<double>::lowest();
    static constexpr double VALUE_MAX = std::numeric_limits<double>::max();

    Double(double v = 0) : NumberBox(v) {}
    bool IsNaN() const { return value != value; }
};

}  // namespace pal::base
