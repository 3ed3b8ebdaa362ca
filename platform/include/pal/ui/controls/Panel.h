#pragma once
// A plain container with bounds and a background colour; children are positioned inside it.
#include "pal/graphics/Color.h"
#include "pal/ui/Container.h"

namespace pal::ui::controls {

class Panel : public Container {
public:
    Panel() = default;
    ~Panel() override = default;
    result Construct(const pal::graphics::Rectangle& rect);
    result SetBackgroundColor(const pal::graphics::Color& color);
    pal::graphics::Color GetBackgroundColor() const { return m_background; }

protected:
    void Describe(detail::ViewNode& node) const override;

private:
    friend class detail::ControlPeer;
    pal::graphics::Color m_background{0, 0, 0, 0};
};

}  // namespace pal::ui::controls
