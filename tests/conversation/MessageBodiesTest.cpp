// Request bodies byte for byte, and the parsing of every reply the engine reads.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <vector>

#include "conversation/MessageDeliveredAckReplyBody.h"
#include "conversation/MessageReceivedAckReplyBody.h"
#include "conversation/SendTextReplyBody.h"
#include "conversation/SendTextRequestBody.h"
#include "media/SendMediaRequestBody.h"
#include "media/UploadFileReplyBody.h"
#include "media/UploadFileRequestBody.h"

using Osp::Base::ByteBuffer;
using Osp::Base::String;

namespace {

// The tests need no network: they build request bodies and compare the bytes, or feed raw replies
// to the parsers and compare the fields. JSON requests are also read back by a strict parser,
// because a body can hold the expected fragments and still be invalid. The reply tables list what
// each getter returns after a failed parse as well as after a good one. Text and Bytes convert by
// length, so a zero byte inside the data survives.
std::string Text(const ByteBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.GetPointer()), static_cast<std::size_t>(buffer.GetLimit()));
}

ByteBuffer Bytes(const std::string& text)
{
    ByteBuffer buffer;
    // Limit and capacity are both the text's length, so GetLimit later gives back exactly that
    // many bytes, and zero for an empty reply. EXPECT is used because ASSERT can only return from
    // a void function.
    EXPECT_EQ(buffer.Construct(reinterpret_cast<const Osp::Base::byte*>(text.data()), 0, static_cast<int>(text.size()),
                               static_cast<int>(text.size())),
              E_SUCCESS);
    return buffer;
}

// Parses strictly, as the service does.
QJsonObject Strict(const std::string& text)
{
    // After a parse error the document is null and its object empty, so the callers' field checks
    // fail too instead of reading leftovers.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

}  // namespace

TEST(SendTextRequestBodyTest, WritesSeqBareAndKeepsTypedTextIntact)
{
    struct Case {
        int seq;
        const char* text;
        bool hasLocation;
        const char* expected;
    };
    // The second row types a look-alike "seq":"9" into the text: only the real seq may be written
    // without quotes, while the typed one keeps its escaped quotes. Its -12 covers a negative
    // number. The rows also fix the plus sign put before the phone number and the place of
    // location after seq.
    const std::vector<Case> cases = {
        {7, "hi", false, R"({"to_number":"+34600111222","text":"hi","seq": 7 })"},
        {-12, "a\"seq\":\"9\" \\ b", false, R"({"to_number":"+34600111222","text":"a\"seq\":\"9\" \\ b","seq": -12 })"},
        {41, "here", true, R"({"to_number":"+34600111222","text":"here","seq": 41 ,"location":{"lon":-3.70379,"lat":40.416775}})"},
    };
    for (const Case& c : cases) {
        SendTextRequestBody body;
        // LocationObject takes latitude before longitude, while the body writes lon first; the
        // different values in the third row would expose a swap.
        ASSERT_EQ(body.Construct(String(L"34600111222"), String(c.text), c.seq, LocationObject(c.hasLocation, 40.416775, -3.70379)),
                  E_SUCCESS);
        EXPECT_EQ(Text(body), c.expected);
        const QJsonObject parsed = Strict(Text(body));
        EXPECT_EQ(parsed.value("seq").toInt(), c.seq);
        EXPECT_EQ(parsed.value("text").toString().toStdString(), c.text);
        EXPECT_EQ(parsed.contains("location"), c.hasLocation);
    }
}

TEST(SendTextRequestBodyTest, EncodesCharactersOutsideTheBasicPlaneAsUtf8)
{
    SendTextRequestBody body;
    // In UTF-16 this character is a surrogate pair. It has to come out as one four-byte sequence,
    // not as two three-byte halves, which would not be valid UTF-8.
    ASSERT_EQ(body.Construct(String(L"1"), String(u"\U0001F600 ok"), 1, LocationObject()), E_SUCCESS);
    EXPECT_NE(Text(body).find("\xF0\x9F\x98\x80 ok"), std::string::npos);
    EXPECT_EQ(Strict(Text(body)).value("text").toString(), QString::fromUtf8("\xF0\x9F\x98\x80 ok"));
}

TEST(SendMediaRequestBodyTest, WritesObjectIdAndSeqBareWithTheThumbnailUnchanged)
{
    SendMediaRequestBody body;
    String thumbnail(L"FFD8123456789012345FFD9");  // holds the object id's digits
    // The coordinates are tiny on purpose: printed with six fixed decimals, 1e-9 and 1e-8 would
    // both become zero.
    ASSERT_EQ(body.Construct(String(L"34600111222"), 8, LocationObject(true, 1e-9, 1e-8), 1,
                             String(L"1234567890123456789"), thumbnail),
              E_SUCCESS);
    const std::string text = Text(body);
    // The id is compared as text because its 19 digits exceed what a double holds exactly (2^53
    // has 16 digits); a parsed value could hide a changed last digit.
    EXPECT_NE(text.find(R"("object_id": 1234567890123456789 ,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("seq": 8 })"), std::string::npos) << text;
    const QJsonObject parsed = Strict(text);
    EXPECT_EQ(parsed.value("thumbnail").toString().toStdString(), "FFD8123456789012345FFD9");
    EXPECT_EQ(parsed.value("media_type").toInt(), 1);
    EXPECT_EQ(parsed.value("to_number").toString().toStdString(), "+34600111222");
    // This shows only that the id was written as a number and not as a string; its digits were
    // checked above.
    EXPECT_TRUE(parsed.value("object_id").isDouble());
    EXPECT_DOUBLE_EQ(parsed.value("location").toObject().value("lat").toDouble(), 1e-9);
    EXPECT_DOUBLE_EQ(parsed.value("location").toObject().value("lon").toDouble(), 1e-8);
}

TEST(SendMediaRequestBodyTest, RefusesObjectIdsThatAreNotDigits)
{
    // The id goes into the JSON without quotes, so any other character would become part of the
    // document: 12,"x":1 would add a field x. The last value is all digits but has 21 of them, one
    // more than the largest unsigned 64-bit number.
    for (const wchar_t* id : {L"", L"12,\"x\":1", L"12 ", L"-5", L"123456789012345678901"}) {
        SendMediaRequestBody body;
        String thumbnail(L"AA");
        EXPECT_EQ(body.Construct(String(L"1"), 1, LocationObject(), 1, String(id), thumbnail), E_INVALID_ARG)
            << String(id).ToStdString();
    }
}

TEST(UploadFileRequestBodyTest, FramesOneFilePartWithTheFixedBoundary)
{
    UploadFileRequestBody body;
    // The length is given because the data holds a zero byte, at which a plain literal would end:
    // 2 + 4 + 1 + 5 + 2 = 14 bytes.
    const ByteBuffer data = Bytes(std::string("\xFF\xD8jpeg\0bytes\xFF\xD9", 14));
    ASSERT_EQ(body.Construct(String(L"/IMG_0001.jpg"), data), E_SUCCESS);
    EXPECT_EQ(body.GetContentType().ToStdString(), "multipart/form-data; boundary=xxxxxxxxxxxxx");
    const std::string expected = std::string("--xxxxxxxxxxxxx\r\n"
                                             "Content-Disposition: form-data; name=\"file\"; filename=\"/IMG_0001.jpg\"\r\n"
                                             "Content-Type: application/octet-stream\r\n\r\n")
                                 + std::string("\xFF\xD8jpeg\0bytes\xFF\xD9", 14) + "\r\n--xxxxxxxxxxxxx--\r\n";
    EXPECT_EQ(body.GetBytes(), expected);
    // The length covers the part headers and both delimiters as well as the file, since it
    // describes the whole request body.
    EXPECT_EQ(body.GetContentLength(), static_cast<long long>(expected.size()));
}

TEST(UploadFileRequestBodyTest, RefusesDataHoldingTheDelimiterLine)
{
    UploadFileRequestBody body;
    // The boundary is fixed, so no other can be picked for data that contains it. A receiver would
    // end the part after "ab".
    EXPECT_EQ(body.Construct(String(L"/a.jpg"), Bytes("ab\r\n--xxxxxxxxxxxxx--\r\ncd")), E_INVALID_ARG);
}

TEST(SendTextReplyBodyTest, ReadsStatusAndTheTokenDigitsFromTheText)
{
    struct Case {
        const char* reply;
        bool success;
        int status;
        const char* token;
        bool notAUserText;
    };
    // Tokens are taken as digits from the raw text, since a double would round
    // 1000000000000000001. A token that is quoted or follows a space reads as empty, yet the reply
    // still succeeds on its status. Status must be a whole number in range: 65537 is refused,
    // although cut to 16 bits it would pass for 1. A missing status fails the parse but keeps the
    // token 5, whereas broken JSON yields neither.
    const std::vector<Case> cases = {
        {R"({"message_token":1000000000000000001,"status":1})", true, 1, "1000000000000000001", false},
        {R"({"status":1,"message_token":123456789012345678})", true, 1, "123456789012345678", false},
        {R"({"message_token": 77,"status":1})", true, 1, "", false},
        {R"({"message_token":"77","status":1})", true, 1, "", false},
        {R"({"status":-100})", true, -100, "", false},
        {R"({"STATUS":4})", false, 0, "", true},
        {R"({"status":4})", true, 4, "", true},
        {R"({"status":65537})", false, 0, "", false},
        {R"({"status":1.5})", false, 0, "", false},
        {R"({"status":"1"})", false, 0, "", false},
        {R"({"message_token":5})", false, 0, "5", false},
        {R"([1])", false, 0, "", false},
        {"<html>Bad Request</html>", false, 0, "", false},
        {R"({"message_token":12,"status":1)", false, 0, "", false},
        {"", false, 0, "", false},
    };
    for (const Case& c : cases) {
        SendTextReplyBody body;
        const result r = body.Construct(Bytes(c.reply));
        EXPECT_EQ(!IsFailed(r), c.success) << c.reply;
        EXPECT_EQ(body.GetStatus(), c.status) << c.reply;
        EXPECT_EQ(body.GetMessageToken().ToStdString(), c.token) << c.reply;
        // This check reads the raw bytes independently of Construct, which is why {"STATUS":4} is
        // recognised here although Construct fails on it.
        EXPECT_EQ(SendTextReplyBody::IsNotAUserText(Bytes(c.reply)), c.notAUserText) << c.reply;
    }
}

TEST(AckReplyBodyTest, ReadsTheStatus)
{
    MessageReceivedAckReplyBody received;
    EXPECT_EQ(received.Construct(Bytes(R"({"status":1})")), E_SUCCESS);
    EXPECT_EQ(received.GetStatus(), 1);
    MessageDeliveredAckReplyBody delivered;
    EXPECT_EQ(delivered.Construct(Bytes(R"({"status":-105})")), E_SUCCESS);
    EXPECT_EQ(delivered.GetStatus(), -105);
    // The same object is used again: a failed parse has to clear the earlier -105, or a caller
    // could take the old status for the new reply's.
    EXPECT_TRUE(IsFailed(delivered.Construct(Bytes("nope"))));
    EXPECT_EQ(delivered.GetStatus(), 0);
}

TEST(UploadFileReplyBodyTest, ReadsTheThreeElementsAndAcceptsOnlyStatusOneWithDigits)
{
    // The type check, the parse and the acceptance are separate answers. An answer root fails the
    // type check yet parses and counts as accepted, so IsAccepted does not stand in for
    // IsCorrectType. In turn {"reply":1} passes the type check and fails to parse.
    struct Case {
        const char* reply;
        bool correctType;
        bool parses;
        int status;
        const char* objectId;
        const char* reason;
        bool accepted;
    };
    // Spaces around the status are trimmed, an unknown element is skipped and an empty Status
    // reads as 0. Acceptance needs status 1 and an id of digits only, though GetObjectId still
    // returns the raw text. When the closing tag is missing, values already read are dropped.
    const std::vector<Case> cases = {
        {R"(<?xml version="1.0"?><reply><Status>1</Status><object_id>4711</object_id><Reason></Reason></reply>)", true,
         true, 1, "4711", "", true},
        {"<reply>\n <Status> 1 </Status>\n <object_id>12</object_id><Reason>ok</Reason><Extra>x</Extra></reply>", true,
         true, 1, "12", "ok", true},
        {"<reply><Status>0</Status><Reason>checksum</Reason></reply>", true, true, 0, "", "checksum", false},
        {"<reply><Status>1</Status><object_id></object_id></reply>", true, true, 1, "", "", false},
        {"<reply><Status>1</Status><object_id>12,\"x\":1</object_id></reply>", true, true, 1, "12,\"x\":1", "", false},
        {"<reply><Status/><object_id>5</object_id></reply>", true, true, 0, "5", "", false},
        {"<answer><Status>1</Status><object_id>5</object_id></answer>", false, true, 1, "5", "", true},
        {"<reply><Status>1</Status><object_id>5</object_id>", true, false, 0, "", "", false},
        {"{\"reply\":1}", true, false, 0, "", "", false},
        {"", false, false, 0, "", "", false},
    };
    for (const Case& c : cases) {
        UploadFileReplyBody body;
        EXPECT_EQ(UploadFileReplyBody::IsCorrectType(Bytes(c.reply)), c.correctType) << c.reply;
        EXPECT_EQ(!IsFailed(body.Construct(Bytes(c.reply))), c.parses) << c.reply;
        EXPECT_EQ(body.GetStatus(), c.status) << c.reply;
        EXPECT_EQ(body.GetObjectId().ToStdString(), c.objectId) << c.reply;
        EXPECT_EQ(body.GetReason().ToStdString(), c.reason) << c.reply;
        EXPECT_EQ(body.IsAccepted(), c.accepted) << c.reply;
    }
}

TEST(UploadFileReplyBodyTest, NeitherExpandsEntitiesNorLoadsExternalOnes)
{
    // Each entity from b to g repeats the one before ten times, so g stands for a million copies
    // of a, and ext points at a local file. Both are used only in Reason, which leaves the id 9
    // readable.
    const std::string bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE reply [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
        "<!ENTITY ext SYSTEM \"file:///etc/hostname\">]>"
        "<reply><Status>1</Status><object_id>9</object_id><Reason>&g;&ext;</Reason></reply>";
    UploadFileReplyBody body;
    // Refusing the document is as good as reading it without the entities.
    if (!IsFailed(body.Construct(Bytes(bomb)))) {
        EXPECT_EQ(body.GetObjectId().ToStdString(), "9");
    }
    // Holds on both paths: a refused document leaves the reason empty, and an accepted one must
    // leave the entities out.
    EXPECT_TRUE(body.GetReason().IsEmpty());
}
