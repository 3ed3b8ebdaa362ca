#pragma once
// Connects the client to the platform push service: registers the application for push, keeps the
// push registration ids (the token the server pushes to) in memory and in the push-id file
// "/Home/Notifications/PushInfo.txt" (line 1 read into the current id, line 2 into the new one), tells
// the server about ids with update_phone, and turns push texts into contact joins and leaves,
// contact-joined notifications, screen refreshes and START_STREAMING.
//
// Start-up (InitPush) connects the platform push service; before that the handle only knows the
// ids of the push-id file, so request builders may use it without contacting the push service.
//
// Push texts: "registered_number : +N" (a join), "unregistered_number : +N" (a leave),
// "message_received..." (a message waits). The number is N without "+" on every path, the service's
// canonical form. Live texts of another kind are ignored.
//
// Registration: the first success gives the current id and asks for a second one; each later success
// gives the new id, which is sent with update_phone when it differs from the current one. A busy
// push service (E_SERVICE_BUSY) is asked again after a growing delay, a bounded number of times.
// update_phone counts only when the service says it stored the id; the id that update carried is
// then saved on both lines.
#include <memory>
#include <vector>

#include "Osp.h"
#include "notification/NotificationType.h"
#include "pal/base/String.h"
#include "pal/base/runtime/ITimerEventListener.h"
#include "pal/base/runtime/Timer.h"
#include "pal/messaging/IPushEventListener.h"
#include "pal/messaging/IPushManagerListener.h"
#include "pal/messaging/PushManager.h"
#include "pal/messaging/PushMessage.h"

class PushMessageHandle : public Osp::Messaging::IPushManagerListener,
                          public Osp::Messaging::IPushEventListener,
                          public Osp::Base::Runtime::ITimerEventListener {
public:
    enum PushMessageType { PUSH_MESSAGE_RECEIVED = 0, PUSH_REGISTERED_NUMBER = 1, PUSH_UNREGISTERED_NUMBER = 2 };

    static constexpr const wchar_t* REGISTERED_NUMBER = L"registered_number";
    static constexpr const wchar_t* UNREGISTERED_NUMBER = L"unregistered_number";
    static constexpr const wchar_t* MESSAGE_RECEIVED = L"message_received";
    static constexpr const wchar_t* DATA_DELIMITER = L":";
    static constexpr const wchar_t* FILE_PUSH = L"/Home/Notifications/PushInfo.txt";
    // Delays of the repeated registration after a busy push service; then it waits for UpdatePhone.
    static constexpr int REGISTER_RETRY_FIRST_DELAY_MS = 1000;
    static constexpr int REGISTER_RETRY_LIMIT = 5;

    static PushMessageHandle* GetInstance();
    // Only tests: drops the handle and its push manager; the next GetInstance reads the file again.
    static void DestroyInstance();

    // Connects the platform push service: registers when the phone is not registered for push yet,
    // else reads the ids from the push-id file. Runs once.
    result construct();
    void InitPush();

    // A copy of the current id; when it is empty a phone update becomes owed.
    Osp::Base::String GetPushToken();
    // Stores the argument and tells whether a phone update is owed.
    bool IsPushTokenNotRegister(bool afterActivation);
    // Owes the server a phone update: with a current id update_phone carries it; without one the
    // application registers for push anew (after unregistering, when it is registered).
    void UpdatePhone();
    // A push text the application was launched with, then the unread push messages.
    void HandlePushMessages(Osp::Base::String* text);

    void OnPushServiceRegistered(Osp::Base::RequestId reqId, const Osp::Base::String& registrationId, result r,
                                 const Osp::Base::String& errorCode, const Osp::Base::String& errorMsg) override;
    void OnPushServiceUnregistered(Osp::Base::RequestId reqId, result r, const Osp::Base::String& errorCode,
                                   const Osp::Base::String& errorMsg) override;
    void OnPushMessageReceived(const Osp::Messaging::PushMessage& message) override;
    void OnTimerExpired(Osp::Base::Runtime::Timer& timer) override;

    bool IsUpdatePending() const { return m_updatePending; }
    const Osp::Base::String& GetCurrentRegistrationId() const { return m_currentRegistrationId; }
    const Osp::Base::String& GetNewRegistrationId() const { return m_newRegistrationId; }

    // The kind of a push text (-1 for none) and its number: the kind's prefix, the separator and "+"
    // removed, trimmed.
    static int ParsePushText(const Osp::Base::String& text, Osp::Base::String& number);

    ~PushMessageHandle() override;

private:
    class UpdateRequest;

    PushMessageHandle();
    PushMessageHandle(const PushMessageHandle&) = delete;
    PushMessageHandle& operator=(const PushMessageHandle&) = delete;

    void RequestRegistration();
    void SendUpdatePhone(const Osp::Base::String& id);
    void UpdateAnswered(UpdateRequest& request, bool accepted);
    void SavePushData(const Osp::Base::String& first, const Osp::Base::String& second);
    // A received push (live or unread): contacts, screens, the notification when notify, then
    // START_STREAMING.
    void handleMessage(const Osp::Messaging::PushMessage& message, bool notify);
    // The launch argument: contacts and a stored notification only.
    void handleMessage(const Osp::Base::String& text);
    static bool isValidMessage(const Osp::Base::String& text);
    void fillNotificationRegister(NotificationType& notification, const Osp::Base::String& number,
                                  const Osp::Base::DateTime& date);
    void alertCurrentForm();
    void handleUnreadedMessages();
    static void SendStartStreaming();

    static PushMessageHandle* m_instance;

    bool m_updatePending = false;
    bool m_afterActivation = false;
    unsigned char m_registrationStep = 0;
    Osp::Base::String m_currentRegistrationId;
    Osp::Base::String m_newRegistrationId;
    std::unique_ptr<Osp::Messaging::PushManager> m_pushManager;
    bool m_registerAfterUnregister = false;
    int m_retries = 0;
    std::unique_ptr<Osp::Base::Runtime::Timer> m_retryTimer;
    std::vector<std::unique_ptr<UpdateRequest>> m_updates;  // update_phone requests in flight
};
