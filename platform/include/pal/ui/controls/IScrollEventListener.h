#pragma once
// A list scrolled by the user to its top or bottom edge.
#include "pal/ui/controls/ListTypes.h"

namespace pal::ui { class Control; }

namespace pal::ui::controls {

class IScrollEventListener {
public:
    virtual ~IScrollEventListener() = default;
    virtual void OnScrollEndReached(pal::ui::Control& source, ScrollEndEvent type) = 0;
};

}  // namespace pal::ui::controls
