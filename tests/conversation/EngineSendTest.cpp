// Sending texts through the engine to the stand-in service: statuses, the queue's limit, refusals,
// retries and expiry.
#include "EngineFixture.h"

#include "network/NetworkManager.h"

using Osp::Base::String;

TEST_F(EngineFixture, TextReachesThePeerAndBecomesSentThenDelivered)
{
    OpenConversation();
    const int id = SendText("Hola \"amigo\" \xF0\x9F\x98\x80");
    ASSERT_NE(id, 0);
    ASSERT_TRUE(WaitFor([&] { return RowStatus(id) == MessageObject::MESSAGE_STATUS_DELIVERED; }));

    const QJsonArray sent = MessagesFromUs();
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject message = sent.at(0).toObject();
    EXPECT_EQ(message.value("to").toString().toStdString(), PEER_PHONE);
    EXPECT_EQ(message.value("text").toString(), QString::fromUtf8("Hola \"amigo\" \xF0\x9F\x98\x80"));
    const std::vector<StoredRow> rows = Rows("Id = " + std::to_string(id));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].token, message.value("message_token").toString().toStdString());
    EXPECT_EQ(rows[0].sequence, message.value("seq").toInt());
    EXPECT_EQ(rows[0].phone, PEER_PHONE);
    EXPECT_EQ(ConversationManager::GetInstance()->GetStatusMessage(id), MessageObject::MESSAGE_STATUS_DELIVERED);
    EXPECT_GT(m_view.reloads, 0);
    // The delivery notice was acknowledged, so the service stops sending it.
    ASSERT_TRUE(WaitFor([&] {
        const QJsonArray notices =
            AdminGet(QStringLiteral("/admin/notices?to=") + QString::fromLatin1(OWN_PHONE)).value("notices").toArray();
        return notices.size() == 1 && notices.at(0).toObject().value("acked").toBool();
    }));
    EXPECT_EQ(UnexpectedCount(), 0);
}
