#pragma once
// The touch points of the current gesture. GetTouchInfoListN gives a new list (the caller deletes
// it with its elements) of the points down at that moment, in id order, positions relative to the
// control; null when no point is down. Multi-point input must be enabled for the control's form.
#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/graphics/Point.h"
#include "pal/ui/TouchEventInfo.h"

namespace pal::base::collection { class IList; }

namespace pal::ui {

class Control;

class TouchInfo : public pal::base::Object {
public:
    unsigned long id = 0;
    pal::graphics::Point position;
    TouchStatus status = TOUCH_PRESSED;
};

class Touch {
public:
    static result SetMultipointEnabled(const Control& control, bool enable);
    static bool IsMultipointEnabled(const Control& control);
    static pal::base::collection::IList* GetTouchInfoListN(const Control& control);
    // The first point's position, in screen coordinates; (-1, -1) when nothing is down.
    static pal::graphics::Point GetPosition();
    static pal::graphics::Point GetPosition(const Control& control);
};

}  // namespace pal::ui
