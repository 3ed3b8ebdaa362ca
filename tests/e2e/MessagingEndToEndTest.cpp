// Texts between the client program and a simulated peer, through the stand-in service.
#include <QJsonObject>

#include "EndToEndFixture.h"

namespace {

constexpr const char* IDLE = R"({"cmd":"wait-idle"})";
constexpr const char* OK = "\"ok\":true";

}  // namespace

class TextEndToEnd : public EndToEndFixture {};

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

TEST(TextEndToEndSending, ASentTextReachesThePeerAndBecomesSentThenDelivered)
{
    GTEST_SKIP() << "the client has no conversation screen to type and send a text through the headless "
                    "driver yet (the conversation form is a plain layout without a send action)";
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
