/*
 * Checks that texts, pictures, address books and typing signs given to a running service over REST
 * come out at the right place: on the peer's stream, in its poll, as a push or in the admin lists.
 * A device is first activated, then connects and authenticates a stream, which yields the access
 * token that Auth puts into later requests. A test then sends as one device and reads the other's
 * stream with NextMessage, in the order of arrival. The tests end by reading the service's count
 * of unexpected requests, which is zero unless the test itself provoked some.
 */
#include "ServiceFixture.h"
#include "StreamTestClient.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <vector>

namespace {

// Gives the object stored under kind in the chunk's JSON. Data that does not parse, or a chunk of
// another kind, gives an empty object, whose fields then read as an empty string, 0 or false.
QJsonObject Inner(const StreamTestClient::Chunk& chunk, const char* kind)
{
    return QJsonDocument::fromJson(chunk.data).object().value(QLatin1String(kind)).toObject();
}

} // namespace

class MessagingTest : public ServiceFixture
{
protected:
    // An activated device with its stream open and authenticated.
    Device Online(const QString& number, StreamTestClient& stream)
    {
        // Activate leaves the access token empty. Authenticate below gets a pointer to it, so
        // Auth(device) is of use only after this helper has run.
        Device device = Activate(QStringLiteral("34"), number);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failure the test goes on with the device as it is.
        EXPECT_TRUE(stream.Connect(m_service->StreamPort(), CaPem()));
        EXPECT_TRUE(stream.Authenticate(device.udid, device.deviceKey, DeveloperKey(), &device.accessToken));
        return device;
    }

    // Sends toPhone with a plus in front, so callers pass the bare international number, as
    // Device::phone holds it.
    QJsonObject SendText(const Device& from, const QString& toPhone, const QString& text, int seq)
    {
        // The text goes into the JSON as it stands, without escaping. A quote or a backslash in it
        // would change or break the body.
        const QByteArray body = "{\"to_number\":\"+" + toPhone.toUtf8() + "\",\"text\":\"" + text.toUtf8()
                                + "\",\"seq\": " + QByteArray::number(seq) + " }";
        return RestJson(QStringLiteral("/1/send_text?format=json") + Auth(from), body);
    }
};

TEST_F(MessagingTest, TextReachesTheRecipientAndItsAckBecomesTheSendersNotice)
{
    StreamTestClient streamA;
    StreamTestClient streamB;
    const Device a = Online(QStringLiteral("600333111"), streamA);
    const Device b = Online(QStringLiteral("600333222"), streamB);

    const HttpResult sent = Rest(QStringLiteral("/1/send_text?format=json") + Auth(a),
                                      "{\"to_number\":\"+34600333222\",\"text\":\"Hola \\u00e9\",\"seq\": -7 }");
    ASSERT_EQ(sent.status, 200);
    // The token is captured as text because it has 19 digits, while a double holds every whole
    // number only up to 2^53, which has 16. The pattern also pins the order and spacing of the
    // reply.
    const QRegularExpressionMatch token = QRegularExpression(QStringLiteral("^\\{\"message_token\":(\\d{19}),\"status\":1\\}$"))
                                              .match(QString::fromLatin1(sent.body));
    ASSERT_TRUE(token.hasMatch()) << sent.body.toStdString();

    StreamTestClient::Chunk chunk;
    ASSERT_TRUE(streamB.NextMessage(chunk));
    EXPECT_EQ(chunk.status, 0);
    EXPECT_TRUE(chunk.data.startsWith("{\"message_received\":{"));
    // Searched in the raw bytes so that no digit is lost in a number conversion. The comma at the
    // end makes sure the number stops there and is not the start of a longer one.
    EXPECT_TRUE(chunk.data.contains("\"message_token\":" + token.captured(1).toLatin1() + ","));
    const QJsonObject received = Inner(chunk, "message_received");
    EXPECT_EQ(received.value(QStringLiteral("phone_number")).toString(), a.phone);
    EXPECT_EQ(received.value(QStringLiteral("text")).toString(), QStringLiteral("Hola \u00e9"));
    EXPECT_EQ(received.value(QStringLiteral("message_seq")).toInt(), -7);
    EXPECT_EQ(received.value(QStringLiteral("bucket_name")).toString(), QString());

    // The recipient acknowledges with its own udid and access token but with the token the sender
    // was given. This request is what puts the notice on A's stream, so it must come before the
    // read below.
    EXPECT_EQ(Rest(QStringLiteral("/1/message_received_ack?format=json&message_token=") + token.captured(1) + Auth(b)).body,
              "{\"status\":1}");
    ASSERT_TRUE(streamA.NextMessage(chunk));
    // The 24 characters are the outer key, its opening brace and the first letter of the first
    // inner key. They pin that nothing precedes message_delivered.
    EXPECT_EQ(chunk.data.left(24), "{\"message_delivered\":{\"m");
    const QJsonObject delivered = Inner(chunk, "message_delivered");
    EXPECT_EQ(delivered.value(QStringLiteral("message_seq")).toInt(), -7);
    EXPECT_TRUE(chunk.data.contains("\"message_token\":" + token.captured(1).toLatin1() + ","));

    // Until A acknowledges the notice it stays in A's poll; afterwards nothing is left for anyone.
    EXPECT_TRUE(Rest(QStringLiteral("/1/get_recent_messages?format=json") + Auth(a)).body.contains(token.captured(1).toLatin1()));
    // The sender's acknowledgement is a request of its own, message_delivered_ack, and it is the
    // last step of the exchange: after it both polls must be empty.
    EXPECT_EQ(Rest(QStringLiteral("/1/message_delivered_ack?format=json&message_token=") + token.captured(1) + Auth(a)).body,
              "{\"status\":1}");
    EXPECT_EQ(Rest(QStringLiteral("/1/get_recent_messages?format=json") + Auth(a)).body, "{\"delivered\":[],\"messages\":[]}");
    EXPECT_EQ(Rest(QStringLiteral("/1/get_recent_messages?format=json") + Auth(b)).body, "{\"delivered\":[],\"messages\":[]}");
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(MessagingTest, OfflineRecipientGetsAPushAndThePollHoldsTheMessage)
{
    StreamTestClient streamA;
    const Device a = Online(QStringLiteral("600333333"), streamA);
    // Not const, since Authenticate writes the access token into it later. Until then B has no
    // stream, which makes it the offline recipient.
    Device b = Activate(QStringLiteral("34"), QStringLiteral("600333444"));
    // The push id has to be known before the text is sent, or there would be nowhere to push to.
    // The request names the device by udid alone, as B has no access token yet.
    ASSERT_EQ(Rest(QStringLiteral("/1/update_phone?format=json&push_token=push-b&udid=") + b.udid
                   + QStringLiteral("&system_version=2.0.4")).body,
              "{\"status\":1}");
    const QJsonObject sent = SendText(a, b.phone, QStringLiteral("are you there"), 3);
    ASSERT_EQ(sent.value(QStringLiteral("status")).toInt(), 1);

    // The push is looked up by its token and carries only the kind of event. The text itself waits
    // for the stream and the poll.
    const QJsonArray pushes = AdminGet(QStringLiteral("/admin/push?token=push-b")).value(QStringLiteral("push")).toArray();
    ASSERT_EQ(pushes.size(), 1);
    EXPECT_EQ(pushes[0].toObject().value(QStringLiteral("text")).toString(), QStringLiteral("message_received"));

    // B comes online: the message is on its stream after the confirmation and in its poll, with a
    // location, until B acknowledges it.
    StreamTestClient streamB;
    ASSERT_TRUE(streamB.Connect(m_service->StreamPort(), CaPem()));
    ASSERT_TRUE(streamB.Authenticate(b.udid, b.deviceKey, DeveloperKey(), &b.accessToken));
    StreamTestClient::Chunk chunk;
    ASSERT_TRUE(streamB.NextMessage(chunk));
    EXPECT_EQ(Inner(chunk, "message_received").value(QStringLiteral("text")).toString(), QStringLiteral("are you there"));
    const QByteArray poll = Rest(QStringLiteral("/1/get_recent_messages?format=json") + Auth(b)).body;
    // Compared as bytes, so the order of the fields counts too. SendText sends no location, yet
    // the poll must carry one with both values 0.
    EXPECT_TRUE(poll.contains("\"location\":{\"lat\":0,\"lon\":0},\"message_seq\":3,\"message_token\":")) << poll.toStdString();
    EXPECT_TRUE(poll.contains("\"text\":\"are you there\""));
    EXPECT_EQ(UnexpectedCount(), 0);
}

// Separates two kinds of refusal: a well-formed request that cannot be carried out gets a status
// and is not counted, while a malformed body gets a negative status and is counted as unexpected.
TEST_F(MessagingTest, UnknownRecipientAndInvalidTexts)
{
    StreamTestClient stream;
    const Device a = Online(QStringLiteral("600333555"), stream);
    // No account was made for this number in the test, hence status 4. The empty text on the next
    // line goes to A's own, existing number, so its status 5 comes from the text and not from the
    // recipient.
    EXPECT_EQ(SendText(a, QStringLiteral("34699999999"), QStringLiteral("hi"), 1).value(QStringLiteral("status")).toInt(), 4);
    EXPECT_EQ(SendText(a, a.phone, QString(), 2).value(QStringLiteral("status")).toInt(), 5);
    // Asked here, before the malformed bodies, to show that the two refusals above left no entry.
    EXPECT_EQ(UnexpectedCount(), 0);
    // A body the client could not have meant.
    EXPECT_EQ(RestJson(QStringLiteral("/1/send_text?format=json") + Auth(a), "{\"to_number\":\"34600\",\"text\":\"x\",\"seq\":1}")
                  .value(QStringLiteral("status")).toInt(),
              -104);
    EXPECT_EQ(RestJson(QStringLiteral("/1/send_text?format=json") + Auth(a), "not json").value(QStringLiteral("status")).toInt(),
              -201);
    // Read straight from the admin interface, because UnexpectedCount reports a failure for each
    // listed request. The 2 stands for the two malformed bodies.
    EXPECT_EQ(AdminGet(QStringLiteral("/admin/unexpected")).value(QStringLiteral("count")).toInt(), 2);
}

TEST_F(MessagingTest, SimulatedAccountReceivesSendsAndDelivers)
{
    StreamTestClient stream;
    const Device a = Online(QStringLiteral("600333666"), stream);
    // With auto_deliver off the service holds back the delivery notice for this account, so the
    // test can look at the message while it is still undelivered.
    AdminPost(QStringLiteral("/admin/accounts"),
              QJsonObject{{QStringLiteral("phone"), QStringLiteral("34600999001")}, {QStringLiteral("auto_deliver"), false}});

    // Sequence number 11 is what ties the later notice to this text, as the notice is checked by
    // it.
    const QJsonObject sent = SendText(a, QStringLiteral("34600999001"), QStringLiteral("to the peer"), 11);
    ASSERT_EQ(sent.value(QStringLiteral("status")).toInt(), 1);
    const QJsonArray messages = AdminGet(QStringLiteral("/admin/messages?to=34600999001")).value(QStringLiteral("messages")).toArray();
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject message = messages[0].toObject();
    EXPECT_EQ(message.value(QStringLiteral("text")).toString(), QStringLiteral("to the peer"));
    EXPECT_EQ(message.value(QStringLiteral("from")).toString(), a.phone);
    // Still false because nothing has delivered the message yet; the admin request below does
    // that.
    EXPECT_FALSE(message.value(QStringLiteral("received")).toBool());

    // Withheld until the test delivers it.
    AdminPost(QStringLiteral("/admin/deliver"), QJsonObject{{QStringLiteral("message_token"), message.value(QStringLiteral("message_token"))}});
    StreamTestClient::Chunk chunk;
    ASSERT_TRUE(stream.NextMessage(chunk));
    EXPECT_EQ(Inner(chunk, "message_delivered").value(QStringLiteral("message_seq")).toInt(), 11);

    // The peer writes back.
    const QJsonObject reply = AdminPost(QStringLiteral("/admin/send_text"),
                                        QJsonObject{{QStringLiteral("from"), QStringLiteral("34600999001")},
                                                    {QStringLiteral("to"), a.phone},
                                                    {QStringLiteral("text"), QStringLiteral("back to you")},
                                                    {QStringLiteral("seq"), 5}});
    // The admin reply gives the token as a string, which keeps its digits intact. A JSON number
    // would read as empty here and end the test.
    ASSERT_FALSE(reply.value(QStringLiteral("message_token")).toString().isEmpty());
    ASSERT_TRUE(stream.NextMessage(chunk));
    const QJsonObject received = Inner(chunk, "message_received");
    EXPECT_EQ(received.value(QStringLiteral("phone_number")).toString(), QStringLiteral("34600999001"));
    EXPECT_EQ(received.value(QStringLiteral("text")).toString(), QStringLiteral("back to you"));
    // A acknowledges the peer's text. A simulated peer has no stream to read, so the resulting
    // notice is looked up in the admin list instead.
    EXPECT_EQ(Rest(QStringLiteral("/1/message_received_ack?format=json&message_token=")
                   + reply.value(QStringLiteral("message_token")).toString() + Auth(a)).body,
              "{\"status\":1}");
    const QJsonArray notices = AdminGet(QStringLiteral("/admin/notices?to=34600999001")).value(QStringLiteral("notices")).toArray();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(UnexpectedCount(), 0);
}

// Follows one picture from the upload to its object id, from there into a media message, and from
// the bucket in that message through a redirect back to the same bytes.
TEST_F(MessagingTest, PictureRoundTripThroughTheFileHost)
{
    StreamTestClient streamA;
    StreamTestClient streamB;
    const Device a = Online(QStringLiteral("600333777"), streamA);
    const Device b = Online(QStringLiteral("600333888"), streamB);
    // The data ends in a line break, two dashes and two x's, which is how the multipart delimiter
    // begins. A parser that stops at a partial match would cut the picture short. The size is 4 +
    // 3000 + 8 = 3012 bytes.
    const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0") + QByteArray(3000, 'j') + QByteArray("\r\n--xx\xff\xd9");
    const QByteArray body = "--xxxxxxxxxxxxx\r\nContent-Disposition: form-data; name=\"file\"; filename=\"/IMG_0001.jpg\"\r\n"
                            "Content-Type: application/octet-stream\r\n\r\n"
                            + jpeg + "\r\n--xxxxxxxxxxxxx--\r\n";
    // Checksum and size cover the picture alone, without the multipart lines around it.
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(jpeg, QCryptographicHash::Md5).toHex());
    // Filled in two steps: the first arg call takes %1 and %2 together, the second puts the size
    // into %3, the lowest marker left.
    const QString upload = QStringLiteral("/1/file_upload?offset=0&udid=%1&checksum=%2&filetype=jpg&seq=9&filesize=%3");
    const QByteArray multipart = "multipart/form-data; boundary=xxxxxxxxxxxxx";

    // The size must be the data's, not a buffer's capacity.
    EXPECT_EQ(Rest(upload.arg(a.udid, md5).arg(jpeg.size() + 10), body, multipart).status, 400);
    // The upload that claimed 3022 bytes for 3012 is counted as unexpected. The list is cleared
    // next so that the check at the end of the test can still ask for zero.
    EXPECT_EQ(AdminGet(QStringLiteral("/admin/unexpected")).value(QStringLiteral("count")).toInt(), 1);
    AdminPost(QStringLiteral("/admin/unexpected/clear"), QJsonObject{});

    const HttpResult uploaded = Rest(upload.arg(a.udid, md5).arg(jpeg.size()), body, multipart);
    ASSERT_EQ(uploaded.status, 200);
    // The upload answers in XML, not JSON, so the id is taken by pattern. It stays text and is
    // pasted into the later requests digit for digit.
    const QRegularExpressionMatch id =
        QRegularExpression(QStringLiteral("^<\\?xml version=\"1.0\"\\?><reply><Status>1</Status><object_id>(\\d+)</object_id><Reason></Reason></reply>$"))
            .match(QString::fromLatin1(uploaded.body));
    ASSERT_TRUE(id.hasMatch()) << uploaded.body.toStdString();

    // The object id goes out as a bare number with a space after it, whereas the recipient gets it
    // back as a string in download_id.
    const QByteArray media = "{\"to_number\":\"+" + b.phone.toLatin1()
                             + "\",\"location\":{\"lon\":1e-08,\"lat\":1e-09},\"media_type\":1,\"object_id\": "
                             + id.captured(1).toLatin1() + " ,\"thumbnail\":\"FFD8FFD9\",\"seq\": 9 }";
    const QJsonObject sent = RestJson(QStringLiteral("/1/send_media?format=json") + Auth(a), media);
    ASSERT_EQ(sent.value(QStringLiteral("status")).toInt(), 1);

    StreamTestClient::Chunk chunk;
    ASSERT_TRUE(streamB.NextMessage(chunk));
    const QJsonObject received = Inner(chunk, "message_received");
    EXPECT_EQ(received.value(QStringLiteral("download_id")).toString(), id.captured(1));
    EXPECT_EQ(received.value(QStringLiteral("thumbnail")).toString(), QStringLiteral("FFD8FFD9"));
    EXPECT_EQ(received.value(QStringLiteral("message_type")).toInt(), 1);
    // The recipient learns the bucket only from this message, and the download request needs it
    // together with the object id.
    const QString bucket = received.value(QStringLiteral("bucket_name")).toString();
    ASSERT_FALSE(bucket.isEmpty());

    const HttpResult redirect =
        Rest(QStringLiteral("/1/file_download?bucket=%1&object_id=%2&filetype=jpg").arg(bucket, id.captured(1)));
    // Rest does not follow redirects, so the 302 and its target can be checked here.
    ASSERT_EQ(redirect.status, 302);
    const QUrl location(QString::fromLatin1(redirect.location));
    ASSERT_EQ(location.scheme(), QStringLiteral("https"));
    EXPECT_EQ(location.port(), m_service->RestPort());
    // Only the path of the target is used, since Rest puts scheme, host and port in front. Both
    // ports were just found to be equal.
    const HttpResult picture = Rest(location.path());
    EXPECT_EQ(picture.status, 200);
    EXPECT_EQ(picture.body, jpeg);
    // A good bucket with another object id finds nothing. The next request hides a slash as %2F,
    // so that its path would read ../x/1.jpg once decoded, and must find nothing either. Neither
    // 404 counts as unexpected.
    EXPECT_EQ(Rest(QStringLiteral("/1/file_download?bucket=%1&object_id=77&filetype=jpg").arg(bucket)).status, 404);
    EXPECT_EQ(Rest(QStringLiteral("/1/picture/..%2Fx/1.jpg")).status, 404);
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(MessagingTest, AddressBookMatchingAndJoinsOfItsNumbers)
{
    StreamTestClient streamA;
    Device a = Online(QStringLiteral("600555111"), streamA);
    const Device b = Activate(QStringLiteral("34"), QStringLiteral("600555222"));
    // Three spellings to bring into one form: a national number with spaces gets A's country code
    // (600 555 222 becomes 34600555222), a leading plus is dropped, and so is a leading 00. The
    // entry without numbers adds nothing to the reply.
    const QByteArray book = "{\"address_book_list\":[{\"name\":\" Bea \",\"phone_list\":[\"600 555 222\",\"+44 7700 900123\"]},"
                            "{\"name\":\"Dan\",\"phone_list\":[\"0034600555333\"]},{\"name\":\"Empty\",\"phone_list\":[]}],"
                            "\"gennum\":3}";
    const HttpResult shared = Rest(QStringLiteral("/1/share_address_book?format=json") + Auth(a), book);
    EXPECT_EQ(shared.body,
              "{\"registered_numbers\":[{\"original_number\":\"600 555 222\",\"canonized_number\":\"34600555222\"}],"
              "\"not_registered_numbers\":[{\"original_number\":\"+44 7700 900123\",\"canonized_number\":\"447700900123\"},"
              "{\"original_number\":\"0034600555333\",\"canonized_number\":\"34600555333\"}]}");

    // The book is there now, so the next confirmation no longer asks for it.
    StreamTestClient::Chunk confirmation;
    // Authenticates again on the stream that is already open and asks for the confirmation this
    // time, which Online does not look at.
    ASSERT_TRUE(streamA.Authenticate(a.udid, a.deviceKey, DeveloperKey(), &a.accessToken, &confirmation));
    EXPECT_EQ(confirmation.data, "{\"status\":0}");

    // Dan joins while A is online; the stream tells A with A's own spelling of the number.
    (void)Activate(QStringLiteral("34"), QStringLiteral("600555333"));
    StreamTestClient::Chunk chunk;
    ASSERT_TRUE(streamA.NextMessage(chunk));
    EXPECT_EQ(chunk.data, "{\"registered_numbers\":[{\"original_number\":\"0034600555333\",\"canonized_number\":\"34600555333\"}]}");

    // Bea leaves while A is offline; A's push id hears of it.
    ASSERT_EQ(Rest(QStringLiteral("/1/update_phone?format=json&push_token=push-a&udid=") + a.udid
                   + QStringLiteral("&system_version=2.0.4")).body,
              "{\"status\":1}");
    AdminPost(QStringLiteral("/admin/stream/drop"), QJsonObject{{QStringLiteral("phone"), a.phone}});
    ASSERT_TRUE(streamA.WaitClosed());
    // The client seeing the stream closed does not mean that the service has marked A offline.
    // Without this wait the notice could still be meant for the stream and no push would be made.
    ASSERT_TRUE(WaitFor([this, &a]() {
        return !AdminGet(QStringLiteral("/admin/accounts?phone=") + a.phone)
                    .value(QStringLiteral("accounts")).toArray()[0].toObject().value(QStringLiteral("online")).toBool();
    }));
    // Deactivation takes the national number and the country code apart, and the device key
    // instead of an access token. B never opened a stream, so it has no token to give.
    EXPECT_EQ(RestJson(QStringLiteral("/1/deactivate?format=json&phone_number=600555222&device_key=")
                       + QString::fromLatin1(b.deviceKey) + QStringLiteral("&udid=") + b.udid
                       + QStringLiteral("&country_idd_code=34"))
                  .value(QStringLiteral("status")).toInt(),
              1);
    const QJsonArray pushes = AdminGet(QStringLiteral("/admin/push?token=push-a")).value(QStringLiteral("push")).toArray();
    ASSERT_EQ(pushes.size(), 1);
    // The push names the number in its international form with a plus, not in the spelling of A's
    // book.
    EXPECT_EQ(pushes[0].toObject().value(QStringLiteral("text")).toString(), QStringLiteral("unregistered_number : +34600555222"));
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(MessagingTest, TypingReachesThePeerWithEitherSpellingOfThePlus)
{
    StreamTestClient streamA;
    StreamTestClient streamB;
    const Device a = Online(QStringLiteral("600666111"), streamA);
    const Device b = Online(QStringLiteral("600666222"), streamB);
    // The three values must go in with a single arg call. One by one, the %2 in an inserted %2B
    // would itself be taken for a marker and replaced by the phone number.
    const QString typing = QStringLiteral("/1/user_is_typing?format=json&to_number=%1%2&active=%3") ;
    EXPECT_EQ(Rest(typing.arg(QStringLiteral("%2B"), b.phone, QStringLiteral("1")) + Auth(a)).body, "{\"status\":1}");
    // A bare plus in a query may be read as a space, so this request shows that the service still
    // finds the same peer.
    EXPECT_EQ(Rest(typing.arg(QStringLiteral("+"), b.phone, QStringLiteral("0")) + Auth(a)).body, "{\"status\":1}");
    StreamTestClient::Chunk chunk;
    ASSERT_TRUE(streamB.NextMessage(chunk));
    EXPECT_EQ(chunk.data, "{\"user_is_typing\":{\"active\":true,\"from_number\":\"34600666111\"}}");
    ASSERT_TRUE(streamB.NextMessage(chunk));
    EXPECT_EQ(chunk.data, "{\"user_is_typing\":{\"active\":false,\"from_number\":\"34600666111\"}}");

    AdminPost(QStringLiteral("/admin/accounts"), QJsonObject{{QStringLiteral("phone"), QStringLiteral("34600999003")}});
    EXPECT_EQ(Rest(typing.arg(QStringLiteral("%2B"), QStringLiteral("34600999003"), QStringLiteral("1")) + Auth(a)).body,
              "{\"status\":1}");
    // A simulated account has no stream, so the typing sign is read from the admin list.
    const QJsonArray events = AdminGet(QStringLiteral("/admin/typing?to=34600999003")).value(QStringLiteral("typing")).toArray();
    ASSERT_EQ(events.size(), 1);
    EXPECT_TRUE(events[0].toObject().value(QStringLiteral("active")).toBool());
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(MessagingTest, ASimulatedSenderWithoutSequenceNumbersCountsOn)
{
    // A receiver drops a second message of one sender with the same sequence number, so texts sent
    // without one must still carry distinct, rising numbers.
    StreamTestClient stream;
    const Device a = Online(QStringLiteral("600333999"), stream);
    std::vector<int> seqs;
    for (const char* text : {"first", "second", "third"}) {
        // The sender was not set up beforehand and no seq is given, so the service has to pick the
        // number itself.
        const QJsonObject reply = AdminPost(QStringLiteral("/admin/send_text"),
                                            QJsonObject{{QStringLiteral("from"), QStringLiteral("34600999002")},
                                                        {QStringLiteral("to"), a.phone},
                                                        {QStringLiteral("text"), QString::fromLatin1(text)}});
        ASSERT_FALSE(reply.value(QStringLiteral("message_token")).toString().isEmpty());
        StreamTestClient::Chunk chunk;
        // Reading each text before sending the next keeps seqs in the order of sending. A fatal
        // failure in the loop leaves the test, so all three entries exist when they are compared.
        ASSERT_TRUE(stream.NextMessage(chunk));
        seqs.push_back(Inner(chunk, "message_received").value(QStringLiteral("message_seq")).toInt());
    }
    // Only the steps are checked, not the first value, which is left to the service.
    EXPECT_EQ(seqs[1], seqs[0] + 1);
    EXPECT_EQ(seqs[2], seqs[1] + 1);
    EXPECT_EQ(UnexpectedCount(), 0);
}
