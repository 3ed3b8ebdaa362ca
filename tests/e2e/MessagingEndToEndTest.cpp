// Texts between the client program and a simulated peer, through the stand-in service.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "EndToEndFixture.h"

namespace {

constexpr const char* IDLE = R"({"cmd":"wait-idle"})";
constexpr const char* OK = "\"ok\":true";
constexpr const char* SNAPSHOT = R"({"cmd":"snapshot"})";

}  // namespace

class TextEndToEnd : public EndToEndFixture {};

// Texts typed in the conversation screen and sent with its footer's first item.
class TextEndToEndSending : public EndToEndFixture {
protected:
    std::string Snapshot()
    {
        const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(m_device.Send(SNAPSHOT))).object();
        return answer.value(QStringLiteral("snapshot")).toString().toStdString();
    }

    // Types the text and taps Send; the text, or "" when the screen refused.
    std::string SendText(const std::string& text)
    {
        const QJsonObject type{{"cmd", "type"}, {"name", "IDC_MESSAGE_TEXT"}, {"text", QString::fromStdString(text)}};
        const std::string typed = m_device.Send(QJsonDocument(type).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_NE(std::string::npos, typed.find(OK)) << typed;
        const std::string tapped = m_device.Send(R"({"cmd":"footer","index":0})");
        EXPECT_NE(std::string::npos, tapped.find(OK)) << tapped;
        return typed.find(OK) != std::string::npos && tapped.find(OK) != std::string::npos ? text : std::string();
    }

    // The token the service gave our text to the peer, once it holds it ("" when it never did).
    std::string StoredToken(const std::string& text)
    {
        std::string token;
        const bool found = !text.empty() && WaitUntil([&] { return !(token = TokenOfSent(text)).empty(); }, WAIT_MS);
        EXPECT_TRUE(found) << "the service never had the text \"" << text << "\" from us to the peer";
        return token;
    }

    std::string TokenOfSent(const std::string& text)
    {
        for (const QJsonValue& value : m_service.MessagesFrom(OWN_PHONE)) {
            const QJsonObject message = value.toObject();
            if (message.value(QStringLiteral("text")).toString().toStdString() == text &&
                message.value(QStringLiteral("to")).toString() == QLatin1String(PEER_PHONE)) {
                return message.value(QStringLiteral("message_token")).toString().toStdString();
            }
        }
        return "";
    }

    bool DeliveryNoticeAcknowledged(const std::string& token)
    {
        const QJsonArray notices = m_service.AdminGet(QStringLiteral("/admin/notices?to=") + QLatin1String(OWN_PHONE))
                                       .value(QStringLiteral("notices"))
                                       .toArray();
        for (const QJsonValue& notice : notices) {
            if (notice.toObject().value(QStringLiteral("message_token")).toString().toStdString() == token) {
                return notice.toObject().value(QStringLiteral("acked")).toBool();
            }
        }
        return false;
    }
};

TEST_F(TextEndToEnd, AnIncomingTextIsStoredAndAcknowledgedOnce)
{
    // The poll that follows the stream's authentication is over, so the text comes by the stream only.
    ASSERT_TRUE(WaitUntil([&] { return m_service.RequestCount("/1/get_recent_messages?") >= 1; }, WAIT_MS));
    ASSERT_NE(std::string::npos, m_device.Send(IDLE).find(OK));
    const std::string token = m_service.SendTextAs(PEER_PHONE, OWN_PHONE, "Hello from the peer", 7);
    ASSERT_FALSE(token.empty());
    ASSERT_TRUE(WaitUntil([&] { return !IncomingRows("Token = '" + token + "'").empty(); }, WAIT_MS))
        << "the text was never stored";
    ASSERT_TRUE(WaitUntil([&] { return AcknowledgedTokens() == std::vector<std::string>{token}; }, WAIT_MS))
        << "the service never saw the text acknowledged";
    // Whatever the text started has finished: no second row, no second acknowledgement.
    EXPECT_NE(std::string::npos, m_device.Send(IDLE).find(OK));

    const auto rows = IncomingRows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(token, rows[0][0]);
    EXPECT_EQ("10", rows[0][2]) << "stored as received and unread";
    EXPECT_EQ("Hello from the peer", rows[0][3]);
    EXPECT_EQ(1, m_service.ReceivedAckCount(token));
    EXPECT_EQ(0, m_device.Quit());
}

TEST_F(TextEndToEndSending, ASentTextReachesThePeerAndBecomesSentThenDelivered)
{
    // The peer holds its acknowledgement back at first, so the sent state is seen before the delivered one.
    ASSERT_FALSE(m_service.AdminPost(QStringLiteral("/admin/accounts/auto_deliver"),
                                     QJsonObject{{"phone", PEER_PHONE}, {"auto_deliver", false}})
                     .isEmpty());
    // A launch for a number not in the address book opens its conversation.
    ASSERT_NE(std::string::npos,
              m_device.Send(std::string(R"({"cmd":"relaunch","args":["reason",")") + PEER_PHONE + R"("]})").find(OK));
    ASSERT_TRUE(WaitUntil([&] { return Snapshot().find("resource=CONVERSATION_FORM") != std::string::npos; }, WAIT_MS))
        << "the conversation did not open: " << Snapshot();

    const std::string token = StoredToken(SendText("Hello from the client"));
    ASSERT_FALSE(token.empty());
    ASSERT_TRUE(WaitUntil([&] { return OutgoingRows("Token = '" + token + "' AND Status = 3").size() == 1; }, WAIT_MS))
        << "the text did not become sent with its token";
    EXPECT_NE(std::string::npos, m_device.Send(IDLE).find(OK));
    EXPECT_EQ("3", OutgoingRows()[0][2]) << "delivered before the peer acknowledged";

    ASSERT_FALSE(m_service.AdminPost(QStringLiteral("/admin/deliver"), QJsonObject{{"message_token", token.c_str()}})
                     .isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return OutgoingRows("Token = '" + token + "' AND Status = 4").size() == 1; }, WAIT_MS))
        << "the text did not become delivered";
    ASSERT_TRUE(WaitUntil([&] { return DeliveryNoticeAcknowledged(token); }, WAIT_MS))
        << "the delivery notice was not acknowledged";

    // A peer that acknowledges at once: the notice may overtake the send's own answer.
    ASSERT_FALSE(m_service.AdminPost(QStringLiteral("/admin/accounts/auto_deliver"),
                                     QJsonObject{{"phone", PEER_PHONE}, {"auto_deliver", true}})
                     .isEmpty());
    const std::string second = StoredToken(SendText("And a second one"));
    ASSERT_FALSE(second.empty());
    ASSERT_TRUE(WaitUntil([&] { return OutgoingRows("Token = '" + second + "' AND Status = 4").size() == 1; }, WAIT_MS))
        << "the auto-delivered text did not become delivered";
    ASSERT_TRUE(WaitUntil([&] { return DeliveryNoticeAcknowledged(second); }, WAIT_MS));

    EXPECT_NE(std::string::npos, m_device.Send(IDLE).find(OK));
    const auto rows = OutgoingRows();
    ASSERT_EQ(2u, rows.size()) << "each text is stored once";
    EXPECT_EQ((std::vector<std::string>{token, "1", "4", "Hello from the client"}), rows[0]);
    EXPECT_EQ((std::vector<std::string>{second, "1", "4", "And a second one"}), rows[1]);
    EXPECT_EQ(2, m_service.MessagesFrom(OWN_PHONE).size()) << "each text is sent once";
    EXPECT_EQ(0, m_device.Quit());
}

TEST_F(TextEndToEnd, ATextRedeliveredByStreamAndPollIsStoredOnce)
{
    // Acknowledgements fail, so the service keeps the text and hands it out again.
    ASSERT_FALSE(m_service.AdminPost(QStringLiteral("/admin/faults"),
                                     QJsonObject{{"fail", QJsonObject{{"message_received_ack", 500}}}})
                     .isEmpty());
    const std::string token = m_service.SendTextAs(PEER_PHONE, OWN_PHONE, "Said once", 3);
    ASSERT_FALSE(token.empty());
    ASSERT_TRUE(WaitUntil([&] { return !IncomingRows().empty() && m_service.ReceivedAckCount(token, false) >= 1; },
                          WAIT_MS))
        << "the text was not stored and acknowledged";

    // A new stream gets the text again on authentication, and the poll that follows it has it too.
    const int pollsBefore = m_service.RequestCount("/1/get_recent_messages?");
    ASSERT_FALSE(m_service.AdminPost(QStringLiteral("/admin/stream/drop"), QJsonObject{{"phone", OWN_PHONE}}).isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return m_service.RequestCount("/1/get_recent_messages?") > pollsBefore; }, WAIT_MS))
        << "the client did not poll after its stream came back";
    ASSERT_TRUE(m_service.IsOnline(OWN_PHONE));
    EXPECT_NE(std::string::npos, m_device.Send(IDLE).find(OK));
    EXPECT_GE(m_service.ReceivedAckCount(token, false), 2) << "the redelivery was not acknowledged";
    EXPECT_EQ(1u, IncomingRows().size());

    // Once the service takes acknowledgements again the text is acknowledged, still stored once.
    ASSERT_FALSE(m_service.AdminPost(QStringLiteral("/admin/faults/clear"), QJsonObject{}).isEmpty());
    ASSERT_FALSE(m_service.AdminPost(QStringLiteral("/admin/stream/drop"), QJsonObject{{"phone", OWN_PHONE}}).isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return AcknowledgedTokens() == std::vector<std::string>{token}; }, WAIT_MS))
        << "the text was never acknowledged";
    EXPECT_NE(std::string::npos, m_device.Send(IDLE).find(OK));
    const auto rows = IncomingRows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(token, rows[0][0]);
    EXPECT_EQ("Said once", rows[0][3]);
    EXPECT_EQ(0, m_device.Quit());
}
