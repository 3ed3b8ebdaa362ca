// Hex conversion and keyed hashes against published known answers.
#include <string>
#include <vector>

#include "NetworkFixture.h"
#include "network/SocketConnection.h"
#include "network/TolvoApi.h"
#include "network/TolvoCripto.h"

using pal::base::String;

namespace {

const std::string HI_THERE = "4869205468657265";
const std::string KEY_0B = "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b";
const std::string JEFE = "4a656665";
const std::string WHAT_DO_YA = "7768617420646f2079612077616e7420666f72206e6f7468696e673f";
const std::string TEST_DEVELOPER_KEY = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

class TolvoCriptoTest : public NetworkFixture {};

// HmacSha takes key and data as hex text and answers in lower-case hex, so a wrong digest here can
// come from the hex decoding as well as from the hash.
TEST_F(TolvoCriptoTest, HmacKnownAnswersThroughTheHexInterface)
{
    struct Case {
        std::string key, data, algorithm, expected;
    };
    // An empty algorithm name selects HMAC-SHA1: its digests have 40 hex digits, 20 bytes, against
    // 64 digits for the SHA-256 rows.
    const std::vector<Case> cases = {
        // RFC 2202, cases 1 and 2
        {KEY_0B, HI_THERE, "", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {JEFE, WHAT_DO_YA, "", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        // RFC 4231, cases 1 and 2; input hex may be upper case
        {KEY_0B, HI_THERE, "HMACSHA2/256", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"4A656665", WHAT_DO_YA, "HMACSHA2/256", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // a name the platform does not know gives nothing rather than a wrong digest
        {JEFE, WHAT_DO_YA, "HMACSHA3/256", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TolvoCripto::HmacSha(String(c.key), String(c.data), String(c.algorithm)).ToStdString(), c.expected)
            << c.algorithm << " " << c.data;
    }
}

// Digits are taken in pairs. A last digit without a partner is dropped, so "0a7" gives the one
// byte 0x0a, and a pair holding a character that is no hex digit becomes a zero byte, so "0g10"
// gives 0x00 and 0x10.
TEST_F(TolvoCriptoTest, HexTextToBytes)
{
    struct Case {
        std::string hex;
        std::vector<int> bytes;
    };
    const std::vector<Case> cases = {
        {"0aFF", {0x0a, 0xff}}, {"0a7", {0x0a}}, {"zz", {0}}, {"", {}},
        {"-1+f", {0, 0}},  // signs are no hex digits
        {"0g10", {0, 0x10}},
    };
    for (const Case& c : cases) {
        // The caller owns the returned pointer. Empty text still yields a buffer, with limit 0,
        // rather than null.
        std::unique_ptr<pal::base::ByteBuffer> buffer(TolvoCripto::stringToByteBuffer(String(c.hex)));
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->GetPosition(), 0);
        ASSERT_EQ(buffer->GetLimit(), static_cast<int>(c.bytes.size())) << c.hex;
        for (int i = 0; i < buffer->GetLimit(); ++i) {
            pal::base::byte b = 0;
            ASSERT_EQ(buffer->GetByte(i, b), E_SUCCESS);
            EXPECT_EQ(b, c.bytes[static_cast<std::size_t>(i)]) << c.hex << " byte " << i;
        }
    }
    // The length is given because the array ends in a zero byte, which the constructor for C
    // strings would take as the end.
    const auto bytes = MakeBuffer(std::string("\x05\xab\x00", 3));
    EXPECT_EQ(TolvoCripto::BytesToHex(*bytes).ToStdString(), "05ab00");
}

TEST_F(TolvoCriptoTest, ByteBufferToStringKeepsOneCharacterPerByte)
{
    const auto bytes = MakeBuffer("a\xc3\xa9");  // UTF-8 of "aé"
    const String text = TolvoCripto::ByteBufferToString(*bytes);
    // A UTF-8 decoder would make two characters of these bytes; here each byte becomes one
    // character of the same value.
    ASSERT_EQ(text.GetLength(), 3);
    EXPECT_EQ(text[1], 0xC3);
    EXPECT_EQ(text[2], 0xA9);
}

TEST_F(TolvoCriptoTest, DeviceIdAndChallengeAnswerUnderTheDeveloperKey)
{
    // The calls below pass no developer key, so the setting must be in place before them.
    SetSetting("developer.key", TEST_DEVELOPER_KEY);
    // Independently computed: HMAC-SHA1 over the 7 bytes 01 23 45 67 80 12 34 (the 15th digit unused).
    EXPECT_EQ(TolvoApi::UdidFromDigits(String("012345678012345")).ToStdString(),
              "719e26703e0f4ac685c48311c6873562f6c87af9");
    // The signed text is hex joined to hex: 40 digits of device id and 16 of challenge, decoded to
    // 28 bytes.
    const String udid("00112233445566778899aabbccddeeff00112233");
    String material(udid);
    material.Append("deadbeefcafef00d");
    EXPECT_EQ(TolvoCripto::HmacSha(material, String(TolvoCripto::HMAC_SHA256)).ToStdString(),
              "c0115c2a2a498987869fb006dd314db898c706bdc2d95a1aca183992797aa783");
    EXPECT_EQ(SocketConnection::ComputeAccessToken(udid, String("deadbeefcafef00d"),
                                                   String("0102030405060708090a0b0c0d0e0f10"))
                  .ToStdString(),
              "32e0e55f7fb86054af1b98afa009e7dd3be0d83d1461ed4f8641dff32717ec31");
}

}  // namespace
