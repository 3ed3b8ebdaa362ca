#pragma once
// The simulated phone: its system values (what SettingInfo, RuntimeInfo, TimeZoneInfo, the SIM
// and the vibrator report) and the environment settings of this installation (string key/values:
// server addresses, the support address, ...).
//
// Settings come from "<device root>/device.conf" ("key=value" lines, '#' starts a comment line,
// blanks around key and value trimmed), then from "--set key=value" arguments, which win. Settings
// named like a system value ("SilentMode", "NotificationSoundVolume", "GPSEnabled", "NetworkType",
// "WiFiActivated", "SimMcc", "SimMnc", "TimeZoneRawOffset", "TimeZoneDstSavings") also set it.
#include <map>
#include <string>
#include <vector>

#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::system {

class DeviceModel {
public:
    struct VibrationRecord {
        long milliseconds = 0;
        int level = 0;  // -1 records a Stop
    };

    static DeviceModel& GetInstance();

    // The real client: "--device DIR" picks the device folder, "--set key=value" overrides a
    // setting; other arguments are left for the caller. Chooses the root, provisions the device and
    // loads its settings. Returns the first failure.
    result Initialize(int argc, const char* const* argv);
    // Reads "<device root>/device.conf" (a missing file is no error). Overrides stay on top.
    result LoadSettings();
    // Back to the defaults; drops settings, overrides and the vibration journal.
    void ResetToDefaults();

    pal::base::String GetSetting(const pal::base::String& key,
                                 const pal::base::String& defaultValue) const;
    void SetSetting(const pal::base::String& key, const pal::base::String& value);

    bool IsSilentMode() const { return m_silentMode; }
    void SetSilentMode(bool value) { m_silentMode = value; }
    int GetNotificationSoundVolume() const { return m_notificationSoundVolume; }
    void SetNotificationSoundVolume(int value) { m_notificationSoundVolume = value; }
    bool IsGpsEnabled() const { return m_gpsEnabled; }
    void SetGpsEnabled(bool value) { m_gpsEnabled = value; }
    pal::base::String GetNetworkType() const { return m_networkType; }
    void SetNetworkType(const pal::base::String& value) { m_networkType = value; }
    bool IsWifiActivated() const { return m_wifiActivated; }
    void SetWifiActivated(bool value) { m_wifiActivated = value; }

    // The SIM: absent makes SimInfo construction fail.
    bool IsSimPresent() const { return m_simPresent; }
    void SetSimPresent(bool value) { m_simPresent = value; }
    int GetSimMcc() const { return m_simMcc; }
    int GetSimMnc() const { return m_simMnc; }
    void SetSim(int mcc, int mnc) { m_simMcc = mcc; m_simMnc = mnc; }

    // Time zone in minutes. When none was configured, the real client uses the host's zone.
    bool HasTimeZone() const { return m_timeZoneSet; }
    int GetRawOffset() const { return m_rawOffset; }
    int GetDstSavings() const { return m_dstSavings; }
    void SetTimeZone(int rawOffsetMinutes, int dstMinutes);

    // Memory figures in bytes, reported under test.
    long long GetAllocatedMemory() const { return m_allocatedMemory; }
    long long GetAvailableMemory() const { return m_availableMemory; }
    long long GetMaxAllocatableMemory() const { return m_maxAllocatableMemory; }
    void SetMemory(long long allocated, long long available, long long maxAllocatable);

    void RecordVibration(long milliseconds, int level) { m_vibrations.push_back({milliseconds, level}); }
    const std::vector<VibrationRecord>& GetVibrations() const { return m_vibrations; }

    static constexpr const char* SETTINGS_FILE = "device.conf";

private:
    DeviceModel();
    void ApplySystemValue(const std::u16string& key, const pal::base::String& value);

    bool m_silentMode = false;
    int m_notificationSoundVolume = 15;
    bool m_gpsEnabled = true;
    pal::base::String m_networkType;
    bool m_wifiActivated = true;
    bool m_simPresent = true;
    int m_simMcc = 310;
    int m_simMnc = 260;
    bool m_timeZoneSet = false;
    int m_rawOffset = 0;
    int m_dstSavings = 0;
    long long m_allocatedMemory = 0;
    long long m_availableMemory = 0;
    long long m_maxAllocatableMemory = 0;
    std::map<std::u16string, pal::base::String> m_settings;
    std::map<std::u16string, pal::base::String> m_overrides;
    std::vector<VibrationRecord> m_vibrations;
};

}  // namespace pal::system
