/*
 * Keeps a colour as four separate bytes and packs them into one 32-bit word on request; comparison
 * uses that word too, so alpha counts.
 */
#pragma once
#include <cstdint>

namespace pal::graphics {

// An RGBA colour; alpha 255 is opaque.
class Color {
public:
    Color() = default;
    Color(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) : m_r(r), m_g(g), m_b(b), m_a(a) {}
    // 0xAARRGGBB, as colours are often written in layout files.
    explicit Color(std::uint32_t argb, bool hasAlpha = true)
        : m_r((argb >> 16) & 0xFF), m_g((argb >> 8) & 0xFF), m_b(argb & 0xFF),
          m_a(hasAlpha ? static_cast<std::uint8_t>((argb >> 24) & 0xFF) : 255) {}

    std::uint8_t GetRed() const { return m_r; }
    std::uint8_t GetGreen() const { return m_g; }
    std::uint8_t GetBlue() const { return m_b; }
    std::uint8_t GetAlpha() const { return m_a; }
    // Leaving out the last argument resets alpha to 255 instead of keeping the old one.
    void SetColorComponents(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
    {
        m_r = r; m_g = g; m_b = b; m_a = a;
    }
    std::uint32_t GetRGB32() const
    {
        // Alpha is made unsigned before its shift, since 128 or more moved up 24 bits would reach
        // a signed int's sign bit. Red 0x12, green 0x34, blue 0x56, alpha 255 give 0xFF123456.
        return (static_cast<std::uint32_t>(m_a) << 24) | (static_cast<std::uint32_t>(m_r) << 16) |
               (static_cast<std::uint32_t>(m_g) << 8) | m_b;
    }
    friend bool operator==(const Color& a, const Color& b) { return a.GetRGB32() == b.GetRGB32(); }
    friend bool operator!=(const Color& a, const Color& b) { return !(a == b); }

private:
    std::uint8_t m_r = 0;
    std::uint8_t m_g = 0;
    std::uint8_t m_b = 0;
    std::uint8_t m_a = 255;
};

}  // namespace pal::graphics
