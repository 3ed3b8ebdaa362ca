#pragma once
// Outcomes of PushManager's registration requests, from the event loop, one per accepted request,
// with the request id RegisterPushService / UnregisterPushService gave. r is E_SUCCESS or the
// failure (E_SERVICE_BUSY when the push service is busy and the request may be repeated);
// errorCode and errorMessage describe a failure.
#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::base { typedef long RequestId; }

namespace pal::messaging {

class IPushManagerListener {
public:
    virtual ~IPushManagerListener() = default;
    virtual void OnPushServiceRegistered(pal::base::RequestId reqId, const pal::base::String& registrationId,
                                         result r, const pal::base::String& errorCode,
                                         const pal::base::String& errorMsg) = 0;
    virtual void OnPushServiceUnregistered(pal::base::RequestId reqId, result r, const pal::base::String& errorCode,
                                           const pal::base::String& errorMsg) = 0;
};

}  // namespace pal::messaging
