#pragma once
// One chat message: the in-memory image of one Messages row plus the few fields the screens and the
// engine keep while it is in flight (cancellable, notified, thumbnail status, peer number, transfer
// state). Type, status and share status are stored as their numbers, so the values never change.
#include <deque>

#include "Osp.h"
#include "conversation/ThumbnailListener.h"
#include "pal/base/DateTime.h"
#include "pal/base/String.h"

class MessageObject {
public:
    enum MessageType : unsigned char {
        MESSAGE_TYPE_DRAFT = 0,           // the unsent text of a conversation's edit field (status 13)
        MESSAGE_TYPE_OUTGOING_TEXT = 1,   // also an outgoing location message
        MESSAGE_TYPE_INCOMING_TEXT = 2,   // also an incoming location message
        MESSAGE_TYPE_PICTURE = 3,         // outgoing or incoming
        MESSAGE_TYPE_TIME_SEPARATOR = 4,  // its text names the time of the group that follows
    };

    enum MessageStatus : unsigned char {
        MESSAGE_STATUS_UNDEFINED = 0,
        MESSAGE_STATUS_PENDING = 1,  // never set; counts as outgoing and in flight where tested
        MESSAGE_STATUS_SENDING = 2,
        MESSAGE_STATUS_SENT = 3,
        MESSAGE_STATUS_DELIVERED = 4,  // final
        MESSAGE_STATUS_WAITING_RESEND = 5,
        MESSAGE_STATUS_UPLOADING = 6,
        MESSAGE_STATUS_WAITING_UPLOAD = 7,
        MESSAGE_STATUS_NOT_SENT = 8,
        MESSAGE_STATUS_READ = 9,
        MESSAGE_STATUS_UNREAD = 10,
        MESSAGE_STATUS_UNUSED_11 = 11,
        MESSAGE_STATUS_UNUSED_12 = 12,  // never set; counts as received where sequences are chosen
        MESSAGE_STATUS_DRAFT = 13,
        MESSAGE_STATUS_NOT_SENT_NOT_USER = 14,  // the recipient does not use the service
    };

    enum MessageShareStatus : unsigned char {
        SHARE_STATUS_NOT_SHARED = 0,
        SHARE_STATUS_SHARED = 1,
        SHARE_STATUS_SHARING = 2,
        SHARE_STATUS_FAILED = 3,
    };

    // Owned pointers: whoever holds the list deletes its messages.
    using List = std::deque<MessageObject*>;

    MessageObject() = default;
    MessageObject(const MessageObject&) = default;
    MessageObject& operator=(const MessageObject&) = default;

    // Finds a message by its row id.
    bool operator==(int id) const { return m_id == id; }

    void SetMessageToken(const Osp::Base::String& token) { m_token = token; }
    Osp::Base::String GetMessageToken() const { return m_token; }
    void SetMessageSequence(int sequence) { m_sequence = sequence; }
    int GetMessageSequence() const { return m_sequence; }
    void SetMessageType(MessageType type) { m_type = type; }
    MessageType GetMessageType() const { return m_type; }
    void SetMessageStatus(MessageStatus status) { m_status = status; }
    MessageStatus GetMessageStatus() const { return m_status; }
    void SetMessageShareStatus(MessageShareStatus status) { m_shareStatus = status; }
    MessageShareStatus GetMessageShareStatus() const { return m_shareStatus; }
    void SetMessageText(const Osp::Base::String& text) { m_text = text; }
    Osp::Base::String GetMessageText() const { return m_text; }
    void SetMessageDate(const Osp::Base::DateTime& date) { m_date = date; }
    Osp::Base::DateTime GetMessageDate() const { return m_date; }

    void SetMessageLocation(bool hasLocation) { m_hasLocation = hasLocation; }
    bool HasLocation() const { return m_hasLocation; }
    // A non-zero coordinate also sets the location flag; 0.0 leaves the flag as it is.
    void SetMessageLocationLat(double latitude);
    double GetMessageLocationLatitude() const { return m_latitude; }
    void SetMessageLocationLong(double longitude);
    double GetMessageLocationLongitude() const { return m_longitude; }

    void SetMediaUrl(const Osp::Base::String& url) { m_mediaUrl = url; }
    Osp::Base::String GetMediaUrl() const { return m_mediaUrl; }
    void SetLocalMediaPath(const Osp::Base::String& path) { m_localMediaPath = path; }
    Osp::Base::String GetLocalMediaPath() const { return m_localMediaPath; }
    // The peer of an outgoing message in flight; never read back from the database.
    void SetMessagePhoneNumber(const Osp::Base::String& phone) { m_phoneNumber = phone; }
    Osp::Base::String GetMessagePhoneNumber() const { return m_phoneNumber; }
    void SetHasImage(bool hasImage) { m_hasImage = hasImage; }
    bool HasImage() const { return m_hasImage; }
    void SetMessageId(int id) { m_id = id; }
    int GetMessageId() const { return m_id; }
    void SetMsgStatusThumbListener(MessageStatus status) { m_thumbnailStatus = status; }
    MessageStatus GetMsgStatusThumbListener() const { return m_thumbnailStatus; }
    // Upper-case hexadecimal text of the thumbnail JPEG.
    void SetImgThumbnailStrHex(const Osp::Base::String& hex) { m_thumbnailHex = hex; }
    Osp::Base::String GetImgThumbnailStrHex() const { return m_thumbnailHex; }
    void SetCanBeCancelled(bool canBeCancelled) { m_canBeCancelled = canBeCancelled; }
    bool GetCanBeCancelled() const { return m_canBeCancelled; }
    void SetMsgNotified(bool notified) { m_notified = notified; }
    bool GetMsgNotified() const { return m_notified; }

    ThumbnailListener& GetThumbnailListener() { return m_thumbnailListener; }
    const ThumbnailListener& GetThumbnailListener() const { return m_thumbnailListener; }

private:
    bool m_hasLocation = false;
    bool m_hasImage = false;
    bool m_canBeCancelled = false;
    bool m_notified = false;
    int m_sequence = 0;
    int m_id = 0;  // 0 while the message is not stored
    MessageType m_type = MESSAGE_TYPE_DRAFT;
    MessageStatus m_status = MESSAGE_STATUS_UNDEFINED;
    MessageShareStatus m_shareStatus = SHARE_STATUS_NOT_SHARED;
    MessageStatus m_thumbnailStatus = MESSAGE_STATUS_UNDEFINED;
    double m_latitude = 0.0;
    double m_longitude = 0.0;
    Osp::Base::String m_token;
    Osp::Base::String m_text;
    Osp::Base::String m_mediaUrl;
    Osp::Base::String m_localMediaPath;
    Osp::Base::String m_phoneNumber;
    Osp::Base::String m_thumbnailHex;
    Osp::Base::DateTime m_date;
    ThumbnailListener m_thumbnailListener;
};
