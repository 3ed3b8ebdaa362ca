#pragma once
// The phone's system settings: "SilentMode" (bool), "NotificationSoundVolume" (int 0..15),
// "GPSEnabled" (bool), "NetworkType" (String: "WiFi", "3G", "NoService", "Emergency", ...),
// "WiFiActivated" (bool). An unknown key, or a key asked with another type, fails with
// E_OBJ_NOT_FOUND or E_INVALID_ARG and leaves the value untouched.
#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::system {

class SettingInfo {
public:
    static result GetValue(const pal::base::String& key, bool& value);
    static result GetValue(const pal::base::String& key, int& value);
    static result GetValue(const pal::base::String& key, pal::base::String& value);
};

}  // namespace pal::system
