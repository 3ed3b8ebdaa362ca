#pragma once
// The phone's screen state. One listener slot: the last registration wins, as on the phone.
// Screen changes come from the device (the simulator's key, a test) and reach the listener from the
// event loop, never inside the call that switched the screen.
#include "pal/base/Result.h"
#include "pal/system/IScreenEventListener.h"

namespace pal::system {

class PowerManager {
public:
    static result SetScreenEventListener(IScreenEventListener& listener);
    // Clears the slot when it still holds this listener (a screen going away).
    static void RemoveScreenEventListener(IScreenEventListener& listener);
    static bool IsScreenOn();
    // The device side: switches the screen; the listener hears it once per actual change.
    static void SwitchScreen(bool on);
};

}  // namespace pal::system
