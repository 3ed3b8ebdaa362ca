#pragma once
// One push message of the platform push service: its text and when the phone received it.
#include "pal/base/DateTime.h"
#include "pal/base/Object.h"
#include "pal/base/String.h"

namespace pal::messaging {

class PushMessage : public pal::base::Object {
public:
    PushMessage() = default;
    PushMessage(const pal::base::String& text, const pal::base::DateTime& received)
        : m_text(text), m_received(received) {}
    ~PushMessage() override = default;

    pal::base::String GetText() const { return m_text; }
    pal::base::DateTime GetReceivedTime() const { return m_received; }

private:
    pal::base::String m_text;
    pal::base::DateTime m_received;
};

}  // namespace pal::messaging
