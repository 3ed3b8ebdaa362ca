/*
 * Holds an IPv4 address as one 32-bit number with the first part in the highest byte, plus a flag
 * telling whether it is valid. Text is parsed strictly, while a number is taken as it is.
 * Rendering, cloning and comparing work from these two fields.
 */
#include "pal/net/Ip4Address.h"

#include <new>
#include <string>

namespace pal::net {

using pal::base::String;

namespace {

// Strict dotted quad: four decimal parts 0..255, no blanks, no leading zeros beyond "0".
[[nodiscard]] bool ParseDotted(const std::u16string& text, std::uint32_t& out)
{
    std::uint32_t value = 0;
    int parts = 0;
    std::size_t i = 0;
    while (parts < 4) {
        if (i >= text.size() || text[i] < u'0' || text[i] > u'9') return false;
        const std::size_t start = i;
        unsigned part = 0;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
            part = part * 10 + static_cast<unsigned>(text[i] - u'0');
            // Checked at every digit, so part never exceeds 2559 and cannot overflow; a fourth
            // digit is refused even in 0001.
            if (part > 255 || i - start >= 3) return false;
            ++i;
        }
        if (i - start > 1 && text[start] == u'0') return false;
        value = (value << 8) | part;
        ++parts;
        if (parts < 4) {
            if (i >= text.size() || text[i] != u'.') return false;
            ++i;
        }
    }
    if (i != text.size()) return false;
    out = value;
    return true;
}

}  // namespace

Ip4Address::Ip4Address(const String& text)
{
    m_valid = ParseDotted(text.ToU16(), m_address);
    SetLastResult(m_valid ? E_SUCCESS : E_INVALID_ARG);
}

Ip4Address::Ip4Address(std::uint32_t address) : m_address(address), m_valid(true) {}

String Ip4Address::ToString() const
{
    if (!m_valid) return String();
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!text.empty()) text += '.';
        text += std::to_string((m_address >> shift) & 0xFF);
    }
    return String(text);
}

IpAddress* Ip4Address::CloneN() const
{
    auto* copy = new (std::nothrow) Ip4Address(*this);
    SetLastResult(copy != nullptr ? E_SUCCESS : E_OUT_OF_MEMORY);
    return copy;
}

bool Ip4Address::Equals(const pal::base::Object& other) const
{
    const auto* o = dynamic_cast<const Ip4Address*>(&other);
    return o != nullptr && o->m_valid == m_valid && o->m_address == m_address;
}

}  // namespace pal::net
