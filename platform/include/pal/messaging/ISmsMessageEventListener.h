#pragma once
// Incoming SMS. Called on the loop's thread, once per message and manager; the message stays the
// layer's and is valid only during the call.
namespace pal::messaging {

class SmsMessage;

class ISmsMessageEventListener {
public:
    virtual ~ISmsMessageEventListener() = default;
    virtual void OnSmsMessageReceived(SmsMessage* pMessage) = 0;
};

}  // namespace pal::messaging
