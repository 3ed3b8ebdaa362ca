#pragma once
// What the application object, the base screen and the settings screen ask of the engines (account
// store, messaging engine, contacts, notifications, push, transport, streaming connection). One
// interface so the start-up and tear-down order can be followed in tests, and so each engine call
// has one place.
#include "Osp.h"
#include "pal/base/String.h"
#include "pal/base/collection/IList.h"

class IAppEngines {
public:
    virtual ~IAppEngines() = default;

    // Account store.
    virtual int GetRegistrationState() = 0;
    virtual void SetRegistrationState(int state) = 0;  // in memory
    virtual result SaveAccountFile() = 0;

    // Transport and requests.
    virtual void SetActualServer(int environment) = 0;
    // The single get_recent_messages poll; false when it could not be sent.
    virtual bool SendRecentMessagesPoll() = 0;
    virtual void DestroyNetworkManager() = 0;

    // Streaming connection: created and connected once; deleted on request.
    virtual bool HasStreamConnection() const = 0;
    virtual void CreateStreamConnection() = 0;
    virtual void DeleteStreamConnection() = 0;

    // Push and notifications.
    virtual void InitPush() = 0;
    virtual void HandlePushMessages(const Osp::Base::String& text) = 0;
    virtual void ResetBadgeNumber() = 0;
    virtual void SaveNotificationFile() = 0;
    virtual void DestroyNotificationHandle() = 0;

    // Contacts: the conversation arguments of a service user's number, built at once (the contact
    // lives in a list that may be rebuilt); null when the number belongs to no service user.
    virtual Osp::Base::Collection::IList* MakeContactConversationArgsN(const Osp::Base::String& number) = 0;
    virtual void ShareAddrbook() = 0;
    virtual void DestroyContactsManager() = 0;

    // Messaging engine.
    virtual long long GenerateId(const Osp::Base::String& phone) = 0;
    virtual void SetIsOnBackground(bool background) = 0;
    virtual void RequestMessagesAndNotifications() = 0;
    virtual bool GetIsOnScreenOn() = 0;
    virtual void SetIsOnScreenOn(bool on) = 0;
    virtual void DeleteAllConversations() = 0;
    virtual void DestroyConversationManager() = 0;
    // Lets the engine reach the screens (refresh the current one); the engine may have been recreated
    // since the last stream started.
    virtual void AttachScreenHost() {}
};
