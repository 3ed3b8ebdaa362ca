/*
 * Keeps a full-screen container of forms and runs their life cycle: adding attaches a form and
 * then calls OnInitializing, while removing calls OnTerminating, detaches the form and deletes it.
 * A handler may itself remove or delete its form, so the form's id is read before the call and
 * checked with UiState afterwards, before the pointer is used again. The current form is likewise
 * remembered by id. The first frame built registers itself in UiState and takes itself out again
 * when destroyed.
 */
#include "pal/ui/controls/Frame.h"

#include "pal/runtime/EventLoop.h"
#include "pal/ui/controls/Form.h"
#include "ControlPeer_p.h"
#include "UiState_p.h"

namespace pal::ui::controls {

namespace {
// A form can be removed from inside one of its own handlers, where deleting it at once would leave
// the handler running on a dead object. In that case the deletion is queued on the event loop.
void DestroyForm(Form* form)
{
    auto& loop = pal::runtime::EventLoop::GetInstance();
    if (loop.IsInCallback()) {
        loop.DeleteLater([form]() { delete form; });
    } else {
        delete form;
    }
}
}  // namespace

Frame::Frame()
{
    Control::SetBounds(0, 0, Form::SCREEN_WIDTH, Form::SCREEN_HEIGHT);
    if (detail::UiState::Get().GetFrame() == nullptr) {
        detail::UiState::Get().SetFrame(this);
    }
}

Frame::~Frame()
{
    // Forms go first, while UiState still knows this frame, so their OnTerminating handlers can
    // still reach it.
    RemoveAllForms();
    if (detail::UiState::Get().GetFrame() == this) {
        detail::UiState::Get().SetFrame(nullptr);
    }
}

result Frame::AddControl(const Control& control)
{
    auto* form = dynamic_cast<Form*>(const_cast<Control*>(&control));
    if (form == nullptr) {
        return E_INVALID_ARG;
    }
    if (form->GetParent() == this) {
        return E_SUCCESS;
    }
    result r = Container::AddControl(*form);
    if (r != E_SUCCESS) {
        return r;
    }
    const std::uint64_t id = detail::ControlPeer::Id(*form);
    {
        pal::runtime::EventLoop::CallbackScope scope;
        r = form->OnInitializing();
    }
    if (r != E_SUCCESS && detail::UiState::Get().IsAlive(id)) {
        DetachControl(*form);  // the caller keeps the form
    }
    return r;
}

result Frame::RemoveControl(const Control& control)
{
    auto* form = dynamic_cast<Form*>(const_cast<Control*>(&control));
    if (form == nullptr || form->GetParent() != this) {
        return E_OBJ_NOT_FOUND;
    }
    const std::uint64_t id = detail::ControlPeer::Id(*form);
    {
        pal::runtime::EventLoop::CallbackScope scope;
        form->OnTerminating();
    }
    // IsAlive has to be tested before GetParent, because the pointer may dangle after the handler.
    // A form already gone or moved elsewhere counts as removed.
    if (!detail::UiState::Get().IsAlive(id) || form->GetParent() != this) {
        return E_SUCCESS;
    }
    if (GetCurrentForm() == form) {
        m_currentId = 0;
    }
    detail::ControlPeer::ReleaseLists(*form);
    DetachControl(*form);
    DestroyForm(form);
    return E_SUCCESS;
}

result Frame::SetCurrentForm(const Form& form)
{
    auto* target = const_cast<Form*>(&form);
    if (target->GetParent() != this) {
        return E_INVALID_ARG;
    }
    m_currentId = detail::ControlPeer::Id(*target);
    detail::ControlPeer::OnDeviceRotated(*target);
    MarkChanged();
    return E_SUCCESS;
}

void Frame::RemoveAllForms()
{
    // Takes index 0 each time instead of counting, since handlers may change the list during the
    // loop.
    while (GetControlCount() > 0) {
        auto* form = static_cast<Form*>(GetControl(0));
        const std::uint64_t id = detail::ControlPeer::Id(*form);
        {
            pal::runtime::EventLoop::CallbackScope scope;
            form->OnTerminating();
        }
        if (!detail::UiState::Get().IsAlive(id) || form->GetParent() != this) {
            continue;
        }
        if (GetCurrentForm() == form) {
            m_currentId = 0;
        }
        detail::ControlPeer::ReleaseLists(*form);
        DetachControl(*form);
        delete form;
    }
    m_currentId = 0;
}

Form* Frame::GetCurrentForm() const
{
    // An id of 0, a dead form and a form that has left this frame give null.
    auto* form = dynamic_cast<Form*>(detail::UiState::Get().Find(m_currentId));
    return form != nullptr && form->GetParent() == this ? form : nullptr;
}

void Frame::Describe(detail::ViewNode& node) const { node.kind = "Frame"; }

}  // namespace pal::ui::controls
