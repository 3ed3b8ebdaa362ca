/*
 * Gives a control a background colour and copies that colour into the view node from which the
 * screen is described and drawn.
 */
#include "pal/ui/controls/Panel.h"

#include "ViewNode_p.h"

namespace pal::ui::controls {

result Panel::Construct(const pal::graphics::Rectangle& rect) { return SetBounds(rect); }

result Panel::SetBackgroundColor(const pal::graphics::Color& color)
{
    m_background = color;
    MarkChanged();
    return E_SUCCESS;
}

void Panel::Describe(detail::ViewNode& node) const
{
    node.kind = "Panel";
    node.background = m_background;
}

}  // namespace pal::ui::controls
