#pragma once
// One hit of the conversation search: the message that matched (for a hit by name, the
// conversation's newest message) and a copy of the conversation row it belongs to.
#include "Osp.h"
#include "conversation/LastMessageObject.h"
#include "conversation/MessageObject.h"

class ConversationSearch {
public:
    ConversationSearch() = default;
    ConversationSearch(const MessageObject& message, const LastMessageObject& row)
        : m_message(message), m_lastMessage(row), m_hasContent(true)
    {
    }

    const MessageObject& GetMessageObj() const { return m_message; }
    const LastMessageObject& GetLastMessage() const { return m_lastMessage; }
    LastMessageObject& GetLastMessage() { return m_lastMessage; }
    bool HasContent() const { return m_hasContent; }

private:
    MessageObject m_message;
    LastMessageObject m_lastMessage;
    bool m_hasContent = false;
};
