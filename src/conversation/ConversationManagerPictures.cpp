// Pictures: upload and send_media one picture at a time, download addresses of received pictures,
// thumbnails and the cache file.
#include <memory>
#include <string>

#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "common/Utils.h"
#include "conversation/ConversationManager.h"
#include "conversation/SendTextReplyBody.h"
#include "conversation/ServiceId.h"
#include "media/SendMediaRequestBody.h"
#include "media/UploadFileReplyBody.h"
#include "media/UploadFileRequestBody.h"
#include "network/TolvoApi.h"
#include "network/UrlMaker.h"
#include "pal/base/utility/StringUtil.h"
#include "pal/content/ContentManagerUtil.h"
#include "pal/graphics/Bitmap.h"
#include "pal/media/Image.h"
#include "pal/system/SystemTime.h"

using Osp::Base::ByteBuffer;
using Osp::Base::DateTime;
using Osp::Base::String;
using Osp::Graphics::Bitmap;
using Osp::Media::Image;

namespace {

// A redirect to anything but an absolute http(s) address of sane length is no picture address.
constexpr int MAX_ADDRESS_LENGTH = 2048;
// The one orientation that DecodeUpright corrects; a picture with any other value is kept as it
// was decoded.
constexpr int EXIF_QUARTER_TURN = 6;

[[nodiscard]] bool IsPictureAddress(const String& text)
{
    if (text.GetLength() > MAX_ADDRESS_LENGTH) {
        return false;
    }
    String lower;
    (void)text.ToLower(lower);
    const bool http = lower.StartsWith(String(L"http://"), 0) && lower.GetLength() > 7;
    const bool https = lower.StartsWith(String(L"https://"), 0) && lower.GetLength() > 8;
    if (!http && !https) {
        return false;
    }
    // The first test covers every control character and the space, so an address that ends in a
    // line break is refused as a whole and not trimmed.
    for (char16_t ch : text.ToU16()) {
        if (ch <= u' ' || ch == 0x7F || ch == u'"' || ch == u'<' || ch == u'>' || ch == u'\\') {
            return false;
        }
    }
    return true;
}

// The file decoded upright, fitted into maxSide x maxSide when it is larger (fit: always).
[[nodiscard]] std::unique_ptr<Bitmap> DecodeUpright(const String& path, int maxSide, bool fit)
{
    Image image;
    if (IsFailed(image.Construct())) {
        return nullptr;
    }
    bool scale = fit;
    // Without fit the picture's own size decides. Against a maxSide of 800, a 1600 x 1200 picture
    // is decoded scaled and a 640 x 480 one at its own size. Missing metadata counts as too large,
    // so a picture of unknown size is not decoded in full.
    if (!fit) {
        std::unique_ptr<Osp::Content::ImageMetadata> meta(Osp::Content::ContentManagerUtil::GetImageMetaN(path));
        scale = !meta || meta->GetWidth() > maxSide || meta->GetHeight() > maxSide;
    }
    std::unique_ptr<Bitmap> bitmap(scale ? image.DecodeN(path, Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, maxSide, maxSide)
                                         : image.DecodeN(path, Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    if (!bitmap) {
        return nullptr;
    }
    // Turning comes after scaling, so it works on the smaller bitmap, and the square box still
    // holds the result: 800 x 600 becomes 600 x 800. A failed turn fails the whole decode, so no
    // picture goes out sideways.
    if (Utils::GetOrientationBitmap(path) == EXIF_QUARTER_TURN) {
        std::unique_ptr<Bitmap> turned(Utils::RotateBitmapN(*bitmap));
        if (!turned) {
            return nullptr;
        }
        bitmap = std::move(turned);
    }
    return bitmap;
}

// "/" and the file's name.
[[nodiscard]] String UploadFileName(const String& path)
{
    String trimmed = path;
    trimmed.Trim();
    int slash = -1;
    // "/Media/Images/a.jpg" has its last slash at index 13 and gives "/a.jpg". A path without any
    // slash, such as "a.jpg", gets one put in front, so both forms end up alike.
    if (IsFailed(trimmed.LastIndexOf(L'/', trimmed.GetLength() - 1, slash)) || slash < 0) {
        return String(L"/") + trimmed;
    }
    String name;
    (void)trimmed.SubString(slash, name);
    return name;
}

}  // namespace

// Stamps the picture, stores it, puts it at the end of the upload list and starts it when no other
// picture is outstanding. The caller must not use message after the call, since it may already be
// deleted.
void ConversationManager::UploadImage(MessageObject* message, bool resend)
{
    Log(__PRETTY_FUNCTION__, __LINE__, L"ConversationManager::UploadImage");
    if (message == nullptr) {
        return;
    }
    // A picture delivered in the meantime is not sent a second time. GetStatusMessage gives 0 for
    // an id that is not listed, so a new picture passes this test.
    if (GetStatusMessage(message->GetMessageId()) == MessageObject::MESSAGE_STATUS_DELIVERED) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__,
                                        L"ConversationManager::UploadImage - image(id = %d) had already been delivered",
                                        message->GetMessageId());
        delete message;
        return;
    }
    // These fields are set before StoreOutgoing because they are part of what it stores. A resend
    // also gets a new date and sequence number.
    message->SetMessageDate(Now());
    message->SetMessageSequence(GetNextSeqNumber());
    message->SetMessageType(MessageObject::MESSAGE_TYPE_PICTURE);
    message->SetMessageStatus(MessageObject::MESSAGE_STATUS_UPLOADING);
    message->SetMessagePhoneNumber(m_currentPhone);
    if (!StoreOutgoing(message, resend)) {
        return;
    }
    // The id comes from the pending copy, not from message, which StoreOutgoing has taken over.
    // This relies on the new copy being the last one in m_notSentMessages, so nothing may be
    // appended between the two calls.
    AddToPictureLists(m_notSentMessages.back()->GetMessageId());
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"m_pictureUploadingMessages.size() = %d",
                                    static_cast<int>(m_pictureUploadingMessages.size()));
    StartNextUpload();
}

// The next waiting picture goes once nothing of the previous one is outstanding.
void ConversationManager::StartNextUpload()
{
    // Each turn either puts a picture in flight or takes it off the list, so the loop ends. It may
    // be entered again through FailPicture: with 4 and 5 waiting and 4 unreadable, failing 4 runs
    // an inner StartNextUpload that sends 5, and the outer loop then sees 5 in flight and stops.
    while (m_pictureInFlightId == 0 && !m_pictureUploadingMessages.empty()) {
        uploadNextImage(m_pictureUploadingMessages.front());
    }
}

void ConversationManager::uploadNextImage(int id)
{
    Log(__PRETTY_FUNCTION__, __LINE__, L"ConversationManager::uploadNextImage");
    MessageObject* copy = FindPending(id);
    // A picture whose copy is gone, or which may not go back to uploading, is only taken off the
    // lists. m_pictureInFlightId stays 0, so the loop in StartNextUpload goes on to the next one.
    if (copy == nullptr || !GuardAllows(id, MessageObject::MESSAGE_STATUS_UPLOADING)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__,
                                        L"ConversationManager::uploadNextImage - image(id = %d) had already been delivered", id);
        RemoveFromPictureLists(id);
        return;
    }
    std::unique_ptr<ByteBuffer> data;
    // The picture is encoded as JPEG whatever its source format, which matches the fixed file type
    // given to the request below. The bitmap lives only inside this if, so its pixels are freed
    // before the request is built.
    if (std::unique_ptr<Bitmap> bitmap = DecodeUpright(copy->GetLocalMediaPath(), MAX_UPLOAD_SIDE, false)) {
        Image image;
        if (!IsFailed(image.Construct())) {
            data.reset(image.EncodeToBufferN(*bitmap, Osp::Media::IMG_FORMAT_JPG));
        }
    }
    auto entity = std::make_unique<UploadFileRequestBody>();
    if (!data || IsFailed(entity->Construct(UploadFileName(copy->GetLocalMediaPath()), *data))) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"picture could not be read or encoded");
        FailPicture(id, E_FAILURE);
        return;
    }
    // The pending copy and the listed message are separate objects, so a status has to be set in
    // both. The listed one is there only while its conversation is open.
    copy->SetMessageStatus(MessageObject::MESSAGE_STATUS_UPLOADING);
    if (MessageObject* listed = FindListed(id)) {
        listed->SetMessageStatus(MessageObject::MESSAGE_STATUS_UPLOADING);
    }
    auto request = std::make_unique<TolvoData>();
    request->messageId = id;
    request->kind = SENT_STATUS_FILE_UPLOAD;
    request->phone = copy->GetMessagePhoneNumber();
    request->request = UrlMaker::UploadFile(*data, TolvoApi::GetInstance()->GetUdid(), copy->GetMessageSequence(),
                                            String(PICTURE_FILE_TYPE));
    request->entity = std::move(entity);
    // Set before Enqueue, which is told to pump the queue, so the picture is already marked as
    // outstanding when its request can go out. The id also stays in the upload list, which is how
    // TreatUploadReply knows that the reply is still wanted.
    m_pictureInFlightId = id;
    Enqueue(std::move(request), true);
}

// First half of a picture's exchange: the reply's object id goes into a send_media request. On
// success m_pictureInFlightId stays set, so the next picture waits for the send_media reply too.
void ConversationManager::TreatUploadReply(const ByteBuffer* body, int id, const String& phone)
{
    Log(__PRETTY_FUNCTION__, __LINE__, L"ConversationManager::OnDataReceivedN - ImageSent");
    MessageObject* copy = FindPending(id);
    if (copy == nullptr || !IsInUploadList(id) || GetStatusMessage(id) == MessageObject::MESSAGE_STATUS_NOT_SENT) {
        // Cancelled, deleted or delivered meanwhile: nothing is sent for it.
        Log(__PRETTY_FUNCTION__, __LINE__, L"ConversationManager::OnDataReceivedN - ImageSent - STATUS ERROR");
        // Only the picture that holds the slot may free it. If 4 was cancelled and 5 started
        // since, a late reply for 4 must leave the 5 in place, or two pictures would be
        // outstanding at once.
        if (m_pictureInFlightId == id) {
            m_pictureInFlightId = 0;
            StartNextUpload();
        }
        return;
    }
    UploadFileReplyBody reply;
    if (!UploadFileReplyBody::IsCorrectType(*body) || IsFailed(reply.Construct(*body)) || !reply.IsAccepted()) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"treatErrorMessage");
        FailPicture(id, E_UPLOAD_REJECTED);
        return;
    }
    // From this status on CancelSendMedia no longer counts, because it accepts only pictures that
    // are uploading or waiting for their upload.
    copy->SetMessageStatus(MessageObject::MESSAGE_STATUS_SENDING);
    copy->SetCanBeCancelled(false);
    if (MessageObject* listed = FindListed(id)) {
        SetStatusMessage(*listed, MessageObject::MESSAGE_STATUS_SENDING);
        listed->SetCanBeCancelled(false);
    }
    result r = DataManager::GetInstance()->UpdateMessageStatusById(MessageObject::MESSAGE_STATUS_SENDING, id, String());
    // A failed write is only logged: the file is already uploaded, and the send_media request goes
    // out all the same.
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Error updating message status in DB: %s",
                                        GetErrorMessage(r));
    }
    Reload();
    // The request carries a position in either case; a picture without a location gets the two
    // default coordinates.
    const LocationObject position = copy->HasLocation()
                                        ? LocationObject(true, copy->GetMessageLocationLatitude(),
                                                         copy->GetMessageLocationLongitude())
                                        : LocationObject(true, DEFAULT_PICTURE_LATITUDE, DEFAULT_PICTURE_LONGITUDE);
    String thumbnail = copy->GetImgThumbnailStrHex();
    auto media = std::make_unique<SendMediaRequestBody>();
    r = media->Construct(copy->GetMessagePhoneNumber(), copy->GetMessageSequence(), position, MEDIA_TYPE_PICTURE,
                         reply.GetObjectId(), thumbnail);
    // Must run before RemoveFromPictureLists: it returns at once for an id that is no longer in
    // m_thumbnailIds, and the screen would go on offering the cancel.
    ForbiddenCancelSendImg(id);
    RemoveFromPictureLists(id);
    // This result is checked only after the lists are cleared. FailPicture clears them again
    // without effect, frees the slot and starts the next picture.
    if (IsFailed(r)) {
        FailPicture(id, r);
        return;
    }
    auto request = std::make_unique<TolvoData>();
    request->messageId = id;
    request->kind = SENT_STATUS_SEND_MEDIA;
    request->phone = phone;
    request->request = UrlMaker::SendMedia();
    request->body = std::move(media);
    Enqueue(std::move(request), false);
}

void ConversationManager::TreatSendMediaReply(const ByteBuffer* body, int id, const String& phone)
{
    // A reply for a picture that is cancelled or already shown as not sent changes nothing in the
    // message, but the slot is still freed below. Returning early here would block the waiting
    // pictures.
    if (GetStatusMessage(id) != MessageObject::MESSAGE_STATUS_NOT_SENT && m_cancelledIds.count(id) == 0) {
        SendTextReplyBody reply;
        (void)reply.Construct(*body);
        // The parse result is not checked, because a not-a-user answer is recognised from the
        // body's text and then sets the status itself.
        if (SendTextReplyBody::IsNotAUserText(*body)) {
            reply.SetStatus(SendTextReplyBody::REPLY_STATUS_NOT_A_USER);
        }
        const short status = reply.GetStatus();
        // Both answers are final and go to treatSendMessage. Any other status becomes
        // E_UPLOAD_REJECTED, one of the retryable results.
        if (status == SendTextReplyBody::REPLY_STATUS_ACCEPTED || status == SendTextReplyBody::REPLY_STATUS_NOT_A_USER) {
            Log(__PRETTY_FUNCTION__, __LINE__, L"treatSendMessage - OK");
            treatSendMessage(reply, id, phone);
        } else {
            Log(__PRETTY_FUNCTION__, __LINE__, L"treatErrorMessage");
            treatErrorMessage(id, phone, E_UPLOAD_REJECTED);
        }
    } else {
        Log(__PRETTY_FUNCTION__, __LINE__, L"ConversationManager::OnDataReceivedN - ImageSent - STATUS ERROR");
    }
    if (m_pictureInFlightId == id) {
        m_pictureInFlightId = 0;
    }
    StartNextUpload();
}

// The upload failed or was refused: the picture waits for the expiry step (retryable) or is not sent;
// the next picture goes either way.
void ConversationManager::FailPicture(int id, result error)
{
    // The picture leaves the list first; otherwise StartNextUpload below would find it at the
    // front and upload it again at once.
    RemoveFromPictureLists(id);
    const MessageObject* copy = FindPending(id);
    // The phone is read from the copy before treatErrorMessage runs, and the copy is not used
    // after it. Without a copy the phone is empty.
    treatErrorMessage(id, copy != nullptr ? copy->GetMessagePhoneNumber() : String(), error);
    if (m_pictureInFlightId == id) {
        m_pictureInFlightId = 0;
    }
    StartNextUpload();
}

void ConversationManager::AddToPictureLists(int id)
{
    // A picture already waiting keeps its place and is not listed twice, so it is uploaded once.
    if (!IsInUploadList(id)) {
        m_pictureUploadingMessages.push_back(id);
    }
    m_thumbnailIds.insert(id);
}

// Leaves m_pictureInFlightId alone: a caller that gives up the outstanding picture has to clear it
// and call StartNextUpload itself.
void ConversationManager::RemoveFromPictureLists(int id)
{
    for (auto it = m_pictureUploadingMessages.begin(); it != m_pictureUploadingMessages.end();) {
        it = *it == id ? m_pictureUploadingMessages.erase(it) : it + 1;
    }
    m_thumbnailIds.erase(id);
}

bool ConversationManager::IsInUploadList(int id) const
{
    for (int waiting : m_pictureUploadingMessages) {
        if (waiting == id) {
            return true;
        }
    }
    return false;
}

void ConversationManager::CancelSendMedia(MessageObject& message)
{
    const int id = message.GetMessageId();
    const MessageObject* copy = FindPending(id);
    // The pending copy's status decides, not that of the message passed in. The answer is worked
    // out before RemovePending, after which copy must not be read.
    const bool counts = copy != nullptr && (copy->GetMessageStatus() == MessageObject::MESSAGE_STATUS_UPLOADING ||
                                            copy->GetMessageStatus() == MessageObject::MESSAGE_STATUS_WAITING_UPLOAD);
    // Set before the early return, so the screen also learns that a cancel came too late.
    message.GetThumbnailListener().SetCancelSending(counts);
    if (!counts) {
        return;
    }
    // Two things stop a late reply: without a pending copy TreatUploadReply sends nothing, and the
    // remembered id makes TreatSendMediaReply ignore its reply.
    m_cancelledIds.insert(id);
    RemovePending(id);
    DropQueuedRequests(id);
    RemoveFromPictureLists(id);
    // The listed message may be another object than the one passed in, so it gets the cancel flag
    // as well as the new status.
    if (MessageObject* listed = FindListed(id)) {
        listed->SetMessageStatus(MessageObject::MESSAGE_STATUS_NOT_SENT);
        listed->SetMsgStatusThumbListener(MessageObject::MESSAGE_STATUS_WAITING_UPLOAD);
        listed->SetCanBeCancelled(false);
        listed->GetThumbnailListener().SetCancelSending(true);
    }
    (void)DataManager::GetInstance()->UpdateMessageStatusById(MessageObject::MESSAGE_STATUS_NOT_SENT, id, String());
    if (m_pictureInFlightId == id) {
        m_pictureInFlightId = 0;
    }
    StartNextUpload();
}

bool ConversationManager::IsCancelSendingImg(int id)
{
    const MessageObject* message = GetMessageThumbnail(id);
    return message != nullptr && message->GetThumbnailListener().IsCancelSending();
}

// Clears the sending flag in both objects, since GetMessageThumbnail may hand the screen either of
// them. It has an effect only while the id is in m_thumbnailIds.
void ConversationManager::ForbiddenCancelSendImg(int id)
{
    if (m_thumbnailIds.count(id) == 0) {
        return;
    }
    if (MessageObject* listed = FindListed(id)) {
        listed->GetThumbnailListener().SetSending(false);
    }
    if (MessageObject* copy = FindPending(id)) {
        copy->GetThumbnailListener().SetSending(false);
    }
    RefreshCurrentScreen();
}

MessageObject* ConversationManager::GetMessageThumbnail(int id)
{
    if (m_thumbnailIds.count(id) == 0) {
        return nullptr;
    }
    // The listed message is preferred and the pending copy serves when another conversation is
    // open. Either stays the engine's and can be deleted later, so callers should look it up again
    // and not keep the pointer.
    MessageObject* listed = FindListed(id);
    return listed != nullptr ? listed : FindPending(id);
}

// Does not free the slot. If the picture's upload is outstanding, its reply finds the id unlisted,
// and TreatUploadReply then frees the slot and starts the next one.
void ConversationManager::RemovePictureMessage(int id)
{
    if (m_thumbnailIds.count(id) != 0) {
        RemoveFromPictureLists(id);
    }
}

void ConversationManager::CancelImageUploading()
{
    MessageObject::List uploading;
    (void)DataManager::GetInstance()->GetUploadingMessages(uploading);
    for (MessageObject* message : uploading) {
        // A row with a pending copy belongs to an upload of this run and is left alone; only rows
        // without one are set to not sent. The objects read from the database belong to this
        // method, so each is deleted either way.
        if (FindPending(message->GetMessageId()) == nullptr) {
            message->SetMsgStatusThumbListener(MessageObject::MESSAGE_STATUS_WAITING_UPLOAD);
            message->SetMessageStatus(MessageObject::MESSAGE_STATUS_NOT_SENT);
            (void)DataManager::GetInstance()->UpdateSentMessageData(*message);
        }
        delete message;
    }
}

// --- Received pictures ---

void ConversationManager::queueImgMsgRequest(std::unique_ptr<MessageObject> message, const String& bucket,
                                             const String& downloadId, const String& phone)
{
    if (!message) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"ReceiveMessage - invalid message, returning");
        return;
    }
    // Type and text are filled in before the check, so IsValidIncoming sees the message as it will
    // be stored.
    message->SetMessageType(MessageObject::MESSAGE_TYPE_PICTURE);
    message->SetMessageText(String(PHOTO_MESSAGE_TEXT));
    String peer;
    if (!IsValidIncoming(*message, phone, peer) || bucket.IsEmpty() || downloadId.IsEmpty()) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"removeMessage: removing invalid message.");
        return;
    }
    // From here on peer is used and not phone, so the duplicate check, the stored row and the
    // download all use the same form of the number.
    message->SetMessagePhoneNumber(peer);
    const UrlnHost request = UrlMaker::DownloadFile(bucket, downloadId, String(PICTURE_FILE_TYPE));
    message->SetMediaUrl(request.url);
    int storedId = 0;
    if (IsDuplicate(*message, peer, storedId)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"DO NOT INSERT MESSAGE on DB, token %S",
                                        message->GetMessageToken());
        // A duplicate without a stored id needs only its acknowledgement again. One with an id has
        // its address fetched, unless a download for that id is already waiting, so a message
        // delivered twice in a row queues one request.
        if (storedId == 0) {
            QueueAck(SENT_STATUS_RECEIVED_ACK, message->GetMessageToken(), 0);
        } else if (m_downloads.count(storedId) == 0) {
            // Delivered again: it was not acknowledged, so its address is fetched again.
            message->SetMessageId(storedId);
            m_downloads[storedId] = PictureDownload{std::move(message), request, true};
            QueueDownload(storedId, peer);
        }
        return;
    }
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"INSERT MESSAGE on DB, token: %S",
                                    message->GetMessageToken());
    if (!StoreIncoming(*message, peer)) {
        return;
    }
    // The id is read after StoreIncoming, and before the move below leaves message null.
    const int id = message->GetMessageId();
    m_downloads[id] = PictureDownload{std::move(message), request, false};
    QueueDownload(id, peer);
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"DownloadID %S", downloadId);
}

void ConversationManager::QueueDownload(int id, const String& phone)
{
    auto data = std::make_unique<TolvoData>();
    data->messageId = id;
    data->kind = SENT_STATUS_DOWNLOAD;
    data->phone = phone;
    // The entry in m_downloads must exist before this call: the index operator would otherwise add
    // an empty one and an empty request would be queued.
    data->request = m_downloads[id].request;
    Enqueue(std::move(data), true);
}

// The reply is the redirect's address. Anything else is a failed download: the picture stays
// stored with the request's address, is not acknowledged and is fetched again when redelivered.
void ConversationManager::TreatDownloadReply(const ByteBuffer* body, int id, const String& phone)
{
    // No entry means that nothing waits for this reply any more, for instance because the message
    // was deleted.
    auto it = m_downloads.find(id);
    if (it == m_downloads.end()) {
        return;
    }
    // The entry is taken out before the reply is judged. After a failure nothing is left under
    // this id, so queueImgMsgRequest can start a new download when the picture is delivered again.
    PictureDownload download = std::move(it->second);
    m_downloads.erase(it);
    String address;
    if (body == nullptr || IsFailed(Osp::Base::Utility::StringUtil::Utf8ToString(*body, address)) ||
        !IsPictureAddress(address)) {
        Log(__PRETTY_FUNCTION__, __LINE__, L"picture address not received");
        return;
    }
    Log(__PRETTY_FUNCTION__, __LINE__, L"Found DL msg");
    download.message->SetMediaUrl(address);
    // The address is stored before the acknowledgement is queued. If the write fails, the method
    // returns without acknowledging, and the picture can be delivered again.
    result r = DataManager::GetInstance()->UpdateMediaUrlById(*download.message);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"picture address not stored: %s",
                                        GetErrorMessage(r));
        return;
    }
    QueueAck(SENT_STATUS_RECEIVED_ACK, download.message->GetMessageToken(), id);
    if (download.redelivered) {
        if (MessageObject* listed = FindListed(id)) {
            listed->SetMediaUrl(address);
            Reload();
        }
        return;
    }
    AnnounceIncoming(std::move(download.message), phone);
}

void ConversationManager::SetHasImage(const String& token)
{
    const String path = GetPictureCachePath(token);
    if (path.IsEmpty()) {
        return;
    }
    // Only the open conversation is searched, and the first message with this token is updated.
    // The path is set in the object first because UpdateMediaPathById is given that object to
    // store.
    for (MessageObject* message : m_currentConversation) {
        if (message->GetMessageToken() == token) {
            message->SetHasImage(true);
            message->SetLocalMediaPath(path);
            (void)DataManager::GetInstance()->UpdateMediaPathById(*message);
            return;
        }
    }
}

String ConversationManager::GetPictureCachePath(const String& token)
{
    // The token becomes part of a file name, so letting only digits through keeps slashes and dots
    // out of the path. Token "123" gives "/Media/Images/Tolvo_123.jpg".
    if (!ServiceId::IsValid(token)) {
        return String();
    }
    return String(PICTURE_CACHE_PREFIX) + token + String(L".jpg");
}

ByteBuffer* ConversationManager::CreateThumbnailFromPathN(const String& path)
{
    // With fit set the picture's metadata is not read, and even a small picture is decoded into
    // the 150 x 150 box.
    std::unique_ptr<Bitmap> bitmap = DecodeUpright(path, THUMBNAIL_SIDE, true);
    if (!bitmap) {
        SetLastResult(E_FAILURE);
        return nullptr;
    }
    Image image;
    (void)image.Construct();
    std::unique_ptr<ByteBuffer> jpeg(image.EncodeToBufferN(*bitmap, Osp::Media::IMG_FORMAT_JPG));
    // A JPEG of 3900 bytes is kept as it is; one of 6000 is compressed again with 4096 as its
    // limit. The new buffer is made before reset frees the old one, and a null from CompressJpegN
    // ends as a failure below.
    if (jpeg && jpeg->GetLimit() > MAX_THUMBNAIL_BYTES) {
        jpeg.reset(image.CompressJpegN(*jpeg, MAX_THUMBNAIL_BYTES));
    }
    if (!jpeg) {
        SetLastResult(E_FAILURE);
    }
    // Ownership passes to the caller, who has to delete the buffer.
    return jpeg.release();
}
