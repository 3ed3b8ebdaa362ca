#pragma once
// A font of a style and pixel size. Measuring uses the active text metrics (see
// pal/graphics/internal/TextMetrics.h): by default fixed, documented advances so that layouts are the
// same on every machine -- letters, digits and punctuation ceil(size * 0.55), a blank ceil(size * 0.3),
// ideographs and symbols size, line height ceil(size * 1.25) -- or those of the real font (DejaVu Sans).
// Text is always drawn with the real font's glyphs at the positions the active metrics give.
#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"
#include "pal/graphics/Dimension.h"
#include "pal/graphics/GraphicsTypes.h"

namespace pal::graphics {

class Font : public pal::base::Object {
public:
    Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = default;
    ~Font() override = default;

    // Style 0, 1 (plain) or 2 (bold); size in pixels, 1 .. MAX_SIZE.
    result Construct(int style, int size);

    // Extent of the first `length` characters of text on one line; a line break has no width.
    // E_OUT_OF_RANGE when length is negative or longer than the text.
    result GetTextExtent(const pal::base::String& text, int length, Dimension& extent) const;
    int GetMaxHeight() const;  // the line height
    int GetSize() const { return m_size; }
    int GetStyle() const { return m_style; }
    bool IsConstructed() const { return m_size > 0; }

    static constexpr int MAX_SIZE = 500;
    static constexpr int DEFAULT_SIZE = 24;

private:
    int m_style = FONT_STYLE_PLAIN;
    int m_size = 0;
};

}  // namespace pal::graphics
