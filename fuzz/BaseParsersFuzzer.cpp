// The base layer's text parsers over arbitrary text: numbers in every radix, dates, UTF-8, Base64
// and form encoding. Whatever a parser accepts must survive its own writer's round trip.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "pal/base/DateTime.h"
#include "pal/base/Double.h"
#include "pal/base/Float.h"
#include "pal/base/Integer.h"
#include "pal/base/Long.h"
#include "pal/base/LongLong.h"
#include "pal/base/Short.h"
#include "pal/base/String.h"
#include "pal/base/utility/StringUtil.h"
#include "pal/base/utility/UrlDecoder.h"
#include "pal/base/utility/UrlEncoder.h"

using namespace pal::base;
using pal::base::utility::StringUtil;
using pal::base::utility::UrlDecoder;
using pal::base::utility::UrlEncoder;

namespace {

// Valid radixes run from 2 to 36; 0, 1 and 37 lie outside, and a parser that accepts one of them
// fails CheckInteger.
constexpr int RADIXES[] = {0, 1, 2, 8, 10, 16, 36, 37};

// Box is the wrapper class whose Parse and ToString are tested, T the plain type it parses into.
// Inside the loop a refusal is no failure; only an accepted value has to survive the trip.
template <typename Box, typename T>
void CheckInteger(const String& text)
{
    for (const int radix : RADIXES) {
        T value = 0;
        if (Box::Parse(text, radix, value) != E_SUCCESS) continue;
        FuzzInput::Check(radix >= 2 && radix <= 36, "a bad radix is refused");
        T back = 0;
        // The value travels back through the plain overloads, not the radix it was read in: "ff"
        // in radix 16 is 255, which is written "255" and parsed as decimal.
        FuzzInput::Check(Box::Parse(Box::ToString(value), back) == E_SUCCESS && back == value, "integer text round trip");
    }
    T value = 0;
    T base10 = 0;
    // Both calls must agree on acceptance and on the number left in the output. Both variables
    // start at 0, so refused text passes as long as the two calls leave the same value behind.
    FuzzInput::Check((Box::Parse(text, value) == E_SUCCESS) == (Box::Parse(text, 10, base10) == E_SUCCESS) &&
                         value == base10,
                     "plain parse is radix 10");
}

template <typename Box, typename T>
void CheckFloat(const String& text)
{
    T value = 0;
    if (Box::Parse(text, value) != E_SUCCESS) return;
    FuzzInput::Check(value == value, "no NaN is accepted");
    T back = 0;
    // Comparing the bytes is stricter than ==, which takes -0.0 and 0.0 for equal and would miss a
    // lost sign.
    FuzzInput::Check(Box::Parse(Box::ToString(value), back) == E_SUCCESS && std::memcmp(&back, &value, sizeof(T)) == 0,
                     "shortest text reads back the same value");
}

void CheckDate(const String& text)
{
    DateTime value;
    if (DateTime::Parse(text, value) != E_SUCCESS) return;
    // The check runs from text to date to text, so a second accepted spelling of the same date
    // would fail here.
    FuzzInput::Check(value.ToString().Equals(text, true), "a date reads only its own text");
}

// A lone surrogate has no UTF-8 form, so only well-formed text must come back unchanged.
void CheckUrlCoding(const String& text, bool wellFormed)
{
    String decoded;
    (void)UrlDecoder::Decode(text, String("UTF-8"), decoded);
    String encoded;
    // Encoding runs before wellFormed is looked at, so ill-formed text goes through the encoder as
    // well and skips only the round trip.
    if (UrlEncoder::Encode(text, String("UTF-8"), encoded) != E_SUCCESS || !wellFormed) return;
    String back;
    FuzzInput::Check(UrlDecoder::Decode(encoded, String("UTF-8"), back) == E_SUCCESS, "encoded text decodes");
    FuzzInput::Check(back.Equals(text, true), "form encoding round trip");
}

void CheckBase64(const uint8_t* data, size_t size, const String& text)
{
    const std::unique_ptr<ByteBuffer> decoded(StringUtil::DecodeBase64StringN(text));
    if (decoded != nullptr) {
        FuzzInput::Check(decoded->GetLimit() == decoded->GetCapacity(), "decoded buffer is exactly the bytes");
        String again;
        FuzzInput::Check(StringUtil::EncodeToBase64String(*decoded, again) == E_SUCCESS, "decoded bytes encode");
        const std::unique_ptr<ByteBuffer> twice(StringUtil::DecodeBase64StringN(again));
        // Bytes are compared, not texts: again may be spelled differently from text as long as it
        // stands for the same bytes.
        FuzzInput::Check(twice != nullptr && twice->Equals(*decoded), "Base64 of decoded bytes decodes to them");
    }
    // The 7 spare bytes past the limit expose an encoder that goes by capacity: 3 bytes must give
    // 4 characters, while 10 would give 16.
    const ByteBuffer bytes = FuzzInput::ToBuffer(data, size, 7);
    String encoded;
    FuzzInput::Check(StringUtil::EncodeToBase64String(bytes, encoded) == E_SUCCESS, "any bytes encode");
    // Each started group of 3 bytes becomes 4 characters: size 0 gives 0, size 1 gives 3 / 3 * 4 =
    // 4, size 4 gives 6 / 3 * 4 = 8.
    FuzzInput::Check(encoded.GetLength() == static_cast<int>((size + 2) / 3 * 4), "padded Base64 length");
    const std::unique_ptr<ByteBuffer> back(StringUtil::DecodeBase64StringN(encoded));
    FuzzInput::Check(back != nullptr && back->GetLimit() == static_cast<int>(size) &&
                         (size == 0 || std::memcmp(back->GetPointer(), data, size) == 0),
                     "Base64 round trip up to the limit");
}

// UTF-8 decoding replaces what is invalid; the result encodes and decodes to itself.
String CheckUtf8(const uint8_t* data, size_t size)
{
    String text;
    (void)StringUtil::Utf8ToString(reinterpret_cast<const char*>(data), static_cast<int>(size), text);
    String fromBuffer;
    (void)StringUtil::Utf8ToString(FuzzInput::ToBuffer(data, size, 5), fromBuffer);
    FuzzInput::Check(fromBuffer.Equals(text, true), "buffer decoding stops at the limit");
    const std::unique_ptr<ByteBuffer> utf8(StringUtil::StringToUtf8N(text));
    FuzzInput::Check(utf8 != nullptr, "decoded text encodes");
    String back;
    (void)StringUtil::Utf8ToString(*utf8, back);
    FuzzInput::Check(back.Equals(text, true), "UTF-8 round trip");
    return text;
}

void CheckText(const String& text, bool wellFormed)
{
    CheckInteger<Short, short>(text);
    CheckInteger<Integer, int>(text);
    CheckInteger<Long, long>(text);
    CheckInteger<LongLong, long long>(text);
    CheckFloat<Float, float>(text);
    CheckFloat<Double, double>(text);
    CheckDate(text);
    CheckUrlCoding(text, wellFormed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const String text = CheckUtf8(data, size);
    CheckText(text, true);
    CheckBase64(data, size, text);

    // The same bytes as UTF-16 code units: lone surrogates and wide digits reach the parsers too.
    std::u16string units(size / 2, u'\0');
    // Integer division drops an odd last byte: 5 bytes make 2 units, and 4 bytes are copied.
    // Inputs of 0 or 1 byte leave units empty and still run the checks, on empty text.
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    CheckText(String(units), false);
    return 0;
}
