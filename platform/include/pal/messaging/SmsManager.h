#pragma once
// The phone's SMS service. Every SMS that reaches the phone while a manager with an event listener
// exists is delivered to each such manager's listeners, from the event loop (never inside the call
// that made it arrive). Destroying the manager ends its delivery, also of messages already queued
// for it. An SMS that arrives while no manager listens is kept in the phone's inbox only.
//
// The phone's own number is the device setting "PhoneNumber". When the device setting
// "CarrierAddress" names the stand-in service's admin address, the manager also fetches the SMS the
// service sent to that number, while it has a listener.
#include <cstdint>
#include <vector>

#include "pal/base/Object.h"
#include "pal/base/Result.h"

namespace pal::messaging {

class ISmsListener;
class ISmsMessageEventListener;
class SmsMessage;

class SmsManager : public pal::base::Object {
public:
    SmsManager() = default;
    ~SmsManager() override;
    SmsManager(const SmsManager&) = delete;
    SmsManager& operator=(const SmsManager&) = delete;

    // E_INVALID_STATE when already constructed.
    result Construct(ISmsListener& listener);
    // E_INVALID_STATE before Construct; adding a listener twice does nothing.
    result AddSmsMessageEventListener(ISmsMessageEventListener& listener);
    result RemoveSmsMessageEventListener(ISmsMessageEventListener& listener);

    // For the layer: hands one message to the listeners.
    void Deliver(SmsMessage& message);

private:
    bool m_constructed = false;
    std::uint64_t m_id = 0;
    ISmsListener* m_pListener = nullptr;
    std::vector<ISmsMessageEventListener*> m_eventListeners;
};

}  // namespace pal::messaging
