/*
 * Holds a text with its size, style, colour and alignment, plus a background colour and picture,
 * and passes them on for display through Describe. The getters return copies, so changes to a
 * label go through its setters.
 */
#pragma once
// A text (and optional background picture). Labels are tap targets for their touch listeners.
#include <memory>

#include "pal/graphics/Color.h"
#include "pal/ui/Control.h"
#include "pal/ui/controls/Alignment.h"

namespace pal::graphics { class Bitmap; }

namespace pal::ui::controls {

enum LabelTextStyle {
    LABEL_TEXT_STYLE_NORMAL = 0,
    LABEL_TEXT_STYLE_BOLD = 1,
    LABEL_TEXT_STYLE_ITALIC = 2,
};

class Label : public Control {
public:
    Label();
    ~Label() override;

    result Construct(const pal::graphics::Rectangle& rect, const pal::base::String& text = pal::base::String());
    result SetText(const pal::base::String& text);
    pal::base::String GetText() const { return m_text; }
    result SetTextColor(const pal::graphics::Color& color);
    pal::graphics::Color GetTextColor() const { return m_textColor; }
    // Size and style are set together; to change just one, pass the current value of the other
    // from GetTextSize or GetTextStyle.
    result SetTextConfig(int size, LabelTextStyle style);
    int GetTextSize() const { return m_textSize; }
    LabelTextStyle GetTextStyle() const { return m_textStyle; }
    result SetTextHorizontalAlignment(HorizontalAlignment alignment);
    result SetTextVerticalAlignment(VerticalAlignment alignment);
    HorizontalAlignment GetTextHorizontalAlignment() const { return m_hAlign; }
    // Copies the bitmap; it is stretched over the label.
    result SetBackgroundBitmap(const pal::graphics::Bitmap& bitmap);
    result SetBackgroundColor(const pal::graphics::Color& color);
    pal::graphics::Color GetBackgroundColor() const { return m_background; }

private:
    friend class detail::ControlPeer;
    void Describe(detail::ViewNode& node) const override;

    pal::base::String m_text;
    pal::graphics::Color m_textColor{0, 0, 0, 255};
    // The last component is 0 where the text colour has 255: fully transparent, so whatever lies
    // behind the label shows through until a background is set.
    pal::graphics::Color m_background{0, 0, 0, 0};
    int m_textSize = 28;
    LabelTextStyle m_textStyle = LABEL_TEXT_STYLE_NORMAL;
    HorizontalAlignment m_hAlign = ALIGNMENT_LEFT;
    VerticalAlignment m_vAlign = ALIGNMENT_MIDDLE;
    // Null until a background picture is set. A shared_ptr can be declared here although Bitmap is
    // only forward-declared.
    std::shared_ptr<pal::graphics::Bitmap> m_bitmap;
};

}  // namespace pal::ui::controls
