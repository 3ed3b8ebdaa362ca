#pragma once
// Base of every control: a model object (name, bounds, show and enabled state, focus, listeners)
// that the layer presents with a widget when the screen is rendered.
//
// Contracts:
// - Bounds are relative to the parent's client area (a form's client area lies below its indicator
//   and header). A control built from a layout resource has bounds for portrait and for landscape;
//   when its form turns, it takes the bounds of the new orientation. SetBounds from code changes the
//   current bounds only.
// - A control is visible when it and every ancestor are shown and it belongs to the frame's current
//   form or to a shown popup. Input reaches only visible, enabled controls not covered by a popup.
// - Listener callbacks run on the loop's one thread, never re-entrantly. A control (or the popup or
//   form holding it) may be deleted from inside its own callback: the layer does not touch it after
//   the callback returns, and further listeners of that event are not called.
// - SendUserEvent queues the event; it is delivered after the current callback returns, in FIFO
//   order, to OnUserEventReceivedN, which owns the list. An event for a control destroyed in the
//   meantime is dropped and its list (with its elements) deleted.
// - Draw() calls OnDraw() of the control and then of its descendants; a Draw() asked for from inside
//   a running draw is merged into it. Show() presents the drawn screen. RequestRedraw() posts both.
#include <cstdint>
#include <vector>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"
#include "pal/graphics/Dimension.h"
#include "pal/graphics/Point.h"
#include "pal/graphics/Rectangle.h"

namespace pal::base {
typedef long RequestId;
namespace collection { class IList; }
}  // namespace pal::base

namespace pal::ui {

class Container;
class IKeyEventListener;
class ITouchEventListener;
namespace detail { class ControlPeer; struct ViewNode; }

class Control : public pal::base::Object {
public:
    Control();
    ~Control() override;  // leaves its parent and, when shown as a popup or menu, the screen
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    pal::base::String GetName() const { return m_name; }
    void SetName(const pal::base::String& name) { m_name = name; }

    pal::graphics::Rectangle GetBounds() const { return m_bounds; }
    result SetBounds(const pal::graphics::Rectangle& rect);
    result SetBounds(int x, int y, int width, int height);
    pal::graphics::Point GetPosition() const { return pal::graphics::Point(m_bounds.x, m_bounds.y); }
    result SetPosition(int x, int y);
    result SetPosition(const pal::graphics::Point& position) { return SetPosition(position.x, position.y); }
    pal::graphics::Dimension GetSize() const { return pal::graphics::Dimension(m_bounds.width, m_bounds.height); }
    result SetSize(int width, int height);
    result SetSize(const pal::graphics::Dimension& size) { return SetSize(size.width, size.height); }
    int GetX() const { return m_bounds.x; }
    int GetY() const { return m_bounds.y; }
    int GetWidth() const { return m_bounds.width; }
    int GetHeight() const { return m_bounds.height; }

    virtual result SetShowState(bool state);
    bool GetShowState() const { return m_shown; }
    bool IsVisible() const;
    result SetEnabled(bool enable);
    bool IsEnabled() const;  // false also when an ancestor is disabled
    result SetFocus();
    bool HasFocus() const;

    result Draw();
    result Show();
    void RequestRedraw(bool show = true) const;

    Container* GetParent() const { return m_pParent; }

    result AddTouchEventListener(ITouchEventListener& listener);
    result RemoveTouchEventListener(ITouchEventListener& listener);
    result AddKeyEventListener(IKeyEventListener& listener);
    result RemoveKeyEventListener(IKeyEventListener& listener);

    result SendUserEvent(pal::base::RequestId requestId, const pal::base::collection::IList* pArgs) const;
    // Default: deletes the list and its elements.
    virtual void OnUserEventReceivedN(pal::base::RequestId requestId, pal::base::collection::IList* pArgs);
    virtual result OnDraw() { return E_SUCCESS; }

protected:
    // For the layer's controls: the model changed and the presenting widget must follow.
    void MarkChanged() { ++m_revision; }

private:
    friend class detail::ControlPeer;
    friend class Container;

    // The layer's view of the control for the snapshot and the renderer.
    virtual void Describe(detail::ViewNode& node) const;
    // The form this control now belongs to changed orientation (layout bounds already applied).
    virtual void OnLayoutOrientationChanged(bool /*landscape*/) {}
    // The control's own reaction to a tap or long press (after its touch listeners), point local.
    virtual void HandleTap(const pal::graphics::Point& /*local*/) {}
    virtual void HandleLongPress(const pal::graphics::Point& /*local*/) {}
    // Where children sit inside the control's bounds.
    virtual pal::graphics::Point GetClientOrigin() const { return pal::graphics::Point(0, 0); }
    // Runs at the start of Draw(), before OnDraw().
    virtual void BeforeDraw() {}

    std::uint64_t m_id;
    std::uint64_t m_revision = 0;
    pal::base::String m_name;
    pal::graphics::Rectangle m_bounds;
    pal::graphics::Rectangle m_layoutBounds[2];  // portrait, landscape
    bool m_hasLayoutBounds = false;
    bool m_shown = true;
    bool m_enabled = true;
    bool m_drawing = false;
    Container* m_pParent = nullptr;
    std::vector<ITouchEventListener*> m_touchListeners;
    std::vector<IKeyEventListener*> m_keyListeners;
};

}  // namespace pal::ui
