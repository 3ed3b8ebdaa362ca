#pragma once
// The messaging engine: owns the open conversation's messages, the recent-conversation rows and a
// copy of every outgoing message still waiting for a final answer, and sends every messaging request
// through one queue of its own (at most MAX_OPEN_REQUESTS open in the transport).
//
// Contracts:
// - One thread; every entry point runs in an event-loop callback (screen, timer, stream dispatcher,
//   request listener). Replies and failures arrive from the loop through one listener object per
//   request that carries the message id; "the message is gone" is a normal case.
// - An incoming message is committed to the database before it is acknowledged: a message the
//   service considers delivered is never missing here. A failed store is not acknowledged, so the
//   service delivers it again.
// - Delivered (4) is final, in memory and in the database; sent (3) only moves to delivered.
// - Picture transfers are the engine's own records keyed by message id and do not depend on which
//   conversation is open. Deleting or cancelling a message removes it from every list and queue.
// - At start-up every outgoing message left in flight (statuses 1, 2, 5, 6, 7) becomes not sent (8).
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Osp.h"
#include "conversation/IConversationListener.h"
#include "conversation/LastMessageObject.h"
#include "conversation/MessageObject.h"
#include "network/IConversationStreamConsumer.h"
#include "network/UrlnHost.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/DateTime.h"
#include "pal/base/String.h"
#include "pal/base/runtime/ITimerEventListener.h"
#include "pal/base/runtime/Timer.h"
#include "pal/net/http/HttpMultipartEntity.h"
#include "pal/system/Vibrator.h"

class INetworkListener;
class GetRecentReplyBody;
class SendTextReplyBody;

class ConversationManager : public Osp::Base::Runtime::ITimerEventListener, public IConversationStreamConsumer {
public:
    // The request a listener answers for.
    enum SentStatus : unsigned char {
        SENT_STATUS_SEND_TEXT = 0,
        SENT_STATUS_SEND_MEDIA = 1,
        SENT_STATUS_TYPING = 2,
        // file_upload has its own kind, so its reply is never taken for a send_media reply.
        SENT_STATUS_FILE_UPLOAD = 3,
        SENT_STATUS_RECEIVED_ACK = 4,
        SENT_STATUS_DELIVERED_ACK = 5,
        SENT_STATUS_RECENT_MESSAGES = 6,
        SENT_STATUS_DOWNLOAD = 7,
    };

    static constexpr int MAX_OPEN_REQUESTS = 7;
    static constexpr int QUEUE_RETRY_MS = 1000;
    static constexpr int EXPIRY_STEP_MS = 10000;
    static constexpr int POLL_DELAY_MS = 60000;
    // A pending message younger than this (by time of day) is sent again, an older one fails.
    static constexpr long long PENDING_LIFETIME_MS = 600000;
    // A message this much later in the day than the conversation's last one starts a new group.
    static constexpr long long SEPARATOR_GAP_MS = 600000;
    static constexpr int VIBRATION_MS = 500;
    // Pictures with a side above this are uploaded scaled to fit it.
    static constexpr int MAX_UPLOAD_SIDE = 800;
    static constexpr int THUMBNAIL_SIDE = 150;
    static constexpr int MAX_THUMBNAIL_BYTES = 4096;
    // The hexadecimal thumbnail of a received picture is decoded only below this length.
    static constexpr int MAX_PEER_THUMBNAIL_HEX = 2 * 64 * 1024;
    static constexpr int MEDIA_TYPE_PICTURE = 1;
    static constexpr double DEFAULT_PICTURE_LATITUDE = 1e-9;
    static constexpr double DEFAULT_PICTURE_LONGITUDE = 1e-8;
    static constexpr long long GENERATED_ID_MARK = 0x0000080800000000LL;
    // Retryable network results besides the transport's own network failure.
    static constexpr result E_UPLOAD_REJECTED = 0xA0000709;
    static constexpr const wchar_t* PHOTO_MESSAGE_TEXT = L"Photo Message";
    static constexpr const wchar_t* PICTURE_CACHE_PREFIX = L"/Media/Images/Tolvo_";
    static constexpr const wchar_t* PICTURE_FILE_TYPE = L"jpg";

    // "Jan" .. "Dec".
    static const wchar_t* const month[12];

    // What the engine needs of the navigator and the popups (the application provides it; not
    // owned). Without one, the conversation screen counts as current while it is attached, no other
    // screen is refreshed and no popup is shown.
    class IScreenHost {
    public:
        virtual ~IScreenHost() = default;
        // A FormId; FORM_NONE when no screen is stacked.
        virtual long GetCurrentFormType() const = 0;
        virtual void RefreshCurrentScreen() = 0;
        // The not-sent popup for the message, replacing the one shown before.
        virtual void ShowNotSentPopup(const MessageObject& message) = 0;
        virtual bool IsNotSentPopupShown() const = 0;
    };

    // Creates the engine on first use (loading the recent rows and failing what was left in flight).
    static ConversationManager* GetInstance();
    // The engine when it exists; null otherwise (never creates one).
    static ConversationManager* GetExistingInstance();
    // Shutdown: pictures left uploading and listed messages in flight become not sent, requests in
    // flight are withdrawn from the transport, then the engine is deleted.
    static void DestroyInstance();

    void OnTimerExpired(Osp::Base::Runtime::Timer& timer) override;

    void SetScreenHost(IScreenHost* host) { m_screenHost = host; }

    // --- The open conversation (the conversation screen) ---
    // Not owned; RemoveListener clears it only when it is the given one.
    void SetListener(IConversationListener* listener) { m_listener = listener; }
    void RemoveListener(IConversationListener* listener);
    // Opens the conversation with phone (stored without "+"): its messages are read, newest first.
    void RefreshUserConversation(const Osp::Base::String& phone);
    const Osp::Base::String& GetCurrentPhone() const { return m_currentPhone; }
    // The open conversation, newest first; the messages stay the engine's.
    MessageObject::List& GetMessages() { return m_currentConversation; }
    // Appends the next older messages.
    void GetMoreMessages();
    // The listed message's status, 0 when none with that id is listed.
    MessageObject::MessageStatus GetStatusMessage(int id) const;
    // Sends a text to the open conversation; the engine takes the message over. resend: the message
    // replaces the failed one whose id it carries (that row is deleted once the new one is stored).
    bool SendMessage(MessageObject* message, bool resend);
    // The message becomes not sent.
    void CancelMessage(MessageObject& message);
    // The user cancels a text waiting to be sent again: its copy and queued requests are dropped and
    // the listed message at index becomes not sent.
    void CancelSendingMessage(int id, int index);
    // Drafts of the open conversation. InsertDraftMessage stores the screen's record (type 0, status
    // 13); the caller keeps the object.
    void InsertDraftMessage(MessageObject* message);
    void DeleteDraftMessage();
    Osp::Base::String GetDraftMessage();
    void UpdateShareStatus(int id, MessageObject::MessageShareStatus status);
    // The screen has shown a received message (it sets status 9 first).
    void SetMessageRead(MessageObject& message);
    void SendUserIsTyping(bool active);
    // Deletes a listed message (and the separator it leaves without a group); the last one deletes
    // the conversation.
    void RemoveMessage(int id);

    // --- Pictures ---
    // Sends a picture to the open conversation; the engine takes the message over. It must carry its
    // local media path and thumbnail text. Pictures are uploaded one at a time.
    void UploadImage(MessageObject* message, bool resend);
    // A cancel counts only before the upload's reply: the picture then leaves every list, becomes not
    // sent and the next one starts; message's cancel sending tells the screen whether it counted.
    void CancelSendMedia(MessageObject& message);
    bool IsCancelSendingImg(int id);
    // The upload's reply has arrived: the picture can no longer be cancelled.
    void ForbiddenCancelSendImg(int id);
    // The picture with that id whose transfer is not finished (listed or pending), or null.
    MessageObject* GetMessageThumbnail(int id);
    void RemovePictureMessage(int id);
    // The viewer saved the picture of token to its cache file.
    void SetHasImage(const Osp::Base::String& token);
    // Stored pictures still uploading become not sent (the home screen runs it at start).
    void CancelImageUploading();
    // "/Media/Images/Tolvo_" + token + ".jpg"; empty for a token that is not 1 to 20 digits.
    static Osp::Base::String GetPictureCachePath(const Osp::Base::String& token);
    // The thumbnail JPEG of a picture file: fitted into 150 x 150, turned upright, at most 4096
    // bytes. Null (with the last result) when the file cannot be decoded or encoded.
    static Osp::Base::ByteBuffer* CreateThumbnailFromPathN(const Osp::Base::String& path);

    // --- Receiving (the stream dispatcher, the streaming connection and the application) ---
    void MessageReceived(MessageReceivedStreamBody& body) override;
    void MessageDelivered(MessageDeliveredStreamBody& body) override;
    void UserIsTyping(UserIsTypingStreamBody& body) override;
    void TreatSystemMessageReceived(SystemMessageReceived& body) override;
    // Arms the poll (60 s); an armed poll is not moved.
    void RequestMessagesAndNotifications() override;
    // A new listener for a get_recent_messages request; the transport's caller hands it over.
    INetworkListener* GetMessageListenerN();

    // --- Flags and the recent rows (application, home, edit and settings screens) ---
    void SetIsOnBackground(bool onBackground) { m_onBackground = onBackground; }
    void SetIsOnScreenOn(bool screenOn) { m_screenOn = screenOn; }
    bool GetIsOnScreenOn() const { return m_screenOn; }
    void SetShareLocation(int shareLocation) { m_shareLocation = shareLocation; }
    bool IsSharingLocation() const { return m_shareLocation == 1; }
    bool AccountHasBeenDeactivated() const { return m_accountDeactivated; }
    void SetAccountDeactivating(bool deactivated) { m_accountDeactivated = deactivated; }
    // Newest first; the rows stay the engine's and are valid until the next deletion or wipe.
    std::vector<LastMessageObject*> GetLastMessages() const { return m_lastMessages; }
    void DeleteUserConversation();
    void DeleteUserConversation(const Osp::Base::String& phone);
    void DeleteUserConversation(const LastMessageObject& row);
    void DeleteAllConversations();
    // Every message and contact row, the lists, queued requests and notifications; the result of the
    // database deletion.
    result DeleteMessages();
    // The id of a conversation whose peer has no address-book record.
    static long long GenerateId(const Osp::Base::String& phone);

    // --- The request listeners ---
    // One outcome of one request: body (owned, may be null) on success, error != 0 on failure.
    void OnDataReceivedN(const Osp::Base::ByteBuffer* body, SentStatus kind, const Osp::Base::String& phone,
                         int messageId, result error);

    ~ConversationManager() override;

private:
    // One queued request.
    struct TolvoData {
        int messageId = 0;
        SentStatus kind = SENT_STATUS_SEND_TEXT;
        Osp::Base::String phone;
        Osp::Base::String token;  // acknowledgements: the token acknowledged
        UrlnHost request;
        std::unique_ptr<Osp::Base::ByteBuffer> body;
        std::unique_ptr<pal::net::http::HttpMultipartEntity> entity;
    };

    ConversationManager();
    ConversationManager(const ConversationManager&) = delete;
    ConversationManager& operator=(const ConversationManager&) = delete;
    void Construct();
    void Shutdown();

    // Queue (ConversationManager.cpp).
    void Enqueue(std::unique_ptr<TolvoData> data, bool pump);
    void sendTolvoData();
    void ArmQueueTimer();
    void RestartQueue();
    void DropQueuedRequests(int messageId);
    [[nodiscard]] bool IsAckQueued(SentStatus kind, const Osp::Base::String& token) const;
    void QueueAck(SentStatus kind, const Osp::Base::String& token, int messageId);
    static void StartTimer(Osp::Base::Runtime::Timer& timer, int milliseconds);
    static void Log(const char* function, int line, const wchar_t* text);
    // The one clock of every stamp and comparison: the wall clock.
    [[nodiscard]] static Osp::Base::DateTime Now();

    // Sending (ConversationManager.cpp).
    void sendNextMessage(MessageObject& copy);
    [[nodiscard]] int GetNextSeqNumber() const;
    MessageObject* UpdateLastConversationN(const MessageObject& message, const Osp::Base::String& phone);
    void UpdateCurrentLastConversation(const MessageObject& message);
    [[nodiscard]] bool StoreOutgoing(MessageObject* message, bool resend);
    void StoreSeparator(MessageObject* separator, const Osp::Base::String& phone, bool list);
    [[nodiscard]] bool GuardAllows(int id, MessageObject::MessageStatus next) const;
    void SetStatusMessage(MessageObject& message, MessageObject::MessageStatus newStatus);
    void treatSendMessage(const SendTextReplyBody& reply, int id, const Osp::Base::String& phone);
    void treatErrorMessage(int id, const Osp::Base::String& phone, result error);
    void checkForExpiredMessages();
    void ExpireCopy(MessageObject& copy);
    void notifyUser(bool received, const Osp::Base::String& phone, MessageObject::MessageType type,
                    const Osp::Base::String& text);
    void Reload();

    // Receiving (ConversationManagerReceive.cpp).
    void ReceiveMessage(std::unique_ptr<MessageObject> message, const Osp::Base::String& phone);
    // Checks a received message and gives its sender as stored (digits, no "+").
    [[nodiscard]] static bool IsValidIncoming(const MessageObject& message, const Osp::Base::String& phone,
                                              Osp::Base::String& peer);
    [[nodiscard]] bool IsDuplicate(const MessageObject& message, const Osp::Base::String& phone, int& storedId) const;
    [[nodiscard]] bool StoreIncoming(MessageObject& message, const Osp::Base::String& phone);
    void AnnounceIncoming(std::unique_ptr<MessageObject> message, const Osp::Base::String& phone);
    void ListIncoming(std::unique_ptr<MessageObject> message);
    void ReloadLastMessages();
    void treatMessageDelivered(const Osp::Base::String& token, int sequence);
    [[nodiscard]] bool FindDeliveredBySequence(int sequence, int& id, Osp::Base::String& phone);
    void MarkDelivered(int id);
    void TreatRecentMessages(const Osp::Base::ByteBuffer& body);
    void TreatAckReply(const Osp::Base::ByteBuffer* body, SentStatus kind);
    void ForgetMessage(int id);
    void ClearConversationList();

    // Pictures (ConversationManagerPictures.cpp).
    void uploadNextImage(int id);
    void StartNextUpload();
    void TreatUploadReply(const Osp::Base::ByteBuffer* body, int id, const Osp::Base::String& phone);
    void TreatSendMediaReply(const Osp::Base::ByteBuffer* body, int id, const Osp::Base::String& phone);
    void FailPicture(int id, result error);
    void queueImgMsgRequest(std::unique_ptr<MessageObject> message, const Osp::Base::String& bucket,
                            const Osp::Base::String& downloadId, const Osp::Base::String& phone);
    void QueueDownload(int id, const Osp::Base::String& phone);
    void TreatDownloadReply(const Osp::Base::ByteBuffer* body, int id, const Osp::Base::String& phone);
    void RemoveFromPictureLists(int id);
    void AddToPictureLists(int id);
    [[nodiscard]] bool IsInUploadList(int id) const;

    // Lookups.
    [[nodiscard]] MessageObject* FindListed(int id) const;
    [[nodiscard]] int FindListedIndex(int id) const;
    [[nodiscard]] MessageObject* FindPending(int id) const;
    void RemovePending(int id);
    [[nodiscard]] LastMessageObject* FindLastRow(const Osp::Base::String& phone) const;
    void SortLastMessages();

    // The rest of the application: the contacts, the notification handler and the screens
    // (ConversationManagerPeers.cpp).
    [[nodiscard]] static Osp::Base::String ContactName(const Osp::Base::String& phone);
    // The peer has an address-book contact that uses the service.
    [[nodiscard]] static bool IsServiceUser(const Osp::Base::String& phone);
    static void PostNotification(const Osp::Base::String& text, const Osp::Base::String& phone);
    static void ClearNotifications();
    [[nodiscard]] bool IsConversationScreenCurrent() const;
    [[nodiscard]] bool IsHomeScreenCurrent() const;
    void RefreshCurrentScreen();
    void RefreshHomeScreen();
    [[nodiscard]] bool IsNotSentPopupShown() const;
    void ShowNotSentPopup(const MessageObject& copy);

    static ConversationManager* m_instance;

    bool m_onBackground = false;
    bool m_screenOn = false;
    bool m_queueTimerArmed = false;
    bool m_pollArmed = false;
    bool m_accountDeactivated = false;
    int m_shareLocation = 0;
    Osp::Base::String m_currentPhone;
    IConversationListener* m_listener = nullptr;
    MessageObject::List m_currentConversation;  // owned, newest first
    std::vector<LastMessageObject*> m_lastMessages;  // owned, newest first
    // A copy of every outgoing message from the moment it is queued until its answer is final.
    std::deque<std::unique_ptr<MessageObject>> m_notSentMessages;
    // Pictures waiting for their upload, oldest first, by id; their records are the pending copies.
    std::deque<int> m_pictureUploadingMessages;
    // Pictures whose transfer the screen may still cancel.
    std::set<int> m_thumbnailIds;
    // The picture whose file_upload or send_media is outstanding; the next waits until it is 0.
    int m_pictureInFlightId = 0;
    // A received picture waiting for its address.
    struct PictureDownload {
        std::unique_ptr<MessageObject> message;
        UrlnHost request;
        bool redelivered = false;  // stored and announced before: only its address is taken
    };
    // Received pictures waiting for their address, by id (any conversation).
    std::map<int, PictureDownload> m_downloads;
    std::deque<std::unique_ptr<TolvoData>> m_requestQueue;
    std::multiset<std::pair<int, std::u16string>> m_queuedAcks;  // (kind, token)
    // Statuses that are settled in the database this run: 3 (may still become 4) and 4.
    std::map<int, MessageObject::MessageStatus> m_settled;
    // Texts the user cancelled: their late replies are ignored.
    std::set<int> m_cancelledIds;
    Osp::Base::Runtime::Timer m_queueTimer;
    Osp::Base::Runtime::Timer m_timerToRequestMessages;
    Osp::Base::Runtime::Timer m_expiryTimer;
    Osp::System::Vibrator m_vibrator;
    IScreenHost* m_screenHost = nullptr;
};
