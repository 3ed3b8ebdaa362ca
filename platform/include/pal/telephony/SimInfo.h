#pragma once
// The SIM card of the simulated phone (values from the device model). Construct fails when no SIM
// is present; the getters set the last result (E_INVALID_STATE before a successful Construct).
#include "pal/base/Object.h"
#include "pal/base/Result.h"

namespace pal::telephony {

class SimInfo : public pal::base::Object {
public:
    result Construct();
    bool IsAvailable() const;
    // Mobile country and network codes as integers (a network code "01" is 1); -1 on failure.
    int GetMcc() const;
    int GetMnc() const;

private:
    bool m_constructed = false;
};

}  // namespace pal::telephony
