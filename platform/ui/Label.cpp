/*
 * Keeps a label's text, style, colours and optional picture, and copies them into a view node when
 * Describe is called. Setters that call MarkChanged announce the change; the alignment setters
 * only store their value.
 */
#include "pal/ui/controls/Label.h"

#include "BitmapCopy_p.h"
#include "ViewNode_p.h"

namespace pal::ui::controls {

Label::Label() = default;
Label::~Label() = default;

result Label::Construct(const pal::graphics::Rectangle& rect, const pal::base::String& text)
{
    m_text = text;
    return SetBounds(rect);
}

result Label::SetText(const pal::base::String& text)
{
    m_text = text;
    MarkChanged();
    return E_SUCCESS;
}

result Label::SetTextColor(const pal::graphics::Color& color)
{
    m_textColor = color;
    MarkChanged();
    return E_SUCCESS;
}

result Label::SetTextConfig(int size, LabelTextStyle style)
{
    // Checked before either value is stored, so size and style change together or not at all.
    if (size <= 0) {
        return E_INVALID_ARG;
    }
    m_textSize = size;
    m_textStyle = style;
    MarkChanged();
    return E_SUCCESS;
}

result Label::SetTextHorizontalAlignment(HorizontalAlignment alignment)
{
    m_hAlign = alignment;
    return E_SUCCESS;
}

result Label::SetTextVerticalAlignment(VerticalAlignment alignment)
{
    m_vAlign = alignment;
    return E_SUCCESS;
}

result Label::SetBackgroundBitmap(const pal::graphics::Bitmap& bitmap)
{
    m_bitmap = detail::CopyBitmap(bitmap);
    MarkChanged();
    // The old picture is already replaced at this point, so a failed copy leaves the label without
    // one and reports the argument as invalid.
    return m_bitmap ? E_SUCCESS : E_INVALID_ARG;
}

result Label::SetBackgroundColor(const pal::graphics::Color& color)
{
    m_background = color;
    MarkChanged();
    return E_SUCCESS;
}

void Label::Describe(detail::ViewNode& node) const
{
    node.kind = "Label";
    node.text = m_text;
    node.textSize = m_textSize;
    node.bold = m_textStyle == LABEL_TEXT_STYLE_BOLD;
    node.hAlign = m_hAlign;
    node.vAlign = m_vAlign;
    node.textColor = m_textColor;
    node.background = m_background;
    // Without a picture the node's image fields keep their initial values.
    if (m_bitmap) {
        node.image = m_bitmap;
        node.imageName = detail::BitmapName(m_bitmap);
    }
}

}  // namespace pal::ui::controls
