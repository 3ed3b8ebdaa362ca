// Sending texts through the engine to the stand-in service: statuses, the queue's limit, refusals,
// retries and expiry.
#include "EngineFixture.h"

#include <algorithm>

#include "network/NetworkManager.h"
#include "pal/test/Clock.h"

using Osp::Base::String;

// Each test sends through the real engine and then compares two records of the same message: the
// row the engine stored and what the service received. Faults set on the service decide whether a
// request is slowed, refused or left hanging, and time-driven steps are reached by advancing the
// test clock instead of waiting. A shared closing check requires that the service counted nothing
// unexpected.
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
    // Token and sequence must agree on both sides, which ties this row to this very message and
    // not just to one with the same text.
    EXPECT_EQ(rows[0].token, message.value("message_token").toString().toStdString());
    EXPECT_EQ(rows[0].sequence, message.value("seq").toInt());
    EXPECT_EQ(rows[0].phone, PEER_PHONE);
    EXPECT_EQ(ConversationManager::GetInstance()->GetStatusMessage(id), MessageObject::MESSAGE_STATUS_DELIVERED);
    EXPECT_GT(m_view.reloads, 0);
    // The delivery notice was acknowledged, so the service stops sending it.
    ASSERT_TRUE(WaitFor([&] {
        // The acknowledgement can arrive after the row already reads delivered, so it is polled.
        // Asking for exactly one notice makes a duplicate fail the wait too.
        const QJsonArray notices =
            AdminGet(QStringLiteral("/admin/notices?to=") + QString::fromLatin1(OWN_PHONE)).value("notices").toArray();
        return notices.size() == 1 && notices.at(0).toObject().value("acked").toBool();
    }));
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(EngineFixture, TwentyTextsAtOnceNeverHaveMoreThanSevenRequestsOpen)
{
    // The delay keeps requests open long enough to overlap; without it the lower bound on mostOpen
    // could fail by chance.
    SetFaults(QJsonObject{{"rest_delay_ms", 150}});
    OpenConversation();
    std::vector<int> ids;
    for (int i = 0; i < 20; ++i) {
        ids.push_back(SendText(("text " + std::to_string(i)).c_str()));
    }
    int mostOpen = 0;
    // Besides giving its answer, each call samples the number of open connections, so the peak is
    // only as fine as the polling. The test with < counts a text that is already delivered as
    // sent.
    auto allSent = [&] {
        mostOpen = std::max(mostOpen, NetworkManager::GetInstance()->GetNumberOfConnections());
        for (int id : ids) {
            if (RowStatus(id) < MessageObject::MESSAGE_STATUS_SENT) {
                return false;
            }
        }
        return true;
    };
    // Each round waits until the open requests have drained, then moves the clock by one queue
    // interval so that texts held back get another turn. The 60 rounds only bound the loop if the
    // queue stops moving.
    for (int tick = 0; tick < 60 && !allSent(); ++tick) {
        ASSERT_TRUE(WaitFor([&] { return allSent() || NetworkManager::GetInstance()->GetNumberOfConnections() == 0; }));
        pal::test::AdvanceClock(ConversationManager::QUEUE_RETRY_MS);
    }
    EXPECT_TRUE(allSent());
    EXPECT_LE(mostOpen, ConversationManager::MAX_OPEN_REQUESTS);
    // An engine sending one text at a time would pass the upper limit, so some overlap is required
    // as well.
    EXPECT_GE(mostOpen, 2);
    const QJsonArray sent = MessagesFromUs();
    ASSERT_EQ(sent.size(), 20);
    // Each numbered after the one before.
    std::vector<int> sequences;
    for (const QJsonValue& message : sent) {
        sequences.push_back(message.toObject().value("seq").toInt());
    }
    // Overlapping requests may arrive in any order, so the numbers are sorted first. The loop then
    // accepts only a run such as 5, 6, 7: a repeated or skipped number fails.
    std::sort(sequences.begin(), sequences.end());
    for (std::size_t i = 1; i < sequences.size(); ++i) {
        EXPECT_EQ(sequences[i], sequences[0] + static_cast<int>(i));
    }
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(EngineFixture, RefusedTextIsSentAgainWithTheSameSequenceUntilItGoesThrough)
{
    SetFaults(QJsonObject{{"fail", QJsonObject{{"send_text", 500}}}});
    ConversationManager& engine = OpenConversation();
    const int id = SendText("persistent");
    // Read straight after the send, to be compared with the number that finally arrives; a retry
    // that drew a new number would fail there.
    const int sequence = engine.GetMessages().front()->GetMessageSequence();
    ASSERT_TRUE(WaitFor([&] { return RowStatus(id) == MessageObject::MESSAGE_STATUS_WAITING_RESEND; }));
    EXPECT_TRUE(engine.GetMessages().front()->GetCanBeCancelled());
    // Three steps must stay short of the message's lifetime, or it would expire to NOT_SENT
    // instead of still waiting.
    Advance(3 * ConversationManager::EXPIRY_STEP_MS);
    EXPECT_EQ(RowStatus(id), MessageObject::MESSAGE_STATUS_WAITING_RESEND);
    EXPECT_EQ(MessagesFromUs().size(), 0);

    (void)AdminPost(QStringLiteral("/admin/faults/clear"), QJsonObject());
    Advance(ConversationManager::EXPIRY_STEP_MS);
    // Delivery may follow at once, so any status from SENT upwards is accepted.
    ASSERT_TRUE(WaitFor([&] { return RowStatus(id) >= MessageObject::MESSAGE_STATUS_SENT; }));
    const QJsonArray sent = MessagesFromUs();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).toObject().value("seq").toInt(), sequence);
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(EngineFixture, TextThatCannotGetThroughBecomesNotSentOnceItExpires)
{
    struct Case {
        const char* name;
        QJsonObject faults;
    };
    const std::vector<Case> cases = {
        {"500", QJsonObject{{"fail", QJsonObject{{"send_text", 500}}}}},
        {"stall", QJsonObject{{"stall", QJsonArray{"send_text"}}}},
    };
    ConversationManager& engine = OpenConversation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFaults(c.faults);
        // The advance below runs two steps past the lifetime, leaving the stepwise expiry check
        // time to come round after the deadline.
        const int id = SendText(c.name);
        // A stalled request keeps the loop busy: settle briefly after each step.
        Advance(ConversationManager::PENDING_LIFETIME_MS + 2 * ConversationManager::EXPIRY_STEP_MS,
                ConversationManager::EXPIRY_STEP_MS, 300);
        EXPECT_EQ(RowStatus(id), MessageObject::MESSAGE_STATUS_NOT_SENT);
        EXPECT_EQ(engine.GetStatusMessage(id), MessageObject::MESSAGE_STATUS_NOT_SENT);
        EXPECT_FALSE(engine.GetMessages().front()->GetCanBeCancelled());
        (void)AdminPost(QStringLiteral("/admin/faults/clear"), QJsonObject());
        // Nothing is sent for it any more.
        Advance(2 * ConversationManager::EXPIRY_STEP_MS);
        // The service answers normally again by now, so a leftover retry would show up as a
        // changed status here.
        EXPECT_EQ(RowStatus(id), MessageObject::MESSAGE_STATUS_NOT_SENT);
    }
    EXPECT_EQ(MessagesFromUs().size(), 0);
    EXPECT_EQ(UnexpectedCount(), 0);
}
