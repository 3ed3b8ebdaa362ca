/*
 * Hands incoming SMS messages to the application's event listeners. Construct enters the object in
 * the phone-wide messaging state under an id, and adding or removing listeners keeps that state's
 * listening flag in step with whether the list here has entries. Deliver walks the list for one
 * message, and the destructor withdraws the entry.
 */
#include "pal/messaging/SmsManager.h"

#include <algorithm>

#include "PhoneMessaging_p.h"
#include "pal/messaging/ISmsMessageEventListener.h"

namespace pal::messaging {

SmsManager::~SmsManager()
{
    if (m_constructed) {
        detail::PhoneMessaging::Get().RemoveSmsManager(m_id);
    }
}

result SmsManager::Construct(ISmsListener& listener)
{
    if (m_constructed) {
        return E_INVALID_STATE;
    }
    m_pListener = &listener;
    m_id = detail::PhoneMessaging::Get().AddSmsManager(*this);
    m_constructed = true;
    return E_SUCCESS;
}

result SmsManager::AddSmsMessageEventListener(ISmsMessageEventListener& listener)
{
    if (!m_constructed) {
        return E_INVALID_STATE;
    }
    // Adding the same listener twice succeeds but keeps one entry, so it is told once per message
    // and one removal is enough.
    if (std::find(m_eventListeners.begin(), m_eventListeners.end(), &listener) == m_eventListeners.end()) {
        m_eventListeners.push_back(&listener);
    }
    detail::PhoneMessaging::Get().SetSmsListening(m_id, true);
    return E_SUCCESS;
}

result SmsManager::RemoveSmsMessageEventListener(ISmsMessageEventListener& listener)
{
    if (!m_constructed) {
        return E_INVALID_STATE;
    }
    auto it = std::find(m_eventListeners.begin(), m_eventListeners.end(), &listener);
    if (it == m_eventListeners.end()) {
        return E_OBJ_NOT_FOUND;
    }
    m_eventListeners.erase(it);
    detail::PhoneMessaging::Get().SetSmsListening(m_id, !m_eventListeners.empty());
    return E_SUCCESS;
}

void SmsManager::Deliver(SmsMessage& message)
{
    // A listener may remove itself (or others) while it is told.
    const std::vector<ISmsMessageEventListener*> listeners = m_eventListeners;
    for (ISmsMessageEventListener* listener : listeners) {
        // With A and B listed, if A removes B, B is skipped although the copy still holds it. A
        // listener added meanwhile waits for the next message.
        if (std::find(m_eventListeners.begin(), m_eventListeners.end(), listener) != m_eventListeners.end()) {
            listener->OnSmsMessageReceived(&message);
        }
    }
}

}  // namespace pal::messaging
