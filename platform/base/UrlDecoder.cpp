#include "pal/base/utility/UrlDecoder.h"

#include <string>

namespace pal::base::utility {

namespace {
int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}
}  // namespace

result UrlDecoder::Decode(const String& text, const String& encodingScheme, String& decoded)
{
    if (!encodingScheme.Equals(String("UTF-8"), false)) return E_UNSUPPORTED;
    const std::u16string& s = text.ToU16();
    // Characters that were not escaped are kept; escaped bytes are collected and read as UTF-8 together,
    // so that a character split over several "%XX" comes back whole.
    std::u16string out;
    std::string bytes;
    auto flush = [&]() {
        if (bytes.empty()) return;
        out += String(std::string_view(bytes)).ToU16();
        bytes.clear();
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'%') {
            if (i + 2 >= s.size()) return E_INVALID_ARG;
            const int hi = HexValue(s[i + 1]);
            const int lo = HexValue(s[i + 2]);
            if (hi < 0 || lo < 0) return E_INVALID_ARG;
            bytes.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
            continue;
        }
        flush();
        out.push_back(s[i] == u'+' ? u' ' : s[i]);
    }
    flush();
    decoded = String(std::move(out));
    return E_SUCCESS;
}

}  // namespace pal::base::utility
