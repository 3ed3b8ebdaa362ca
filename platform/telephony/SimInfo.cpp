/*
 * Reports the SIM's country and network codes from DeviceModel. Construct must succeed first, and
 * presence is checked again on each read, so a SIM that goes away later makes the getters fail.
 */
#include "pal/telephony/SimInfo.h"

#include "pal/system/DeviceModel.h"

namespace pal::telephony {

result SimInfo::Construct()
{
    if (!pal::system::DeviceModel::GetInstance().IsSimPresent()) {
        return E_INVALID_STATE;
    }
    m_constructed = true;
    return E_SUCCESS;
}

bool SimInfo::IsAvailable() const
{
    return m_constructed && pal::system::DeviceModel::GetInstance().IsSimPresent();
}

int SimInfo::GetMcc() const
{
    if (!IsAvailable()) {
        // The getters signal failure through -1 together with the last result, which is also set
        // on success so that no older error lingers.
        SetLastResult(E_INVALID_STATE);
        return -1;
    }
    SetLastResult(E_SUCCESS);
    return pal::system::DeviceModel::GetInstance().GetSimMcc();
}

int SimInfo::GetMnc() const
{
    if (!IsAvailable()) {
        SetLastResult(E_INVALID_STATE);
        return -1;
    }
    SetLastResult(E_SUCCESS);
    return pal::system::DeviceModel::GetInstance().GetSimMnc();
}

}  // namespace pal::telephony
