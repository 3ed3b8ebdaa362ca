#pragma once
// The engines the application object talks to, reached through one object. The default calls the
// engines' singletons; tests may install their own (Set) and put the default back (Set(nullptr)).
#include <memory>

#include "app/IAppEngines.h"

class SocketConnection;

class AppEngines : public IAppEngines {
public:
    static IAppEngines& Get();
    // Not owned; null restores the default.
    static void Set(IAppEngines* engines);

    int GetRegistrationState() override;
    void SetRegistrationState(int state) override;
    result SaveAccountFile() override;
    void SetActualServer(int environment) override;
    bool SendRecentMessagesPoll() override;
    void DestroyNetworkManager() override;
    bool HasStreamConnection() const override;
    void CreateStreamConnection() override;
    void DeleteStreamConnection() override;
    void InitPush() override;
    void HandlePushMessages(const Osp::Base::String& text) override;
    void ResetBadgeNumber() override;
    void SaveNotificationFile() override;
    void DestroyNotificationHandle() override;
    Osp::Base::Collection::IList* MakeContactConversationArgsN(const Osp::Base::String& number) override;
    void ShareAddrbook() override;
    void DestroyContactsManager() override;
    long long GenerateId(const Osp::Base::String& phone) override;
    void SetIsOnBackground(bool background) override;
    void RequestMessagesAndNotifications() override;
    bool GetIsOnScreenOn() override;
    void SetIsOnScreenOn(bool on) override;
    void DeleteAllConversations() override;
    void DestroyConversationManager() override;
    void AttachScreenHost() override;

    ~AppEngines() override;

private:
    AppEngines();

    std::unique_ptr<SocketConnection> m_socket;  // the streaming connection, when one exists
};
