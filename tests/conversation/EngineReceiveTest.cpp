// Receiving through the engine from the stand-in service: storing before acknowledging, duplicates
// by stream and poll, invalid messages, delivery notices and typing.
#include "EngineFixture.h"

#include "pal/system/DeviceModel.h"
#include "pal/test/Clock.h"
#include "pal/test/Faults.h"
#include "pal/test/LogCapture.h"
#include "settings/SettingsStore.h"

using Osp::Base::String;

namespace {

// Drives messages, delivery notices and typing events into the engine and compares its rows with
// what the service counts as acknowledged. Messages arrive by the stream or by a poll, and a copy
// already stored must lead to no second row. Tests provoke such copies by failing or holding the
// acknowledgement and then reconnecting or polling. Several waits rest on log lines, so the
// capture has to exist before the event it is meant to catch.
int Vibrations()
{
    return static_cast<int>(pal::system::DeviceModel::GetInstance().GetVibrations().size());
}

}  // namespace

class EngineReceiveTest : public EngineFixture {
protected:
    // A token that is not listed gives false, just like a message still unacknowledged. A false
    // result therefore proves something only once the network is idle.
    bool Received(const QString& token)
    {
        for (const QJsonValue& value : MessagesToUs()) {
            if (value.toObject().value("message_token").toString() == token) {
                return value.toObject().value("received").toBool();
            }
        }
        return false;
    }
    // A stream message written as given (its keys in the order the client reads them).
    void Inject(const std::string& json)
    {
        (void)AdminPost(QStringLiteral("/admin/stream/inject"),
                        QJsonObject{{"phone", QString::fromLatin1(OWN_PHONE)}, {"message", QString::fromStdString(json)}});
    }
    // The request alone is not enough: the poll waits for virtual time, so the clock is moved by
    // the poll delay in steps of ten seconds.
    void Poll()
    {
        ConversationManager::GetInstance()->RequestMessagesAndNotifications();
        Advance(ConversationManager::POLL_DELAY_MS, 10000);
    }
};

TEST_F(EngineReceiveTest, IncomingTextIsStoredAcknowledgedAndShownOnceAlthoughDeliveredByStreamAndPoll)
{
    // Vibration is switched on so that the count at the end can show how often the user was
    // alerted.
    SettingsStore::GetInstance()->SetMessageVibro(true);
    pal::test::LogCapture log;
    SetFaults(QJsonObject{{"fail", QJsonObject{{"message_received_ack", 500}}}});
    const QString token = PeerSendsText(QStringLiteral("first"), 7);
    // Both conditions together show the order: the row is there although its acknowledgement
    // failed.
    ASSERT_TRUE(WaitFor([&] { return Count("Type = 2") == 1 && log.Contains("Error"); }));

    // Not acknowledged: the next stream connection brings it again.
    DropStream();
    // ConnectStream is not called here; the client has to reconnect by itself as virtual time
    // passes.
    Advance(15000);
    ASSERT_TRUE(WaitFor([&] { return log.Count("Message DUP - ALREADY FOUND") >= 1; }));
    (void)AdminPost(QStringLiteral("/admin/faults/clear"), QJsonObject());
    // And so does the poll, whose acknowledgement now goes through.
    Poll();
    ASSERT_TRUE(WaitFor([&] { return Received(token); }));

    const std::vector<StoredRow> rows = Rows("Type = 2");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].token, token.toStdString());
    EXPECT_EQ(rows[0].text, "first");
    EXPECT_EQ(rows[0].status, MessageObject::MESSAGE_STATUS_UNREAD);
    EXPECT_EQ(rows[0].phone, PEER_PHONE);
    EXPECT_EQ(rows[0].sequence, 7);
    // The message arrived at least three times, first by stream, again after the reconnect and
    // then by poll, but alerts the user just once.
    EXPECT_EQ(Vibrations(), 1);
    // The conversation's first message comes with its time separator.
    EXPECT_EQ(Count("Type = 4"), 1);
    EXPECT_EQ(UnexpectedCount(), 0);
}

// A copy that arrives while the first acknowledgement is still unanswered adds none; once that one
// has failed, the next copy is acknowledged again.
TEST_F(EngineReceiveTest, DuplicateIsNotAcknowledgedAgainWhileTheFirstAcknowledgementIsInFlight)
{
    pal::test::LogCapture log;
    // A stalled request stays open without an answer, unlike a failed one, so the engine must
    // remember that an acknowledgement is under way.
    SetFaults(QJsonObject{{"stall", QJsonArray{"message_received_ack"}}});
    const QString token = PeerSendsText(QStringLiteral("once"), 5);
    const std::string key = "message_token=" + token.toStdString();
    // Counts the acknowledgement requests for this token from the log. A line counts if it begins
    // with a GET or POST and holds both the path and the token, which leaves out other lines that
    // mention the token.
    auto ackRequests = [&] {
        int count = 0;
        for (const std::string& line : log.Lines()) {
            if ((line.rfind("GET ", 0) == 0 || line.rfind("POST ", 0) == 0) &&
                line.find("/1/message_received_ack?") != std::string::npos && line.find(key) != std::string::npos) {
                ++count;
            }
        }
        return count;
    };
    ASSERT_TRUE(WaitFor([&] { return Count("Type = 2") == 1 && ackRequests() == 1; }));

    // Not answered yet, so the service hands it out again on the next stream.
    DropStream();
    // Returns once the stream is authenticated, so the service can hand out the message again
    // without virtual time being moved.
    ConnectStream();
    ASSERT_TRUE(WaitFor([&] { return log.Count("Message DUP - ALREADY FOUND") >= 1; }));
    (void)pal::test::RunUntilIdle(300);
    // The duplicate has been seen and the network given time to settle, so a second request would
    // show here.
    EXPECT_EQ(ackRequests(), 1);

    // The held acknowledgement fails when the stall ends; the next copy is acknowledged again.
    (void)AdminPost(QStringLiteral("/admin/faults/clear"), QJsonObject());
    // The failure has to be handled before the stream is dropped. If the next copy came while the
    // first request still counted as open, it would not be acknowledged.
    ASSERT_TRUE(WaitFor([&] { return log.Contains("Error"); }));
    DropStream();
    ConnectStream();
    ASSERT_TRUE(WaitFor([&] { return Received(token); }));
    // One request from the first arrival and one from the copy after the failure; the copy in
    // between added none.
    EXPECT_EQ(ackRequests(), 2);
    EXPECT_EQ(Count("Type = 2"), 1);
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(EngineReceiveTest, MessageThatCouldNotBeStoredIsNotAcknowledgedAndIsStoredWhenItComesAgain)
{
    pal::test::LogCapture log;
    // Set before the peer sends, so that storing this message is what runs into the fault.
    pal::test::FailNextDatabaseStatement(pal::E_DATABASE, 1000);
    const QString token = PeerSendsText(QStringLiteral("keep me"), 3);
    ASSERT_TRUE(WaitFor([&] { return log.Contains("message not stored"); }));
    pal::test::ClearFaults();
    // Lets anything still under way finish. Otherwise a late acknowledgement could slip past the
    // check that there is none.
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_FALSE(Received(token));
    // The condition 1 matches every row, so this also shows that no time separator was left behind
    // without its message.
    EXPECT_EQ(Count("1"), 0);

    Poll();
    ASSERT_TRUE(WaitFor([&] { return Received(token); }));
    EXPECT_EQ(Count("Type = 2"), 1);
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(EngineReceiveTest, DuplicatesAreTheSendersOwnMessagesOnly)
{
    ConversationManager& engine = OpenConversation();
    const int ours = SendText("mine");
    ASSERT_TRUE(WaitFor([&] { return RowStatus(ours) >= MessageObject::MESSAGE_STATUS_SENT; }));
    // Our own number is reused for the peer's messages below, to show that the two directions are
    // numbered independently.
    const int sequence = engine.GetMessages().front()->GetMessageSequence();
    AddPeer("34600999002");

    struct Arrival {
        const char* from;
        int seq;
        const char* text;
        // The running total of incoming rows in all conversations, not the rows this arrival adds.
        int incomingRowsAfter;
    };
    // Traced: the first arrival makes 1 row, the second repeats sender and number and leaves it at
    // 1, the third has another sender and makes it 2.
    const std::vector<Arrival> arrivals = {
        {PEER_PHONE, sequence, "same number as ours", 1},      // our outgoing seq is no duplicate
        {PEER_PHONE, sequence, "new token, same seq", 1},      // the sender's own seq is
        {"34600999002", sequence, "other conversation", 2},   // another sender's seq is not
    };
    for (const Arrival& arrival : arrivals) {
        SCOPED_TRACE(arrival.text);
        const QString token = PeerSendsText(QString::fromLatin1(arrival.text), arrival.seq, arrival.from);
        // The dropped duplicate is acknowledged as well, or the service would keep delivering it.
        ASSERT_TRUE(WaitFor([&] { return Received(token); }));
        EXPECT_EQ(Count("Type = 2"), arrival.incomingRowsAfter);
    }
    // The open conversation lists what arrived for it, newest first, above our own message.
    ASSERT_GE(engine.GetMessages().size(), 2u);
    // The message from the other number came last but is not at the front, because it belongs to a
    // conversation that is not open.
    EXPECT_EQ(engine.GetMessages().front()->GetMessageText().ToStdString(), "same number as ours");
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(EngineReceiveTest, InvalidMessagesAreDroppedWithoutAcknowledgement)
{
    pal::test::LogCapture log;
    // The fields the first two cases and the final location share. The third case writes its own
    // because its phone number is the invalid part.
    const std::string tail = R"(,"message_type":0,"phone_number":"34600999001",)";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"year 2051", R"({"message_received":{"bucket_name":"","download_id":"","thumbnail":"","flags":0,"message_seq":1,)"
                      R"("message_token":1111111111111111111)" + tail + R"("text":"late","time_sent":2556144000}})"},
        {"no text, no location",
         R"({"message_received":{"bucket_name":"","download_id":"","thumbnail":"","flags":0,"message_seq":2,)"
         R"("message_token":2222222222222222222)" + tail + R"("text":"","time_sent":1320313000}})"},
        {"sender not a number",
         R"({"message_received":{"bucket_name":"","download_id":"","thumbnail":"","flags":0,"message_seq":3,)"
         R"("message_token":3333333333333333333,"message_type":0,"phone_number":"../x","text":"hi","time_sent":1320313000}})"},
    };
    for (const auto& [name, json] : cases) {
        SCOPED_TRACE(name);
        // Each case must produce its own log line, so the line of the case before is removed
        // first.
        log.Clear();
        Inject(json);
        ASSERT_TRUE(WaitFor([&] { return log.Contains("removeMessage: removing invalid message."); }));
    }
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(Count("1"), 0);
    // Looks for the request itself in the log, which still covers the last case only, as it was
    // cleared before that one.
    EXPECT_FALSE(log.Contains("message_received_ack"));
    // A location with no text is a message.
    Inject(R"({"message_received":{"bucket_name":"","download_id":"","thumbnail":"","flags":0,)"
           R"("location":{"lat":40.5,"lon":-3.5},"message_seq":4,"message_token":4444444444444444444)" +
           tail + R"("text":"","time_sent":1320313000}})");
    // The text is empty as in the second case above; the location alone makes the difference.
    ASSERT_TRUE(WaitFor([&] { return Count("Type = 2") == 1; }));
}

TEST_F(EngineReceiveTest, DeliveryOfAMessageOfAnotherConversationIsStoredAndAcknowledged)
{
    // With automatic delivery off, the message stays at sent until the test delivers it by hand.
    AddPeer(PEER_PHONE, false);
    (void)AdminPost(QStringLiteral("/admin/accounts/auto_deliver"),
                    QJsonObject{{"phone", QString::fromLatin1(PEER_PHONE)}, {"auto_deliver", false}});
    ConversationManager& engine = OpenConversation();
    const int id = SendText("to be delivered later");
    ASSERT_TRUE(WaitFor([&] { return RowStatus(id) == MessageObject::MESSAGE_STATUS_SENT; }));
    // Leaves the conversation before the notice comes, so the engine has to update the stored row
    // and cannot rely on the message being in the open list.
    engine.RefreshUserConversation(String(L"34600999002"));
    const QString token = MessagesFromUs().at(0).toObject().value("message_token").toString();
    (void)AdminPost(QStringLiteral("/admin/deliver"), QJsonObject{{"message_token", token}});
    ASSERT_TRUE(WaitFor([&] { return RowStatus(id) == MessageObject::MESSAGE_STATUS_DELIVERED; }));
    ASSERT_TRUE(WaitFor([&] {
        const QJsonArray notices =
            AdminGet(QStringLiteral("/admin/notices?to=") + QString::fromLatin1(OWN_PHONE)).value("notices").toArray();
        // The notice must be acknowledged as well as applied, and there must be exactly one.
        return notices.size() == 1 && notices.at(0).toObject().value("acked").toBool();
    }));
    // Back in that conversation it reads delivered.
    engine.RefreshUserConversation(String(PEER_PHONE));
    EXPECT_EQ(engine.GetStatusMessage(id), MessageObject::MESSAGE_STATUS_DELIVERED);
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(EngineReceiveTest, TypingIsShownOnlyForThePeerOfTheOpenConversation)
{
    OpenConversation();
    // The other number goes first. Were it shown, the recorded list would begin with two true
    // values and the comparison would fail.
    Inject(R"({"user_is_typing":{"active":true,"from_number":"34600999002"}})");
    Inject(R"({"user_is_typing":{"active":true,"from_number":"34600999001"}})");
    Inject(R"({"user_is_typing":{"active":false,"from_number":"34600999001"}})");
    ASSERT_TRUE(WaitFor([&] { return m_view.typing.size() == 2; }));
    EXPECT_EQ(m_view.typing, (std::vector<bool>{true, false}));
}
