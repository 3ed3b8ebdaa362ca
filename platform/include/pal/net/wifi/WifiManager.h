#pragma once
// Wi-Fi state of the simulated phone (the device model's "WiFiActivated" value).
#include "pal/base/Object.h"
#include "pal/base/Result.h"

namespace pal::net::wifi {

class WifiManager : public pal::base::Object {
public:
    WifiManager() = default;
    ~WifiManager() override = default;

    result Construct() { return E_SUCCESS; }
    bool IsActivated() const;
};

}  // namespace pal::net::wifi
