#pragma once
// Told when the phone's screen is switched on or off (the power key, the screen time-out).

namespace pal::system {

class IScreenEventListener {
public:
    virtual ~IScreenEventListener() = default;
    virtual void OnScreenOn() = 0;
    virtual void OnScreenOff() = 0;
};

}  // namespace pal::system
