/*
 * Answers questions about the fingers now down from the touch points in UiState, which are held in
 * screen coordinates and turned into control coordinates by subtracting the control's screen
 * position. The multipoint setting belongs to the form a control sits on; a control without a form
 * has an entry under its own id in UiState instead.
 */
#include "pal/ui/Touch.h"

#include "pal/base/collection/ArrayList.h"
#include "pal/ui/Control.h"
#include "pal/ui/controls/Form.h"
#include "ControlPeer_p.h"
#include "UiState_p.h"

namespace pal::ui {

namespace {
// The walk starts at the control itself, so a form passed in is its own answer.
pal::ui::controls::Form* FormOf(const Control& control)
{
    for (const Control* node = &control; node != nullptr; node = node->GetParent()) {
        if (auto* form = dynamic_cast<const pal::ui::controls::Form*>(node)) {
            return const_cast<pal::ui::controls::Form*>(form);
        }
    }
    return nullptr;
}
}  // namespace

result Touch::SetMultipointEnabled(const Control& control, bool enable)
{
    pal::ui::controls::Form* form = FormOf(control);
    if (form == nullptr) {
        // Not on a form yet: remember it for the control itself.
        detail::UiState::Get().Multipoint()[detail::ControlPeer::Id(control)] = enable;
        return E_SUCCESS;
    }
    // The setting is shared: turning it on through one control turns it on for every control of
    // that form.
    detail::ControlPeer::SetMultipoint(*form, enable);
    return E_SUCCESS;
}

bool Touch::IsMultipointEnabled(const Control& control)
{
    if (pal::ui::controls::Form* form = FormOf(control)) {
        return detail::ControlPeer::IsMultipoint(*form);
    }
    auto& map = detail::UiState::Get().Multipoint();
    auto it = map.find(detail::ControlPeer::Id(control));
    // Looked up with find, so asking adds no entry; a control that was never set counts as off.
    return it != map.end() && it->second;
}

pal::base::collection::IList* Touch::GetTouchInfoListN(const Control& control)
{
    auto& points = detail::UiState::Get().TouchPoints();
    // No finger down gives null, not an empty list.
    if (points.empty()) {
        return nullptr;
    }
    pal::graphics::Rectangle screen;
    detail::ControlPeer::ScreenBounds(control, screen);
    const bool multipoint = IsMultipointEnabled(control);
    auto* list = new pal::base::collection::ArrayList();
    list->Construct();
    for (const auto& point : points) {
        auto* info = new TouchInfo();
        info->id = point.id;
        // A finger at (100, 250) over a control whose corner is at (20, 200) is reported as (80,
        // 50).
        info->position = pal::graphics::Point(point.screen.x - screen.x, point.screen.y - screen.y);
        info->status = TOUCH_PRESSED;
        list->Add(info);
        if (!multipoint) {
            break;  // single-point input reports only the first finger
        }
    }
    return list;
}

pal::graphics::Point Touch::GetPosition()
{
    auto& points = detail::UiState::Get().TouchPoints();
    return points.empty() ? pal::graphics::Point(-1, -1) : points.front().screen;
}

pal::graphics::Point Touch::GetPosition(const Control& control)
{
    pal::graphics::Point screen = GetPosition();
    // The marker (-1, -1) for no finger is passed on unchanged; shifting it by the control's
    // position would make it look like a real point.
    if (screen.x < 0) {
        return screen;
    }
    pal::graphics::Rectangle bounds;
    detail::ControlPeer::ScreenBounds(control, bounds);
    return pal::graphics::Point(screen.x - bounds.x, screen.y - bounds.y);
}

}  // namespace pal::ui
