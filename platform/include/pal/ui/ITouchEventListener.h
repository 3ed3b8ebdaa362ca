#pragma once
// Touch events of one control, positions relative to it. A press followed by a release on the same
// control is a tap: the listener hears pressed then released, and then the control's own reaction
// (a button's action, a list item's event) follows. There is no separate click callback. Hidden or
// disabled controls, and controls covered by a shown popup, hear nothing.
#include "pal/graphics/Point.h"
#include "pal/ui/TouchEventInfo.h"

namespace pal::ui {

class Control;

class ITouchEventListener {
public:
    virtual ~ITouchEventListener() = default;
    virtual void OnTouchPressed(const Control& source, const pal::graphics::Point& currentPosition,
                                const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchReleased(const Control& source, const pal::graphics::Point& currentPosition,
                                 const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchMoved(const Control&, const pal::graphics::Point&, const TouchEventInfo&) {}
    virtual void OnTouchLongPressed(const Control&, const pal::graphics::Point&, const TouchEventInfo&) {}
    virtual void OnTouchDoublePressed(const Control&, const pal::graphics::Point&, const TouchEventInfo&) {}
    virtual void OnTouchFocusIn(const Control&, const pal::graphics::Point&, const TouchEventInfo&) {}
    virtual void OnTouchFocusOut(const Control&, const pal::graphics::Point&, const TouchEventInfo&) {}
};

}  // namespace pal::ui
