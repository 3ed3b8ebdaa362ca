/*
 * Holds the simulated phone's state as one process-wide object that the system and telephony
 * classes read from. Text settings arrive from the command line through SetSetting and from the
 * device folder's file through LoadSettings; both are kept as text and passed to ApplySystemValue,
 * which updates the typed field for the keys it knows. Initialize ties this together at start-up:
 * it reads the arguments, picks and provisions the device folder, then loads the file.
 * Command-line values are kept apart from file values so that they can win however late the file
 * is read.
 */
#include "pal/system/DeviceModel.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "pal/base/Integer.h"
#include "pal/io/DeviceRoot.h"

namespace pal::system {

namespace {

// Fixed memory figures reported under test, in bytes.
constexpr long long TEST_ALLOCATED_MEMORY = 8LL * 1024 * 1024;
constexpr long long TEST_AVAILABLE_MEMORY = 64LL * 1024 * 1024;
constexpr long long TEST_MAX_ALLOCATABLE_MEMORY = 128LL * 1024 * 1024;
// The device folder when neither "--device" nor this variable names one: the default.
constexpr const char* DEVICE_VARIABLE = "TOLVO_DEVICE";

std::string Trim(const std::string& text)
{
    // Inner blanks stay: " a b \r" becomes "a b". Including \r lets a settings file with CRLF line
    // ends read the same as one with LF.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// "key=value"; false for a line without '=' or with an empty key.
[[nodiscard]] bool SplitSetting(const std::string& text, std::string& key, std::string& value)
{
    // The first '=' splits the text, so "a = b=c" gives key "a" and value "b=c". An empty value is
    // accepted; an empty key is not.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    key = Trim(text.substr(0, equals));
    value = Trim(text.substr(equals + 1));
    return !key.empty();
}

// Leaves out untouched when the text is neither form, so the caller must check the return value
// before using it.
[[nodiscard]] bool ParseBool(const pal::base::String& text, bool& out)
{
    if (text.Equals(pal::base::String("true"), false) || text == pal::base::String("1")) {
        out = true;
        return true;
    }
    if (text.Equals(pal::base::String("false"), false) || text == pal::base::String("0")) {
        out = false;
        return true;
    }
    return false;
}

[[nodiscard]] bool ParseInt(const pal::base::String& text, int& out)
{
    return pal::base::Integer::Parse(text, out) == 0;
}

// An argument's value: "--name value" or "--name=value".
[[nodiscard]] bool ArgumentValue(int argc, const char* const* argv, int& i, const char* name, std::string& value)
{
    const std::size_t length = std::strlen(name);
    const char* arg = argv[i];
    // Moving i forward consumes the value, so the caller's loop does not read it as an argument of
    // its own. When the name is the last argument there is no value to take, and the method ends
    // up returning false.
    if (std::strcmp(arg, name) == 0 && i + 1 < argc) {
        value = argv[++i];
        return true;
    }
    // A match of length characters means arg[length] is at worst the terminating zero. Checking it
    // for '=' keeps longer names out: for "--device", the argument "--devices=x" has 's' at index
    // 8.
    if (std::strncmp(arg, name, length) == 0 && arg[length] == '=') {
        value = arg + length + 1;
        return true;
    }
    return false;
}

}  // namespace

DeviceModel& DeviceModel::GetInstance()
{
    static DeviceModel instance;
    return instance;
}

DeviceModel::DeviceModel()
{
    ResetToDefaults();
}

// Also forgets file settings, command-line overrides and recorded vibrations. Clearing
// m_timeZoneSet matters beyond the two zeros: outside virtual time, TimeZoneInfo then uses the
// host's zone again.
void DeviceModel::ResetToDefaults()
{
    m_silentMode = false;
    m_notificationSoundVolume = 15;
    m_gpsEnabled = true;
    m_networkType = pal::base::String("WiFi");
    m_wifiActivated = true;
    m_simPresent = true;
    m_simMcc = 310;
    m_simMnc = 260;
    m_timeZoneSet = false;
    m_rawOffset = 0;
    m_dstSavings = 0;
    m_allocatedMemory = TEST_ALLOCATED_MEMORY;
    m_availableMemory = TEST_AVAILABLE_MEMORY;
    m_maxAllocatableMemory = TEST_MAX_ALLOCATABLE_MEMORY;
    m_settings.clear();
    m_overrides.clear();
    m_vibrations.clear();
}

void DeviceModel::SetTimeZone(int rawOffsetMinutes, int dstMinutes)
{
    m_timeZoneSet = true;
    m_rawOffset = rawOffsetMinutes;
    m_dstSavings = dstMinutes;
}

void DeviceModel::SetMemory(long long allocated, long long available, long long maxAllocatable)
{
    m_allocatedMemory = allocated;
    m_availableMemory = available;
    m_maxAllocatableMemory = maxAllocatable;
}

// Looks in the overrides first, then in the file's settings, then falls back to the caller's
// default. A key stored with an empty value counts as found.
pal::base::String DeviceModel::GetSetting(const pal::base::String& key, const pal::base::String& defaultValue) const
{
    const std::u16string name = key.ToU16();
    if (auto it = m_overrides.find(name); it != m_overrides.end()) {
        return it->second;
    }
    if (auto it = m_settings.find(name); it != m_settings.end()) {
        return it->second;
    }
    return defaultValue;
}

void DeviceModel::SetSetting(const pal::base::String& key, const pal::base::String& value)
{
    const std::u16string name = key.ToU16();
    m_overrides[name] = value;
    ApplySystemValue(name, value);
}

// A value that does not parse leaves its typed field as it was, although the callers still keep
// the text for GetSetting. Unknown keys change no field.
void DeviceModel::ApplySystemValue(const std::u16string& key, const pal::base::String& value)
{
    bool flag = false;
    int number = 0;
    if (key == u"SilentMode" && ParseBool(value, flag)) {
        m_silentMode = flag;
    } else if (key == u"NotificationSoundVolume" && ParseInt(value, number)) {
        m_notificationSoundVolume = number;
    } else if (key == u"GPSEnabled" && ParseBool(value, flag)) {
        m_gpsEnabled = flag;
    } else if (key == u"NetworkType") {
        m_networkType = value;
    } else if (key == u"WiFiActivated" && ParseBool(value, flag)) {
        m_wifiActivated = flag;
    } else if (key == u"SimMcc" && ParseInt(value, number)) {
        m_simMcc = number;
    } else if (key == u"SimMnc" && ParseInt(value, number)) {
        m_simMnc = number;
    } else if (key == u"TimeZoneRawOffset" && ParseInt(value, number)) {
        // Replaces one half of the zone and keeps the other, so the two keys may come in either
        // order: 60 for the raw offset and then 60 for daylight saving goes from (60, 0) to (60,
        // 60). Either key alone marks the zone as set.
        SetTimeZone(number, m_dstSavings);
    } else if (key == u"TimeZoneDstSavings" && ParseInt(value, number)) {
        SetTimeZone(m_rawOffset, number);
    }
}

result DeviceModel::LoadSettings()
{
    std::ifstream in(pal::io::DeviceRoot::GetRoot() + "/" + SETTINGS_FILE);
    // The settings file is optional; without it the defaults and any overrides stay in force.
    if (!in) {
        return E_SUCCESS;
    }
    std::string line;
    std::string key;
    std::string value;
    while (std::getline(in, line)) {
        const std::string text = Trim(line);
        if (text.empty() || text[0] == '#' || !SplitSetting(text, key, value)) {
            continue;
        }
        const pal::base::String settingValue{std::string_view(value)};
        const std::u16string name = pal::base::String(std::string_view(key)).ToU16();
        // A key that appears twice in the file ends up with its later value.
        m_settings[name] = settingValue;
        ApplySystemValue(name, settingValue);
    }
    // Command-line overrides win over the file.
    for (const auto& [name, overrideValue] : m_overrides) {
        // The file may just have overwritten fields that SetSetting filled earlier. With
        // SimMcc=262 on the command line and 310 in the file, the field goes 262, 310 and back to
        // 262 here.
        ApplySystemValue(name, overrideValue);
    }
    return E_SUCCESS;
}

result DeviceModel::Initialize(int argc, const char* const* argv)
{
    std::string device;
    // An empty variable counts as unset. Being read before the arguments, it gives way to
    // "--device", and the last "--device" wins over earlier ones.
    if (const char* variable = std::getenv(DEVICE_VARIABLE); variable != nullptr && variable[0] != '\0') {
        device = variable;
    }
    for (int i = 1; i < argc; ++i) {
        std::string value;
        std::string key;
        std::string settingValue;
        if (ArgumentValue(argc, argv, i, "--device", value)) {
            device = value;
        } else if (ArgumentValue(argc, argv, i, "--set", value) && SplitSetting(value, key, settingValue)) {
            SetSetting(pal::base::String(std::string_view(key)), pal::base::String(std::string_view(settingValue)));
        }
    }
    // The root has to be set first, because LoadSettings builds the file's path from it. A failing
    // step skips the later ones and its result is returned.
    result r = pal::io::DeviceRoot::SetRoot(device.empty() ? pal::io::DeviceRoot::GetDefaultRoot() : device);
    if (r == E_SUCCESS) {
        r = pal::io::DeviceRoot::Provision();
    }
    if (r == E_SUCCESS) {
        r = LoadSettings();
    }
    return r;
}

}  // namespace pal::system
