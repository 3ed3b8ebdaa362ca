#pragma once
// The platform push service of the phone, for this application.
//
// - The registration (the registered flag and the ids handed out) is kept by the phone across
//   launches of the application.
// - RegisterPushService / UnregisterPushService return at once whether the request was accepted;
//   an accepted request is answered later, from the event loop, through IPushManagerListener.
//   A successful registration hands out a registration id (the push token the server sends to).
// - While a constructed manager exists the application counts as running: a push message for one
//   of its ids is delivered live to the IPushEventListener. Otherwise it is kept as unread and the
//   phone shows a notification whose opening launches the application with the text as its third
//   launch argument.
// - GetUnreadMessagesN hands over the unread messages (a new list of new PushMessage objects that
//   the caller deletes, oldest first) and empties the queue; null when there are none.
// - When the device setting "CarrierAddress" names the stand-in service's admin address, the phone
//   fetches the pushes the service recorded for its registration ids while a manager exists.
#include <cstdint>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::base::collection { class IList; }

namespace pal::base { typedef long RequestId; }

namespace pal::messaging {

class IPushEventListener;
class IPushManagerListener;
class PushMessage;

class PushManager : public pal::base::Object {
public:
    PushManager() = default;
    ~PushManager() override;
    PushManager(const PushManager&) = delete;
    PushManager& operator=(const PushManager&) = delete;

    // E_INVALID_STATE when already constructed.
    result Construct(IPushManagerListener& managerListener, IPushEventListener& eventListener);
    bool IsPushServiceRegistered() const;
    // E_INVALID_STATE before Construct; otherwise the phone's answer to the request.
    result RegisterPushService(pal::base::RequestId& reqId);
    result UnregisterPushService(pal::base::RequestId& reqId);
    pal::base::collection::IList* GetUnreadMessagesN();

    // For the layer.
    void DeliverRegistered(pal::base::RequestId reqId, const pal::base::String& registrationId, result r);
    void DeliverUnregistered(pal::base::RequestId reqId, result r);
    void DeliverMessage(const PushMessage& message);

private:
    bool m_constructed = false;
    std::uint64_t m_id = 0;
    IPushManagerListener* m_pManagerListener = nullptr;
    IPushEventListener* m_pEventListener = nullptr;
};

}  // namespace pal::messaging
