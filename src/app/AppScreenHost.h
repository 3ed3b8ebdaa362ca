#pragma once
// How the messaging engine reaches the screens: through the navigator's current screen, looked up at
// each call (screens come and go; the engine keeps no screen pointer).
#include <memory>

#include "conversation/ConversationManager.h"

class PopupMsgNotSent;

class AppScreenHost final : public ConversationManager::IScreenHost {
public:
    static AppScreenHost& Get();

    long GetCurrentFormType() const override;
    void RefreshCurrentScreen() override;
    void ShowNotSentPopup(const MessageObject& message) override;
    bool IsNotSentPopupShown() const override;
    // Drops the kept popup; called when the engine is torn down.
    void Reset();

private:
    AppScreenHost();
    ~AppScreenHost() override;

    // The last not-sent popup: its buttons only hide it, the next one replaces it.
    std::unique_ptr<PopupMsgNotSent> m_notSentPopup;
};
