/*
 * Implements the state and behaviour that controls share: bounds, visibility, enabling, focus,
 * drawing, listeners and user events. Each control is registered in the shared UI state under an
 * id, and deferred work carries that id instead of a pointer, so a control destroyed in the
 * meantime is simply not found. Setters store a value and call MarkChanged; RequestRedraw posts a
 * task to the event loop that later runs Draw and, if asked, Show. Visibility and enabling are
 * worked out by walking up the parents.
 */
#include "pal/ui/Control.h"

#include <algorithm>

#include "pal/base/collection/IList.h"
#include "pal/runtime/EventLoop.h"
#include "pal/ui/Container.h"
#include "pal/ui/IKeyEventListener.h"
#include "pal/ui/ITouchEventListener.h"
#include "pal/ui/controls/ContextMenu.h"
#include "pal/ui/controls/Form.h"
#include "pal/ui/controls/Frame.h"
#include "pal/ui/controls/MessageBox.h"
#include "pal/ui/controls/Popup.h"
#include "ControlPeer_p.h"
#include "Dispatch_p.h"
#include "UiState_p.h"

namespace pal::ui {

using pal::graphics::Point;
using pal::graphics::Rectangle;

Control::Control() : m_id(detail::UiState::Get().Register(this)) {}

// Leaves the parent's child list before unregistering, so the parent keeps no dangling pointer and
// later lookups by id find nothing.
Control::~Control()
{
    if (m_pParent != nullptr) {
        auto& siblings = m_pParent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_pParent = nullptr;
    }
    detail::UiState::Get().Unregister(m_id);
}

result Control::SetBounds(const Rectangle& rect)
{
    // A zero size is valid; a negative one is refused and the old bounds stay.
    if (rect.width < 0 || rect.height < 0) {
        return E_INVALID_ARG;
    }
    m_bounds = rect;
    MarkChanged();
    return E_SUCCESS;
}

result Control::SetBounds(int x, int y, int width, int height) { return SetBounds(Rectangle(x, y, width, height)); }

result Control::SetPosition(int x, int y)
{
    m_bounds.x = x;
    m_bounds.y = y;
    MarkChanged();
    return E_SUCCESS;
}

result Control::SetSize(int width, int height)
{
    return SetBounds(Rectangle(m_bounds.x, m_bounds.y, width, height));
}

result Control::SetShowState(bool state)
{
    m_shown = state;
    MarkChanged();
    return E_SUCCESS;
}

// One cleared show flag on the way up is enough to hide the control. Otherwise the first popup,
// menu, message box or form reached, which may be the control itself, decides by whether the UI
// state lists it as shown. A button on a form that is not the frame's current one is therefore not
// visible.
bool Control::IsVisible() const
{
    const auto& state = detail::UiState::Get();
    for (const Control* node = this; node != nullptr; node = node->m_pParent) {
        if (!node->m_shown) {
            return false;
        }
        const auto& popups = state.GetShownPopups();
        if (dynamic_cast<const controls::Popup*>(node) != nullptr) {
            return std::find(popups.begin(), popups.end(), node->m_id) != popups.end();
        }
        if (dynamic_cast<const controls::ContextMenu*>(node) != nullptr) {
            const auto& menus = state.GetShownMenus();
            return std::find(menus.begin(), menus.end(), node->m_id) != menus.end();
        }
        if (dynamic_cast<const controls::MessageBox*>(node) != nullptr) {
            const auto& boxes = state.GetShownMessageBoxes();
            return std::find(boxes.begin(), boxes.end(), node->m_id) != boxes.end();
        }
        if (const auto* form = dynamic_cast<const controls::Form*>(node)) {
            const controls::Frame* frame = state.GetFrame();
            return frame != nullptr && frame->GetCurrentForm() == form;
        }
    }
    // The chain ended without reaching such a root, so the control is not attached to a screen.
    return false;
}

result Control::SetEnabled(bool enable)
{
    m_enabled = enable;
    MarkChanged();
    return E_SUCCESS;
}

// A control counts as enabled when its own flag and those of its ancestors are set, so disabling a
// container disables its contents without touching their flags.
bool Control::IsEnabled() const
{
    for (const Control* node = this; node != nullptr; node = node->m_pParent) {
        if (!node->m_enabled) {
            return false;
        }
    }
    return true;
}

// The UI state holds a single focused id, so this takes the focus away from the control that had
// it.
result Control::SetFocus()
{
    detail::UiState::Get().SetFocused(m_id);
    return E_SUCCESS;
}

bool Control::HasFocus() const { return detail::UiState::Get().GetFocused() == m_id; }

result Control::Draw()
{
    if (m_drawing) {
        return E_SUCCESS;  // merged into the draw already running
    }
    // Copied to a local because OnDraw may destroy this control, after which m_id must not be
    // read.
    const std::uint64_t id = m_id;
    auto& state = detail::UiState::Get();
    // Set before the hooks run, so a Draw call made from BeforeDraw or OnDraw returns at once
    // instead of recursing.
    m_drawing = true;
    BeforeDraw();
    {
        pal::runtime::EventLoop::CallbackScope scope;
        OnDraw();
    }
    if (!state.IsAlive(id)) {
        return E_SUCCESS;
    }
    if (auto* container = dynamic_cast<Container*>(this)) {
        // Ids are collected first because drawing a child may add, remove or destroy its siblings,
        // which would invalidate a loop over m_children. A child destroyed on the way is skipped,
        // and one added now is not drawn in this pass.
        std::vector<std::uint64_t> children;
        for (Control* child : container->m_children) {
            children.push_back(child->m_id);
        }
        for (std::uint64_t childId : children) {
            if (Control* child = state.Find(childId)) {
                child->Draw();
            }
        }
    }
    if (state.IsAlive(id)) {
        m_drawing = false;
    }
    return E_SUCCESS;
}

result Control::Show()
{
    detail::UiState::Get().Presented();
    return E_SUCCESS;
}

void Control::RequestRedraw(bool show) const
{
    const std::uint64_t id = m_id;
    // A false result means no task is posted for this call.
    if (!detail::UiState::Get().MarkRedrawPending(id, show)) {
        return;
    }
    pal::runtime::EventLoop::GetInstance().Post([id]() {
        auto& state = detail::UiState::Get();
        bool present = false;
        if (!state.TakeRedraw(id, present)) {
            return;
        }
        if (Control* control = state.Find(id)) {
            control->Draw();
            // Draw may have destroyed the control, so it is checked again before Show.
            if (present && state.IsAlive(id)) {
                control->Show();
            }
        }
    });
}

result Control::AddTouchEventListener(ITouchEventListener& listener)
{
    return detail::AddListener(m_touchListeners, listener);
}

result Control::RemoveTouchEventListener(ITouchEventListener& listener)
{
    return detail::RemoveListener(m_touchListeners, listener);
}

result Control::AddKeyEventListener(IKeyEventListener& listener) { return detail::AddListener(m_keyListeners, listener); }

result Control::RemoveKeyEventListener(IKeyEventListener& listener)
{
    return detail::RemoveListener(m_keyListeners, listener);
}

// Returns before the receiver runs. The list passes to the receiving side, so the caller must
// neither delete nor use it after this call; the const is cast away because the receiver will
// delete it.
result Control::SendUserEvent(pal::base::RequestId requestId, const pal::base::collection::IList* pArgs) const
{
    const std::uint64_t id = m_id;
    auto* list = const_cast<pal::base::collection::IList*>(pArgs);
    pal::runtime::EventLoop::GetInstance().Post([id, requestId, list]() {
        Control* control = detail::UiState::Get().Find(id);
        if (control == nullptr) {
            detail::DeleteListN(list);  // the receiver is gone: nobody else owns the list
            return;
        }
        control->OnUserEventReceivedN(requestId, list);
    });
    return E_SUCCESS;
}

// The default receiver ignores the event but frees the list; an override takes over that duty.
void Control::OnUserEventReceivedN(pal::base::RequestId, pal::base::collection::IList* pArgs)
{
    detail::DeleteListN(pArgs);
}

void Control::Describe(detail::ViewNode& node) const
{
    node.kind = "Control";
}

}  // namespace pal::ui
