#pragma once
// What a touch callback is told besides the position: where the touch started, which finger, and
// what happened. Positions are relative to the control that receives the event.
#include "pal/graphics/Point.h"

namespace pal::ui {

enum TouchStatus {
    TOUCH_PRESSED = 0,
    TOUCH_LONG_PRESSED = 1,
    TOUCH_RELEASED = 2,
    TOUCH_MOVED = 3,
    TOUCH_DOUBLE_PRESSED = 4,
    TOUCH_FOCUS_IN = 5,
    TOUCH_FOCUS_OUT = 6,
    TOUCH_CANCELED = 7,
};

class TouchEventInfo {
public:
    TouchEventInfo() = default;
    TouchEventInfo(unsigned long pointId, TouchStatus status, const pal::graphics::Point& start,
                   const pal::graphics::Point& current)
        : m_pointId(pointId), m_status(status), m_start(start), m_current(current) {}

    unsigned long GetPointId() const { return m_pointId; }
    TouchStatus GetTouchStatus() const { return m_status; }
    pal::graphics::Point GetStartPosition() const { return m_start; }
    pal::graphics::Point GetCurrentPosition() const { return m_current; }

private:
    unsigned long m_pointId = 0;
    TouchStatus m_status = TOUCH_PRESSED;
    pal::graphics::Point m_start;
    pal::graphics::Point m_current;
};

}  // namespace pal::ui
