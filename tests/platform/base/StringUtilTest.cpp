/*
 * Exercises the conversions between String and raw bytes, in UTF-8 and in Base64. Two helpers turn
 * a std::string into a ByteBuffer and back, so the expected bytes can be written as literals.
 * Buffers returned by the tested functions belong to the caller and go straight into a unique_ptr.
 * Bad UTF-8 is repaired with U+FFFD and still succeeds, while bad Base64 is refused as a whole.
 */
#include "pal/base/utility/StringUtil.h"

#include <gtest/gtest.h>

#include "PrintString.h"

#include <memory>
#include <string>

using namespace pal::base;
using namespace pal::base::utility;

namespace {

// The limit is passed as an explicit length, so zero bytes inside the data are kept.
std::string Bytes(const ByteBuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.GetPointer()), static_cast<std::size_t>(b.GetLimit()));
}

std::unique_ptr<ByteBuffer> BufferOf(const std::string& bytes)
{
    auto b = std::make_unique<ByteBuffer>();
    // EXPECT and not ASSERT, because ASSERT leaves with a plain return and cannot be used in a
    // function that returns a value.
    EXPECT_EQ(b->Construct(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()),
                           static_cast<int>(bytes.size())),
              pal::E_SUCCESS);
    return b;
}

}  // namespace

TEST(StringUtilTest, Utf8EncodingHasExactlyTheBytesOfTheText)
{
    // The euro row is split into two literals because a hex escape takes in all hex digits that
    // follow: "\xAC1" would be read as one escape.
    const struct {
        String text;
        std::string utf8;
    } cases[] = {
        {String(""), ""},
        {String("abc"), "abc"},
        {String(L"Jo\u00e3o"), "Jo\xC3\xA3o"},
        {String(L"\u20AC1"), "\xE2\x82\xAC" "1"},
        {String(L"\U0001F600"), "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<ByteBuffer> b(StringUtil::StringToUtf8N(c.text));
        ASSERT_NE(b, nullptr);
        // The capacity is exactly the encoded size, so there is no room for a closing zero byte.
        // Empty text gives a buffer of capacity 0, not null.
        EXPECT_EQ(b->GetCapacity(), static_cast<int>(c.utf8.size()));
        EXPECT_EQ(b->GetLimit(), b->GetCapacity());
        EXPECT_EQ(b->GetPosition(), 0);
        EXPECT_EQ(Bytes(*b), c.utf8);
        String back;
        ASSERT_EQ(StringUtil::Utf8ToString(*b, back), pal::E_SUCCESS);
        EXPECT_EQ(back, c.text);
    }
}

TEST(StringUtilTest, Utf8DecodingStopsAtNulAndReplacesInvalidSequences)
{
    // The first row needs its length spelled out, or the literal would end at the NUL. A broken
    // sequence swallows no valid byte after it: "\xC3(" keeps its bracket. A cut-off but
    // well-begun sequence such as E2 82 gives one U+FFFD, whereas C0 AF gives two, since neither
    // byte can begin a valid one.
    const struct {
        std::string utf8;
        std::u16string expected;
    } cases[] = {
        {std::string("ab\0cd", 5), u"ab"},
        {"a\xFF" "b", u"a\uFFFDb"},
        {"\xC3", u"\uFFFD"},
        {"\xC3(", u"\uFFFD("},
        {"a\xF0(", u"a\uFFFD("},
        {"end\xE2\x82", u"end\uFFFD"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
        {"caf\xC3\xA9", u"caf\u00e9"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<ByteBuffer> b = BufferOf(c.utf8);
        String out;
        ASSERT_EQ(StringUtil::Utf8ToString(*b, out), pal::E_SUCCESS);
        EXPECT_EQ(out.ToU16(), c.expected);
        String viaPointer;
        ASSERT_EQ(StringUtil::Utf8ToString(c.utf8.c_str(), viaPointer), pal::E_SUCCESS);
        EXPECT_EQ(viaPointer.ToU16(), c.expected);
    }
    String untouched("keep");
    // nullptr selects the pointer overload; it must report an error and leave the output alone.
    EXPECT_EQ(StringUtil::Utf8ToString(nullptr, untouched), pal::E_INVALID_ARG);
    EXPECT_EQ(untouched, String("keep"));
}

TEST(StringUtilTest, Base64RoundTripsAndRefusesMalformedText)
{
    // The bytes FF 00 FE split into the 6-bit values 63, 48, 3 and 62, which are "/wD+", so both
    // symbols of the standard alphabet are covered.
    const struct {
        std::string bytes;
        const char* base64;
    } cases[] = {
        {"", ""},         {"f", "Zg=="},           {"fo", "Zm8="},
        {"foo", "Zm9v"},  {"foobar", "Zm9vYmFy"},  {std::string("\xFF\x00\xFE", 3), "/wD+"},
        {"Jo\xC3\xA3o", "Sm/Do28="},
    };
    for (const auto& c : cases) {
        std::unique_ptr<ByteBuffer> b = BufferOf(c.bytes);
        String text;
        ASSERT_EQ(StringUtil::EncodeToBase64String(*b, text), pal::E_SUCCESS);
        EXPECT_EQ(text, String(c.base64));
        std::unique_ptr<ByteBuffer> back(StringUtil::DecodeBase64StringN(text));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Bytes(*back), c.bytes);
        EXPECT_EQ(back->GetCapacity(), static_cast<int>(c.bytes.size()));
    }
    std::unique_ptr<ByteBuffer> unpadded(StringUtil::DecodeBase64StringN(String("Zm8")));
    ASSERT_NE(unpadded, nullptr);
    EXPECT_EQ(Bytes(*unpadded), "fo");

    // Missing padding is accepted, but partial padding as in "Zg=" is not. In "Zh==" the letter h
    // is 33, whose low four bits are left over and not zero, so it is refused where "Zg==" passes.
    const char* bad[] = {"Z", "Zm9v!", "Zm 9v", "Zg=", "=Zg=", "Zh==", "Zm9v\n", "Z===", "Zg==Zg=="};
    for (const char* text : bad) {
        // Cleared on each pass, or the code left by the previous row would satisfy the check
        // below.
        pal::ClearLastResult();
        EXPECT_EQ(StringUtil::DecodeBase64StringN(String(text)), nullptr) << text;
        EXPECT_EQ(pal::GetLastResult(), pal::E_INVALID_ARG) << text;
    }
}
