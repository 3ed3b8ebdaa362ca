/*
 * Drives no hardware: Start and Stop check their state and arguments and then record the request
 * in DeviceModel. Construct must succeed once before either, and a second Construct is refused.
 */
#include "pal/system/Vibrator.h"

#include "pal/system/DeviceModel.h"

namespace pal::system {

result Vibrator::Construct()
{
    if (m_constructed) {
        return E_INVALID_STATE;
    }
    m_constructed = true;
    return E_SUCCESS;
}

result Vibrator::Start(long milliseconds, int level)
{
    if (!m_constructed) {
        return E_INVALID_STATE;
    }
    if (milliseconds <= 0 || level < 0 || level > MAX_LEVEL) {
        return E_INVALID_ARG;
    }
    DeviceModel::GetInstance().RecordVibration(milliseconds, level);
    return E_SUCCESS;
}

result Vibrator::Stop()
{
    if (!m_constructed) {
        return E_INVALID_STATE;
    }
    // Start rejects both of these values, so a recorded stop cannot be mistaken for a vibration.
    DeviceModel::GetInstance().RecordVibration(0, -1);
    return E_SUCCESS;
}

}  // namespace pal::system
