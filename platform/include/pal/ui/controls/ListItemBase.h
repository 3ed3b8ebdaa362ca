#pragma once
// Base of the rows a list provider builds. The list owns a row from CreateItem until it hands it
// back through the provider's DeleteItem.
#include <memory>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/graphics/Color.h"
#include "pal/graphics/Dimension.h"
#include "pal/ui/controls/ListTypes.h"

namespace pal::graphics { class Bitmap; }
namespace pal::ui::detail { class ControlPeer; }

namespace pal::ui::controls {

class ListItemBase : public pal::base::Object {
public:
    ListItemBase();
    ~ListItemBase() override;
    ListItemBase(const ListItemBase&) = delete;
    ListItemBase& operator=(const ListItemBase&) = delete;

    pal::graphics::Dimension GetSize() const { return m_size; }
    ListAnnexStyle GetAnnexStyle() const { return m_annex; }
    result SetBackgroundColor(ListItemDrawingStatus status, const pal::graphics::Color& color);
    pal::graphics::Color GetBackgroundColor(ListItemDrawingStatus status) const { return m_background[status]; }
    // Copies the bitmap; null removes it.
    result SetBackgroundBitmap(ListItemDrawingStatus status, const pal::graphics::Bitmap* pBitmap);

protected:
    result ConstructBase(const pal::graphics::Dimension& size, ListAnnexStyle style);

private:
    friend class pal::ui::detail::ControlPeer;
    pal::graphics::Dimension m_size;
    ListAnnexStyle m_annex = LIST_ANNEX_STYLE_NORMAL;
    bool m_constructed = false;
    pal::graphics::Color m_background[3];
    bool m_hasBackground[3] = {false, false, false};
    std::shared_ptr<pal::graphics::Bitmap> m_backgroundBitmaps[3];
};

}  // namespace pal::ui::controls
