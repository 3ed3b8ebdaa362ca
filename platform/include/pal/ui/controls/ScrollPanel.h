#pragma once
// A panel whose content may be taller than itself. CloseOverlayWindow closes the overlay keypad of
// the edit field inside it that has one open (its keypad listeners hear OnKeypadClosed).
#include "pal/ui/controls/Panel.h"

namespace pal::ui::controls {

class ScrollPanel : public Panel {
public:
    ScrollPanel() = default;
    ~ScrollPanel() override = default;
    result Construct(const pal::graphics::Rectangle& rect);
    result CloseOverlayWindow();
    result SetScrollPosition(int position);
    int GetScrollPosition() const { return m_scroll; }
    result ScrollToTop() { return SetScrollPosition(0); }

private:
    friend class detail::ControlPeer;
    void Describe(detail::ViewNode& node) const override;
    int m_scroll = 0;
};

}  // namespace pal::ui::controls
