/*
 * Checks the service's parsing, key derivation, chunk framing and option handling by calling them
 * directly on literal inputs, with no running service and no network. The tests share no state and
 * can run in any order. Where the code produces bytes for a peer to read, the test either compares
 * them with fixed text or takes them apart again by hand.
 */
#include "ChunkWriter.h"
#include "ServiceConfig.h"
#include "MultipartBody.h"
#include "PhoneNumbers.h"
#include "QueryString.h"
#include "StreamAuth.h"

#include <gtest/gtest.h>

TEST(QueryStringTest, DecodesPercentButKeepsPlusSigns)
{
    // A raw plus must survive because phone numbers arrive unescaped: "+34600" and "%2B34600" both
    // give "+34600". Only the first equals sign separates name from value, so "x=1=2" gives "1=2",
    // and "flag" counts as present without any equals sign.
    const QueryString query = QueryString::Parse("to_number=+34600&b=%2B34600&c=a%20b+c&empty=&flag&x=1=2");
    EXPECT_EQ(query.Value(QStringLiteral("to_number")), QStringLiteral("+34600"));
    EXPECT_EQ(query.Value(QStringLiteral("b")), QStringLiteral("+34600"));
    EXPECT_EQ(query.Value(QStringLiteral("c")), QStringLiteral("a b+c"));
    EXPECT_TRUE(query.Has(QStringLiteral("empty")));
    EXPECT_TRUE(query.Has(QStringLiteral("flag")));
    EXPECT_EQ(query.Value(QStringLiteral("x")), QStringLiteral("1=2"));
    EXPECT_FALSE(query.Has(QStringLiteral("missing")));
}

TEST(QueryStringTest, MaskedFormHidesSecrets)
{
    const QueryString query = QueryString::Parse("udid=abc&access_token=SECRET1&device_key=SECRET2&developer_id=S3");
    const QString masked = query.Masked();
    EXPECT_TRUE(masked.contains(QStringLiteral("udid=abc")));
    // The word SECRET occurs in both the access_token and the device_key value, so this one check
    // covers the two; the developer_id value needs its own.
    EXPECT_FALSE(masked.contains(QStringLiteral("SECRET")));
    EXPECT_FALSE(masked.contains(QStringLiteral("S3")));
}

TEST(StreamAuthTest, HexDecodingFollowsTheClientsRule)
{
    EXPECT_EQ(StreamAuth::HexToBytes("0aFF"), QByteArray::fromHex("0aff"));
    // An odd last digit is dropped, so "0a7" gives the single byte 0a.
    EXPECT_EQ(StreamAuth::HexToBytes("0a7"), QByteArray::fromHex("0a"));
    // A pair that is not hex still yields a byte, with value zero, so the output length depends
    // only on the input length. Signs get no special meaning: "-1" and "+f" become two zero bytes.
    EXPECT_EQ(StreamAuth::HexToBytes("zz"), QByteArray(1, '\0'));
    EXPECT_EQ(StreamAuth::HexToBytes("-1+f"), QByteArray(2, '\0'));
    EXPECT_TRUE(StreamAuth::HexToBytes("").isEmpty());
}

TEST(StreamAuthTest, ChallengeAnswerKnownValues)
{
    // Sixteen digits repeated four times make 64 hex digits, a 32-byte key.
    const QByteArray developerKey = QByteArray("0123456789abcdef").repeated(4);
    const QByteArray udid = "00112233445566778899aabbccddeeff00112233";
    // Fixed results pin the order in which the keys are combined and which of them acts as the
    // HMAC key; swapping any of these would still give 64 hex digits, but different ones.
    EXPECT_EQ(StreamAuth::DerivedKey(developerKey, udid, "deadbeefcafef00d"),
              "c0115c2a2a498987869fb006dd314db898c706bdc2d95a1aca183992797aa783");
    EXPECT_EQ(StreamAuth::Answer(developerKey, udid, "deadbeefcafef00d", "0102030405060708090a0b0c0d0e0f10"),
              "32e0e55f7fb86054af1b98afa009e7dd3be0d83d1461ed4f8641dff32717ec31");
}

TEST(PhoneNumbersTest, AddressBookNumbersAgainstTheOwnersCode)
{
    struct Case
    {
        const char* original;
        const char* expected;
    };
    // The owner's country code is 34. A leading "+" or "00" marks a full number and is removed, a
    // single leading zero is replaced by the code (0600111222 becomes 34600111222), and a number
    // already starting with 34 is not prefixed twice. Input without digits gives an empty string.
    const Case cases[] = {
        {"+34 600 111 222", "34600111222"}, {"0034600111222", "34600111222"}, {"600111222", "34600111222"},
        {"0600111222", "34600111222"},     {"34600111222", "34600111222"},  {"(600) 11-12-22", "34600111222"},
        {"+44 7700 900123", "447700900123"}, {"no digits", ""},              {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PhoneNumbers::FromAddressBook(QLatin1String(c.original), QStringLiteral("34")),
                  QLatin1String(c.expected))
            << c.original;
    }
    // Recipients are held to a stricter form than address book entries: the plus is required and
    // spaces are refused, with an empty result for anything else.
    EXPECT_EQ(PhoneNumbers::FromRecipient(QStringLiteral("+34600111222")), QStringLiteral("34600111222"));
    EXPECT_EQ(PhoneNumbers::FromRecipient(QStringLiteral("34600111222")), QString());
    EXPECT_EQ(PhoneNumbers::FromRecipient(QStringLiteral("+34 600")), QString());
    EXPECT_EQ(PhoneNumbers::FromRegistration(QStringLiteral("34"), QStringLiteral("600'--")), QString());
}

TEST(ChunkWriterTest, SplitsOnlyInsideTheThumbnail)
{
    const QByteArray message =
        "{\"message_received\":{\"bucket_name\":\"b\",\"download_id\":\"1\",\"thumbnail\":\"A1B2C3D4E5F6\",\"flags\":0}}";
    for (const ChunkMode mode : {ChunkMode::SPLIT_TWO, ChunkMode::SPLIT_THREE}) {
        const QByteArray framed = ChunkWriter::Frame(message, mode);
        QByteArray joined;
        QList<QByteArray> chunks;
        qsizetype at = 0;
        // Undoes the framing by hand: a hex size, CRLF, that many bytes, CRLF. The position then
        // moves past the closing CRLF to the next size line.
        while (at < framed.size()) {
            const qsizetype lineEnd = framed.indexOf("\r\n", at);
            const int size = framed.mid(at, lineEnd - at).toInt(nullptr, 16);
            chunks.append(framed.mid(lineEnd + 2, size));
            ASSERT_EQ(framed.mid(lineEnd + 2 + size, 2), "\r\n");
            at = lineEnd + 2 + size + 2;
        }
        ASSERT_EQ(chunks.size(), mode == ChunkMode::SPLIT_TWO ? 2 : 3);
        for (qsizetype i = 0; i < chunks.size(); ++i) {
            joined += chunks[i];
            // After every chunk but the last, the text so far must already hold the thumbnail's
            // first character and not yet its end, which places each cut inside the value. No such
            // chunk may end with a brace, or it could pass for a complete message.
            if (i + 1 < chunks.size()) {
                EXPECT_FALSE(chunks[i].endsWith('}'));
                EXPECT_TRUE(joined.contains("\"thumbnail\":\"A"));
                EXPECT_FALSE(joined.contains("F6\""));
            }
        }
        EXPECT_EQ(joined, message);
    }
    // Without a thumbnail to cut, a split mode writes one chunk.
    EXPECT_EQ(ChunkWriter::Frame("{\"user_is_typing\":{}}", ChunkMode::SPLIT_THREE), "15\r\n{\"user_is_typing\":{}}\r\n");
}

TEST(MultipartBodyTest, ReadsTheFilePart)
{
    // The file data contains CRLF and two dashes on purpose: only the full boundary after them may
    // end the part, so all nine bytes must come back.
    const QByteArray body = "--xxxxxxxxxxxxx\r\nContent-Disposition: form-data; name=\"file\"; filename=\"/IMG_1.jpg\"\r\n"
                            "Content-Type: application/octet-stream\r\n\r\n\x01\x02\r\n--\r\n\x03"
                            "\r\n--xxxxxxxxxxxxx--\r\n";
    QList<MultipartPart> parts;
    ASSERT_TRUE(MultipartBody::Parse("multipart/form-data; boundary=xxxxxxxxxxxxx", body, parts));
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].name, QStringLiteral("file"));
    EXPECT_EQ(parts[0].fileName, QStringLiteral("/IMG_1.jpg"));
    EXPECT_EQ(parts[0].data, QByteArray("\x01\x02\r\n--\r\n\x03"));
    EXPECT_FALSE(MultipartBody::Parse("multipart/form-data", body, parts));
    EXPECT_FALSE(MultipartBody::Parse("multipart/form-data; boundary=other", body, parts));
}

TEST(ServiceConfigTest, OptionsOverrideTheDefaultsFile)
{
    ServiceConfig config;
    QString error;
    ASSERT_TRUE(ServiceConfig::FromArguments({QStringLiteral("tolvo-service"), QStringLiteral("--state"), QStringLiteral("/tmp/x"),
                                              QStringLiteral("--rest-port"), QStringLiteral("0"), QStringLiteral("--host-name"),
                                              QStringLiteral("api.test,stream.test")},
                                             config, error))
        << error.toStdString();
    // Zero has to pass as a port value, while the stream port, not given here, keeps its default.
    EXPECT_EQ(config.restPort, 0);
    EXPECT_EQ(config.streamPort, 8444);
    EXPECT_EQ(config.developerKey.size(), 64);
    EXPECT_EQ(config.hostNames, (QStringList{QStringLiteral("api.test"), QStringLiteral("stream.test")}));
    EXPECT_EQ(config.CaOutPath(), QStringLiteral("/tmp/x/ca.pem"));

    // Ports end at 65535, so 70000 must be refused rather than cut down to 16 bits.
    EXPECT_FALSE(ServiceConfig::FromArguments({QStringLiteral("tolvo-service"), QStringLiteral("--admin-port"), QStringLiteral("70000")},
                                              config, error));
    EXPECT_FALSE(ServiceConfig::FromArguments({QStringLiteral("tolvo-service"), QStringLiteral("--developer-key"), QStringLiteral("abc")},
                                              config, error));
    // A settings file that was asked for and cannot be read is an error, not a reason to go on
    // with the defaults.
    EXPECT_FALSE(ServiceConfig::FromArguments({QStringLiteral("tolvo-service"), QStringLiteral("--config"), QStringLiteral("/nonexistent.ini")},
                                              config, error));
}
