#pragma once
// The listener of one messaging request. It hands its one outcome to the engine, if the engine still
// exists, with the request's kind, peer phone and message id, and then deletes itself. Listeners not
// yet answered are known, so the engine can withdraw them from the transport when it goes away.
#include <set>

#include "Osp.h"
#include "conversation/ConversationManager.h"
#include "network/INetworkListener.h"
#include "pal/base/String.h"

class ConversationManagerNetListener : public INetworkListener {
public:
    ConversationManagerNetListener(ConversationManager::SentStatus kind, const Osp::Base::String& phone, int messageId);
    ~ConversationManagerNetListener() override;
    ConversationManagerNetListener(const ConversationManagerNetListener&) = delete;
    ConversationManagerNetListener& operator=(const ConversationManagerNetListener&) = delete;

    void SetMessageId(int messageId) { m_messageId = messageId; }
    int GetMessageId() const { return m_messageId; }
    ConversationManager::SentStatus GetKind() const { return m_kind; }
    // Acknowledgements: the token acknowledged.
    void SetToken(const Osp::Base::String& token) { m_token = token; }
    const Osp::Base::String& GetToken() const { return m_token; }

    void OnDataReceivedN(const Osp::Base::ByteBuffer* pData) override;
    void OnNetworkError(unsigned long code) override;

    // Every listener alive (handed to the transport and not answered yet).
    static std::set<ConversationManagerNetListener*> GetLiveListeners() { return Live(); }

private:
    static std::set<ConversationManagerNetListener*>& Live();

    int m_messageId = 0;
    ConversationManager::SentStatus m_kind;
    Osp::Base::String m_phone;
    Osp::Base::String m_token;
};
