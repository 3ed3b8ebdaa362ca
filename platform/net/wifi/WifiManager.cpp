/*
 * Answers the Wi-Fi activation query directly from the shared DeviceModel, holding no state.
 */
#include "pal/net/wifi/WifiManager.h"

#include "pal/system/DeviceModel.h"

namespace pal::net::wifi {

bool WifiManager::IsActivated() const
{
    return pal::system::DeviceModel::GetInstance().IsWifiActivated();
}

}  // namespace pal::net::wifi
