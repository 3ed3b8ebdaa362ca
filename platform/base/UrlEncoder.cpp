/*
 * Encodes text for URLs byte by byte from its UTF-8 form: letters, digits and a few signs stay, a
 * space becomes '+', and other bytes become %XX. An encoding name other than UTF-8, in any case,
 * is refused.
 */
#include "pal/base/utility/UrlEncoder.h"

namespace pal::base::utility {

namespace {
bool KeptAsIs(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '*';
}
}  // namespace

result UrlEncoder::Encode(const String& text, const String& encodingScheme, String& encoded)
{
    if (!encodingScheme.Equals(String("UTF-8"), false)) return E_UNSUPPORTED;
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::u16string out;
    for (const char ch : text.ToStdString()) {
        // Unsigned, so the shift below yields an index from 0 to 15: "é" becomes %C3%A9.
        const auto c = static_cast<unsigned char>(ch);
        if (KeptAsIs(c)) {
            out.push_back(c);
        } else if (c == ' ') {
            out.push_back(u'+');
        } else {
            out.push_back(u'%');
            out.push_back(static_cast<char16_t>(HEX[c >> 4]));
            out.push_back(static_cast<char16_t>(HEX[c & 0x0F]));
        }
    }
    encoded = String(std::move(out));
    return E_SUCCESS;
}

}  // namespace pal::base::utility
