/*
 * Switches faults on through the service's admin interface and checks what a client then sees over
 * REST and over the message stream. SetUp brings one device online, with its stream held in
 * m_stream, and creates the peer account whose messages feed that stream. A test posts a fault
 * first and then causes the traffic it should hit. A fault stays set until a later post or
 * /admin/faults/clear changes it, so the order of the posts matters. Counters from /admin/status
 * tell a test when the service has really taken a request.
 */
#include "ServiceFixture.h"
#include "StreamTestClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSslConfiguration>

class FaultTest : public ServiceFixture
{
protected:
    // B is online; the simulated peer 34600999002 sends it messages.
    void SetUp() override
    {
        // The base SetUp comes before anything that uses m_service. Activate then yields the udid
        // and device key that the stream login needs.
        ServiceFixture::SetUp();
        m_b = Activate(QStringLiteral("34"), QStringLiteral("600444111"));
        ASSERT_TRUE(m_stream.Connect(m_service->StreamPort(), CaPem()));
        ASSERT_TRUE(m_stream.Authenticate(m_b.udid, m_b.deviceKey, DeveloperKey(), &m_b.accessToken));
        AdminPost(QStringLiteral("/admin/accounts"), QJsonObject{{QStringLiteral("phone"), QStringLiteral("34600999002")}});
    }

    QString SendFromPeer(const QString& text, const QString& thumbnail = QString())
    {
        QJsonObject body{{QStringLiteral("from"), QStringLiteral("34600999002")},
                         {QStringLiteral("to"), m_b.phone},
                         {QStringLiteral("text"), text}};
        // A thumbnail makes this a media message: a picture is added and the other endpoint is
        // chosen below. A reply without message_token gives an empty string, which the callers
        // check for.
        if (!thumbnail.isEmpty()) {
            body.insert(QStringLiteral("thumbnail"), thumbnail);
            body.insert(QStringLiteral("picture_base64"), QString::fromLatin1(QByteArray("\xff\xd8\xff\xd9").toBase64()));
        }
        return AdminPost(thumbnail.isEmpty() ? QStringLiteral("/admin/send_text") : QStringLiteral("/admin/send_media"), body)
            .value(QStringLiteral("message_token"))
            .toString();
    }

    QNetworkReply* StartGet(const QString& pathAndQuery)
    {
        // The path goes in last, so percent escapes in it cannot be taken for place markers by a
        // further arg. The reply is returned still pending, and the caller has to release it with
        // deleteLater.
        QNetworkRequest request(QUrl(QStringLiteral("https://localhost:%1%2").arg(m_service->RestPort()).arg(pathAndQuery)));
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(QSslCertificate::fromData(CaPem(), QSsl::Pem));
        request.setSslConfiguration(ssl);
        return m_network->get(request);
    }

    Device m_b;
    StreamTestClient m_stream;
};

TEST_F(FaultTest, FailingAndStalledRequests)
{
    const QString poll = QStringLiteral("/1/get_recent_messages?format=json") + Auth(m_b);
    AdminPost(QStringLiteral("/admin/faults"), QJsonObject{{QStringLiteral("fail"), QJsonObject{{QStringLiteral("get_recent_messages"), 500}}}});
    EXPECT_EQ(Rest(poll).status, 500);

    // Emptying fail in the same post keeps the earlier 500 from answering the poll that is meant
    // to be held.
    AdminPost(QStringLiteral("/admin/faults"), QJsonObject{{QStringLiteral("fail"), QJsonObject{}},
                                                           {QStringLiteral("stall"), QJsonArray{QStringLiteral("*")}}});
    QNetworkReply* held = StartGet(poll);
    // The request is only under way when StartGet returns, so isFinished would prove nothing yet;
    // the counter shows that the service holds it. Admin calls have to be answered even while "*"
    // is stalled.
    ASSERT_TRUE(WaitFor([this]() { return AdminGet(QStringLiteral("/admin/status")).value(QStringLiteral("stalled_requests")).toInt() == 1; }));
    EXPECT_FALSE(held->isFinished());
    AdminPost(QStringLiteral("/admin/faults/clear"), QJsonObject{});
    // The held connection is closed unanswered (Qt's client may then repeat the GET by itself).
    ASSERT_TRUE(WaitFor([held]() { return held->isFinished(); }));
    EXPECT_EQ(AdminGet(QStringLiteral("/admin/status")).value(QStringLiteral("stalled_requests")).toInt(), 0);
    held->deleteLater();
    EXPECT_EQ(Rest(poll).status, 200);

    // A client that gives up on a held request leaves nothing behind to trip over.
    AdminPost(QStringLiteral("/admin/faults"), QJsonObject{{QStringLiteral("stall"), QJsonArray{QStringLiteral("get_recent_messages")}}});
    QNetworkReply* abandoned = StartGet(poll);
    ASSERT_TRUE(WaitFor([this]() { return AdminGet(QStringLiteral("/admin/status")).value(QStringLiteral("stalled_requests")).toInt() == 1; }));
    abandoned->abort();
    abandoned->deleteLater();
    // Only get_recent_messages is stalled this time, so another method can show that the service
    // still answers after the abort.
    EXPECT_EQ(RestJson(QStringLiteral("/1/get_default_country?format=json&mcc=214&mnc=1")).value(QStringLiteral("country_code")).toString(),
              QStringLiteral("ES"));
    AdminPost(QStringLiteral("/admin/faults/clear"), QJsonObject{});
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(FaultTest, SlowRepliesArriveAndAGoneClientIsNoProblem)
{
    const QString poll = QStringLiteral("/1/get_recent_messages?format=json") + Auth(m_b);
    AdminPost(QStringLiteral("/admin/faults"), QJsonObject{{QStringLiteral("rest_delay_ms"), 200}});
    QNetworkReply* abandoned = StartGet(poll);
    // The counter shows that the answer is waiting out its 200 ms, so the abort hits a request the
    // service has already accepted.
    ASSERT_TRUE(WaitFor([this]() {
        return AdminGet(QStringLiteral("/admin/status")).value(QStringLiteral("delayed_requests")).toInt() == 1;
    }));
    abandoned->abort();
    abandoned->deleteLater();
    // Delayed answers come in order, so this one arrives after the abandoned one was due.
    EXPECT_EQ(Rest(poll).body, "{\"delivered\":[],\"messages\":[]}");
}

TEST_F(FaultTest, ThumbnailSplitOverThreeChunks)
{
    // 28 characters repeated 20 times make 560, and all of them have to survive the split.
    const QString thumbnail = QStringLiteral("FFD8FFE000104A46494600010101").repeated(20);
    AdminPost(QStringLiteral("/admin/faults"), QJsonObject{{QStringLiteral("chunk_mode"), QStringLiteral("split3")}});
    ASSERT_FALSE(SendFromPeer(QString(), thumbnail).isEmpty());
    QByteArray joined;
    for (int i = 0; i < 3; ++i) {
        StreamTestClient::Chunk chunk;
        ASSERT_TRUE(m_stream.NextChunk(chunk));
        EXPECT_EQ(chunk.status, 0);
        // The first two pieces must be cut inside the message, not between its closing braces, so
        // only the third may end in '}'.
        EXPECT_EQ(chunk.data.endsWith('}'), i == 2) << i;
        joined += chunk.data;
    }
    const QJsonObject received = QJsonDocument::fromJson(joined).object().value(QStringLiteral("message_received")).toObject();
    EXPECT_EQ(received.value(QStringLiteral("thumbnail")).toString(), thumbnail);
    EXPECT_FALSE(received.value(QStringLiteral("download_id")).toString().isEmpty());
}

TEST_F(FaultTest, BrokenFramingDroppedAndRefusedStreams)
{
    AdminPost(QStringLiteral("/admin/faults"), QJsonObject{{QStringLiteral("chunk_mode"), QStringLiteral("malformed")}});
    ASSERT_FALSE(SendFromPeer(QStringLiteral("one")).isEmpty());
    // "zz" stands where chunked coding has a hexadecimal size, so there is no valid chunk to read
    // and the raw bytes are searched instead.
    EXPECT_TRUE(m_stream.WaitForBytes("zz\r\n{\"message_received\":{"));

    // Half a message is written, then the connection closes; the message stays in the poll.
    AdminPost(QStringLiteral("/admin/faults"), QJsonObject{{QStringLiteral("chunk_mode"), QStringLiteral("truncated")}});
    ASSERT_FALSE(SendFromPeer(QStringLiteral("two")).isEmpty());
    EXPECT_TRUE(m_stream.WaitClosed());
    // Neither broken write may count as a delivery, so the poll has to return both texts.
    const QByteArray poll = Rest(QStringLiteral("/1/get_recent_messages?format=json") + Auth(m_b)).body;
    EXPECT_TRUE(poll.contains("\"text\":\"one\"") && poll.contains("\"text\":\"two\"")) << poll.toStdString();

    // A new connection gets both, whole; then the test drops it.
    AdminPost(QStringLiteral("/admin/faults/clear"), QJsonObject{});
    StreamTestClient second;
    // The faults are cleared before this connection is made; otherwise the messages sent again
    // would be cut short too.
    ASSERT_TRUE(second.Connect(m_service->StreamPort(), CaPem()));
    ASSERT_TRUE(second.Authenticate(m_b.udid, m_b.deviceKey, DeveloperKey()));
    StreamTestClient::Chunk chunk;
    ASSERT_TRUE(second.NextMessage(chunk));
    EXPECT_TRUE(chunk.data.contains("\"text\":\"one\""));
    ASSERT_TRUE(second.NextMessage(chunk));
    EXPECT_TRUE(chunk.data.contains("\"text\":\"two\""));
    // The first connection has already closed, so only the second is left to be counted.
    EXPECT_EQ(AdminPost(QStringLiteral("/admin/stream/drop"), QJsonObject{{QStringLiteral("phone"), m_b.phone}})
                  .value(QStringLiteral("dropped")).toInt(),
              1);
    EXPECT_TRUE(second.WaitClosed());

    AdminPost(QStringLiteral("/admin/faults"), QJsonObject{{QStringLiteral("refuse_stream"), true}});
    // The result of Connect is ignored because a refusal may show as a failed connect or as a
    // close just after it; WaitClosed decides.
    StreamTestClient refused;
    (void)refused.Connect(m_service->StreamPort(), CaPem(), 3000);
    EXPECT_TRUE(refused.WaitClosed());
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(FaultTest, InjectedMessagesAndRawBytes)
{
    const QJsonObject message{{QStringLiteral("unregistered_numbers"), QJsonArray{QStringLiteral("34600000007")}}};
    EXPECT_EQ(AdminPost(QStringLiteral("/admin/stream/inject"),
                        QJsonObject{{QStringLiteral("phone"), m_b.phone}, {QStringLiteral("message"), message}})
                  .value(QStringLiteral("written")).toInt(),
              1);
    StreamTestClient::Chunk chunk;
    ASSERT_TRUE(m_stream.NextMessage(chunk));
    EXPECT_EQ(chunk.data, "{\"unregistered_numbers\":[\"34600000007\"]}");
    // Raw bytes bring their own framing: 5 is the length of {"a"}, which comes out as one chunk
    // although it is not valid JSON.
    AdminPost(QStringLiteral("/admin/stream/inject"), QJsonObject{{QStringLiteral("raw"), QStringLiteral("5\r\n{\"a\"}\r\n")}});
    ASSERT_TRUE(m_stream.NextMessage(chunk));
    EXPECT_EQ(chunk.data, "{\"a\"}");
}
