/*
 * Keeps a titled or untitled window centred on the screen and registers it with UiState while it
 * is shown. Construction sizes and centres it but leaves it hidden; SetShowState then sets the
 * control's flag and adds or removes its id. Describe hands title, colours and client area to the
 * view node.
 */
#include "pal/ui/controls/Popup.h"

#include "pal/ui/controls/Form.h"
#include "pal/ui/controls/Frame.h"
#include "ControlPeer_p.h"
#include "LayoutLoader_p.h"
#include "UiState_p.h"

namespace pal::ui::controls {

using pal::graphics::Point;
using pal::graphics::Rectangle;

Popup::Popup() { Control::SetShowState(false); }

Popup::~Popup() = default;

result Popup::Construct(const pal::base::String& resourceId)
{
    result r = detail::LayoutLoader::LoadPopup(*this, resourceId);
    // Controls loaded before the failure are dropped, and the resource name stays unset.
    if (r != E_SUCCESS) {
        RemoveAllControlsNow();
        return r;
    }
    m_resourceName = resourceId;
    Center();
    return E_SUCCESS;
}

result Popup::Construct(bool hasTitle, const pal::graphics::Dimension& dim)
{
    if (dim.width <= 0 || dim.height <= 0) {
        return E_INVALID_ARG;
    }
    m_hasTitle = hasTitle;
    Control::SetBounds(0, 0, dim.width, dim.height);
    Center();
    return E_SUCCESS;
}

void Popup::Center()
{
    const pal::graphics::Dimension screen = detail::UiState::Get().GetScreenSize();
    // A 400 wide popup on a 480 wide screen gets x = (480 - 400) / 2 = 40.
    Control::SetPosition((screen.width - GetWidth()) / 2, (screen.height - GetHeight()) / 2);
}

result Popup::SetShowState(bool state)
{
    // The flag and the shown list must agree: the screen capture takes a popup only when it is in
    // the list and its flag is set.
    Control::SetShowState(state);
    auto& ui = detail::UiState::Get();
    if (state) {
        Center();
        ui.ShowPopup(detail::ControlPeer::Id(*this));
    } else {
        ui.HidePopup(detail::ControlPeer::Id(*this));
    }
    return E_SUCCESS;
}

result Popup::SetTitleText(const pal::base::String& title)
{
    m_title = title;
    MarkChanged();
    return E_SUCCESS;
}

result Popup::SetColor(const pal::graphics::Color& color)
{
    m_color = color;
    MarkChanged();
    return E_SUCCESS;
}

result Popup::SetTitleTextColor(const pal::graphics::Color& color)
{
    m_titleColor = color;
    return E_SUCCESS;
}

Point Popup::GetClientOrigin() const { return Point(0, m_hasTitle ? TITLE_HEIGHT : 0); }

Rectangle Popup::GetClientAreaBounds() const
{
    const int top = m_hasTitle ? TITLE_HEIGHT : 0;
    return Rectangle(0, top, GetWidth(), GetHeight() - top);
}

void Popup::Describe(detail::ViewNode& node) const
{
    node.kind = "Popup";
    node.text = m_title;
    node.background = m_color;
    node.textColor = m_titleColor;
    node.clientArea = GetClientAreaBounds();
    if (!m_resourceName.IsEmpty()) {
        node.Prop("resource", m_resourceName.ToStdString());
    }
}

}  // namespace pal::ui::controls
