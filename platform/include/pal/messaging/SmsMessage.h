#pragma once
// One text message (SMS) of the phone: its text, the sender's number and when it arrived. An
// incoming message handed to ISmsMessageEventListener stays the layer's: copy what is needed.
#include "pal/base/DateTime.h"
#include "pal/base/Object.h"
#include "pal/base/String.h"

namespace pal::messaging {

class SmsMessage : public pal::base::Object {
public:
    SmsMessage() = default;
    ~SmsMessage() override = default;

    result SetText(const pal::base::String& text);
    pal::base::String GetText() const { return m_text; }
    pal::base::String GetSenderAddress() const { return m_sender; }
    pal::base::DateTime GetReceivedTime() const { return m_received; }

    // For the layer: the fields of an incoming message.
    void SetIncoming(const pal::base::String& sender, const pal::base::DateTime& received);

private:
    pal::base::String m_text;
    pal::base::String m_sender;
    pal::base::DateTime m_received;
};

}  // namespace pal::messaging
