// The engine's own rules: start-up clean-up, delivered as final, replies that refuse or invite,
// time separators and deletions, synthetic ids.
#include "EngineFixture.h"

#include "common/DataManager.h"
#include "network/TolvoApi.h"
#include "pal/test/Clock.h"

using Osp::Base::String;

namespace {

// Checks the engine's rules on statuses, separators, deletions and generated ids, mostly by
// preparing a state and reading back rows or the open conversation's list. Tests that need old
// rows destroy the engine first, store the rows directly through DataManager and then let the
// engine start on them. The others send through a running engine and steer it with service faults,
// the access token or the virtual clock. Rows stored by this helper share one date, so their order
// rests on the order of insertion.
int StoreRow(const char* phone, MessageObject::MessageType type, MessageObject::MessageStatus status, int sequence,
             const char* text)
{
    MessageObject message;
    message.SetMessageType(type);
    message.SetMessageStatus(status);
    message.SetMessageSequence(sequence);
    message.SetMessageText(String(text));
    Osp::Base::DateTime date;
    (void)date.SetValue(2011, 11, 3, 9, 40, 0);
    message.SetMessageDate(date);
    EXPECT_EQ(DataManager::GetInstance()->InsertMessage(message, String(phone)), E_SUCCESS);
    return message.GetMessageId();
}

// Turns the list into strings in its own order, newest first, with a bar for each time separator,
// so that one comparison covers both content and grouping.
std::vector<std::string> Texts(const MessageObject::List& list)
{
    std::vector<std::string> texts;
    for (const MessageObject* message : list) {
        texts.push_back(message->GetMessageType() == MessageObject::MESSAGE_TYPE_TIME_SEPARATOR
                            ? "|"
                            : message->GetMessageText().ToStdString());
    }
    return texts;
}

}  // namespace

TEST_F(EngineFixture, AtStartEveryOutgoingMessageLeftInFlightBecomesNotSent)
{
    // The clean-up belongs to the engine's start, so the rows must be written while no engine
    // exists.
    ConversationManager::DestroyInstance();
    struct Case {
        MessageObject::MessageType type;
        MessageObject::MessageStatus status;
        MessageObject::MessageStatus after;
    };
    // The first six cases are outgoing and unfinished, and become not sent. The other five are
    // final, incoming or a draft, and must keep their status.
    const std::vector<Case> cases = {
        {MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_PENDING, MessageObject::MESSAGE_STATUS_NOT_SENT},
        {MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_SENDING, MessageObject::MESSAGE_STATUS_NOT_SENT},
        {MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_WAITING_RESEND, MessageObject::MESSAGE_STATUS_NOT_SENT},
        {MessageObject::MESSAGE_TYPE_PICTURE, MessageObject::MESSAGE_STATUS_SENDING, MessageObject::MESSAGE_STATUS_NOT_SENT},
        {MessageObject::MESSAGE_TYPE_PICTURE, MessageObject::MESSAGE_STATUS_UPLOADING, MessageObject::MESSAGE_STATUS_NOT_SENT},
        {MessageObject::MESSAGE_TYPE_PICTURE, MessageObject::MESSAGE_STATUS_WAITING_UPLOAD, MessageObject::MESSAGE_STATUS_NOT_SENT},
        {MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_SENT, MessageObject::MESSAGE_STATUS_SENT},
        {MessageObject::MESSAGE_TYPE_PICTURE, MessageObject::MESSAGE_STATUS_DELIVERED, MessageObject::MESSAGE_STATUS_DELIVERED},
        {MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_NOT_SENT_NOT_USER, MessageObject::MESSAGE_STATUS_NOT_SENT_NOT_USER},
        {MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_UNREAD, MessageObject::MESSAGE_STATUS_UNREAD},
        {MessageObject::MESSAGE_TYPE_DRAFT, MessageObject::MESSAGE_STATUS_DRAFT, MessageObject::MESSAGE_STATUS_DRAFT},
    };
    std::vector<int> ids;
    for (const Case& c : cases) {
        // Gives the rows the sequence numbers 1 to 11, since ids.size() is read before the new id
        // is added.
        ids.push_back(StoreRow(PEER_PHONE, c.type, c.status, static_cast<int>(ids.size()) + 1, "left"));
    }
    // Creating the instance is the step under test: the statuses are checked straight after it,
    // with no time passing.
    ConversationManager::GetInstance();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(RowStatus(ids[i]), cases[i].after) << "row " << i;
    }
    // Nothing is sent for them.
    Advance(2 * ConversationManager::EXPIRY_STEP_MS);
    // Two expiry steps would give a resend its chance, so the empty list shows that the rows were
    // not merely relabelled.
    EXPECT_EQ(MessagesFromUs().size(), 0);
}

TEST_F(EngineFixture, DeliveryBeforeTheSendReplyStaysDelivered)
{
    // Holds back REST replies by 400 ms while the stream is not slowed, so the delivery notice
    // overtakes the reply to the send.
    SetFaults(QJsonObject{{"rest_delay_ms", 400}});
    ConversationManager& engine = OpenConversation();
    const int id = SendText("fast peer");
    ASSERT_TRUE(WaitFor([&] { return RowStatus(id) == MessageObject::MESSAGE_STATUS_DELIVERED; }));
    // The send reply comes after the notice.
    ASSERT_TRUE(WaitFor([&] { return !Rows("Id = " + std::to_string(id))[0].token.empty() && pal::test::RunUntilIdle(); }));
    // The token in the row shows that the late reply was processed. It may add the token but must
    // not take the status back to sent.
    EXPECT_EQ(RowStatus(id), MessageObject::MESSAGE_STATUS_DELIVERED);
    EXPECT_EQ(engine.GetStatusMessage(id), MessageObject::MESSAGE_STATUS_DELIVERED);
    // If the message still counted as waiting for its reply, these steps would send it again and
    // the service would hold two.
    Advance(3 * ConversationManager::EXPIRY_STEP_MS);
    EXPECT_EQ(RowStatus(id), MessageObject::MESSAGE_STATUS_DELIVERED);
    EXPECT_EQ(MessagesFromUs().size(), 1);
}

TEST_F(EngineFixture, ReplyLaterIsSentAgainAndReplyNotAUserOffersAnInvitation)
{
    ConversationManager& engine = OpenConversation();
    // A token the service no longer accepts answers {"status":-100}.
    const String token = TolvoApi::GetInstance()->GetAccessToken();
    TolvoApi::GetInstance()->SetAccessToken(String(L"0000"));
    const int later = SendText("later");
    ASSERT_TRUE(WaitFor([&] { return RowStatus(later) == MessageObject::MESSAGE_STATUS_WAITING_RESEND; }));
    // A message waiting to be sent again has not left the device for good, so the user may still
    // cancel it.
    EXPECT_TRUE(engine.GetMessages().front()->GetCanBeCancelled());
    // Has to come before the clock moves, or the second attempt would be refused like the first.
    TolvoApi::GetInstance()->SetAccessToken(token);
    Advance(ConversationManager::EXPIRY_STEP_MS);
    ASSERT_TRUE(WaitFor([&] { return RowStatus(later) == MessageObject::MESSAGE_STATUS_DELIVERED; }));
    // The refused attempt left nothing at the service, so the resend is the only copy.
    EXPECT_EQ(MessagesFromUs().size(), 1);

    // No account was added for this number, which is why the send is answered with not a user.
    engine.RefreshUserConversation(String(L"34600555000"));
    const int invite = SendText("are you there?");
    ASSERT_TRUE(WaitFor([&] { return RowStatus(invite) == MessageObject::MESSAGE_STATUS_NOT_SENT_NOT_USER; }));
    // The popup is asked for once and with the number written to; the earlier refusal caused none.
    EXPECT_EQ(m_view.invites, (std::vector<std::string>{"34600555000"}));
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(EngineFixture, TimeSeparatorsStartTheFirstMessageAndEveryGapOfTenMinutes)
{
    ConversationManager& engine = OpenConversation();
    // Each reply is in before the clock moves on.
    (void)SendText("one");
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // That is 599,000 ms, one second short of the gap, so "two" joins the group of "one".
    pal::test::AdvanceClock(9 * 60 * 1000 + 59 * 1000);
    (void)SendText("two");
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // Ten minutes are 600,000 ms, and reaching the limit is enough: "three" gets a separator.
    pal::test::AdvanceClock(10 * 60 * 1000);
    (void)SendText("three");
    EXPECT_EQ(Texts(engine.GetMessages()), (std::vector<std::string>{"three", "|", "two", "one", "|"}));
    // 2011-11-03 09:45:01 on the test clock.
    EXPECT_EQ(engine.GetMessages().back()->GetMessageText().ToStdString(), "Nov 3, 2011 09:45");
    // Sequence numbers follow the newest outgoing message.
    EXPECT_EQ(engine.GetMessages()[0]->GetMessageSequence(), engine.GetMessages()[2]->GetMessageSequence() + 1);
    ASSERT_TRUE(WaitFor([&] { return MessagesFromUs().size() == 3; }));
}

TEST_F(EngineFixture, DeletingAMessageTakesTheSeparatorItLeavesAloneAndTheLastOneTheConversation)
{
    // As in the start-up test, the rows go in before the engine exists, so that it loads them as
    // history.
    ConversationManager::DestroyInstance();
    // Oldest first: an older group with one message, a newer group with two.
    StoreRow(PEER_PHONE, MessageObject::MESSAGE_TYPE_TIME_SEPARATOR, MessageObject::MESSAGE_STATUS_UNDEFINED, 0, "S1");
    const int old = StoreRow(PEER_PHONE, MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_READ, 1, "old");
    StoreRow(PEER_PHONE, MessageObject::MESSAGE_TYPE_TIME_SEPARATOR, MessageObject::MESSAGE_STATUS_UNDEFINED, 0, "S2");
    const int a = StoreRow(PEER_PHONE, MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_SENT, 2, "a");
    const int b = StoreRow(PEER_PHONE, MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_SENT, 3, "b");
    ConversationManager& engine = OpenConversation();
    ASSERT_EQ(Texts(engine.GetMessages()), (std::vector<std::string>{"b", "a", "|", "old", "|"}));
    // The overview of conversations has one entry, for the single number used here.
    ASSERT_EQ(engine.GetLastMessages().size(), 1u);

    engine.RemoveMessage(old);  // its group's separator goes, the newer one stays
    EXPECT_EQ(Texts(engine.GetMessages()), (std::vector<std::string>{"b", "a", "|"}));
    EXPECT_EQ(Count("Text = 'S2'"), 1);
    EXPECT_EQ(Count("Text = 'S1'"), 0);
    // The separator stays this time because "a" still stands under it.
    engine.RemoveMessage(b);
    EXPECT_EQ(Texts(engine.GetMessages()), (std::vector<std::string>{"a", "|"}));
    engine.RemoveMessage(a);  // the group's separator goes, and with the last message the conversation
    EXPECT_TRUE(engine.GetMessages().empty());
    EXPECT_EQ(Count("1"), 0);
    // The conversation leaves the overview too, and does not stay there as an empty entry.
    EXPECT_TRUE(engine.GetLastMessages().empty());
}

TEST(GenerateIdTest, MarksTheNumberAsAnIdWithoutContact)
{
    // The mark is combined by OR, so it adds to the parsed number without replacing it.
    constexpr long long MARK = ConversationManager::GENERATED_ID_MARK;
    struct Case {
        const wchar_t* phone;
        long long id;
    };
    // A leading plus is dropped, so both spellings of a number share one id. Text that is not a
    // number as a whole counts as 0 and leaves the bare mark: "1+1" gives neither 1 nor 11. Only
    // the empty string yields 0 without the mark, and in "+-7" the minus survives the removal of
    // the plus.
    const std::vector<Case> cases = {
        {L"+34600111222", 34600111222LL | MARK},
        {L"34600111222", 34600111222LL | MARK},
        {L"", 0},
        {L"abc", MARK},
        {L"+-7", -7LL | MARK},
        {L"1+1", MARK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConversationManager::GenerateId(String(c.phone)), c.id) << String(c.phone).ToStdString();
    }
}
