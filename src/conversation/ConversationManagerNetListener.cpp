/*
 * Turns the transport's two callbacks into one engine call and ends the listener with it. Both
 * look for an engine that already exists and never create one, so a late answer after shutdown is
 * just discarded. Both finish with delete this: the object must live on the heap and nothing may
 * touch it afterwards. The reply body passes to the engine, or is deleted here when there is none.
 */
#include "conversation/ConversationManagerNetListener.h"

#include "common/DebugLog.h"

using Osp::Base::ByteBuffer;
using Osp::Base::String;

std::set<ConversationManagerNetListener*>& ConversationManagerNetListener::Live()
{
    static std::set<ConversationManagerNetListener*> live;
    return live;
}

ConversationManagerNetListener::ConversationManagerNetListener(ConversationManager::SentStatus kind, const String& phone,
                                                               int messageId)
    : m_messageId(messageId), m_kind(kind), m_phone(phone)
{
    Live().insert(this);
}

ConversationManagerNetListener::~ConversationManagerNetListener()
{
    Live().erase(this);
}

void ConversationManagerNetListener::OnDataReceivedN(const ByteBuffer* pData)
{
    // Leaves the live set before the engine runs, so this listener no longer counts as unanswered
    // during the call; the destructor's second erase does nothing.
    Live().erase(this);
    ConversationManager* engine = ConversationManager::GetExistingInstance();
    if (engine != nullptr) {
        engine->OnDataReceivedN(pData, m_kind, m_phone, m_messageId, E_SUCCESS);
    } else {
        delete pData;
    }
    delete this;
}

void ConversationManagerNetListener::OnNetworkError(unsigned long code)
{
    Live().erase(this);
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Network error for MessageId %d", m_messageId);
    ConversationManager* engine = ConversationManager::GetExistingInstance();
    if (engine != nullptr) {
        // The engine reads error 0 as success, so a failure reported with code 0 has to become a
        // real error.
        const result error = code == 0 ? E_FAILURE : static_cast<result>(code);
        engine->OnDataReceivedN(nullptr, m_kind, m_phone, m_messageId, error);
        if (m_kind == ConversationManager::SENT_STATUS_RECENT_MESSAGES) {
            engine->RequestMessagesAndNotifications();
        }
    }
    delete this;
}
