#pragma once
// The header row of a group in a grouped list: a text and an optional bitmap.
#include <memory>

#include "pal/base/String.h"
#include "pal/ui/controls/ListItemBase.h"

namespace pal::graphics { class Bitmap; }

namespace pal::ui::controls {

class GroupItem : public ListItemBase {
public:
    GroupItem();
    ~GroupItem() override;

    result Construct(const pal::graphics::Dimension& itemSize);
    // Copies the bitmap.
    result SetElement(const pal::base::String& text, const pal::graphics::Bitmap* pBitmap = nullptr);
    pal::base::String GetText() const { return m_text; }
    result SetTextColor(const pal::graphics::Color& color);
    result SetTextSize(int size);

private:
    friend class pal::ui::detail::ControlPeer;
    pal::base::String m_text;
    pal::graphics::Color m_textColor{80, 80, 80, 255};
    int m_textSize = 24;
    std::shared_ptr<pal::graphics::Bitmap> m_bitmap;
};

}  // namespace pal::ui::controls
