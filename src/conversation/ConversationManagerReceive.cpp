// Receiving: incoming messages from the stream and the poll, delivery notices, typing, the recent
// rows and deletions.
#include <set>

#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "common/SoundManager.h"
#include "conversation/ConversationManager.h"
#include "conversation/MessageDeliveredAckReplyBody.h"
#include "conversation/MessageReceivedAckReplyBody.h"
#include "conversation/ServiceId.h"
#include "network/GetRecentReplyBody.h"
#include "network/MessageDeliveredStreamBody.h"
#include "network/MessageReceivedStreamBody.h"
#include "network/UserIsTypingStreamBody.h"
#include "pal/system/SystemTime.h"
#include "settings/SettingsStore.h"

using Osp::Base::ByteBuffer;
using Osp::Base::DateTime;
using Osp::Base::String;

namespace {

// Both ends are inclusive: IsValidIncoming accepts the years 1 and 2050 and refuses 0 and 2051.
constexpr int MIN_YEAR = 1;
constexpr int MAX_YEAR = 2050;

// Service numbers are stored as digits without "+" (at most as many as a token has); anything else
// is not a sender.
[[nodiscard]] bool NormalisePhone(const String& phone, String& peer)
{
    // Writes peer even when it returns false, so a caller may use it only after true. One leading
    // plus is cut, so "+5511" and "5511" give the same peer; the database lookups and the
    // comparisons with m_currentPhone rely on that single form.
    peer = phone;
    if (peer.StartsWith(String(L"+"), 0)) {
        peer.Remove(0, 1);
    }
    return ServiceId::IsValid(peer);
}

// The sender's default position of a picture without one is no position.
[[nodiscard]] bool IsDefaultPicturePosition(double latitude, double longitude)
{
    // Both coordinates have to equal the default exactly. A position that shares just one of them
    // still counts as a real location.
    return latitude == ConversationManager::DEFAULT_PICTURE_LATITUDE &&
           longitude == ConversationManager::DEFAULT_PICTURE_LONGITUDE;
}

// Thumbnails from a peer are kept only when they are plain hexadecimal of a bounded size.
[[nodiscard]] String CheckedThumbnail(const String& hex)
{
    // Two hexadecimal digits make one byte, so an odd length cannot be whole bytes: "ABC" is
    // dropped while "0aFF" passes. A refused thumbnail costs the message its thumbnail and nothing
    // else, because the caller stores the empty string and carries on. An empty input passes every
    // check and comes back empty.
    if (hex.GetLength() > ConversationManager::MAX_PEER_THUMBNAIL_HEX || hex.GetLength() % 2 != 0) {
        return String();
    }
    for (char16_t ch : hex.ToU16()) {
        const bool digit = (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F') || (ch >= u'a' && ch <= u'f');
        if (!digit) {
            return String();
        }
    }
    return hex;
}

// Builds the unread message shared by the stream and the poll. The sender is not set here but
// travels beside the object, and the row id is read from it only after InsertMessage.
[[nodiscard]] std::unique_ptr<MessageObject> NewIncoming(int sequence, const String& token, const String& text,
                                                         const DateTime& date, const String& thumbnail, double latitude,
                                                         double longitude, bool hasLocation)
{
    auto message = std::make_unique<MessageObject>();
    message->SetMessageType(MessageObject::MESSAGE_TYPE_INCOMING_TEXT);
    // The location stays unset for a default position. This decides more than the display:
    // IsValidIncoming accepts an empty text only together with a location, so a textless message
    // at the default position is refused there.
    if (hasLocation && !IsDefaultPicturePosition(latitude, longitude)) {
        message->SetMessageLocation(true);
        message->SetMessageLocationLat(latitude);
        message->SetMessageLocationLong(longitude);
    }
    message->SetMessageSequence(sequence);
    message->SetMessageToken(token);
    message->SetMessageText(text);
    message->SetMessageDate(date);
    message->SetMessageStatus(MessageObject::MESSAGE_STATUS_UNREAD);
    message->SetImgThumbnailStrHex(CheckedThumbnail(thumbnail));
    return message;
}

}  // namespace

// A message with a bucket name is handed to queueImgMsgRequest and is not checked, stored or
// acknowledged here; one without goes straight through ReceiveMessage. Both branches move the
// message away, so it must not be used after them. The final refresh also covers the paths that
// never reach AnnounceIncoming, such as a duplicate or a refused message.
void ConversationManager::MessageReceived(MessageReceivedStreamBody& body)
{
    Log(__PRETTY_FUNCTION__, __LINE__, L"ConversationManager::MessageReceived - begin");
    std::unique_ptr<MessageObject> message =
        NewIncoming(body.GetMessageSequence(), body.GetMessageToken(), body.GetText(), body.GetTimeSent(),
                    body.GetThumbnail(), body.GetLatitude(), body.GetLongitude(), body.HasLocation());
    if (!body.GetBucketName().IsEmpty()) {
        queueImgMsgRequest(std::move(message), body.GetBucketName(), body.GetDownloadId(), body.GetPhoneNumber());
    } else {
        ReceiveMessage(std::move(message), body.GetPhoneNumber());
    }
    RefreshHomeScreen();
}

// Checks the date, the content, the token and the sender in that order and stops at the first
// failure. Since peer is filled by the last check, it holds the normalised sender only when the
// result is true.
bool ConversationManager::IsValidIncoming(const MessageObject& message, const String& phone, String& peer)
{
    const int year = message.GetMessageDate().GetYear();
    if (year < MIN_YEAR || year > MAX_YEAR) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"Message has invalid dateTime.");
        return false;
    }
    if (message.GetMessageText().IsEmpty() && !message.HasLocation()) {
        return false;
    }
    const String token = message.GetMessageToken();
    // A missing token is allowed, because IsDuplicate can still compare sequence numbers; a token
    // that is present has to be well formed.
    if (!token.IsEmpty() && !ServiceId::IsValid(token)) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"Message has an invalid token.");
        return false;
    }
    if (!NormalisePhone(phone, peer)) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"Message has an invalid sender.");
        return false;
    }
    return true;
}

// By token, else by the sequence number among the sender's own messages. storedId is the row a token
// matched (0 for a match by sequence). A failed lookup lets the message in.
bool ConversationManager::IsDuplicate(const MessageObject& message, const String& phone, int& storedId) const
{
    storedId = 0;
    String storedPhone;
    result r = DataManager::GetInstance()->SelectMessageIdAndPhoneByToken(message.GetMessageToken(), storedId, storedPhone);
    if (r == E_SUCCESS) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Message DUP - ALREADY FOUND, token(%S)",
                                        message.GetMessageToken());
        return true;
    }
    // Cleared again so that the caller gets no row id from a lookup that did not succeed.
    storedId = 0;
    // Only a definite "not found" leads on to the sequence check. With any other error the message
    // counts as new, which risks storing it twice but does not lose it.
    if (r != E_OBJ_NOT_FOUND) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"ERROR on Read DB - Read message by token");
        return false;
    }
    Log(__PRETTY_FUNCTION__, __LINE__, L"TOKEN NOT FOUND! find sequence...");
    int count = 0;
    // The count is limited to one sender because different senders can use the same sequence
    // number. A failed count is treated like a count of zero, so the message is let in.
    r = DataManager::GetInstance()->SelectCountIncomingMessagesByPhoneAndSequence(phone, message.GetMessageSequence(), count);
    if (!IsFailed(r) && count > 0) {
        return true;
    }
    Log(__PRETTY_FUNCTION__, __LINE__, L"Sequence and Phone NOT Found!");
    return false;
}

// Takes ownership, and every early return destroys the message. The order matters: check, look for
// a duplicate, store, acknowledge, announce. An acknowledgement lets the service stop delivering,
// so it must not be queued before the row exists; a message that could not be stored is left
// unacknowledged and can be delivered again.
void ConversationManager::ReceiveMessage(std::unique_ptr<MessageObject> message, const String& phone)
{
    if (!message) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"ReceiveMessage - invalid message, returning");
        return;
    }
    String peer;
    if (!IsValidIncoming(*message, phone, peer)) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"removeMessage: removing invalid message.");
        return;
    }
    int storedId = 0;
    // From here on the normalised peer is used instead of phone, so that lookups, stored rows and
    // the open conversation agree on the number.
    if (IsDuplicate(*message, peer, storedId)) {
        // Stored already: the service may stop delivering it.
        QueueAck(SENT_STATUS_RECEIVED_ACK, message->GetMessageToken(), storedId);
        return;
    }
    if (!StoreIncoming(*message, peer)) {
        return;
    }
    if (message->GetMessageToken().IsEmpty()) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"TOKEN is empty");
    } else {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"SEND Received ack for TOKEN(%S)",
                                        message->GetMessageToken());
        QueueAck(SENT_STATUS_RECEIVED_ACK, message->GetMessageToken(), message->GetMessageId());
    }
    // The token and the row id had to be read before this call, since the message is moved away
    // here.
    AnnounceIncoming(std::move(message), peer);
}

// The message and the separator it may need are committed before anything else happens; on failure
// nothing of it stays, and it is not acknowledged.
bool ConversationManager::StoreIncoming(MessageObject& message, const String& phone)
{
    // The separator is inserted before the message because the list is ordered by row id, newest
    // first, and a separator belongs on the older side of the messages it heads. The result may be
    // null when no separator is needed.
    std::unique_ptr<MessageObject> separator(UpdateLastConversationN(message, phone));
    int separatorId = 0;
    if (separator) {
        // A separator that cannot be stored does not hold up the message: separatorId stays 0, and
        // the separator is then neither rolled back nor listed.
        if (!IsFailed(DataManager::GetInstance()->InsertMessage(*separator, phone))) {
            separatorId = separator->GetMessageId();
        }
    }
    result r = DataManager::GetInstance()->InsertMessage(message, phone);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"message not stored: %s", GetErrorMessage(r));
        if (separatorId != 0) {
            (void)DataManager::GetInstance()->DeleteMessage(separatorId);
        }
        // UpdateLastConversationN ran before the insert failed, so the recent rows are read again
        // from the database instead of being left to describe a message that is not there.
        ReloadLastMessages();
        return false;
    }
    // Listed only once both inserts are through, so a rollback has nothing to take off the list.
    // For another conversation the object is destroyed here and its database row remains.
    if (separator && separatorId != 0 && phone == m_currentPhone) {
        ListIncoming(std::move(separator));
    }
    return true;
}

void ConversationManager::AnnounceIncoming(std::unique_ptr<MessageObject> message, const String& phone)
{
    Log(__PRETTY_FUNCTION__, __LINE__, L"Treat receive...");
    // Type and text are copied now because ListIncoming takes the message away before notifyUser
    // needs them.
    const MessageObject::MessageType type = message->GetMessageType();
    const String text = message->GetMessageText();
    bool announce = true;
    if (phone == m_currentPhone) {
        ListIncoming(std::move(message));
        Reload();
        // The announcement is dropped only when the sender's conversation is open and its screen
        // is current. If the application is in the background at that moment, the foreground beep
        // is played but m_onBackground still brings up the notification.
        announce = !IsConversationScreenCurrent();
    }
    (void)SoundManager::GetInstance()->PlayMessageBeep(announce ? TOLVO_BEEP_BACKGROUND : TOLVO_BEEP_FOREGROUND);
    if (SettingsStore::GetInstance()->IsMessageVibroEnabled()) {
        (void)m_vibrator.Start(VIBRATION_MS, 0);
    }
    if (announce || m_onBackground) {
        notifyUser(true, phone, type, text);
    }
    RefreshHomeScreen();
}

// Into the open conversation's list by row id, newest first.
void ConversationManager::ListIncoming(std::unique_ptr<MessageObject> message)
{
    auto it = m_currentConversation.begin();
    // With ids 9, 7, 4 in the list, a new 8 stops at 7 and is inserted before it, giving 9, 8, 7,
    // 4. An id higher than all others goes to the front, and an empty list simply receives the
    // message.
    while (it != m_currentConversation.end() && (*it)->GetMessageId() > message->GetMessageId()) {
        ++it;
    }
    // The list holds raw pointers and owns them, so ownership is released to it here; whoever
    // erases an entry also has to delete it.
    m_currentConversation.insert(it, message.release());
}

// Deletes and rebuilds every recent row, so a LastMessageObject pointer or reference kept from
// before the call is invalid afterwards.
void ConversationManager::ReloadLastMessages()
{
    for (LastMessageObject* row : m_lastMessages) {
        delete row;
    }
    m_lastMessages.clear();
    (void)DataManager::GetInstance()->GetLastMessages(m_lastMessages);
    SortLastMessages();
}

// --- Delivery notices ---

void ConversationManager::MessageDelivered(MessageDeliveredStreamBody& body)
{
    treatMessageDelivered(body.GetMessageToken(), body.GetMessageSequence());
}

// Serves both the stream and the poll. The row is looked up by token, then by sequence number. A
// notice that matches nothing is still acknowledged, whereas a database error in the token lookup
// or the status update returns before QueueAck.
void ConversationManager::treatMessageDelivered(const String& token, int sequence)
{
    const bool validToken = ServiceId::IsValid(token);
    int id = 0;
    String phone;
    bool found = false;
    result update = E_SUCCESS;
    // A malformed token is not looked up at all; it counts as not found, which sends the notice to
    // the search by sequence.
    result r = validToken ? DataManager::GetInstance()->SelectMessageIdAndPhoneByToken(token, id, phone) : E_OBJ_NOT_FOUND;
    if (r == E_SUCCESS) {
        found = true;
        update = DataManager::GetInstance()->UpdateMessageStatusById(MessageObject::MESSAGE_STATUS_DELIVERED, id, String());
    } else if (r == E_OBJ_NOT_FOUND) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__,
                                        L"1 - treatMessageDelivered, messageToken NOT found: %S", token);
        if (FindDeliveredBySequence(sequence, id, phone)) {
            found = true;
            // This row was not found by its token, so a valid token from the notice is passed
            // along with the status. The branch above needs none, as the token itself led to the
            // row.
            update = DataManager::GetInstance()->UpdateMessageStatusById(MessageObject::MESSAGE_STATUS_DELIVERED, id,
                                                                         validToken ? token : String());
        } else {
            DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__,
                                            L"2 - treatMessageDelivered, messageSequence NOT found: %d", sequence);
        }
    } else {
        // Asked again later: the notice is not acknowledged.
        return;
    }
    // Memory is changed only after the database has taken the status, so a failed update leaves
    // the listed object and the pending work as they were.
    if (IsFailed(update)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Error updating message status in DB: %s",
                                        GetErrorMessage(update));
        return;
    }
    if (found) {
        MarkDelivered(id);
        if (MessageObject* listed = FindListed(id)) {
            listed->SetMessageStatus(MessageObject::MESSAGE_STATUS_DELIVERED);
            listed->SetCanBeCancelled(false);
            if (validToken) {
                listed->SetMessageToken(token);
            }
        }
    }
    if (!found || phone != m_currentPhone) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__,
                                        L"treatMessageDelivered, phoneNumber NOT FOUND, messageId(%d)", id);
    }
    QueueAck(SENT_STATUS_DELIVERED_ACK, token, id);
    if (found && phone == m_currentPhone) {
        Reload();
    }
}

// A notice whose token is not stored (its send reply was lost): the one outgoing message of any
// conversation with that sequence number. None, or more than one, changes nothing.
bool ConversationManager::FindDeliveredBySequence(int sequence, int& id, String& phone)
{
    // A set, because the same number can occur in all three sources. Counted twice, a single
    // matching message would give a total of 2 and look ambiguous.
    std::set<String> phones;
    for (const std::unique_ptr<MessageObject>& copy : m_notSentMessages) {
        phones.insert(copy->GetMessagePhoneNumber());
    }
    for (const LastMessageObject* row : m_lastMessages) {
        phones.insert(row->GetPhoneNumber());
    }
    phones.insert(m_currentPhone);
    int total = 0;
    for (const String& candidate : phones) {
        int found = 0;
        int count = 0;
        (void)DataManager::GetInstance()->SelectOutgoingMessageIdBySequence(candidate, sequence, found, count);
        // Matches are summed over all conversations. Counts of 0, 1 and 0 give 1 and identify the
        // message; 1 in each of two conversations gives 2, and so does a count of 2 in a single
        // one, and both are refused.
        total += count;
        if (count == 1) {
            id = found;
            phone = candidate;
        }
    }
    if (total > 1) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"sequence %d is ambiguous: nothing changed",
                                        sequence);
    }
    return total == 1;
}

// Final: its pending copy, transfer and queued sends go.
void ConversationManager::MarkDelivered(int id)
{
    m_settled[id] = MessageObject::MESSAGE_STATUS_DELIVERED;
    RemovePending(id);
    DropQueuedRequests(id);
    RemoveFromPictureLists(id);
    // The upload slot is freed only if this picture held it. The message has already left the
    // picture lists by then, so StartNextUpload does not find it there again.
    if (m_pictureInFlightId == id) {
        m_pictureInFlightId = 0;
        StartNextUpload();
    }
}

// The outcome is only logged; nothing is queued again or changed here. A null body, a body that
// cannot be parsed and a status other than 1 all count as an error.
void ConversationManager::TreatAckReply(const ByteBuffer* body, SentStatus kind)
{
    bool ok = false;
    if (body != nullptr) {
        if (kind == SENT_STATUS_RECEIVED_ACK) {
            MessageReceivedAckReplyBody reply;
            // The status is read only after Construct has succeeded.
            ok = !IsFailed(reply.Construct(*body)) && reply.GetStatus() == 1;
        } else {
            MessageDeliveredAckReplyBody reply;
            ok = !IsFailed(reply.Construct(*body)) && reply.GetStatus() == 1;
        }
    }
    if (!ok) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"Error");
    } else {
        Log(__PRETTY_FUNCTION__, __LINE__, kind == SENT_STATUS_RECEIVED_ACK ? L"Ok, ack received" : L"Ok, ack delivered");
    }
}

// --- The poll ---

void ConversationManager::TreatRecentMessages(const ByteBuffer& body)
{
    GetRecentReplyBody reply;
    (void)reply.Construct(body);
    DateTime now;
    (void)Osp::System::SystemTime::GetCurrentTime(Osp::System::WALL_TIME, now);
    for (const GetRecentReplyBody::Message& record : reply.GetMessages()) {
        const DateTime sent = record.timeSent;
        DateTime date;
        (void)date.SetValue(sent.GetYear(), sent.GetMonth(), sent.GetDay(), now.GetHour(), now.GetMinute(),
                            sent.GetSecond(), sent.GetMillisecond());
        // A polled record is judged by its coordinates alone: 0.0 and 0.0 mean no location, while
        // latitude 0.0 with longitude 12.5 is one. NewIncoming then still filters out the default
        // picture position.
        const bool hasLocation = record.latitude != 0.0 || record.longitude != 0.0;
        std::unique_ptr<MessageObject> message =
            NewIncoming(record.messageSeq, record.messageToken, record.text, date, record.thumbnail, record.latitude,
                        record.longitude, hasLocation);
        if (record.bucketName.IsEmpty()) {
            Log(__PRETTY_FUNCTION__, __LINE__, L"bucket is EMPTY, then ReceiveMessage");
            // Polled messages take the same path as streamed ones, so one that has already arrived
            // by the stream is caught by IsDuplicate and merely acknowledged again.
            ReceiveMessage(std::move(message), record.phoneNumber);
        } else {
            Log(__PRETTY_FUNCTION__, __LINE__, L"bucket is NOT empty, then queueImgMsgRequest");
            queueImgMsgRequest(std::move(message), record.bucketName, record.downloadId, record.phoneNumber);
        }
    }
    for (const GetRecentReplyBody::Delivered& record : reply.GetDelivered()) {
        treatMessageDelivered(record.messageToken, record.messageSeq);
    }
}

// --- Typing ---

void ConversationManager::UserIsTyping(UserIsTypingStreamBody& body)
{
    String peer;
    // The order of the conditions matters: NormalisePhone fills peer before it is compared with
    // the open conversation, and the null check guards the listener call below. Typing by anyone
    // else, or while another screen is shown, is ignored.
    if (m_listener == nullptr || !IsConversationScreenCurrent() || !NormalisePhone(body.GetFromNumber(), peer) ||
        peer != m_currentPhone) {
        return;
    }
    m_listener->ShowUserIsTyping(body.IsActive(), true);
}

void ConversationManager::TreatSystemMessageReceived(SystemMessageReceived& /*body*/) {}

// --- Deletions ---

// Drops everything the engine holds for the message besides its listed object.
void ConversationManager::ForgetMessage(int id)
{
    // Zero stands for no message, and m_pictureInFlightId is also 0 while nothing is being
    // uploaded. Without this return, an id of 0 would match the idle state and start an upload.
    if (id == 0) {
        return;
    }
    RemovePending(id);
    DropQueuedRequests(id);
    RemoveFromPictureLists(id);
    m_downloads.erase(id);
    // As in MarkDelivered, the slot is passed on after the lists are cleaned. Without this step
    // the slot would stay taken by a message that is gone.
    if (m_pictureInFlightId == id) {
        m_pictureInFlightId = 0;
        StartNextUpload();
    }
}

// Pending work is dropped for any id, but the database row and the object are removed only if the
// message is in the open conversation's list.
void ConversationManager::RemoveMessage(int id)
{
    ForgetMessage(id);
    const int index = FindListedIndex(id);
    if (index < 0) {
        return;
    }
    (void)DataManager::GetInstance()->DeleteMessage(id);
    delete m_currentConversation[index];
    m_currentConversation.erase(m_currentConversation.begin() + index);
    // A separator now first, or right below another one, has lost its group.
    const int size = static_cast<int>(m_currentConversation.size());
    // After the erase, index points at the next older entry. In the newest-first list message 20,
    // separator 19, message 18, separator 17, message 16, removing 18 puts separator 17 right
    // below 19, so 17 goes too. Removing 20 instead leaves 19 first with nothing newer to head,
    // and 19 goes.
    if (index < size && m_currentConversation[index]->GetMessageType() == MessageObject::MESSAGE_TYPE_TIME_SEPARATOR &&
        (index == 0 ||
         m_currentConversation[index - 1]->GetMessageType() == MessageObject::MESSAGE_TYPE_TIME_SEPARATOR)) {
        (void)DataManager::GetInstance()->DeleteMessage(m_currentConversation[index]->GetMessageId());
        delete m_currentConversation[index];
        m_currentConversation.erase(m_currentConversation.begin() + index);
    }
    // Removing the last message removes the conversation as well, including its recent row.
    if (m_currentConversation.empty()) {
        DeleteUserConversation();
    }
}

void ConversationManager::DeleteUserConversation()
{
    // Passes a copy because the callee takes a reference and still compares it after
    // ClearConversationList; a reference to the member would follow any change made to it in
    // between.
    DeleteUserConversation(String(m_currentPhone));
}

void ConversationManager::DeleteUserConversation(const LastMessageObject& row)
{
    DeleteUserConversation(row.GetPhoneNumber());
}

void ConversationManager::DeleteUserConversation(const String& phone)
{
    (void)DataManager::GetInstance()->DeleteConversation(phone);
    // The ids are collected first because ForgetMessage erases from m_downloads, and doing that
    // inside the loop would invalidate its iterator.
    std::vector<int> forget;
    for (const std::unique_ptr<MessageObject>& copy : m_notSentMessages) {
        if (copy->GetMessagePhoneNumber() == phone) {
            forget.push_back(copy->GetMessageId());
        }
    }
    for (const auto& [id, download] : m_downloads) {
        if (download.message->GetMessagePhoneNumber() == phone) {
            forget.push_back(id);
        }
    }
    for (int id : forget) {
        ForgetMessage(id);
    }
    if (phone == m_currentPhone) {
        ClearConversationList();
    }
    for (auto it = m_lastMessages.begin(); it != m_lastMessages.end(); ++it) {
        if ((*it)->GetPhoneNumber() == phone) {
            // The number may have come from this very row, so phone is not read again after the
            // delete. The loop has to end here anyway, since the erase invalidates its iterator.
            delete *it;
            m_lastMessages.erase(it);
            break;
        }
    }
}

void ConversationManager::DeleteAllConversations()
{
    // Each pass takes one row off m_lastMessages, because the number comes from a row that is in
    // it; that is what ends the loop. Conversations without a recent row are not reached.
    while (!m_lastMessages.empty()) {
        DeleteUserConversation(m_lastMessages.back()->GetPhoneNumber());
    }
}

result ConversationManager::DeleteMessages()
{
    Log(__PRETTY_FUNCTION__, __LINE__, L"DeleteMessages");
    // The result is kept for the caller and does not stop the clean-up: lists, transfers, queued
    // requests and acknowledgements are cleared even when the database call fails.
    const result r = DataManager::GetInstance()->DeleteMessages();
    ClearConversationList();
    m_pictureUploadingMessages.clear();
    m_thumbnailIds.clear();
    // Set directly instead of through ForgetMessage, so no further upload is started while
    // everything is being dropped.
    m_pictureInFlightId = 0;
    m_downloads.clear();
    m_notSentMessages.clear();
    m_requestQueue.clear();
    m_queuedAcks.clear();
    // The recent rows are read back from the database rather than just emptied, so they show what
    // is really left there.
    ReloadLastMessages();
    m_accountDeactivated = true;
    ClearNotifications();
    return r;
}
