/*
 * Reads phone settings by key from DeviceModel, with one overload per value type. The key tables
 * decide which overload may serve a key: a key of another type gives E_INVALID_ARG, a key in none
 * of the tables E_OBJ_NOT_FOUND. For example, asking for NetworkType as a bool is an invalid
 * argument. On failure the output is left alone.
 */
#include "pal/system/SettingInfo.h"

#include "pal/system/DeviceModel.h"

namespace pal::system {

namespace {

const char16_t* const BOOL_KEYS[] = {u"SilentMode", u"GPSEnabled", u"WiFiActivated"};
const char16_t* const INT_KEYS[] = {u"NotificationSoundVolume"};
const char16_t* const STRING_KEYS[] = {u"NetworkType"};

template <std::size_t N>
bool IsOneOf(const pal::base::String& key, const char16_t* const (&keys)[N])
{
    for (const char16_t* candidate : keys) {
        if (key.Equals(pal::base::String(candidate), true)) {
            return true;
        }
    }
    return false;
}

bool IsKnown(const pal::base::String& key)
{
    return IsOneOf(key, BOOL_KEYS) || IsOneOf(key, INT_KEYS) || IsOneOf(key, STRING_KEYS);
}

}  // namespace

result SettingInfo::GetValue(const pal::base::String& key, bool& value)
{
    if (!IsOneOf(key, BOOL_KEYS)) {
        return IsKnown(key) ? E_INVALID_ARG : E_OBJ_NOT_FOUND;
    }
    const DeviceModel& model = DeviceModel::GetInstance();
    if (key.Equals(pal::base::String(u"SilentMode"), true)) {
        value = model.IsSilentMode();
    } else if (key.Equals(pal::base::String(u"GPSEnabled"), true)) {
        value = model.IsGpsEnabled();
    } else {
        // Stands for WiFiActivated, the one key of BOOL_KEYS not tested above. A key added to that
        // table needs its own branch, or it would report the Wi-Fi state.
        value = model.IsWifiActivated();
    }
    return E_SUCCESS;
}

result SettingInfo::GetValue(const pal::base::String& key, int& value)
{
    if (!IsOneOf(key, INT_KEYS)) {
        return IsKnown(key) ? E_INVALID_ARG : E_OBJ_NOT_FOUND;
    }
    // Needs no look at the key while INT_KEYS has a single entry.
    value = DeviceModel::GetInstance().GetNotificationSoundVolume();
    return E_SUCCESS;
}

result SettingInfo::GetValue(const pal::base::String& key, pal::base::String& value)
{
    if (!IsOneOf(key, STRING_KEYS)) {
        return IsKnown(key) ? E_INVALID_ARG : E_OBJ_NOT_FOUND;
    }
    value = DeviceModel::GetInstance().GetNetworkType();
    return E_SUCCESS;
}

}  // namespace pal::system
