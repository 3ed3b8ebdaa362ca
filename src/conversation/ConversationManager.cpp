/*
 * Keeps the open conversation, the outgoing requests and the status of sent messages in step with
 * the database. SendMessage stores and lists a message, keeps a pending copy and queues its
 * request; sendTolvoData submits it with a listener, and the answer returns to OnDataReceivedN,
 * which settles the status by message id. A repeating expiry step resends waiting copies and gives
 * up old ones. Replies, cancelling and expiry ask GuardAllows before they store a new status, so a
 * late answer cannot undo a delivery. RefreshUserConversation must set the phone number first,
 * because SendMessage takes the recipient from it.
 */
#include "conversation/ConversationManager.h"

#include <algorithm>
#include <climits>

#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "conversation/ConversationManagerNetListener.h"
#include "conversation/SendTextReplyBody.h"
#include "conversation/SendTextRequestBody.h"
#include "conversation/ServiceId.h"
#include "network/NetworkManager.h"
#include "network/TolvoApi.h"
#include "network/UrlMaker.h"
#include "pal/base/LongLong.h"
#include "pal/base/utility/Math.h"
#include "pal/net/http/HttpMultipartEntity.h"
#include "pal/system/SystemTime.h"

using Osp::Base::ByteBuffer;
using Osp::Base::DateTime;
using Osp::Base::String;
using Osp::Base::Runtime::Timer;

namespace {

constexpr long long MILLISECONDS_PER_DAY = 24LL * 60 * 60 * 1000;

// Milliseconds since midnight, with the date left out: 01:02:03.004 gives 3,723,004 and the last
// value of a day is 86,399,999.
[[nodiscard]] long long TimeOfDayMs(const DateTime& date)
{
    return ((date.GetHour() * 60LL + date.GetMinute()) * 60 + date.GetSecond()) * 1000 + date.GetMillisecond();
}

// After these errors treatErrorMessage leaves the message waiting, and the expiry step tries it
// again; after others it becomes not sent.
[[nodiscard]] bool IsRetryable(result error)
{
    return error == ConversationManager::E_UPLOAD_REJECTED || error == REQUEST_RESULT_NETWORK_ERROR ||
           error == E_TIMEOUT || error == E_CONNECTION_FAILED;
}

// Shutdown and ExpireCopy use this and the picture test below to tell whether an answer was still
// awaited. Pending belongs to both, since it says nothing about the kind of message.
[[nodiscard]] bool IsTextInFlight(MessageObject::MessageStatus status)
{
    return status == MessageObject::MESSAGE_STATUS_PENDING || status == MessageObject::MESSAGE_STATUS_SENDING ||
           status == MessageObject::MESSAGE_STATUS_WAITING_RESEND;
}

[[nodiscard]] bool IsPictureInFlight(MessageObject::MessageStatus status)
{
    return status == MessageObject::MESSAGE_STATUS_PENDING || status == MessageObject::MESSAGE_STATUS_UPLOADING ||
           status == MessageObject::MESSAGE_STATUS_WAITING_UPLOAD;
}

}  // namespace

const wchar_t* const ConversationManager::month[12] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                                       L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};

ConversationManager* ConversationManager::m_instance = nullptr;

ConversationManager* ConversationManager::GetInstance()
{
    // The pointer is set before Construct runs, so code reached from there that asks for the
    // instance gets this one instead of making a second.
    if (m_instance == nullptr) {
        m_instance = new ConversationManager();
        m_instance->Construct();
    }
    return m_instance;
}

// Creates nothing: the result is null before the first GetInstance and after DestroyInstance, and
// callers have to test for it.
ConversationManager* ConversationManager::GetExistingInstance()
{
    return m_instance;
}

void ConversationManager::DestroyInstance()
{
    if (m_instance == nullptr) {
        return;
    }
    // Shutdown comes before the delete because it still walks the listed messages, and
    // GetExistingInstance still finds the engine while it runs.
    m_instance->Shutdown();
    delete m_instance;
    m_instance = nullptr;
}

ConversationManager::ConversationManager()
{
    m_shareLocation = TolvoApi::GetInstance()->GetLocationSharing();
    // A failed read is logged and the engine starts with whatever rows were delivered, so the
    // recent list may be short or empty.
    result r = DataManager::GetInstance()->GetLastMessages(m_lastMessages);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"recent rows not read: %s", GetErrorMessage(r));
    }
    SortLastMessages();
    (void)m_vibrator.Construct();
}

void ConversationManager::Construct()
{
    (void)m_queueTimer.Construct(*this);
    (void)m_timerToRequestMessages.Construct(*this);
    (void)m_expiryTimer.Construct(*this);
    // Nothing that was in flight survives a restart: the user sends it again.
    MessageObject::List inFlight;
    if (!IsFailed(DataManager::GetInstance()->SelectInFlightMessages(inFlight))) {
        for (MessageObject* message : inFlight) {
            message->SetMessageStatus(MessageObject::MESSAGE_STATUS_NOT_SENT);
            result r = DataManager::GetInstance()->UpdateSentMessageData(*message);
            if (IsFailed(r)) {
                DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Error updating message status in DB: %s",
                                                GetErrorMessage(r));
            }
        }
    }
    // Freed outside the check, so that rows read before a failing select are released as well.
    for (MessageObject* message : inFlight) {
        delete message;
    }
    StartTimer(m_expiryTimer, EXPIRY_STEP_MS);
    // Registered last, when the timers are constructed and the rows left in flight have been
    // settled.
    TolvoApi::GetInstance()->SetConversationConsumer(this);
}

void ConversationManager::Shutdown()
{
    TolvoApi::GetInstance()->SetLocationSharing(m_shareLocation);
    CancelImageUploading();
    for (MessageObject* message : m_currentConversation) {
        const MessageObject::MessageStatus status = message->GetMessageStatus();
        // The guard looks at m_settled before the listed status, so a message already known to be
        // sent is not stored as not sent because its row lags behind.
        if ((IsTextInFlight(status) || IsPictureInFlight(status)) && GuardAllows(message->GetMessageId(), MessageObject::MESSAGE_STATUS_NOT_SENT)) {
            message->SetMessageStatus(MessageObject::MESSAGE_STATUS_NOT_SENT);
            (void)DataManager::GetInstance()->UpdateMessageStatusById(*message);
        }
    }
    // Requests in flight are withdrawn: their replies would find no engine.
    const std::set<ConversationManagerNetListener*> live = ConversationManagerNetListener::GetLiveListeners();
    if (!live.empty()) {
        NetworkManager* network = NetworkManager::GetInstance();
        // The loop runs over a copy of the live set, since cancelling may take a listener out of
        // the real one.
        for (ConversationManagerNetListener* listener : live) {
            network->CancelSendMedia(listener);
        }
    }
}

ConversationManager::~ConversationManager()
{
    // Deregisters only itself, so a consumer set by someone else in the meantime stays in place.
    if (TolvoApi::GetInstance()->GetConversationConsumer() == this) {
        TolvoApi::GetInstance()->SetConversationConsumer(nullptr);
    }
    (void)m_queueTimer.Cancel();
    (void)m_timerToRequestMessages.Cancel();
    (void)m_expiryTimer.Cancel();
    ClearConversationList();
    for (LastMessageObject* row : m_lastMessages) {
        delete row;
    }
}

// If the first start fails, the timer is cancelled and started once more. A second failure goes
// unreported, so callers cannot tell that the timer is not running.
void ConversationManager::StartTimer(Timer& timer, int milliseconds)
{
    if (IsFailed(timer.Start(milliseconds))) {
        (void)timer.Cancel();
        (void)timer.Start(milliseconds);
    }
}

// Timers are told apart by address. The armed flags are cleared before the work is done, so that
// the work itself can arm its timer again.
void ConversationManager::OnTimerExpired(Timer& timer)
{
    if (&timer == &m_expiryTimer) {
        checkForExpiredMessages();
    } else if (&timer == &m_timerToRequestMessages) {
        m_pollArmed = false;
        (void)NetworkManager::GetInstance()->SendGetData(UrlMaker::GetRecentMessages(), GetMessageListenerN());
    } else if (&timer == &m_queueTimer) {
        m_queueTimerArmed = false;
        if (!m_requestQueue.empty()) {
            sendTolvoData();
        }
    }
}

void ConversationManager::Log(const char* function, int line, const wchar_t* text)
{
    DebugLog::GetInstance()->AddLog(function, line, text);
}

DateTime ConversationManager::Now()
{
    DateTime now;
    (void)Osp::System::SystemTime::GetCurrentTime(Osp::System::WALL_TIME, now);
    return now;
}

// --- The request queue ---

void ConversationManager::Enqueue(std::unique_ptr<TolvoData> data, bool pump)
{
    // Recorded before data is moved into the queue, as it is empty afterwards. sendTolvoData takes
    // the key out again, which keeps m_queuedAcks equal to the acknowledgements waiting in the
    // queue.
    if (data->kind == SENT_STATUS_RECEIVED_ACK || data->kind == SENT_STATUS_DELIVERED_ACK) {
        m_queuedAcks.insert({data->kind, data->token.ToU16()});
    }
    m_requestQueue.push_back(std::move(data));
    // With pump the front of the queue is tried at once, which need not be the entry just added;
    // without it the entry waits for the queue timer.
    if (pump) {
        sendTolvoData();
    } else {
        ArmQueueTimer();
    }
}

// Starts at most one request. The entry leaves the queue before it is handed over, so a submission
// that fails at once (and calls its listener right away) finds the queue consistent.
void ConversationManager::sendTolvoData()
{
    NetworkManager* network = NetworkManager::GetInstance();
    const int open = network->GetNumberOfConnections();
    if (m_requestQueue.empty() || open >= MAX_OPEN_REQUESTS) {
        // With all slots in use the timer is armed for another try. An empty queue arms nothing,
        // so the timer does not tick idly.
        if (!m_requestQueue.empty()) {
            DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Number of connections: %d", open);
            ArmQueueTimer();
        }
        return;
    }
    std::unique_ptr<TolvoData> data = std::move(m_requestQueue.front());
    m_requestQueue.pop_front();
    if (data->kind == SENT_STATUS_RECEIVED_ACK || data->kind == SENT_STATUS_DELIVERED_ACK) {
        auto it = m_queuedAcks.find({data->kind, data->token.ToU16()});
        if (it != m_queuedAcks.end()) {
            m_queuedAcks.erase(it);
        }
    }
    // The listener carries kind, phone, message id and token, which is how the answer is matched
    // to its message and how IsAckQueued finds an acknowledgement already submitted.
    auto* listener = new ConversationManagerNetListener(data->kind, data->phone, data->messageId);
    listener->SetToken(data->token);
    // A body makes a plain POST, an entity a multipart POST, and neither a GET. The entity is
    // released to the network layer, while the body stays owned by data.
    if (data->body) {
        (void)network->SendPostData(data->request, data->body.get(), listener);
    } else if (data->entity) {
        (void)network->SendPostData(data->request, data->entity.release(), listener);
    } else {
        (void)network->SendGetData(data->request, listener);
    }
}

void ConversationManager::ArmQueueTimer()
{
    // The flag keeps a wait that is already running from starting over: requests added in quick
    // succession do not push the next try further away.
    if (!m_queueTimerArmed) {
        StartTimer(m_queueTimer, QUEUE_RETRY_MS);
        m_queueTimerArmed = true;
    }
}

// After a reply a slot is free: one waiting request goes at once, the rest on the queue timer.
void ConversationManager::RestartQueue()
{
    if (!m_requestQueue.empty()) {
        sendTolvoData();
    }
    if (!m_requestQueue.empty()) {
        ArmQueueTimer();
    }
}

// Takes back sends that have not been submitted. A request already under way is not touched; for a
// cancelled text, OnDataReceivedN drops the answer through m_cancelledIds.
void ConversationManager::DropQueuedRequests(int messageId)
{
    if (messageId == 0) {
        return;
    }
    for (auto it = m_requestQueue.begin(); it != m_requestQueue.end();) {
        const TolvoData& data = **it;
        // Acknowledgements with the same message id stay queued. Removing one here would also
        // leave its key in m_queuedAcks and block that token.
        const bool isSend = data.kind == SENT_STATUS_SEND_TEXT || data.kind == SENT_STATUS_SEND_MEDIA ||
                            data.kind == SENT_STATUS_FILE_UPLOAD || data.kind == SENT_STATUS_DOWNLOAD;
        if (data.messageId == messageId && isSend) {
            it = m_requestQueue.erase(it);
        } else {
            ++it;
        }
    }
}

// Queued or submitted and not answered yet. A listener leaves the live set before its outcome is
// handled, so once an acknowledgement has failed or completed the token may be acknowledged again.
bool ConversationManager::IsAckQueued(SentStatus kind, const String& token) const
{
    // Covers the waiting acknowledgements; the loop below covers those already submitted, whose
    // keys sendTolvoData has taken out of m_queuedAcks.
    if (m_queuedAcks.find({kind, token.ToU16()}) != m_queuedAcks.end()) {
        return true;
    }
    for (const ConversationManagerNetListener* listener : ConversationManagerNetListener::GetLiveListeners()) {
        if (listener->GetKind() == kind && listener->GetToken() == token) {
            return true;
        }
    }
    return false;
}

// Queues one acknowledgement for a token. If the same notice comes in twice while the first
// acknowledgement is waiting or unanswered, the second call does nothing; a malformed token is
// dropped too.
void ConversationManager::QueueAck(SentStatus kind, const String& token, int messageId)
{
    if (!ServiceId::IsValid(token) || IsAckQueued(kind, token)) {
        return;
    }
    auto data = std::make_unique<TolvoData>();
    data->messageId = messageId;
    data->kind = kind;
    data->token = token;
    // Any kind other than the received one gets the delivered address, so callers must pass one of
    // the two acknowledgement kinds.
    data->request = kind == SENT_STATUS_RECEIVED_ACK ? UrlMaker::MessageReceived(token) : UrlMaker::MessageDelivered(token);
    Enqueue(std::move(data), true);
}

// --- The reply dispatcher ---

void ConversationManager::OnDataReceivedN(const ByteBuffer* body, SentStatus kind, const String& phone, int messageId,
                                          result error)
{
    // The body is owned from here on and freed on every way out. The handlers get the plain
    // pointer for the length of the call and must not delete it.
    std::unique_ptr<const ByteBuffer> owned(body);
    if (body == nullptr || error != E_SUCCESS) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"data = NULL or network error!");
    }
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"message Id(%d)", messageId);
    // A missing body counts as a failure even when the error code says success.
    const bool failed = error != E_SUCCESS || body == nullptr;
    switch (kind) {
    case SENT_STATUS_SEND_TEXT:
        if (failed) {
            // With a missing body the code may still be E_SUCCESS, which would pass on a failure
            // without an error; E_FAILURE stands in for it.
            treatErrorMessage(messageId, phone, IsFailed(error) ? error : E_FAILURE);
        } else if (GetStatusMessage(messageId) != MessageObject::MESSAGE_STATUS_NOT_SENT &&
                   m_cancelledIds.count(messageId) == 0) {
            // Reached only if the message was not cancelled and is not listed as not sent. A
            // message of a conversation that is no longer open has the status undefined and is
            // therefore still treated.
            SendTextReplyBody reply;
            (void)reply.Construct(*body);
            treatSendMessage(reply, messageId, phone);
        }
        break;
    case SENT_STATUS_FILE_UPLOAD:
        if (failed) {
            FailPicture(messageId, IsFailed(error) ? error : E_FAILURE);
        } else {
            TreatUploadReply(body, messageId, phone);
        }
        break;
    case SENT_STATUS_SEND_MEDIA:
        if (failed) {
            treatErrorMessage(messageId, phone, IsFailed(error) ? error : E_FAILURE);
            // The upload slot is given up only if this picture still holds it, so a late failure
            // of an earlier picture does not let a second upload start beside the current one.
            if (m_pictureInFlightId == messageId) {
                m_pictureInFlightId = 0;
                StartNextUpload();
            }
        } else {
            TreatSendMediaReply(body, messageId, phone);
        }
        break;
    case SENT_STATUS_DOWNLOAD:
        // Failure is passed on as a null body, here and for the acknowledgements, so these
        // handlers need no error code.
        TreatDownloadReply(failed ? nullptr : body, messageId, phone);
        break;
    case SENT_STATUS_RECEIVED_ACK:
    case SENT_STATUS_DELIVERED_ACK:
        TreatAckReply(failed ? nullptr : body, kind);
        break;
    case SENT_STATUS_RECENT_MESSAGES:
        if (!failed) {
            Log(__PRETTY_FUNCTION__, __LINE__, L"ConversationManager::OnDataReceivedN - RecentMessagesRequest");
            TreatRecentMessages(*body);
        }
        // Polls and typing indications are submitted directly by OnTimerExpired and
        // SendUserIsTyping and not through m_requestQueue, so no queue step follows them.
        return;
    case SENT_STATUS_TYPING:
        return;
    }
    RestartQueue();
}

// --- Sending a text ---

bool ConversationManager::SendMessage(MessageObject* message, bool resend)
{
    if (message == nullptr) {
        return false;
    }
    // These fields are set before StoreOutgoing, because both the database row and the pending
    // copy are made from them.
    message->SetMessageDate(Now());
    message->SetMessageSequence(GetNextSeqNumber());
    message->SetMessageType(MessageObject::MESSAGE_TYPE_OUTGOING_TEXT);
    message->SetMessageStatus(MessageObject::MESSAGE_STATUS_SENDING);
    message->SetMessagePhoneNumber(m_currentPhone);
    // True although nothing was sent: the message has been taken over and is listed as not sent.
    // False is returned for null alone.
    if (!StoreOutgoing(message, resend)) {
        return true;
    }
    // The last entry is the copy StoreOutgoing has just added, so nothing may be put between the
    // two calls that changes m_notSentMessages.
    sendNextMessage(*m_notSentMessages.back());
    return true;
}

// Stores a new outgoing message (with the separator it may need), lists it and keeps its pending
// copy. A resent message's old row goes only once the new one is stored.
bool ConversationManager::StoreOutgoing(MessageObject* message, bool resend)
{
    std::unique_ptr<MessageObject> owned(message);
    // The old id is remembered and then cleared, so that the message is stored as a new row
    // instead of under its former id.
    const int oldId = message->GetMessageId();
    message->SetMessageId(0);
    MessageObject* separator = UpdateLastConversationN(*message, m_currentPhone);
    // Goes in ahead of the message. The list has the newest entry in front, so pushing the
    // separator first places it just before the message in time.
    if (separator != nullptr) {
        StoreSeparator(separator, m_currentPhone, true);
    }
    result r = DataManager::GetInstance()->InsertMessage(*message, m_currentPhone);
    if (IsFailed(r)) {
        // Kept on screen as not sent: the user can try again.
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"message not stored: %s", GetErrorMessage(r));
        // No pending copy is made on this way out, so the expiry step will not try this message by
        // itself.
        message->SetMessageStatus(MessageObject::MESSAGE_STATUS_NOT_SENT);
        m_currentConversation.push_front(owned.release());
        Reload();
        return false;
    }
    if (resend && oldId != 0) {
        ForgetMessage(oldId);
        (void)DataManager::GetInstance()->DeleteMessage(oldId);
        const int index = FindListedIndex(oldId);
        if (index >= 0) {
            delete m_currentConversation[index];
            m_currentConversation.erase(m_currentConversation.begin() + index);
        }
    }
    // The pending copy is an object of its own, because RefreshUserConversation frees the listed
    // messages when another conversation is opened, while the sending goes on.
    m_notSentMessages.push_back(std::make_unique<MessageObject>(*message));
    m_currentConversation.push_front(owned.release());
    return true;
}

// Takes ownership: the separator passes to the list, or is freed at the end if list is false. It
// is listed even when it could not be stored.
void ConversationManager::StoreSeparator(MessageObject* separator, const String& phone, bool list)
{
    std::unique_ptr<MessageObject> owned(separator);
    result r = DataManager::GetInstance()->InsertMessage(*separator, phone);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"separator not stored: %s", GetErrorMessage(r));
    }
    if (list) {
        m_currentConversation.push_front(owned.release());
    }
}

// Serves the first attempt and the later ones of the expiry step. The copy keeps its sequence
// number, so a repeated request carries the same number as the first.
void ConversationManager::sendNextMessage(MessageObject& copy)
{
    SendTextRequestBody body;
    result r = body.Construct(copy.GetMessagePhoneNumber(), copy.GetMessageText(), copy.GetMessageSequence(),
                              LocationObject(copy.HasLocation(), copy.GetMessageLocationLatitude(),
                                             copy.GetMessageLocationLongitude()));
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"body not composed: %s", GetErrorMessage(r));
        treatErrorMessage(copy.GetMessageId(), copy.GetMessagePhoneNumber(), r);
        return;
    }
    copy.SetMsgNotified(false);
    // The expiry step resends only copies that are waiting. This status therefore keeps it from
    // queuing the message a second time while the answer is outstanding.
    copy.SetMessageStatus(MessageObject::MESSAGE_STATUS_SENDING);
    auto data = std::make_unique<TolvoData>();
    data->messageId = copy.GetMessageId();
    data->kind = SENT_STATUS_SEND_TEXT;
    data->phone = copy.GetMessagePhoneNumber();
    data->request = UrlMaker::SendText();
    data->body = std::make_unique<ByteBuffer>(body);
    Enqueue(std::move(data), true);
}

int ConversationManager::GetNextSeqNumber() const
{
    // The list starts with the newest message, so the first one with a usable status decides: if
    // it has 41, the result is 42. Messages with an undefined, read or unread status are passed
    // over.
    for (const MessageObject* message : m_currentConversation) {
        const MessageObject::MessageStatus status = message->GetMessageStatus();
        if (status == MessageObject::MESSAGE_STATUS_UNDEFINED || status == MessageObject::MESSAGE_STATUS_READ ||
            status == MessageObject::MESSAGE_STATUS_UNREAD || status == MessageObject::MESSAGE_STATUS_UNUSED_12) {
            continue;
        }
        const long long next = static_cast<long long>(message->GetMessageSequence()) + 1;
        // After INT_MAX, or after -1, there is no valid successor, and the search ends with a
        // random number instead of looking at older messages.
        if (next != 0 && next <= INT_MAX) {
            return static_cast<int>(next);
        }
        break;
    }
    long long ticks = 0;
    (void)Osp::System::SystemTime::GetTicks(ticks);
    Osp::Base::Utility::Math::Srand(static_cast<unsigned int>(ticks));
    const int value = Osp::Base::Utility::Math::Rand();
    // Zero is replaced by 1, so neither way out of this method returns 0.
    return value == 0 ? 1 : value;
}

// Makes the message the latest one of its phone number in the recent list, adding a row if there
// is none. The caller owns the separator returned, and null means that none is needed.
MessageObject* ConversationManager::UpdateLastConversationN(const MessageObject& message, const String& phone)
{
    bool separate = false;
    LastMessageObject* row = FindLastRow(phone);
    if (row != nullptr) {
        const long long gap = TimeOfDayMs(message.GetMessageDate()) - TimeOfDayMs(row->GetMessageObject().GetMessageDate());
        separate = gap >= SEPARATOR_GAP_MS;
        // The row takes over the message only after the gap has been measured, since this replaces
        // the date it is measured from.
        row->SetMessageObject(message);
    } else {
        separate = true;
        auto* added = new LastMessageObject(message);
        added->SetPhoneNumber(phone);
        m_lastMessages.push_back(added);
    }
    SortLastMessages();
    if (!separate) {
        return nullptr;
    }
    auto* separator = new MessageObject();
    separator->SetMessageType(MessageObject::MESSAGE_TYPE_TIME_SEPARATOR);
    const DateTime date = message.GetMessageDate();
    // Guards the index into month: January is 1 and sits at 0. Month 3, day 5 at 9:07 gives a text
    // that begins with "Mar 5" and ends with "09:07"; a month out of range leaves the separator
    // without text.
    if (date.GetMonth() >= 1 && date.GetMonth() <= 12) {
        String text;
        text.Format(64, L"%S %d, %d %02d:%02d", String(month[date.GetMonth() - 1]), date.GetDay(), date.GetYear(),
                    date.GetHour(), date.GetMinute());
        separator->SetMessageText(text);
    }
    return separator;
}

void ConversationManager::UpdateCurrentLastConversation(const MessageObject& message)
{
    // The call is made for its effect on the recent list; the separator, if there is one, is not
    // wanted here and has to be freed.
    delete UpdateLastConversationN(message, m_currentPhone);
}

// --- Status moves ---

// Delivered is final; sent only becomes delivered. Knowledge comes from this run's settled replies
// and notices, and from the listed message.
bool ConversationManager::GuardAllows(int id, MessageObject::MessageStatus next) const
{
    // An id found neither in m_settled nor in the list stays undefined, and such a message may
    // take any status. A sent one refuses not sent and accepts delivered; a delivered one refuses
    // everything, even delivered again.
    MessageObject::MessageStatus current = MessageObject::MESSAGE_STATUS_UNDEFINED;
    auto settled = m_settled.find(id);
    if (settled != m_settled.end()) {
        current = settled->second;
    } else if (const MessageObject* listed = FindListed(id)) {
        current = listed->GetMessageStatus();
    }
    if (current == MessageObject::MESSAGE_STATUS_DELIVERED) {
        return false;
    }
    if (current == MessageObject::MESSAGE_STATUS_SENT) {
        return next == MessageObject::MESSAGE_STATUS_DELIVERED;
    }
    return true;
}

// Applies the same order of statuses as GuardAllows but looks at the listed message alone, and
// changes the object without storing it. Callers write the database themselves.
void ConversationManager::SetStatusMessage(MessageObject& message, MessageObject::MessageStatus newStatus)
{
    const MessageObject::MessageStatus current = GetStatusMessage(message.GetMessageId());
    if (current == MessageObject::MESSAGE_STATUS_DELIVERED) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"Current status message is DELIVERED, do not CHANGE");
        return;
    }
    if (current == MessageObject::MESSAGE_STATUS_SENT && newStatus != MessageObject::MESSAGE_STATUS_DELIVERED) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"Current status message is SENT and NEW STATUS is not DELIVERED");
        return;
    }
    message.SetMessageStatus(newStatus);
}

// Turns the server's answer into a status, then carries it to the database, the listed message and
// the pending copy. Accepted becomes sent; later becomes waiting and keeps the copy; not a user
// brings up the invitation.
void ConversationManager::treatSendMessage(const SendTextReplyBody& reply, int id, const String& phone)
{
    MessageObject::MessageStatus next = MessageObject::MESSAGE_STATUS_NOT_SENT;
    bool canBeCancelled = false;
    bool keepPending = false;
    bool invite = false;
    String token;
    switch (reply.GetStatus()) {
    case SendTextReplyBody::REPLY_STATUS_ACCEPTED:
        next = MessageObject::MESSAGE_STATUS_SENT;
        if (ServiceId::IsValid(reply.GetMessageToken())) {
            token = reply.GetMessageToken();
        }
        break;
    case SendTextReplyBody::REPLY_STATUS_LATER:
        next = MessageObject::MESSAGE_STATUS_WAITING_RESEND;
        canBeCancelled = true;
        keepPending = true;
        break;
    case SendTextReplyBody::REPLY_STATUS_NOT_A_USER:
        next = MessageObject::MESSAGE_STATUS_NOT_SENT_NOT_USER;
        invite = true;
        break;
    default:
        // Any other answer means not sent. If the number does not belong to a user, it is handled
        // like the explicit answer saying so.
        if (!IsServiceUser(phone)) {
            next = MessageObject::MESSAGE_STATUS_NOT_SENT_NOT_USER;
            invite = true;
        }
        break;
    }
    if (invite && m_listener != nullptr) {
        m_listener->ShowInvitePopup(phone);
    }
    String line;
    line.Format(200, L"messageId(%d) | messageToken = %S", id, token);
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"%S", line);

    MessageObject* copy = FindPending(id);
    // Asked once, before m_settled is written below: after that the guard would refuse SENT for
    // this id, and the listed message would miss its new status.
    const bool allowed = GuardAllows(id, next);
    // An answer without a valid token falls back on the token the copy already has, so that the
    // update does not replace a known token with an empty one.
    if (token.IsEmpty() && copy != nullptr) {
        token = copy->GetMessageToken();
    }
    result r = E_SUCCESS;
    if (allowed) {
        MessageObject work;
        work.SetMessageId(id);
        work.SetMessageStatus(next);
        work.SetMessageToken(token);
        r = DataManager::GetInstance()->UpdateSentMessageData(work);
        // Remembered as settled only if the row was written, so that m_settled does not run ahead
        // of the database.
        if (next == MessageObject::MESSAGE_STATUS_SENT && !IsFailed(r)) {
            m_settled[id] = next;
        }
    } else if (!token.IsEmpty()) {
        // The message has already moved on, for instance because the delivery notice came before
        // this answer. Its status is written back unchanged and only the token is new.
        auto settled = m_settled.find(id);
        const MessageObject::MessageStatus kept =
            settled != m_settled.end() ? settled->second : GetStatusMessage(id);
        r = DataManager::GetInstance()->UpdateMessageStatusById(kept, id, token);
    }
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Error updating message status in DB: %s",
                                        GetErrorMessage(r));
    }
    if (MessageObject* listed = FindListed(id)) {
        if (allowed) {
            listed->SetMessageStatus(next);
            listed->SetCanBeCancelled(canBeCancelled);
        }
        if (!token.IsEmpty()) {
            listed->SetMessageToken(token);
        }
    }
    // The copy lives on only for a message that is really waiting. If the guard refused the move,
    // it is removed, as otherwise the expiry step would send a message again that has already
    // arrived.
    if (keepPending && allowed && copy != nullptr) {
        // Sent again by the expiry step with the same sequence number.
        copy->SetMessageStatus(MessageObject::MESSAGE_STATUS_WAITING_RESEND);
        copy->SetCanBeCancelled(true);
    } else {
        RemovePending(id);
    }
    Reload();
}

// Works from the pending copy. Without one the message was cancelled, settled or expired in the
// meantime, and the failure no longer matters.
void ConversationManager::treatErrorMessage(int id, const String& phone, result error)
{
    MessageObject* copy = FindPending(id);
    if (copy == nullptr) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"ConversationManager::treatErrorMessage - Message NOT FOUND");
        return;
    }
    MessageObject::MessageStatus next = MessageObject::MESSAGE_STATUS_NOT_SENT;
    bool canBeCancelled = false;
    const MessageObject::MessageStatus current = copy->GetMessageStatus();
    if (IsRetryable(error)) {
        if (current == MessageObject::MESSAGE_STATUS_SENT || current == MessageObject::MESSAGE_STATUS_DELIVERED) {
            return;
        }
        // A picture that failed while uploading waits for a new upload, and anything else waits to
        // be sent again. The expiry step picks up both.
        next = (current == MessageObject::MESSAGE_STATUS_UPLOADING || current == MessageObject::MESSAGE_STATUS_WAITING_UPLOAD)
                   ? MessageObject::MESSAGE_STATUS_WAITING_UPLOAD
                   : MessageObject::MESSAGE_STATUS_WAITING_RESEND;
        canBeCancelled = true;
    }
    copy->SetMessageStatus(next);
    copy->SetCanBeCancelled(canBeCancelled);
    if (!GuardAllows(id, next)) {
        return;
    }
    // The listed message is changed only if its conversation is the open one; the database update
    // below is done in either case.
    if (phone == m_currentPhone) {
        if (MessageObject* listed = FindListed(id)) {
            SetStatusMessage(*listed, next);
            listed->SetCanBeCancelled(canBeCancelled);
        }
    }
    MessageObject work;
    work.SetMessageId(id);
    work.SetMessageStatus(next);
    work.SetMessageToken(copy->GetMessageToken());
    result r = DataManager::GetInstance()->UpdateSentMessageData(work);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Error updating message status in DB: %s",
                                        GetErrorMessage(r));
    }
    Reload();
}

// --- Expiry ---

void ConversationManager::checkForExpiredMessages()
{
    const long long now = TimeOfDayMs(Now());
    // Ids are collected first and looked up again later, because the steps below can change
    // m_notSentMessages, which must not happen while the loop walks it.
    std::vector<int> resend;
    std::vector<int> reupload;
    std::vector<int> expired;
    for (const std::unique_ptr<MessageObject>& copy : m_notSentMessages) {
        const int year = copy->GetMessageDate().GetYear();
        // The wrap keeps the age right across midnight: sent at 23:59:30 and checked at 00:00:30,
        // the difference of -86,340,000 becomes 60,000, one minute.
        long long age = ((now - TimeOfDayMs(copy->GetMessageDate())) % MILLISECONDS_PER_DAY + MILLISECONDS_PER_DAY) %
                        MILLISECONDS_PER_DAY;
        // A year outside 1 to 2050 is taken for a date that cannot be relied on, and the copy
        // expires at once.
        const bool young = year >= 1 && year <= 2050 && age < PENDING_LIFETIME_MS;
        const MessageObject::MessageStatus status = copy->GetMessageStatus();
        if (!young) {
            expired.push_back(copy->GetMessageId());
        } else if (status == MessageObject::MESSAGE_STATUS_WAITING_RESEND &&
                   copy->GetMessageType() != MessageObject::MESSAGE_TYPE_PICTURE) {
            resend.push_back(copy->GetMessageId());
        } else if (status == MessageObject::MESSAGE_STATUS_WAITING_RESEND ||
                   status == MessageObject::MESSAGE_STATUS_WAITING_UPLOAD) {
            reupload.push_back(copy->GetMessageId());
        }
    }
    for (int id : resend) {
        if (MessageObject* copy = FindPending(id)) {
            sendNextMessage(*copy);
        }
    }
    for (int id : reupload) {
        if (MessageObject* copy = FindPending(id)) {
            // A picture may arrive here waiting to be resent as well as waiting for upload; both
            // start over with the upload.
            copy->SetMessageStatus(MessageObject::MESSAGE_STATUS_WAITING_UPLOAD);
            AddToPictureLists(id);
        }
    }
    StartNextUpload();
    for (int id : expired) {
        if (MessageObject* copy = FindPending(id)) {
            ExpireCopy(*copy);
            RemovePending(id);
        }
    }
    // Started again by hand at the end, so the next step begins EXPIRY_STEP_MS after this one is
    // done.
    StartTimer(m_expiryTimer, EXPIRY_STEP_MS);
}

void ConversationManager::ExpireCopy(MessageObject& copy)
{
    const int id = copy.GetMessageId();
    // Both flags are read before the status is overwritten below; afterwards no copy would look as
    // if it were in flight.
    const bool textInFlight = IsTextInFlight(copy.GetMessageStatus());
    const bool pictureInFlight =
        IsPictureInFlight(copy.GetMessageStatus()) || IsPictureInFlight(copy.GetMsgStatusThumbListener());
    const bool popupShown = IsNotSentPopupShown();
    // Without this a request still waiting in the queue would go out after the user has been told
    // that the message was not sent.
    DropQueuedRequests(id);
    copy.SetMessageStatus(MessageObject::MESSAGE_STATUS_NOT_SENT);
    if (GuardAllows(id, MessageObject::MESSAGE_STATUS_NOT_SENT)) {
        result r = DataManager::GetInstance()->UpdateSentMessageData(copy);
        if (IsFailed(r)) {
            DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Error updating message status in DB: %s",
                                            GetErrorMessage(r));
        }
    }
    if (copy.GetMessageType() == MessageObject::MESSAGE_TYPE_PICTURE) {
        RemoveFromPictureLists(id);
        // Frees the slot held by the expired picture, so that StartNextUpload can go on with the
        // next one.
        if (m_pictureInFlightId == id) {
            m_pictureInFlightId = 0;
        }
        StartNextUpload();
    }
    if (copy.GetMessagePhoneNumber() == m_currentPhone) {
        if (MessageObject* listed = FindListed(id)) {
            SetStatusMessage(*listed, MessageObject::MESSAGE_STATUS_NOT_SENT);
            listed->SetCanBeCancelled(false);
        }
        Reload();
        // The user is looking at this conversation and sees the row change, so neither a popup nor
        // a notification is needed.
        if (IsConversationScreenCurrent()) {
            return;
        }
    }
    // With a popup already up or the application in the background, the user gets a notification,
    // once for each attempt, since sendNextMessage clears the mark. Otherwise a message that was
    // in flight gets the popup.
    if ((popupShown || m_onBackground) && !copy.GetMsgNotified()) {
        notifyUser(false, copy.GetMessagePhoneNumber(), MessageObject::MESSAGE_TYPE_DRAFT, String());
        copy.SetMsgNotified(true);
    } else if (textInFlight || pictureInFlight) {
        ShowNotSentPopup(copy);
    }
}

// The number stands in for a contact without a name. With received false the type and text are not
// looked at, so the caller can pass anything for them.
void ConversationManager::notifyUser(bool received, const String& phone, MessageObject::MessageType type,
                                     const String& text)
{
    String name = ContactName(phone);
    if (name.IsEmpty()) {
        name = phone;
    }
    String notification;
    if (!received) {
        notification = String(L"Your message to ") + name + String(L" was not sent.");
    } else if (type == MessageObject::MESSAGE_TYPE_PICTURE) {
        notification = name + String(L" has sent you a photo.");
    } else {
        notification = name + String(L": ") + text;
    }
    PostNotification(notification, phone);
}

void ConversationManager::Reload()
{
    // There may be no screen attached, and the engine goes on sending and expiring without one.
    if (m_listener != nullptr) {
        m_listener->ReloadConversation(false);
    }
}

// --- The open conversation ---

void ConversationManager::RemoveListener(IConversationListener* listener)
{
    // A screen that detaches after another has attached itself does not remove its successor.
    if (m_listener == listener) {
        m_listener = nullptr;
    }
}

// Opens the conversation with a number. For the number already open the list is kept as it is, so
// pointers into it stay valid; for another one the old messages are freed.
void ConversationManager::RefreshUserConversation(const String& phone)
{
    if (phone == m_currentPhone) {
        return;
    }
    m_currentPhone = phone;
    ClearConversationList();
    result r = DataManager::GetInstance()->GetConversationWith(phone, m_currentConversation);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"conversation not read: %s", GetErrorMessage(r));
    }
    // The pending copies and this run's settled answers are newer than what was stored.
    for (MessageObject* message : m_currentConversation) {
        // A settled status replaces the stored one. A pending copy passes on only whether the
        // message can be cancelled, as its status is not taken over here.
        auto settled = m_settled.find(message->GetMessageId());
        if (settled != m_settled.end()) {
            message->SetMessageStatus(settled->second);
        } else if (const MessageObject* copy = FindPending(message->GetMessageId())) {
            message->SetCanBeCancelled(copy->GetCanBeCancelled());
        }
    }
}

// Frees the messages, which the list owns; pointers obtained from FindListed are invalid
// afterwards.
void ConversationManager::ClearConversationList()
{
    for (MessageObject* message : m_currentConversation) {
        delete message;
    }
    m_currentConversation.clear();
}

void ConversationManager::GetMoreMessages()
{
    // The last entry is the oldest one listed and its id marks where older rows begin, so an empty
    // list has nothing to continue from.
    if (m_currentConversation.empty()) {
        return;
    }
    (void)DataManager::GetInstance()->GetOlderMessages(m_currentPhone, m_currentConversation.back()->GetMessageId(),
                                                      m_currentConversation);
}

MessageObject::MessageStatus ConversationManager::GetStatusMessage(int id) const
{
    const MessageObject* listed = FindListed(id);
    return listed != nullptr ? listed->GetMessageStatus() : MessageObject::MESSAGE_STATUS_UNDEFINED;
}

// Changes the status and the stored row only. The queue, the pending copy and m_cancelledIds are
// left alone, unlike in CancelSendingMessage.
void ConversationManager::CancelMessage(MessageObject& message)
{
    if (!GuardAllows(message.GetMessageId(), MessageObject::MESSAGE_STATUS_NOT_SENT)) {
        return;
    }
    message.SetMessageStatus(MessageObject::MESSAGE_STATUS_NOT_SENT);
    (void)DataManager::GetInstance()->UpdateMessageStatusById(message);
}

void ConversationManager::CancelSendingMessage(int id, int index)
{
    if (index >= 0 && index < static_cast<int>(m_currentConversation.size())) {
        MessageObject* listed = m_currentConversation[index];
        // Rows may have moved since the caller took the index, so a listed message with the right
        // id is preferred to the one at that place.
        if (listed->GetMessageId() != id && FindListed(id) != nullptr) {
            listed = FindListed(id);
        }
        RemovePending(id);
        DropQueuedRequests(id);
        // The request may already be under way, where DropQueuedRequests cannot reach it; this
        // mark makes OnDataReceivedN ignore its answer.
        m_cancelledIds.insert(id);
        if (GuardAllows(id, MessageObject::MESSAGE_STATUS_NOT_SENT)) {
            listed->SetMessageStatus(MessageObject::MESSAGE_STATUS_NOT_SENT);
            listed->SetCanBeCancelled(false);
            result r = DataManager::GetInstance()->UpdateSentMessageData(*listed);
            if (IsFailed(r)) {
                DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__,
                                                L"Error updating message status in DB: %s", GetErrorMessage(r));
            }
        }
    }
    Reload();
}

// Older drafts for the number are deleted first, so the new one takes their place. The message
// itself is neither kept nor freed here.
void ConversationManager::InsertDraftMessage(MessageObject* message)
{
    if (message == nullptr) {
        return;
    }
    (void)DataManager::GetInstance()->DeleteDraftMessages(m_currentPhone);
    (void)DataManager::GetInstance()->InsertMessage(*message, m_currentPhone);
}

void ConversationManager::DeleteDraftMessage()
{
    (void)DataManager::GetInstance()->DeleteDraftMessages(m_currentPhone);
}

String ConversationManager::GetDraftMessage()
{
    MessageObject draft;
    (void)DataManager::GetInstance()->SelectDraftMessage(m_currentPhone, draft);
    return draft.GetMessageText();
}

void ConversationManager::UpdateShareStatus(int id, MessageObject::MessageShareStatus status)
{
    (void)DataManager::GetInstance()->UpdateMessageShareStatusById(status, id);
    if (MessageObject* listed = FindListed(id)) {
        listed->SetMessageShareStatus(status);
    }
    Reload();
}

// Stores the status the message already carries and sets none itself, so the caller has to mark it
// as read beforehand.
void ConversationManager::SetMessageRead(MessageObject& message)
{
    (void)DataManager::GetInstance()->UpdateMessageStatusById(message);
}

// Goes straight to the network without the queue: an indication that fails is not repeated, and
// the dispatcher ignores its answer. Without an open conversation there is nobody to tell.
void ConversationManager::SendUserIsTyping(bool active)
{
    if (m_currentPhone.IsEmpty()) {
        return;
    }
    (void)NetworkManager::GetInstance()->SendGetData(UrlMaker::UserIsTyping(m_currentPhone, active),
                                                     new ConversationManagerNetListener(SENT_STATUS_TYPING, String(), 0));
}

INetworkListener* ConversationManager::GetMessageListenerN()
{
    return new ConversationManagerNetListener(SENT_STATUS_RECENT_MESSAGES, String(), 0);
}

void ConversationManager::RequestMessagesAndNotifications()
{
    // Calls made while a poll is armed join it: three notices within POLL_DELAY_MS lead to one
    // request. OnTimerExpired clears the flag, and the next call arms a new poll.
    if (m_pollArmed) {
        return;
    }
    Log(__PRETTY_FUNCTION__, __LINE__, L"Request Messages");
    if (IsFailed(m_timerToRequestMessages.Start(POLL_DELAY_MS))) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"!!! TIMER !!! m_timerToRequestMessages RESTARTED");
        (void)m_timerToRequestMessages.Cancel();
        (void)m_timerToRequestMessages.Start(POLL_DELAY_MS);
    }
    m_pollArmed = true;
}

// Derives an id from the digits of a number: "+123" gives 123 combined with the mark. An empty
// number gives 0, and one that cannot be parsed gives the mark alone.
long long ConversationManager::GenerateId(const String& phone)
{
    if (phone.IsEmpty()) {
        return 0;
    }
    String digits = phone;
    if (digits.StartsWith(String(L"+"), 0)) {
        digits.Remove(0, 1);
    }
    long long value = 0;
    if (Osp::Base::LongLong::Parse(digits, value) != E_SUCCESS) {
        value = 0;
    }
    return value | GENERATED_ID_MARK;
}

// --- Lookups ---

MessageObject* ConversationManager::FindListed(int id) const
{
    const int index = FindListedIndex(id);
    return index >= 0 ? m_currentConversation[index] : nullptr;
}

int ConversationManager::FindListedIndex(int id) const
{
    // StoreOutgoing sets the id of a message to 0 until it is stored, so 0 identifies nothing and
    // must not match.
    if (id == 0) {
        return -1;
    }
    for (std::size_t i = 0; i < m_currentConversation.size(); ++i) {
        if (*m_currentConversation[i] == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The copy still belongs to m_notSentMessages; the pointer must not be used after RemovePending
// has run for this id.
MessageObject* ConversationManager::FindPending(int id) const
{
    if (id == 0) {
        return nullptr;
    }
    for (const std::unique_ptr<MessageObject>& copy : m_notSentMessages) {
        if (*copy == id) {
            return copy.get();
        }
    }
    return nullptr;
}

// Erasing an entry also frees the copy. An id that is not pending changes nothing, so it may be
// called for a message already settled.
void ConversationManager::RemovePending(int id)
{
    m_notSentMessages.erase(std::remove_if(m_notSentMessages.begin(), m_notSentMessages.end(),
                                           [id](const std::unique_ptr<MessageObject>& copy) { return *copy == id; }),
                            m_notSentMessages.end());
}

// Numbers are compared exactly as written, so the same number with and without a leading plus sign
// would have two rows.
LastMessageObject* ConversationManager::FindLastRow(const String& phone) const
{
    for (LastMessageObject* row : m_lastMessages) {
        if (row->GetPhoneNumber() == phone) {
            return row;
        }
    }
    return nullptr;
}

void ConversationManager::SortLastMessages()
{
    // Stable, so rows the comparator holds equal keep their order and do not change places each
    // time the list is sorted.
    std::stable_sort(m_lastMessages.begin(), m_lastMessages.end(), LastMessageObject::Comparator);
}
