#pragma once
// The outcome of sending an SMS through SmsManager (sending is not offered by the stand-in, so this
// is never called there).
#include "pal/base/Result.h"

namespace pal::messaging {

class ISmsListener {
public:
    virtual ~ISmsListener() = default;
    virtual void OnSmsMessageSent(result r) = 0;
};

}  // namespace pal::messaging
