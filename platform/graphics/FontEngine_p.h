#pragma once
// The real font (DejaVu Sans, regular and bold) through FreeType: advances, vertical metrics and
// glyph drawing. Used on the one UI thread; a mutex keeps it safe elsewhere too. Without the font
// files every measure answers 0 and nothing is drawn.
#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>

namespace pal::graphics::internal {

class FontEngine {
public:
    static FontEngine& GetInstance();
    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    bool IsAvailable() const;
    int GetAdvance(bool bold, int size, char32_t codePoint);
    int GetLineHeight(bool bold, int size);
    int GetAscent(bool bold, int size);
    int GetDescent(bool bold, int size);  // positive, below the baseline
    // One glyph with its pen position at (penX, baselineY), blended in colour (0xAARRGGBB) into an
    // image of Format_ARGB32, inside clip only.
    void DrawGlyph(QImage& image, const QRect& clip, int penX, int baselineY, char32_t codePoint, bool bold, int size,
                   std::uint32_t color);

private:
    FontEngine();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace pal::graphics::internal
