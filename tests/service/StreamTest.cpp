/*
 * Runs the stream's login protocol against a live service over TLS and checks what it leaves
 * behind in the REST and admin interfaces. A test activates a device, connects a StreamTestClient
 * with the service's CA, and sends stream requests whose access token is absent, wrong or the
 * right answer to the challenge. The accepted answer then serves as the token for REST calls.
 * Ports change on Restart, so they are read from the service just before connecting.
 */
#include "ServiceFixture.h"
#include "StreamTestClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

using StreamTest = ServiceFixture;

TEST_F(StreamTest, ChallengeRoundWithRightAndWrongAnswers)
{
    const Device device = Activate(QStringLiteral("34"), QStringLiteral("600222111"));
    StreamTestClient stream;
    ASSERT_TRUE(stream.Connect(m_service->StreamPort(), CaPem()));

    stream.SendRequest(device.udid);
    StreamTestClient::Chunk chunk;
    ASSERT_TRUE(stream.NextMessage(chunk));
    EXPECT_EQ(chunk.status, 200);
    // The challenge is 64 lower-case hex digits, 32 bytes, and the object holds nothing else.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{\"challenge\":\"[0-9a-f]{64}\"\\}$"))
                    .match(QString::fromLatin1(chunk.data))
                    .hasMatch())
        << chunk.data.toStdString();

    // The wrong answer has the right length and alphabet, so it is refused for its value and not
    // for its form.
    stream.SendRequest(device.udid, QStringLiteral("00").repeated(32));
    ASSERT_TRUE(stream.NextMessage(chunk));
    EXPECT_EQ(chunk.status, 401);
    EXPECT_EQ(chunk.data, "{\"status\":-100}");

    // A new round on the same connection; the right answer connects, and the service still wants the
    // address book of a device that never sent one.
    QByteArray token;
    StreamTestClient::Chunk confirmation;
    ASSERT_TRUE(stream.Authenticate(device.udid, device.deviceKey, DeveloperKey(), &token, &confirmation));
    EXPECT_EQ(confirmation.data, "{\"status\":0,\"should_share_address_book\":true}");
    EXPECT_TRUE(AdminGet(QStringLiteral("/admin/accounts?phone=34600222111"))
                    .value(QStringLiteral("accounts")).toArray()[0].toObject().value(QStringLiteral("online")).toBool());

    // The token works for REST; a made-up one does not.
    Device authed = device;
    authed.accessToken = token;
    EXPECT_EQ(Rest(QStringLiteral("/1/get_recent_messages?format=json") + Auth(authed)).body,
              "{\"delivered\":[],\"messages\":[]}");
    // Again a well-formed token of 64 digits, but one the service never confirmed. The refusal is
    // read from the status in the JSON body.
    authed.accessToken = QByteArray("ab").repeated(32);
    EXPECT_EQ(RestJson(QStringLiteral("/1/get_recent_messages?format=json") + Auth(authed))
                  .value(QStringLiteral("status")).toInt(),
              -100);
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(StreamTest, TokensOfEarlierRoundsStayValidUnlessStrict)
{
    const Device device = Activate(QStringLiteral("34"), QStringLiteral("600222333"));
    StreamTestClient stream;
    ASSERT_TRUE(stream.Connect(m_service->StreamPort(), CaPem()));
    QByteArray first;
    QByteArray second;
    ASSERT_TRUE(stream.Authenticate(device.udid, device.deviceKey, DeveloperKey(), &first));
    ASSERT_TRUE(stream.Authenticate(device.udid, device.deviceKey, DeveloperKey(), &second));
    // The strict check below proves something only if the two rounds gave different tokens.
    ASSERT_NE(first, second);
    Device older = device;
    older.accessToken = first;
    const QString poll = QStringLiteral("/1/get_recent_messages?format=json");
    EXPECT_EQ(Rest(poll + Auth(older)).status, 200);
    // The setting takes effect on the running service: the older token that was just accepted is
    // now refused, and only the one from the latest round still works.
    AdminPost(QStringLiteral("/admin/faults"), QJsonObject{{QStringLiteral("strict_tokens"), true}});
    EXPECT_EQ(RestJson(poll + Auth(older)).value(QStringLiteral("status")).toInt(), -100);
    older.accessToken = second;
    EXPECT_EQ(Rest(poll + Auth(older)).status, 200);
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(StreamTest, UnknownAndRevokedDevices)
{
    StreamTestClient stream;
    ASSERT_TRUE(stream.Connect(m_service->StreamPort(), CaPem()));
    // A fresh udid was never registered, which is answered with 403. The connection stays open, as
    // the next request goes over the same socket.
    stream.SendRequest(NewUdid());
    StreamTestClient::Chunk chunk;
    ASSERT_TRUE(stream.NextMessage(chunk));
    EXPECT_EQ(chunk.status, 403);

    const Device device = Activate(QStringLiteral("34"), QStringLiteral("600222444"));
    // Revocation shows up as HTTP 200 with a reply code in the body, so a client that looks only
    // at the HTTP status would miss it.
    AdminPost(QStringLiteral("/admin/accounts/revoke"), QJsonObject{{QStringLiteral("phone"), device.phone}});
    stream.SendRequest(device.udid);
    ASSERT_TRUE(stream.NextMessage(chunk));
    EXPECT_EQ(chunk.status, 200);
    EXPECT_EQ(chunk.data, "{\"reply\":4}");

    // Not a stream request: answered, and counted.
    stream.SendBytes("GET /1/other HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(stream.NextMessage(chunk));
    EXPECT_EQ(chunk.status, 404);
    // A count of exactly one also shows that the unknown and the revoked device were not recorded
    // as unexpected requests.
    EXPECT_EQ(AdminGet(QStringLiteral("/admin/unexpected")).value(QStringLiteral("count")).toInt(), 1);
}

TEST_F(StreamTest, RestartKeepsAccountsAndTheAuthority)
{
    const Device device = Activate(QStringLiteral("34"), QStringLiteral("600222555"));
    const QByteArray ca = CaPem();
    Restart();
    // An unchanged CA lets clients that trusted the service before the restart go on trusting it.
    EXPECT_EQ(CaPem(), ca);
    StreamTestClient stream;
    ASSERT_TRUE(stream.Connect(m_service->StreamPort(), CaPem()));
    // The device key dates from before the restart, so this passes only if the account was stored
    // with its key.
    ASSERT_TRUE(stream.Authenticate(device.udid, device.deviceKey, DeveloperKey()));
    EXPECT_EQ(AdminGet(QStringLiteral("/admin/accounts?phone=34600222555"))
                  .value(QStringLiteral("accounts")).toArray().size(),
              1);
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(StreamTest, IdleStreamsGetKeepAliveChunksWithoutJson)
{
    // The restart comes before the activation so that the short ping interval already applies when
    // the stream opens.
    Restart([](ServiceConfig& config) { config.pingIntervalMs = 20; });
    const Device device = Activate(QStringLiteral("34"), QStringLiteral("600222666"));
    StreamTestClient stream;
    ASSERT_TRUE(stream.Connect(m_service->StreamPort(), CaPem()));
    ASSERT_TRUE(stream.Authenticate(device.udid, device.deviceKey, DeveloperKey()));
    StreamTestClient::Chunk chunk;
    // NextMessage would skip this chunk because it holds no brace, so the plain reader is needed.
    // Its status is 0 since it follows the confirmation under the same response header.
    ASSERT_TRUE(stream.NextChunk(chunk));
    EXPECT_EQ(chunk.status, 0);
    EXPECT_EQ(chunk.data, " ");
}
