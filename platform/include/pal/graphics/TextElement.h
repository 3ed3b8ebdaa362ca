#pragma once
// A run of text with one font and colour, laid out by an EnrichedText. Without SetFont the element
// uses a plain font of Font::DEFAULT_SIZE; without SetTextColor, black.
#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"
#include "pal/graphics/Color.h"
#include "pal/graphics/Font.h"

namespace pal::graphics {

class TextElement : public pal::base::Object {
public:
    TextElement() = default;
    ~TextElement() override = default;
    TextElement(const TextElement&) = delete;
    TextElement& operator=(const TextElement&) = delete;

    result Construct(const pal::base::String& text);
    result SetText(const pal::base::String& text);
    pal::base::String GetText() const { return m_text; }
    result SetFont(const Font& font);  // the element keeps a copy
    const Font& GetFont() const { return m_font; }
    result SetTextColor(const Color& color);
    Color GetTextColor() const { return m_color; }

private:
    pal::base::String m_text;
    Font m_font;
    Color m_color{0, 0, 0, 255};
    bool m_constructed = false;
};

}  // namespace pal::graphics
