#include "ServiceFixture.h"
#include "StreamTestClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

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
        Device device = Activate(QStringLiteral("34"), number);
        EXPECT_TRUE(stream.Connect(m_service->StreamPort(), CaPem()));
        EXPECT_TRUE(stream.Authenticate(device.udid, device.deviceKey, DeveloperKey(), &device.accessToken));
        return device;
    }

    QJsonObject SendText(const Device& from, const QString& toPhone, const QString& text, int seq)
    {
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
    const QRegularExpressionMatch token = QRegularExpression(QStringLiteral("^\\{\"message_token\":(\\d{19}),\"status\":1\\}$"))
                                              .match(QString::fromLatin1(sent.body));
    ASSERT_TRUE(token.hasMatch()) << sent.body.toStdString();

    StreamTestClient::Chunk chunk;
    ASSERT_TRUE(streamB.NextMessage(chunk));
    EXPECT_EQ(chunk.status, 0);
    EXPECT_TRUE(chunk.data.startsWith("{\"message_received\":{"));
    EXPECT_TRUE(chunk.data.contains("\"message_token\":" + token.captured(1).toLatin1() + ","));
    const QJsonObject received = Inner(chunk, "message_received");
    EXPECT_EQ(received.value(QStringLiteral("phone_number")).toString(), a.phone);
    EXPECT_EQ(received.value(QStringLiteral("text")).toString(), QStringLiteral("Hola \u00e9"));
    EXPECT_EQ(received.value(QStringLiteral("message_seq")).toInt(), -7);
    EXPECT_EQ(received.value(QStringLiteral("bucket_name")).toString(), QString());

    EXPECT_EQ(Rest(QStringLiteral("/1/message_received_ack?format=json&message_token=") + token.captured(1) + Auth(b)).body,
              "{\"status\":1}");
    ASSERT_TRUE(streamA.NextMessage(chunk));
    EXPECT_EQ(chunk.data.left(24), "{\"message_delivered\":{\"m");
    const QJsonObject delivered = Inner(chunk, "message_delivered");
    EXPECT_EQ(delivered.value(QStringLiteral("message_seq")).toInt(), -7);
    EXPECT_TRUE(chunk.data.contains("\"message_token\":" + token.captured(1).toLatin1() + ","));

    // Until A acknowledges the notice it stays in A's poll; afterwards nothing is left for anyone.
    EXPECT_TRUE(Rest(QStringLiteral("/1/get_recent_messages?format=json") + Auth(a)).body.contains(token.captured(1).toLatin1()));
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
    Device b = Activate(QStringLiteral("34"), QStringLiteral("600333444"));
    ASSERT_EQ(Rest(QStringLiteral("/1/update_phone?format=json&push_token=push-b&udid=") + b.udid
                   + QStringLiteral("&system_version=2.0.4")).body,
              "{\"status\":1}");
    const QJsonObject sent = SendText(a, b.phone, QStringLiteral("are you there"), 3);
    ASSERT_EQ(sent.value(QStringLiteral("status")).toInt(), 1);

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
    EXPECT_TRUE(poll.contains("\"location\":{\"lat\":0,\"lon\":0},\"message_seq\":3,\"message_token\":")) << poll.toStdString();
    const QString token = QString::number(static_cast<qint64>(sent.value(QStringLiteral("message_token")).toDouble()));
    EXPECT_TRUE(poll.contains("\"text\":\"are you there\""));
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(MessagingTest, UnknownRecipientAndInvalidTexts)
{
    StreamTestClient stream;
    const Device a = Online(QStringLiteral("600333555"), stream);
    EXPECT_EQ(SendText(a, QStringLiteral("34699999999"), QStringLiteral("hi"), 1).value(QStringLiteral("status")).toInt(), 4);
    EXPECT_EQ(SendText(a, a.phone, QString(), 2).value(QStringLiteral("status")).toInt(), 5);
    EXPECT_EQ(UnexpectedCount(), 0);
    // A body the client could not have meant.
    EXPECT_EQ(RestJson(QStringLiteral("/1/send_text?format=json") + Auth(a), "{\"to_number\":\"34600\",\"text\":\"x\",\"seq\":1}")
                  .value(QStringLiteral("status")).toInt(),
              -104);
    EXPECT_EQ(RestJson(QStringLiteral("/1/send_text?format=json") + Auth(a), "not json").value(QStringLiteral("status")).toInt(),
              -201);
    EXPECT_EQ(AdminGet(QStringLiteral("/admin/unexpected")).value(QStringLiteral("count")).toInt(), 2);
}

TEST_F(MessagingTest, SimulatedAccountReceivesSendsAndDelivers)
{
    StreamTestClient stream;
    const Device a = Online(QStringLiteral("600333666"), stream);
    AdminPost(QStringLiteral("/admin/accounts"),
              QJsonObject{{QStringLiteral("phone"), QStringLiteral("34600999001")}, {QStringLiteral("auto_deliver"), false}});

    const QJsonObject sent = SendText(a, QStringLiteral("34600999001"), QStringLiteral("to the peer"), 11);
    ASSERT_EQ(sent.value(QStringLiteral("status")).toInt(), 1);
    const QJsonArray messages = AdminGet(QStringLiteral("/admin/messages?to=34600999001")).value(QStringLiteral("messages")).toArray();
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject message = messages[0].toObject();
    EXPECT_EQ(message.value(QStringLiteral("text")).toString(), QStringLiteral("to the peer"));
    EXPECT_EQ(message.value(QStringLiteral("from")).toString(), a.phone);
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
    ASSERT_FALSE(reply.value(QStringLiteral("message_token")).toString().isEmpty());
    ASSERT_TRUE(stream.NextMessage(chunk));
    const QJsonObject received = Inner(chunk, "message_received");
    EXPECT_EQ(received.value(QStringLiteral("phone_number")).toString(), QStringLiteral("34600999001"));
    EXPECT_EQ(received.value(QStringLiteral("text")).toString(), QStringLiteral("back to you"));
    EXPECT_EQ(Rest(QStringLiteral("/1/message_received_ack?format=json&message_token=")
                   + reply.value(QStringLiteral("message_token")).toString() + Auth(a)).body,
              "{\"status\":1}");
    const QJsonArray notices = AdminGet(QStringLiteral("/admin/notices?to=34600999001")).value(QStringLiteral("notices")).toArray();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(UnexpectedCount(), 0);
}
