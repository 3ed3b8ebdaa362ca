#pragma once
// A boxed float (see NumberBox for parsing and text).
#include "pal/base/NumberBox.h"

namespace pal::base {

class Float : public NumberBox<float, Float> {
public:
    static constexpr float VALUE_MIN = std::numeric_limits<float>::lowest();
    static constexpr float VALUE_MAX = std::numeric_limits<float>::max();

    Float(float v = 0) : NumberBox(v) {}
    bool IsNaN() const { return value != value; }
};

}  // namespace pal::base
