/*
 * Opens a regular and a bold face with FreeType, measures characters and lines, and renders glyphs
 * into ARGB32 images. One shared instance serves all callers, and its mutex guards the faces,
 * their current pixel size and both caches. The measuring and drawing methods take that lock, then
 * call Impl helpers that expect it to be held. If no face can be used, metrics are 0 and nothing
 * is drawn.
 */
#include "FontEngine_p.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace pal::graphics::internal {

namespace {

constexpr const char* REGULAR_FONT_FILES[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};
constexpr const char* BOLD_FONT_FILES[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
};

struct VerticalMetrics {
    int lineHeight = 0;
    int ascent = 0;
    int descent = 0;
};

// Packs the weight into bit 63, the size into the bits from 32 up, and the character into the low
// 32. Bold, size 16 and 'A' (0x41) give 0x8000001000000041.
std::uint64_t Key(bool bold, int size, char32_t codePoint)
{
    return (static_cast<std::uint64_t>(bold ? 1 : 0) << 63) | (static_cast<std::uint64_t>(size) << 32) | codePoint;
}

// Converts 1/64 pixel units to whole pixels, rounding up: 64 gives 1 and 65 gives 2.
int Ceil26Dot6(long v) { return static_cast<int>((v + 63) >> 6); }

// Coverage scales the colour's alpha before mixing. Opaque red at coverage 128 over opaque white
// has source alpha 128 and result alpha 255, and green and blue come to 127, giving 0xFFFF7F7F.
std::uint32_t Blend(std::uint32_t dst, std::uint32_t color, int coverage)
{
    // Straight (non-premultiplied) alpha over.
    const int srcA = static_cast<int>((color >> 24) & 0xFF) * coverage / 255;
    if (srcA == 0) return dst;
    const int dstA = static_cast<int>((dst >> 24) & 0xFF);
    const int outA = srcA + dstA * (255 - srcA) / 255;
    if (outA == 0) return 0;
    auto channel = [&](int shift) {
        const int s = static_cast<int>((color >> shift) & 0xFF);
        const int d = static_cast<int>((dst >> shift) & 0xFF);
        // Dividing by the result alpha turns the weighted sum back into a straight colour value.
        return static_cast<std::uint32_t>((s * srcA + d * dstA * (255 - srcA) / 255) / outA);
    };
    return (static_cast<std::uint32_t>(outA) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

}  // namespace

struct FontEngine::Impl {
    std::mutex mutex;
    FT_Library library = nullptr;
    FT_Face faces[2] = {nullptr, nullptr};  // regular, bold
    // Last pixel size set on each face; 0 forces FT_Set_Pixel_Sizes on first use.
    int currentSize[2] = {0, 0};
    std::unordered_map<std::uint64_t, int> advances;
    std::unordered_map<std::uint64_t, VerticalMetrics> verticals;

    FT_Face Face(bool bold, int size)
    {
        FT_Face face = faces[bold ? 1 : 0];
        // Bold text falls back to the regular face when no bold one was opened.
        if (face == nullptr) face = faces[0];
        if (face == nullptr) return nullptr;
        // The slot follows the face really in use, not the requested weight. After a fallback both
        // weights share the regular slot, so its size is never stale.
        int& current = currentSize[face == faces[1] ? 1 : 0];
        if (current != size) {
            if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return nullptr;
            current = size;
        }
        return face;
    }

    VerticalMetrics Vertical(bool bold, int size)
    {
        const std::uint64_t key = Key(bold, size, 0);
        const auto it = verticals.find(key);
        if (it != verticals.end()) return it->second;
        VerticalMetrics m;
        if (FT_Face face = Face(bold, size)) {
            m.lineHeight = Ceil26Dot6(face->size->metrics.height);
            m.ascent = Ceil26Dot6(face->size->metrics.ascender);
            // FreeType gives the descender as a negative value below the baseline, so it is
            // negated to make a positive distance.
            m.descent = Ceil26Dot6(-face->size->metrics.descender);
        }
        // Zeros from an unusable face are cached too and not tried again.
        verticals.emplace(key, m);
        return m;
    }
};

FontEngine& FontEngine::GetInstance()
{
    static FontEngine engine;
    return engine;
}

FontEngine::FontEngine() : m_impl(std::make_unique<Impl>())
{
    if (FT_Init_FreeType(&m_impl->library) != 0) {
        m_impl->library = nullptr;
        return;
    }
    // Tries the paths in order and keeps the first face that opens, or null if none does.
    auto open = [this](const auto& files) -> FT_Face {
        for (const char* file : files) {
            FT_Face face = nullptr;
            if (FT_New_Face(m_impl->library, file, 0, &face) == 0) return face;
        }
        return nullptr;
    };
    m_impl->faces[0] = open(REGULAR_FONT_FILES);
    m_impl->faces[1] = open(BOLD_FONT_FILES);
}

FontEngine::~FontEngine()
{
    for (FT_Face face : m_impl->faces) {
        // Faces belong to the library, so they are released before it.
        if (face != nullptr) FT_Done_Face(face);
    }
    if (m_impl->library != nullptr) FT_Done_FreeType(m_impl->library);
}

bool FontEngine::IsAvailable() const { return m_impl->faces[0] != nullptr; }

int FontEngine::GetAdvance(bool bold, int size, char32_t codePoint)
{
    // The mutex is not recursive, so code running under this lock must not call another public
    // method that locks.
    std::lock_guard lock(m_impl->mutex);
    const std::uint64_t key = Key(bold, size, codePoint);
    const auto it = m_impl->advances.find(key);
    if (it != m_impl->advances.end()) return it->second;
    int advance = 0;
    if (FT_Face face = m_impl->Face(bold, size)) {
        // A character that fails to load gets advance 0, which is then cached like any other.
        if (FT_Load_Char(face, codePoint, FT_LOAD_DEFAULT) == 0) advance = Ceil26Dot6(face->glyph->advance.x);
    }
    m_impl->advances.emplace(key, advance);
    return advance;
}

int FontEngine::GetLineHeight(bool bold, int size)
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->Vertical(bold, size).lineHeight;
}

int FontEngine::GetAscent(bool bold, int size)
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->Vertical(bold, size).ascent;
}

int FontEngine::GetDescent(bool bold, int size)
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->Vertical(bold, size).descent;
}

void FontEngine::DrawGlyph(QImage& image, const QRect& clip, int penX, int baselineY, char32_t codePoint, bool bold,
                           int size, std::uint32_t color)
{
    // Pixels are written below as 32-bit words with straight alpha, which is right only for this
    // format.
    if (image.format() != QImage::Format_ARGB32) return;
    std::lock_guard lock(m_impl->mutex);
    FT_Face face = m_impl->Face(bold, size);
    if (face == nullptr || FT_Load_Char(face, codePoint, FT_LOAD_RENDER) != 0) return;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& glyph = slot->bitmap;
    // The loop reads one coverage byte per pixel, as gray mode provides. A glyph without pixels,
    // such as a space, has no buffer and ends here.
    if (glyph.pixel_mode != FT_PIXEL_MODE_GRAY || glyph.buffer == nullptr) return;
    const QRect area = clip.intersected(image.rect());
    const int left = penX + slot->bitmap_left;
    // bitmap_top counts upwards from the baseline while y grows downwards: baseline 20 and
    // bitmap_top 12 put the first row at y 8.
    const int top = baselineY - slot->bitmap_top;
    for (unsigned row = 0; row < glyph.rows; ++row) {
        const int y = top + static_cast<int>(row);
        if (y < area.top() || y > area.bottom()) continue;
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        // Rows are pitch bytes apart, which can differ from the glyph width because of padding.
        const unsigned char* coverage = glyph.buffer + static_cast<long>(row) * glyph.pitch;
        for (unsigned col = 0; col < glyph.width; ++col) {
            const int x = left + static_cast<int>(col);
            // Checked for each pixel, so a glyph partly outside the clip is cut instead of writing
            // beyond the scan line.
            if (x < area.left() || x > area.right() || coverage[col] == 0) continue;
            line[x] = Blend(line[x], color, coverage[col]);
        }
    }
}

}  // namespace pal::graphics::internal
