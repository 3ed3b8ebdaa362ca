#include "pal/system/TimeZoneInfo.h"

#include <ctime>

#include "pal/runtime/EventLoop.h"
#include "pal/system/DeviceModel.h"

namespace pal::system {

namespace {

constexpr int HOST_DST_MINUTES = 60;

// The host zone now: raw offset and daylight-saving amount in minutes.
void HostZone(int& rawOffset, int& dstSavings)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    if (localtime_r(&now, &local) == nullptr) {
        rawOffset = 0;
        dstSavings = 0;
        return;
    }
    dstSavings = local.tm_isdst > 0 ? HOST_DST_MINUTES : 0;
    rawOffset = static_cast<int>(local.tm_gmtoff / 60) - dstSavings;
}

// The device model's zone; the host's in the real client when none was configured.
void CurrentZone(int& rawOffset, int& dstSavings)
{
    const DeviceModel& model = DeviceModel::GetInstance();
    if (model.HasTimeZone() || pal::runtime::EventLoop::GetInstance().IsVirtualTime()) {
        rawOffset = model.GetRawOffset();
        dstSavings = model.GetDstSavings();
        return;
    }
    HostZone(rawOffset, dstSavings);
}

}  // namespace

int TimeZoneInfo::GetRawOffset()
{
    int raw = 0;
    int dst = 0;
    CurrentZone(raw, dst);
    return raw;
}

int TimeZoneInfo::GetDstSavings()
{
    int raw = 0;
    int dst = 0;
    CurrentZone(raw, dst);
    return dst;
}

}  // namespace pal::system
