#pragma once
// The device's time zone, in minutes: the raw offset from UTC and the daylight-saving amount in
// force now. From the device model; in the real client without a configured zone, the host's.
namespace pal::system {

class TimeZoneInfo {
public:
    static int GetRawOffset();
    static int GetDstSavings();
};

}  // namespace pal::system
