#pragma once
// A window over the current form. Owned by the application (or by a form it was added to), not by
// the frame. SetShowState(true) puts it on top of the shown popups (Show() then presents the
// screen); while any popup is shown only the topmost one receives input. Deleting a shown popup hides it; deleting it
// from inside a callback of one of its buttons is safe.
// Built from a layout resource (res/layouts/<name>.xml with a <popup> root) or in code; the popup is
// centred on the screen and its children are positioned relative to its client area.
#include "pal/graphics/Color.h"
#include "pal/ui/Container.h"

namespace pal::ui::controls {

class Popup : public Container {
public:
    static constexpr int TITLE_HEIGHT = 64;

    Popup();
    ~Popup() override;

    result Construct(const pal::base::String& resourceId);
    result Construct(bool hasTitle, const pal::graphics::Dimension& dim);
    result SetShowState(bool state) override;
    result SetTitleText(const pal::base::String& title);
    pal::base::String GetTitleText() const { return m_title; }
    bool HasTitle() const { return m_hasTitle; }
    result SetColor(const pal::graphics::Color& color);
    pal::graphics::Color GetColor() const { return m_color; }
    result SetTitleTextColor(const pal::graphics::Color& color);
    pal::graphics::Rectangle GetClientAreaBounds() const;

private:
    friend class detail::ControlPeer;
    void Describe(detail::ViewNode& node) const override;
    pal::graphics::Point GetClientOrigin() const override;
    void Center();

    bool m_hasTitle = false;
    pal::base::String m_title;
    pal::base::String m_resourceName;
    pal::graphics::Color m_color{227, 218, 230, 255};
    pal::graphics::Color m_titleColor{0, 0, 0, 255};
};

}  // namespace pal::ui::controls
