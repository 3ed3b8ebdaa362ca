/*
 * Stores a message's text and, for a received one, its sender and time of receipt.
 */
#include "pal/messaging/SmsMessage.h"

namespace pal::messaging {

result SmsMessage::SetText(const pal::base::String& text)
{
    m_text = text;
    return E_SUCCESS;
}

void SmsMessage::SetIncoming(const pal::base::String& sender, const pal::base::DateTime& received)
{
    m_sender = sender;
    m_received = received;
}

}  // namespace pal::messaging
