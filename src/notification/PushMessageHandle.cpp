/*
 * Registers the phone with the push service, passes the resulting ids to the server and turns push
 * texts into contact, notification and streaming actions. construct asks for an id, the first
 * answer asks for a second one, and the ids are saved through NotificationFile and sent in
 * update_phone requests that the handle owns. m_updatePending and m_afterActivation carry the
 * wishes of GetPushToken, IsPushTokenNotRegister and UpdatePhone over to the registration
 * callback. Push texts pass through ParsePushText into one of the two handleMessage overloads,
 * which differ in how much they show the user.
 */
#include "notification/PushMessageHandle.h"

#include <algorithm>

#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "common/FormId.h"
#include "common/FormManager.h"
#include "common/TolvoForm.h"
#include "common/UiConstants.h"
#include "home/ContactsManager.h"
#include "home/UserContact.h"
#include "network/INetworkListener.h"
#include "network/NetworkManager.h"
#include "network/UrlMaker.h"
#include "notification/NotificationFile.h"
#include "notification/NotificationHandle.h"
#include "notification/UpdatePhoneReplyBody.h"
#include "pal/app/Application.h"
#include "pal/base/collection/IList.h"

using Osp::Base::ByteBuffer;
using Osp::Base::DateTime;
using Osp::Base::String;
using Osp::Messaging::PushMessage;

PushMessageHandle* PushMessageHandle::m_instance = nullptr;

namespace {

// The application user event that opens the streaming connection (or polls when it is open).
constexpr long START_STREAMING_EVENT = 0;

bool StartsWith(const String& text, const wchar_t* prefix) { return text.StartsWith(String(prefix), 0); }

// The address-book number stored for a service number; empty when none.
String BookNumber(const String& number)
{
    String bookNumber;
    // Clearing after a failed lookup lets callers test for an empty string alone.
    if (number.IsEmpty() || DataManager::GetInstance()->GetContactByPhone(number, bookNumber) != E_SUCCESS) {
        bookNumber.Clear();
    }
    return bookNumber;
}

String ContactName(const String& bookNumber)
{
    if (bookNumber.IsEmpty()) return String();
    UserContact* contact = ContactsManager::GetInstance()->GetContact(bookNumber);
    return contact != nullptr ? contact->GetDisplayName() : String();
}

}  // namespace

// One update_phone request and the id it carries; owned by the handle until its outcome.
class PushMessageHandle::UpdateRequest : public INetworkListener {
public:
    UpdateRequest(PushMessageHandle& handle, const String& id) : m_id(id), m_handle(handle) {}

    void OnDataReceivedN(const ByteBuffer* pData) override
    {
        // The listener owns the received body and deletes it on return.
        std::unique_ptr<const ByteBuffer> body(pData);
        UpdatePhoneReplyBody reply;
        (void)reply.Construct(*body);
        // UpdateAnswered destroys this object, so no member may be touched after the call.
        if (!m_sending) m_handle.UpdateAnswered(*this, reply.IsAccepted());
    }

    void OnNetworkError(unsigned long) override
    {
        if (!m_sending) m_handle.UpdateAnswered(*this, false);
    }

    // Kept with the request so that the id saved on acceptance is the one sent, even if the handle
    // has received another since.
    String m_id;
    // True while SendGetData is running. An outcome reported during that time is ignored, because
    // UpdateAnswered would destroy the request while SendUpdatePhone still has to use it.
    bool m_sending = true;

private:
    PushMessageHandle& m_handle;
};

PushMessageHandle* PushMessageHandle::GetInstance()
{
    if (m_instance == nullptr) {
        m_instance = new PushMessageHandle();
    }
    return m_instance;
}

void PushMessageHandle::DestroyInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

// Loading the saved ids here lets GetPushToken answer before the push manager exists. construct
// later reads them again or drops them, depending on whether the phone is still registered.
PushMessageHandle::PushMessageHandle()
{
    (void)NotificationFile::RecoveryPushData(m_currentRegistrationId, m_newRegistrationId);
}

// Defined in this file because UpdateRequest is complete only here, and deleting the entries of
// m_updates needs the complete type.
PushMessageHandle::~PushMessageHandle() = default;

void PushMessageHandle::InitPush()
{
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Push initializing");
    (void)construct();
}

result PushMessageHandle::construct()
{
    // Makes repeated calls harmless: InitPush and handleUnreadedMessages may both get here.
    if (m_pushManager) return E_SUCCESS;
    auto manager = std::make_unique<Osp::Messaging::PushManager>();
    result r = manager->Construct(*this, *this);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Error %s", String(GetErrorMessage(r)));
        return r;
    }
    // Stored only after a successful Construct, so a non-null m_pushManager is a usable one and a
    // later call can try again after a failure.
    m_pushManager = std::move(manager);
    if (m_pushManager->IsPushServiceRegistered()) {
        // RecoveryPushData leaves its arguments alone when the file cannot be opened, so the ids
        // are cleared first to keep old ones from surviving. Its failure is returned although the
        // manager stays in place.
        m_currentRegistrationId.Clear();
        m_newRegistrationId.Clear();
        return NotificationFile::RecoveryPushData(m_currentRegistrationId, m_newRegistrationId);
    }
    // Ids of an earlier registration the phone no longer holds reach nobody.
    m_currentRegistrationId.Clear();
    m_newRegistrationId.Clear();
    RequestRegistration();
    return E_SUCCESS;
}

void PushMessageHandle::RequestRegistration()
{
    if (!m_pushManager) return;
    Osp::Base::RequestId reqId = 0;
    const result r = m_pushManager->RegisterPushService(reqId);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Error %s", String(GetErrorMessage(r)));
    }
}

String PushMessageHandle::GetPushToken()
{
    // An empty answer is remembered, so that the registration callback knows a caller went without
    // a token.
    if (m_currentRegistrationId.IsEmpty()) m_updatePending = true;
    return m_currentRegistrationId;
}

bool PushMessageHandle::IsPushTokenNotRegister(bool afterActivation)
{
    // This query also stores its argument, which decides whether the registration callback sends
    // the current id to the server.
    m_afterActivation = afterActivation;
    return m_updatePending;
}

void PushMessageHandle::UpdatePhone()
{
    m_updatePending = true;
    if (!m_currentRegistrationId.IsEmpty()) {
        SendUpdatePhone(m_currentRegistrationId);
        return;
    }
    if (!m_pushManager) return;  // start-up registers
    // A fresh request gets the full number of retries again.
    m_retries = 0;
    if (m_pushManager->IsPushServiceRegistered()) {
        // Registering only once the unregistration is answered keeps its file clean-up from
        // erasing the new ids.
        Osp::Base::RequestId reqId = 0;
        if (m_pushManager->UnregisterPushService(reqId) == E_SUCCESS) {
            m_registerAfterUnregister = true;
            return;
        }
    }
    // Reached when the phone is not registered, or when the unregistration could not be started.
    RequestRegistration();
}

void PushMessageHandle::OnPushServiceRegistered(Osp::Base::RequestId, const String& registrationId, result r,
                                                const String&, const String& errorMsg)
{
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"push registration failed: %S", errorMsg);
        // Only a busy service is retried, up to REGISTER_RETRY_LIMIT times in a row. The shift
        // doubles the wait each time: a first delay of d is followed by 2d and 4d. A success or a
        // new UpdatePhone registration sets the count back to 0.
        if (r == E_SERVICE_BUSY && m_retries < REGISTER_RETRY_LIMIT) {
            if (!m_retryTimer) {
                m_retryTimer = std::make_unique<Osp::Base::Runtime::Timer>();
                (void)m_retryTimer->Construct(*this);
            }
            (void)m_retryTimer->Start(REGISTER_RETRY_FIRST_DELAY_MS << m_retries);
            ++m_retries;
        }
        return;
    }
    m_retries = 0;
    // The first answer gives the current id and asks for a second registration. Later answers go
    // to the other branch, which sends the new id only if it differs from the current one.
    if (m_registrationStep == 0) {
        m_currentRegistrationId = registrationId;
        m_registrationStep = 1;
        Osp::Base::RequestId reqId = 0;
        if (IsFailed(m_pushManager->RegisterPushService(reqId))) return;
    } else {
        m_newRegistrationId = registrationId;
        if (!m_newRegistrationId.Equals(m_currentRegistrationId, true)) {
            SendUpdatePhone(m_newRegistrationId);
        }
    }
    // Suppose the answers are A and then B, with an activation waiting. A is sent at the first
    // answer and saved on both lines; B is sent at the second, and the file then holds B, A. Once
    // the server accepts B, UpdateAnswered saves B on both lines.
    if (m_updatePending) {
        if (m_afterActivation) {
            SendUpdatePhone(m_currentRegistrationId);
            m_afterActivation = false;
        }
        m_updatePending = false;
    }
    // Before a second id arrives the first stands on both lines, so a restart still has it.
    SavePushData(m_newRegistrationId.IsEmpty() ? m_currentRegistrationId : m_newRegistrationId,
                 m_currentRegistrationId);
}

void PushMessageHandle::OnPushServiceUnregistered(Osp::Base::RequestId, result r, const String&, const String&)
{
    if (r == E_SUCCESS) {
        (void)NotificationFile::Clean(String(FILE_PUSH));
    }
    // This runs after a failed unregistration too, so the registration that UpdatePhone asked for
    // is still requested.
    if (m_registerAfterUnregister) {
        m_registerAfterUnregister = false;
        RequestRegistration();
    }
}

void PushMessageHandle::OnTimerExpired(Osp::Base::Runtime::Timer&) { RequestRegistration(); }

void PushMessageHandle::SendUpdatePhone(const String& id)
{
    if (id.IsEmpty()) return;
    auto request = std::make_unique<UpdateRequest>(*this, id);
    UpdateRequest* pending = request.get();
    // The handle takes ownership before sending, so the request outlives this method. Moving the
    // unique_ptr does not move the object, so pending stays valid.
    m_updates.push_back(std::move(request));
    const bool sent = NetworkManager::GetInstance()->SendGetData(UrlMaker::UpdatePhone(id), pending);
    pending->m_sending = false;
    // A send that was refused is settled here as not accepted, which removes the request from
    // m_updates.
    if (!sent) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"update_phone not sent");
        UpdateAnswered(*pending, false);
    }
}

void PushMessageHandle::UpdateAnswered(UpdateRequest& request, bool accepted)
{
    auto it = std::find_if(m_updates.begin(), m_updates.end(),
                           [&request](const std::unique_ptr<UpdateRequest>& r) { return r.get() == &request; });
    if (it == m_updates.end()) return;
    // Taking the pointer out before the erase keeps the request alive until the method ends, since
    // its id is still needed below.
    std::unique_ptr<UpdateRequest> done = std::move(*it);
    m_updates.erase(it);
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"update_phone accepted: %d", accepted ? 1 : 0);
    if (accepted) {
        // With the accepted id on both lines, a restart recovers it as the current id.
        SavePushData(done->m_id, done->m_id);
    }
}

void PushMessageHandle::SavePushData(const String& first, const String& second)
{
    const result r = NotificationFile::SavePushData(first, second);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"push ids not saved: %s",
                                        String(GetErrorMessage(r)));
    }
}

// Gives the kind of a push text, or -1 if no known prefix matches, and the number without its
// delimiter and plus sign. If the delimiter and then " +4915" follow the prefix, the number is
// "4915".
int PushMessageHandle::ParsePushText(const String& text, String& number)
{
    int kind = -1;
    String rest;
    // The leave prefix contains the join prefix, so it is tested first.
    if (StartsWith(text, UNREGISTERED_NUMBER)) {
        kind = PUSH_UNREGISTERED_NUMBER;
        (void)text.SubString(String(UNREGISTERED_NUMBER).GetLength(), rest);
    } else if (StartsWith(text, REGISTERED_NUMBER)) {
        kind = PUSH_REGISTERED_NUMBER;
        (void)text.SubString(String(REGISTERED_NUMBER).GetLength(), rest);
    } else if (StartsWith(text, MESSAGE_RECEIVED)) {
        kind = PUSH_MESSAGE_RECEIVED;
    }
    rest.Trim();
    // Only one character is removed, so DATA_DELIMITER has to be one character long.
    if (rest.StartsWith(String(DATA_DELIMITER), 0)) {
        (void)rest.Remove(0, 1);
        rest.Trim();
    }
    if (rest.StartsWith(String(L"+"), 0)) {
        (void)rest.Remove(0, 1);
        rest.Trim();
    }
    number = kind == PUSH_MESSAGE_RECEIVED ? String() : rest;
    return kind;
}

bool PushMessageHandle::isValidMessage(const String& text)
{
    String number;
    return ParsePushText(text, number) >= 0;
}

void PushMessageHandle::OnPushMessageReceived(const PushMessage& message)
{
    // handleMessage raises the streaming event even for a text of unknown kind, so such texts have
    // to be stopped here.
    if (!isValidMessage(message.GetText())) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"push ignored");
        return;
    }
    handleMessage(message, true);
}

// With notify false the contacts are still updated, but no notification record is made;
// handleUnreadedMessages uses this for the backlog.
void PushMessageHandle::handleMessage(const PushMessage& message, bool notify)
{
    String number;
    const int kind = ParsePushText(message.GetText(), number);
    if (kind == PUSH_REGISTERED_NUMBER || kind == PUSH_UNREGISTERED_NUMBER) {
        const String bookNumber = BookNumber(number);
        if (kind == PUSH_REGISTERED_NUMBER) {
            ContactsManager::GetInstance()->AddTolvoContact(bookNumber, number);
        } else {
            ContactsManager::GetInstance()->RemoveTolvoContact(number);
        }
        // The refresh comes after the contact change, so that the form redraws with the new state.
        alertCurrentForm();
        if (kind == PUSH_REGISTERED_NUMBER && notify) {
            NotificationType record;
            fillNotificationRegister(record, number, message.GetReceivedTime());
            (void)NotificationHandle::GetInstance()->NotifyPush(record);
        }
    }
    // Runs for every kind; for a message push it is the only action.
    SendStartStreaming();
}

// Handles a bare text without a PushMessage, so there is no received time and the record gets a
// default DateTime. The record is stored and raises the badge, but no platform notification is
// shown, no form is refreshed and no streaming event is sent.
void PushMessageHandle::handleMessage(const String& text)
{
    String number;
    const int kind = ParsePushText(text, number);
    if (kind == PUSH_REGISTERED_NUMBER) {
        ContactsManager::GetInstance()->AddTolvoContact(BookNumber(number), number);
        NotificationType record;
        fillNotificationRegister(record, number, DateTime());
        (void)NotificationHandle::GetInstance()->AddNotificationPush(record);
    } else if (kind == PUSH_UNREGISTERED_NUMBER) {
        ContactsManager::GetInstance()->RemoveTolvoContact(number);
    }
}

void PushMessageHandle::fillNotificationRegister(NotificationType& notification, const String& number,
                                                 const DateTime& date)
{
    notification.setDateNotification(date);
    notification.setRead(false);
    // The name is found through the address-book number and is empty for an unknown contact. The
    // record itself keeps the service number, under which NotificationHandle merges repeats.
    notification.setContactNotification(ContactName(BookNumber(number)));
    notification.setContactPhoneNumber(number);
    notification.setNotificationMessage(UiConstants::NEW_TOLVO_CONTACT);
    notification.setNotificationType(NotificationType::NOTIFICATION_CONTACT_JOINED);
}

void PushMessageHandle::HandlePushMessages(String* text)
{
    if (text != nullptr) {
        handleMessage(*text);
    }
    handleUnreadedMessages();
}

void PushMessageHandle::handleUnreadedMessages()
{
    // The manager is made on demand, because this may run before InitPush has succeeded.
    if (!m_pushManager) (void)construct();
    if (!m_pushManager) return;
    std::unique_ptr<Osp::Base::Collection::IList> unread(m_pushManager->GetUnreadMessagesN());
    if (!unread) return;
    for (int i = 0; i < unread->GetCount(); ++i) {
        auto* message = dynamic_cast<PushMessage*>(unread->GetAt(i));
        if (message != nullptr) handleMessage(*message, false);
    }
    // handleMessage only borrows the messages, so they are deleted here; the unique_ptr then
    // deletes the list itself.
    unread->RemoveAll(true);
}

void PushMessageHandle::alertCurrentForm()
{
    FormManager* navigator = FormManager::GetInstance();
    const FormId current = navigator->GetCurrentFormType();
    if (current == FORM_HOME || current == FORM_INVITE || current == FORM_NEW_MESSAGE) {
        TolvoForm* form = navigator->GetCurrentForm();
        if (form != nullptr) form->RefreshScreen();
    }
}

void PushMessageHandle::SendStartStreaming()
{
    // The stream is not opened here: the event hands that work to the application's own event
    // handling.
    Osp::App::Application* application = Osp::App::Application::GetInstance();
    if (application != nullptr) {
        (void)application->SendUserEvent(START_STREAMING_EVENT, nullptr);
    }
}
