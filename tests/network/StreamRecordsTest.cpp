// Stream message records, the recent-messages reply and the status names.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "NetworkFixture.h"
#include "network/GetRecentReplyBody.h"
#include "network/MessageDeliveredStreamBody.h"
#include "network/MessageReceivedStreamBody.h"
#include "network/RegisteredNumbersStreamBody.h"
#include "network/SystemMessageReceived.h"
#include "network/TolvoNetworkInfo.h"
#include "network/UnregisteredNumbersStreamBody.h"
#include "network/UserIsTypingStreamBody.h"
#include "pal/system/DeviceModel.h"

using pal::base::String;

namespace {

// Month comes first in the text, as in "01/15/2012 13:00:00" for 15 January, so expected times
// below must be written that way round.
std::string Text(const pal::base::DateTime& t) { return t.ToString().ToStdString(); }

class StreamRecordsTest : public NetworkFixture {};

// Each message goes through all six kind tests, so a kind that wrongly claims another's message
// fails here just as a missed match does.
TEST_F(StreamRecordsTest, KindTestLooksOnlyAtTheStartOfTheMessage)
{
    struct Case {
        std::string message;
        bool delivered, received, typing, registered, unregistered, system;
    };
    // Offsets count from the opening brace as byte 0. A kind name may still start at byte 3, as in
    // the last row, but not at byte 4, where "registered_numbers" lies inside the longer name. The
    // row with four leading blanks has its name at byte 6 and matches nothing, although it is
    // valid JSON.
    const std::vector<Case> cases = {
        {ReadFixture("message_delivered.json"), true, false, false, false, false, false},
        {ReadFixture("message_received_text.json"), false, true, false, false, false, false},
        {ReadFixture("user_is_typing.json"), false, false, true, false, false, false},
        {ReadFixture("registered_numbers.json"), false, false, false, true, false, false},
        // "registered_numbers" sits at byte 4 of "unregistered_numbers", past the kind window
        {ReadFixture("unregistered_numbers.json"), false, false, false, false, true, false},
        {ReadFixture("system_message_received.json"), false, false, false, false, false, true},
        {R"(    {"message_received":{}})", false, false, false, false, false, false},
        {R"({ "message_received":{}})", false, true, false, false, false, false},  // starts at byte 3
    };
    for (const Case& c : cases) {
        // The six tests share one buffer, so a kind test that moved the read position could spoil
        // the result of those after it.
        const auto b = MakeBuffer(c.message);
        EXPECT_EQ(MessageDeliveredStreamBody::IsCorrectType(*b), c.delivered) << c.message;
        EXPECT_EQ(MessageReceivedStreamBody::IsCorrectType(*b), c.received) << c.message;
        EXPECT_EQ(UserIsTypingStreamBody::IsCorrectType(*b), c.typing) << c.message;
        EXPECT_EQ(RegisteredNumbersStreamBody::IsCorrectType(*b), c.registered) << c.message;
        EXPECT_EQ(UnregisteredNumbersStreamBody::IsCorrectType(*b), c.unregistered) << c.message;
        EXPECT_EQ(SystemMessageReceived::IsCorrectType(*b), c.system) << c.message;
    }
}

// Keys are read in a fixed order and reading stops at the first one that is missing or of the
// wrong type. Fields read before that point keep their values and later ones stay at their
// defaults, so each failing row pins down how far the parser got.
TEST_F(StreamRecordsTest, ReceivedMessagesParseFieldByFieldAndStopAtTheFirstBadKey)
{
    // The two numbers are minutes and add up: 120 + 60 puts local time three hours ahead of UTC,
    // which is why a time_sent of 0 is expected as 03:00:00.
    pal::system::DeviceModel::GetInstance().SetTimeZone(120, 60);
    // For a failing message the fields hold what the body is left with after the error, not what
    // the message says.
    struct Case {
        const char* name;
        std::string message;
        result expected;
        std::string bucket, token, phone, text, timeSent;
        int flags, seq, type;
        bool hasLocation;
        double lat, lon;
    };
    // A missing key gives E_OBJ_NOT_FOUND and a value of the wrong type E_INVALID_ARG. The
    // location as a whole may be absent: the row without a phone number has none, yet its sequence
    // 9, token 99 and type 2 are read. Half a location is an error, and it stops the reading
    // before the sequence, which stays 0. The time 01/01/0001 00:00:00 is that of a body whose
    // time_sent was never reached.
    const std::vector<Case> cases = {
        {"text, 19-digit token, UTF-8, local time", ReadFixture("message_received_text.json"), E_SUCCESS, "",
         "1234567890123456789", "34600111222", "¡Hola, señor! 😀", "01/01/1970 03:00:00", 0, 12, 1, false, 0, 0},
        {"picture with location", ReadFixture("message_received_picture.json"), E_SUCCESS, "tolvo-pictures", "42",
         "34600333444", "", "11/03/2011 12:45:01", 2, -2147483648, 3, true, 40.4168, -3.7038},
        {"location at 0,0 is none",
         R"({"message_received":{"bucket_name":"","download_id":"","thumbnail":"","flags":0,"location":{"lat":0,"lon":0},"message_seq":1,"message_token":5,"message_type":1,"phone_number":"1","text":"x","time_sent":0}})",
         E_SUCCESS, "", "5", "1", "x", "01/01/1970 03:00:00", 0, 1, 1, false, 0, 0},
        {"lat without lon",
         R"({"message_received":{"bucket_name":"","download_id":"","thumbnail":"","flags":4,"location":{"lat":1.5},"message_seq":1,"message_token":5,"message_type":1,"phone_number":"1","text":"x","time_sent":0}})",
         E_OBJ_NOT_FOUND, "", "", "", "", "01/01/0001 00:00:00", 4, 0, 0, false, 1.5, 0},
        {"phone number missing",
         R"({"message_received":{"bucket_name":"b","download_id":"d","thumbnail":"t","flags":1,"message_seq":9,"message_token":99,"message_type":2,"text":"x","time_sent":0}})",
         E_OBJ_NOT_FOUND, "b", "99", "", "", "01/01/0001 00:00:00", 1, 9, 2, false, 0, 0},
        {"flags of another type",
         R"({"message_received":{"bucket_name":"b","download_id":"d","thumbnail":"t","flags":"1","message_seq":9}})",
         E_INVALID_ARG, "b", "", "", "", "01/01/0001 00:00:00", 0, 0, 0, false, 0, 0},
        {"fractional sequence",
         R"({"message_received":{"bucket_name":"b","download_id":"d","thumbnail":"t","flags":1,"message_seq":1.5}})",
         E_INVALID_ARG, "b", "", "", "", "01/01/0001 00:00:00", 1, 0, 0, false, 0, 0},
        {"not JSON", "{\"message_received\":{\"bucket_name\":", E_PARSING_FAILED, "", "", "", "",
         "01/01/0001 00:00:00", 0, 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new body for each case keeps values of the previous message from passing for defaults
        // after a failed parse.
        MessageReceivedStreamBody body;
        // The buffer is a temporary that is gone after this statement, so the getters below can
        // rely only on what the body holds itself.
        EXPECT_EQ(body.Construct(*MakeBuffer(c.message)), c.expected);
        EXPECT_EQ(body.GetBucketName().ToStdString(), c.bucket);
        EXPECT_EQ(body.GetMessageToken().ToStdString(), c.token);
        EXPECT_EQ(body.GetPhoneNumber().ToStdString(), c.phone);
        EXPECT_EQ(body.GetText().ToStdString(), c.text);
        EXPECT_EQ(Text(body.GetTimeSent()), c.timeSent);
        EXPECT_EQ(body.GetFlags(), c.flags);
        EXPECT_EQ(body.GetMessageSequence(), c.seq);
        EXPECT_EQ(body.GetMessageType(), c.type);
        // This is the flag to ask before using the coordinates: after "lat without lon" the
        // latitude is already 1.5 while there is still no location.
        EXPECT_EQ(body.HasLocation(), c.hasLocation);
        EXPECT_DOUBLE_EQ(body.GetLatitude(), c.lat);
        EXPECT_DOUBLE_EQ(body.GetLongitude(), c.lon);
    }
}

// The remaining record kinds, with the results that differ between them: some report an error and
// still hold usable entries, others report success with a field left empty.
TEST_F(StreamRecordsTest, OtherKindsParse)
{
    // One hour ahead of UTC, so that a delivery time wrongly turned into local time would show as
    // 01:00:00 instead of midnight.
    pal::system::DeviceModel::GetInstance().SetTimeZone(60, 0);

    MessageDeliveredStreamBody delivered;
    EXPECT_EQ(delivered.Construct(*MakeBuffer(ReadFixture("message_delivered.json"))), E_SUCCESS);
    EXPECT_EQ(delivered.GetMessageSequence(), -5);
    // The largest signed 64-bit number. A parse through a double would round it up to
    // 9223372036854775808, so the token has to keep its exact digits.
    EXPECT_EQ(delivered.GetMessageToken().ToStdString(), "9223372036854775807");
    EXPECT_EQ(Text(delivered.GetTimeDelivered()), "01/01/1970 00:00:00") << "delivery times are UTC";

    MessageDeliveredStreamBody quoted;  // a quoted token is no token
    EXPECT_EQ(quoted.Construct(*MakeBuffer(R"({"message_delivered":{"message_seq":1,"message_token":"7","time_delivered":0}})")),
              E_SUCCESS);
    // Construct succeeded and the token is still empty, so the result alone doesn't tell whether a
    // notice can be matched to a message.
    EXPECT_TRUE(quoted.GetMessageToken().IsEmpty());

    UserIsTypingStreamBody typing;
    EXPECT_EQ(typing.Construct(*MakeBuffer(ReadFixture("user_is_typing.json"))), E_SUCCESS);
    EXPECT_TRUE(typing.IsActive());
    EXPECT_EQ(typing.GetFromNumber().ToStdString(), "34600111222");

    RegisteredNumbersStreamBody registered;
    // The error and the list are both meaningful: the two entries before the bad one stay, and the
    // dispatcher test in TolvoApiTest.cpp expects the same fixture to be handed on with two
    // numbers.
    EXPECT_EQ(registered.Construct(*MakeBuffer(ReadFixture("registered_numbers.json"))), E_OBJ_NOT_FOUND);
    ASSERT_EQ(registered.GetNumbers().size(), 2u) << "the bad third element ends the list";
    EXPECT_EQ(registered.GetNumbers()[0].originalNumber.ToStdString(), "600 111 222");
    EXPECT_EQ(registered.GetNumbers()[1].canonizedNumber.ToStdString(), "34600333444");

    UnregisteredNumbersStreamBody unregistered;
    EXPECT_EQ(unregistered.Construct(*MakeBuffer(ReadFixture("unregistered_numbers.json"))), E_SUCCESS);
    ASSERT_EQ(unregistered.GetNumbers().size(), 2u);
    EXPECT_EQ(unregistered.GetNumbers()[1].ToStdString(), "34600333444");
    UnregisteredNumbersStreamBody mixed;
    // The list is read in order: "1" is kept, the bare 2 is not a string and ends the parse, and
    // "3" is never reached, which leaves one entry.
    EXPECT_EQ(mixed.Construct(*MakeBuffer(R"({"unregistered_numbers":["1",2,"3"]})")), E_INVALID_ARG);
    EXPECT_EQ(mixed.GetNumbers().size(), 1u);

    SystemMessageReceived system;
    EXPECT_EQ(system.Construct(*MakeBuffer(ReadFixture("system_message_received.json"))), E_SUCCESS);
    EXPECT_EQ(system.GetFrom().ToStdString(), "service");
    EXPECT_EQ(system.GetMessageToken().ToStdString(), "77");
    EXPECT_EQ(Text(system.GetTimeSent()), "01/02/1970 01:00:00");
    EXPECT_EQ(system.GetMessageSequence(), 4);
}

// An offset fixed once for the whole run would pass one half of this test and fail the other,
// since Madrid is one hour ahead of UTC in January and two in July.
TEST_F(StreamRecordsTest, LocalTimeUsesTheZonesOffsetAtThatInstant)
{
    // No configured zone: the host zone's own rules apply, daylight saving only when in force.
    pal::system::DeviceModel::GetInstance().ResetToDefaults();
    const char* previous = std::getenv("TZ");
    // Copied before the change because setenv may invalidate the string that getenv returned;
    // afterwards the old pointer serves only for the null test.
    const std::string saved = previous != nullptr ? previous : "";
    setenv("TZ", "Europe/Madrid", 1);
    // Makes the C library take up the new TZ value; it is called again at the end, once the old
    // value is back.
    tzset();
    // Builds a complete message in which only time_sent varies, so that nothing before that key
    // can stop the parse.
    const auto message = [](long long seconds) {
        return "{\"message_received\":{\"bucket_name\":\"\",\"download_id\":\"\",\"thumbnail\":\"\",\"flags\":0,"
               "\"message_seq\":1,\"message_token\":5,\"message_type\":1,\"phone_number\":\"1\",\"text\":\"x\","
               "\"time_sent\":" + std::to_string(seconds) + "}}";
    };
    MessageReceivedStreamBody winter;
    EXPECT_EQ(winter.Construct(*MakeBuffer(message(1326628800))), E_SUCCESS);  // 2012-01-15 12:00 UTC
    EXPECT_EQ(Text(winter.GetTimeSent()), "01/15/2012 13:00:00");
    MessageReceivedStreamBody summer;
    EXPECT_EQ(summer.Construct(*MakeBuffer(message(1342353600))), E_SUCCESS);  // 2012-07-15 12:00 UTC
    EXPECT_EQ(Text(summer.GetTimeSent()), "07/15/2012 14:00:00");
    if (previous != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        // An unset TZ is not the same as an empty one: unset selects the system's default zone, so
        // a variable that wasn't there has to be removed rather than set to "".
        unsetenv("TZ");
    }
    tzset();
}

// The arrays may come in either order, and each token must stay with the element it was read from.
// The tokens repeat one digit, which makes one that landed on the wrong record easy to spot.
TEST_F(StreamRecordsTest, RecentRepliesInEitherOrderWithTokensOfTheirOwnElements)
{
    // Applied by mistake, 300 + 60 minutes would push the times expected below six hours ahead.
    pal::system::DeviceModel::GetInstance().SetTimeZone(300, 60);  // poll times ignore the zone

    GetRecentReplyBody messagesFirst;
    EXPECT_EQ(messagesFirst.Construct(*MakeBuffer(ReadFixture("recent_messages_first.json"))), E_SUCCESS);
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(messagesFirst.GetMessages().size(), 2u);
    const GetRecentReplyBody::Message& text = messagesFirst.GetMessages()[0];
    EXPECT_EQ(text.messageToken.ToStdString(), "1111111111111111111");
    EXPECT_EQ(text.text.ToStdString(), "first ✓");
    EXPECT_EQ(Text(text.timeSent), "01/01/1970 01:00:00");
    const GetRecentReplyBody::Message& picture = messagesFirst.GetMessages()[1];
    EXPECT_EQ(picture.messageToken.ToStdString(), "2222222222222222222") << "token as the element's last key";
    EXPECT_EQ(picture.bucketName.ToStdString(), "b");
    EXPECT_EQ(picture.latitude, 0.0) << "a missing location is none, and the message is kept";
    ASSERT_EQ(messagesFirst.GetDelivered().size(), 1u);
    EXPECT_EQ(messagesFirst.GetDelivered()[0].messageToken.ToStdString(), "9223372036854775807");
    EXPECT_EQ(Text(messagesFirst.GetDelivered()[0].timeDelivered), "01/01/1970 00:01:00");

    GetRecentReplyBody deliveredFirst;
    EXPECT_EQ(deliveredFirst.Construct(*MakeBuffer(ReadFixture("recent_delivered_first.json"))), E_SUCCESS);
    // Notices without a usable token are left out instead of shifting tokens onto other records.
    ASSERT_EQ(deliveredFirst.GetDelivered().size(), 1u);
    // Sequence and token are checked as a pair: 7 together with the threes shows that the notice
    // left out did not pass its token on.
    EXPECT_EQ(deliveredFirst.GetDelivered()[0].messageSeq, 7);
    EXPECT_EQ(deliveredFirst.GetDelivered()[0].messageToken.ToStdString(), "3333333333333333333");
    ASSERT_EQ(deliveredFirst.GetMessages().size(), 1u);
    EXPECT_EQ(deliveredFirst.GetMessages()[0].messageToken.ToStdString(), "5555555555555555555");
    EXPECT_DOUBLE_EQ(deliveredFirst.GetMessages()[0].longitude, 2.5);
}

// Records finished before an error stay in the reply, and the counts show how many there were.
TEST_F(StreamRecordsTest, RecentRepliesThatStopEarly)
{
    struct Case {
        const char* name;
        std::string reply;
        result expected;
        std::size_t delivered, messages;
    };
    // The second message without a text leaves the first in place, hence a count of 1. In the bad
    // notice row the result is E_INVALID_ARG, from the string sequence, and not the
    // E_OBJ_NOT_FOUND that the incomplete message would give, so reading ended before the
    // messages. An absent array counts as empty, while one of another type is an error.
    const std::vector<Case> cases = {
        {"empty arrays", R"({"delivered":[],"messages":[]})", E_SUCCESS, 0, 0},
        {"no arrays", R"({})", E_SUCCESS, 0, 0},
        {"second message lacks its text",
         R"({"messages":[{"bucket_name":"","download_id":"","flags":0,"message_seq":1,"message_token":1,"message_type":1,"phone_number":"1","text":"a","thumbnail":"","time_sent":0},{"bucket_name":"","download_id":"","flags":0,"message_seq":2,"message_token":2,"message_type":1,"phone_number":"1","thumbnail":"","time_sent":0}]})",
         E_OBJ_NOT_FOUND, 0, 1},
        {"bad notice leaves messages unread",
         R"({"delivered":[{"message_seq":"x"}],"messages":[{"bucket_name":""}]})", E_INVALID_ARG, 0, 0},
        {"messages not an array", R"({"messages":{}})", E_INVALID_ARG, 0, 0},
        {"not JSON", "<html>", E_PARSING_FAILED, 0, 0},
    };
    for (const Case& c : cases) {
        GetRecentReplyBody body;
        EXPECT_EQ(body.Construct(*MakeBuffer(c.reply)), c.expected) << c.name;
        EXPECT_EQ(body.GetDelivered().size(), c.delivered) << c.name;
        EXPECT_EQ(body.GetMessages().size(), c.messages) << c.name;
    }
}

TEST_F(StreamRecordsTest, StatusNames)
{
    // The codes 2 and -106 have no name of their own and must give the fallback text, one from a
    // gap between named codes and one just past the end of a run.
    const std::vector<std::pair<int, std::string>> cases = {
        {-1, "REST_STATUS_FAILED"},          {0, "REST_STATUS_OK"},
        {1, "REST_STATUS_SHARE"},            {2, "Error unknown"},
        {3, "REST_STATUS_REGISTERED"},       {4, "REST_STATUS_NOT_REGISTERED"},
        {5, "REST_STATUS_INVALID_TEXT"},     {6, "REST_STATUS_THUMBNAIL_TOO_BIG"},
        {-100, "REST_STATUS_NO_ACCESS_TOKEN"}, {-101, "REST_STATUS_NO_REVISION"},
        {-102, "REST_STATUS_NO_CURRENT_TIME"}, {-103, "REST_STATUS_NO_NUMBER"},
        {-104, "REST_STATUS_NO_TO_NUMBER"},  {-105, "REST_STATUS_NO_MESSAGE_TOKEN"},
        {-106, "Error unknown"},             {-200, "REST_STATUS_NO_POST_DATA"},
        {-201, "REST_STATUS_INVALID_POST_DATA"},
    };
    for (const auto& [code, name] : cases) {
        // The cast lets the table hold plain numbers, so values without a name can be tried as
        // well.
        EXPECT_EQ(TolvoNetworkInfo::GetEnumMessage(static_cast<TolvoNetworkInfo::CReplyStatus>(code)).ToStdString(), name)
            << code;
    }
}

}  // namespace
