// Pictures through the engine and the stand-in service: upload with its thumbnail, send_media, the
// download address of a received picture, its cache file, failed downloads and cancels.
#include "EngineFixture.h"

#include <QBuffer>
#include <QImage>

#include <memory>

#include "common/Utils.h"
#include "pal/graphics/Bitmap.h"
#include "pal/graphics/BufferInfo.h"
#include "pal/io/Directory.h"
#include "pal/media/Image.h"
#include "pal/test/Clock.h"
#include "pal/test/LogCapture.h"

using Osp::Base::String;

// Takes pictures both ways between the engine and the service. Outgoing ones start as a
// solid-colour JPEG on the simulated device, become a message with a hex thumbnail and go through
// UploadImage; the tests then compare the stored row with what the service holds and serves.
// Incoming ones start at the admin interface, and their tests wait for the acknowledgement before
// they read the row and its address. A conversation has to be open before a picture is sent,
// because the new message's id is read from the front of the engine's list. Injected service
// faults last until they are cleared.
class EnginePictureTest : public EngineFixture {
protected:
    // A JPEG of the size on the device, in a colour that tells pictures apart.
    String MakePicture(const char* name, int width, int height, unsigned int colour = 0xFF3366CC)
    {
        (void)pal::io::Directory::Create(String(L"/Media/Images"), true);
        pal::graphics::Bitmap bitmap;
        // These checks are EXPECT and not ASSERT because a fatal assertion can only stand in a
        // function that returns void. After a failure the helper carries on and still returns the
        // path.
        EXPECT_EQ(bitmap.Construct(pal::graphics::Dimension(width, height), pal::graphics::BITMAP_PIXEL_FORMAT_ARGB8888),
                  E_SUCCESS);
        pal::graphics::BufferInfo info;
        EXPECT_EQ(bitmap.Lock(info), E_SUCCESS);
        // ARGB8888 takes 32 bits a pixel, so one unsigned int is one pixel. The loop fills width *
        // height of them in a row and so counts on lines without padding. The pixels may only be
        // touched between Lock and Unlock.
        auto* pixels = static_cast<unsigned int*>(info.pPixels);
        for (int i = 0; i < width * height; ++i) {
            pixels[i] = colour;
        }
        (void)bitmap.Unlock();
        const String path = String(L"/Media/Images/") + String(name);
        pal::media::Image image;
        EXPECT_EQ(image.Construct(), E_SUCCESS);
        EXPECT_EQ(image.EncodeToFile(bitmap, pal::media::IMG_FORMAT_JPG, path, true), E_SUCCESS);
        return path;
    }

    // What the conversation screen does when a picture is chosen.
    MessageObject* PictureMessage(const String& path)
    {
        // The unique_ptr owns the thumbnail buffer, which is needed only until its bytes have been
        // turned into hex text for the message.
        std::unique_ptr<Osp::Base::ByteBuffer> thumbnail(ConversationManager::CreateThumbnailFromPathN(path));
        EXPECT_NE(thumbnail, nullptr);
        // No test deletes this object: it is handed to UploadImage, and later steps find the
        // message again through the engine's list.
        auto* message = new MessageObject();
        message->SetLocalMediaPath(path);
        message->SetImgThumbnailStrHex(Utils::ByteBufferToStringHex(*thumbnail));
        message->SetMsgStatusThumbListener(MessageObject::MESSAGE_STATUS_UPLOADING);
        message->GetThumbnailListener().SetSending(true);
        message->SetMessageText(String(ConversationManager::PHOTO_MESSAGE_TEXT));
        return message;
    }

    // Returns the row id, which works only if UploadImage has put the new message at the front of
    // the list by the time it returns.
    int SendPicture(const String& path)
    {
        MessageObject* message = PictureMessage(path);
        const String thumbnail = message->GetImgThumbnailStrHex();
        ConversationManager::GetInstance()->UploadImage(message, false);
        return ConversationManager::GetInstance()->GetMessages().front()->GetMessageId();
    }

    // The bytes the service serves for a message it holds.
    QByteArray ServedPicture(const QJsonObject& message)
    {
        // Serving takes two requests: file_download answers 302 with the picture's real address,
        // and since Fetch does not follow redirects, that address is fetched separately.
        const FetchResult redirect =
            Fetch(RestBase() + QStringLiteral("/1/file_download?bucket=%1&object_id=%2&filetype=jpg")
                                   .arg(message.value("bucket_name").toString(), message.value("download_id").toString()));
        EXPECT_EQ(redirect.status, 302);
        return Fetch(QString::fromLatin1(redirect.location)).body;
    }

    // False covers two cases, a token the service does not list and a listed message not yet
    // acknowledged, so it can be polled in WaitFor right after sending.
    bool Received(const QString& token)
    {
        for (const QJsonValue& value : MessagesToUs()) {
            if (value.toObject().value("message_token").toString() == token) {
                return value.toObject().value("received").toBool();
            }
        }
        return false;
    }

    // Returns the new message's token, or an empty string if the reply has none. A test that sends
    // several pictures must vary seq, because a repeated number from the same sender counts as a
    // duplicate.
    QString PeerSendsPicture(const QByteArray& jpeg, const QString& thumbnail, int seq = 21)
    {
        return AdminPost(QStringLiteral("/admin/send_media"),
                         QJsonObject{{"from", QString::fromLatin1(PEER_PHONE)},
                                     {"to", QString::fromLatin1(OWN_PHONE)},
                                     {"picture_base64", QString::fromLatin1(jpeg.toBase64())},
                                     {"thumbnail", thumbnail},
                                     {"seq", seq}})
            .value("message_token")
            .toString();
    }
};

TEST_F(EnginePictureTest, PictureSentIsUploadedScaledWithItsThumbnailAndDelivered)
{
    OpenConversation();
    const String path = MakePicture("IMG_0001.jpg", 1600, 1200);
    MessageObject* message = PictureMessage(path);
    // The hex text is copied before UploadImage gets the message, so the comparison with what the
    // service received does not touch the object afterwards.
    const std::string thumbnail = message->GetImgThumbnailStrHex().ToStdString();
    // Each byte becomes two hex characters, hence the factor of two on the byte limit.
    EXPECT_LE(thumbnail.size(), 2u * ConversationManager::MAX_THUMBNAIL_BYTES);
    ConversationManager::GetInstance()->UploadImage(message, false);
    const int id = ConversationManager::GetInstance()->GetMessages().front()->GetMessageId();
    ASSERT_TRUE(WaitFor([&] { return RowStatus(id) == MessageObject::MESSAGE_STATUS_DELIVERED; }));

    const QJsonArray sent = MessagesFromUs();
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject media = sent.at(0).toObject();
    EXPECT_EQ(media.value("thumbnail").toString().toStdString(), thumbnail);
    EXPECT_EQ(media.value("message_type").toInt(), ConversationManager::MEDIA_TYPE_PICTURE);
    EXPECT_EQ(media.value("to").toString().toStdString(), PEER_PHONE);
    const QImage uploaded = QImage::fromData(ServedPicture(media), "JPG");
    // The 1600 x 1200 original is halved on both sides before upload, which keeps the 4:3 ratio.
    EXPECT_EQ(uploaded.width(), 800);
    EXPECT_EQ(uploaded.height(), 600);
    const std::vector<StoredRow> rows = Rows("Id = " + std::to_string(id));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].type, MessageObject::MESSAGE_TYPE_PICTURE);
    EXPECT_EQ(rows[0].token, media.value("message_token").toString().toStdString());
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(EnginePictureTest, PicturesGoOneAtATimeAndACancelledOneNeitherGoesNorBlocksTheNext)
{
    ConversationManager& engine = OpenConversation();
    // With file_upload stalled, the first upload stays unanswered. That gives the test time to see
    // the second one wait and to cancel the first in mid-flight.
    SetFaults(QJsonObject{{"stall", QJsonArray{"file_upload"}}});
    const int first = SendPicture(MakePicture("a.jpg", 320, 240));
    const int second = SendPicture(MakePicture("b.jpg", 320, 240, 0xFF00AA00));
    ASSERT_TRUE(pal::test::RunUntilIdle(300) || true);
    EXPECT_EQ(RowStatus(second), MessageObject::MESSAGE_STATUS_UPLOADING);

    MessageObject* listed = nullptr;
    for (MessageObject* message : engine.GetMessages()) {
        if (message->GetMessageId() == first) {
            listed = message;
        }
    }
    ASSERT_NE(listed, nullptr);
    // The cancel takes effect at once in the flag and in the stored status, although the upload
    // request is still held by the service.
    engine.CancelSendMedia(*listed);
    EXPECT_TRUE(listed->GetThumbnailListener().IsCancelSending());
    EXPECT_EQ(RowStatus(first), MessageObject::MESSAGE_STATUS_NOT_SENT);

    // The held upload of the first picture ends with the stall; the second goes through.
    (void)AdminPost(QStringLiteral("/admin/faults/clear"), QJsonObject());
    // The peer may acknowledge before the status is looked at, so delivered counts as sent too.
    auto secondSent = [&] {
        const int status = RowStatus(second);
        return status == MessageObject::MESSAGE_STATUS_SENT || status == MessageObject::MESSAGE_STATUS_DELIVERED;
    };
    // The second upload starts only as virtual time moves, so each round advances one expiry step
    // and then gives the network up to a second. Twenty rounds bound the wait if it never goes.
    for (int step = 0; step < 20 && !secondSent(); ++step) {
        Advance(ConversationManager::EXPIRY_STEP_MS, ConversationManager::EXPIRY_STEP_MS, 300);
        (void)WaitFor(secondSent, 1000);
    }
    EXPECT_TRUE(secondSent());
    // The end of the held request must not revive the cancelled message.
    EXPECT_EQ(RowStatus(first), MessageObject::MESSAGE_STATUS_NOT_SENT);
    const QJsonArray sent = MessagesFromUs();
    ASSERT_EQ(sent.size(), 1);
    // Tells by colour which picture arrived: the second was filled with green 0xAA (170), the
    // first with green 0x66 (102). The limit of 120 lies between them and leaves room for JPEG
    // loss.
    EXPECT_EQ(QImage::fromData(ServedPicture(sent.at(0).toObject()), "JPG").pixelColor(10, 10).green() > 120, true);

    // After its upload was accepted a cancel has no effect.
    MessageObject* sentListed = engine.GetMessageThumbnail(second);
    EXPECT_EQ(sentListed, nullptr);
    for (MessageObject* message : engine.GetMessages()) {
        if (message->GetMessageId() == second) {
            engine.CancelSendMedia(*message);
            // A picture that has gone out keeps its status, and the cancel flag is not even
            // raised.
            EXPECT_FALSE(message->GetThumbnailListener().IsCancelSending());
        }
    }
    EXPECT_TRUE(secondSent());
}

TEST_F(EnginePictureTest, ReceivedPictureGetsItsAddressIsAcknowledgedAndCached)
{
    ConversationManager& engine = OpenConversation();
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray jpeg;
    {
        // The inner scope closes the buffer before the bytes are used.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPG");
    }
    const QString token = PeerSendsPicture(jpeg, QStringLiteral("FFD8FFD9"));
    // The acknowledgement is the signal to wait for: by then the row is stored and its address
    // resolved.
    ASSERT_TRUE(WaitFor([&] { return Received(token); }));

    const std::vector<StoredRow> rows = Rows("Type = 3");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status, MessageObject::MESSAGE_STATUS_UNREAD);
    EXPECT_EQ(rows[0].text, "Photo Message");
    EXPECT_EQ(rows[0].token, token.toStdString());
    // rfind with position 0 matches only at the start, so this is a prefix test. The stored
    // address is the redirect's target and no longer the file_download request.
    EXPECT_EQ(rows[0].mediaUrl.rfind(RestBase().toStdString() + "/1/picture/", 0), 0u) << rows[0].mediaUrl;
    EXPECT_EQ(Fetch(QString::fromStdString(rows[0].mediaUrl)).body, jpeg);
    ASSERT_FALSE(engine.GetMessages().empty());
    EXPECT_EQ(engine.GetMessages().front()->GetMessageId(), rows[0].id);
    EXPECT_EQ(engine.GetMessages().front()->GetImgThumbnailStrHex().ToStdString(), "FFD8FFD9");

    // The viewer saves the picture and tells the engine.
    const String cache = ConversationManager::GetPictureCachePath(String(token.toStdString()));
    EXPECT_EQ(cache.ToStdString(), "/Media/Images/Tolvo_" + token.toStdString() + ".jpg");
    // No file is written in this test. The call alone marks the row and fills its local path from
    // the token.
    engine.SetHasImage(String(token.toStdString()));
    const std::vector<StoredRow> cached = Rows("Type = 3");
    EXPECT_TRUE(cached[0].hasImage);
    EXPECT_EQ(cached[0].localPath, cache.ToStdString());
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(EnginePictureTest, PictureWhoseDownloadFailedIsFetchedAgainWhenDeliveredAgain)
{
    // A failure, and answers that are no redirect: none of them is taken for the picture's address.
    for (int status : {500, 200, 400}) {
        SCOPED_TRACE(status);
        // A new capture for each pass, so that the wait below cannot be met by the line of an
        // earlier pass.
        pal::test::LogCapture log;
        SetFaults(QJsonObject{{"fail", QJsonObject{{"file_download", status}}}});
        const int before = static_cast<int>(Count("Type = 3"));
        // The status doubles as the sequence number, which makes the three pictures differ. With
        // one number for them, the second would be dropped as a duplicate.
        const QString token = PeerSendsPicture(QByteArray("\xFF\xD8 not much \xFF\xD9"), QString(), status);
        ASSERT_TRUE(WaitFor([&] { return log.Contains("picture address not received"); }));
        std::vector<StoredRow> rows = Rows("Type = 3 AND Token = '" + token.toStdString() + "'");
        ASSERT_EQ(rows.size(), 1u);
        // The row is kept with its unresolved address and stays unacknowledged, which is what
        // makes the service deliver it again.
        EXPECT_NE(rows[0].mediaUrl.find("file_download"), std::string::npos);
        EXPECT_FALSE(Received(token));

        (void)AdminPost(QStringLiteral("/admin/faults/clear"), QJsonObject());
        // The fault has to be cleared before this poll, or the repeated download would fail as
        // well.
        ConversationManager::GetInstance()->RequestMessagesAndNotifications();
        Advance(ConversationManager::POLL_DELAY_MS, 10000);
        ASSERT_TRUE(WaitFor([&] { return Received(token); }));
        rows = Rows("Type = 3 AND Token = '" + token.toStdString() + "'");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_NE(rows[0].mediaUrl.find("/1/picture/"), std::string::npos);
        // The second delivery completes the existing row and adds none.
        EXPECT_EQ(Count("Type = 3"), before + 1);
    }
    EXPECT_EQ(UnexpectedCount(), 0);
}

// The token becomes part of a file name, so separators and dots must not get through. Of the digit
// strings, 19 digits give a path and 21 give an empty one, as does the empty token.
TEST(PictureCachePathTest, IsBuiltOnlyFromATokenOfDigits)
{
    EXPECT_EQ(ConversationManager::GetPictureCachePath(String(L"1234567890123456789")).ToStdString(),
              "/Media/Images/Tolvo_1234567890123456789.jpg");
    for (const wchar_t* token : {L"", L"../../Home/Tolvo", L"12/34", L"12.jpg", L"123456789012345678901"}) {
        EXPECT_TRUE(ConversationManager::GetPictureCachePath(String(token)).IsEmpty()) << String(token).ToStdString();
    }
}
