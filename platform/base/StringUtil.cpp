/*
 * Converts between String, UTF-8 bytes and Base64 text. The methods that return a ByteBuffer
 * create it with new and pass it to the caller, who must delete it; they report through
 * SetLastResult and return null on failure. The others return their result and write to an out
 * parameter. Base64 input is decoded into a std::string first, so refused text allocates no
 * ByteBuffer.
 */
#include "pal/base/utility/StringUtil.h"

#include <cstring>
#include <string>
#include <string_view>

namespace pal::base::utility {

namespace {

// The position of a character is its six-bit value; Base64Value is the inverse.
constexpr char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char16_t c)
{
    if (c >= u'A' && c <= u'Z') return c - u'A';
    if (c >= u'a' && c <= u'z') return c - u'a' + 26;
    if (c >= u'0' && c <= u'9') return c - u'0' + 52;
    if (c == u'+') return 62;
    if (c == u'/') return 63;
    // '=' ends up here too, so padding in the middle of the text is refused.
    return -1;
}

// Decodes standard Base64; false on any character outside the alphabet, misplaced padding or a
// length that cannot come from an encoder.
bool DecodeBase64(const std::u16string& in, std::string& out)
{
    std::size_t length = in.size();
    // Padding is removed only when the length is a multiple of four, and at most two characters of
    // it. Text without padding is accepted as well.
    if (length % 4 == 0 && length > 0 && in[length - 1] == u'=') {
        --length;
        if (in[length - 1] == u'=') --length;
    }
    // A single character left over holds six bits, too few for a byte.
    if (length % 4 == 1) return false;
    unsigned int bits = 0;
    int count = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const int v = Base64Value(in[i]);
        if (v < 0) return false;
        // Only the lowest count bits still matter; older ones drift out at the top. "TWE=" gives
        // 18 bits: "Ma" and two leftover zero bits.
        bits = (bits << 6) | static_cast<unsigned int>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    // Leftover bits must be zero, as an encoder writes them.
    return (bits & ((1u << count) - 1)) == 0;
}

}  // namespace

result StringUtil::Utf8ToString(const char* utf8, String& out)
{
    if (utf8 == nullptr) return E_INVALID_ARG;
    out = String(std::string_view(utf8));
    return E_SUCCESS;
}

result StringUtil::Utf8ToString(const char* utf8, int length, String& out)
{
    // length counts bytes, and the text still ends early at a zero byte.
    if (utf8 == nullptr || length < 0) return E_INVALID_ARG;
    out = String(std::string_view(utf8, static_cast<std::size_t>(length)));
    return E_SUCCESS;
}

result StringUtil::Utf8ToString(const ByteBuffer& utf8, String& out)
{
    const byte* p = utf8.GetPointer();
    // A buffer without storage counts as empty text, not as an error.
    if (p == nullptr) {
        out = String();
        return E_SUCCESS;
    }
    return Utf8ToString(reinterpret_cast<const char*>(p), utf8.GetLimit(), out);
}

ByteBuffer* StringUtil::StringToUtf8N(const String& text)
{
    const std::string bytes = text.ToStdString();
    auto* buffer = new ByteBuffer();
    const result r = buffer->Construct(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()),
                                       static_cast<int>(bytes.size()));
    if (r != E_SUCCESS) {
        // The buffer has not been handed out yet, so it must be freed here.
        delete buffer;
        SetLastResult(r);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return buffer;
}

result StringUtil::EncodeToBase64String(const ByteBuffer& bytes, String& out)
{
    const byte* p = bytes.GetPointer();
    const int n = bytes.GetLimit();
    std::u16string text;
    // Rounds up to whole groups of three: 4 bytes need 8 characters.
    text.reserve(static_cast<std::size_t>((n + 2) / 3 * 4));
    for (int i = 0; i < n; i += 3) {
        const unsigned int b0 = p[i];
        // Missing bytes count as zero, and '=' takes the places that would hold only them: the
        // single byte 0x4D becomes "TQ==".
        const unsigned int b1 = i + 1 < n ? p[i + 1] : 0;
        const unsigned int b2 = i + 2 < n ? p[i + 2] : 0;
        const unsigned int triple = (b0 << 16) | (b1 << 8) | b2;
        text.push_back(static_cast<char16_t>(BASE64_ALPHABET[(triple >> 18) & 0x3F]));
        text.push_back(static_cast<char16_t>(BASE64_ALPHABET[(triple >> 12) & 0x3F]));
        text.push_back(i + 1 < n ? static_cast<char16_t>(BASE64_ALPHABET[(triple >> 6) & 0x3F]) : u'=');
        text.push_back(i + 2 < n ? static_cast<char16_t>(BASE64_ALPHABET[triple & 0x3F]) : u'=');
    }
    out = String(std::move(text));
    return E_SUCCESS;
}

ByteBuffer* StringUtil::DecodeBase64StringN(const String& base64)
{
    std::string bytes;
    if (!DecodeBase64(base64.ToU16(), bytes)) {
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    auto* buffer = new ByteBuffer();
    const int n = static_cast<int>(bytes.size());
    (void)buffer->Construct(reinterpret_cast<const byte*>(bytes.data()), 0, n, n);
    SetLastResult(E_SUCCESS);
    return buffer;
}

}  // namespace pal::base::utility
