/*
 * Keeps an ordered list of child controls and owns them: AddControl takes a control over, and
 * removal destroys it. Each change updates both the list and the child's parent pointer, which
 * must agree. Removal during a callback detaches the child at once but delays its deletion, while
 * the destructor deletes immediately.
 */
#include "pal/ui/Container.h"

#include <algorithm>

#include "pal/runtime/EventLoop.h"
#include "ControlPeer_p.h"
#include "UiState_p.h"

namespace pal::ui {

namespace {
// Destroys a control taken out of its container; waits for the outermost callback to return.
void DestroyDetached(Control* control)
{
    auto& loop = pal::runtime::EventLoop::GetInstance();
    // A listener may remove the very control whose event is being delivered; deleting it now would
    // leave the callers above with a dangling pointer.
    if (loop.IsInCallback()) {
        loop.DeleteLater([control]() { delete control; });
    } else {
        delete control;
    }
}
}  // namespace

Container::~Container() { RemoveAllControlsNow(); }

void Container::RemoveAllControlsNow()
{
    std::vector<Control*> children;
    // The list is emptied first, so code run by a child's destructor finds no half-deleted
    // siblings in it.
    children.swap(m_children);
    for (Control* child : children) {
        child->m_pParent = nullptr;
        delete child;
    }
}

result Container::AddControl(const Control& control)
{
    auto& child = const_cast<Control&>(control);
    // Adding a child a second time succeeds without changing its place; adding a container to
    // itself is an error.
    if (&child == this || child.m_pParent == this) {
        return child.m_pParent == this ? E_SUCCESS : E_INVALID_ARG;
    }
    // A control has one owner, so it cannot be added here while another container holds it.
    if (child.m_pParent != nullptr) {
        return E_INVALID_STATE;
    }
    // Adding an ancestor would close a loop, and walks along the parents would never end.
    if (auto* asContainer = dynamic_cast<Container*>(&child); asContainer != nullptr && asContainer->IsAncestorOf(*this)) {
        return E_INVALID_ARG;
    }
    m_children.push_back(&child);
    child.m_pParent = this;
    MarkChanged();
    return E_SUCCESS;
}

void Container::DetachControl(Control& control)
{
    m_children.erase(std::remove(m_children.begin(), m_children.end(), &control), m_children.end());
    control.m_pParent = nullptr;
    MarkChanged();
}

result Container::RemoveControl(const Control& control)
{
    auto& child = const_cast<Control&>(control);
    if (child.m_pParent != this) {
        return E_OBJ_NOT_FOUND;
    }
    // Detaching comes first, so the control is already out of the tree while its deletion waits.
    DetachControl(child);
    DestroyDetached(&child);
    return E_SUCCESS;
}

result Container::RemoveControl(int index)
{
    Control* child = GetControl(index);
    if (child == nullptr) {
        return E_OUT_OF_RANGE;
    }
    return RemoveControl(*child);
}

void Container::RemoveAllControls()
{
    while (!m_children.empty()) {
        // Taking the last child keeps the loop valid even if a destructor changes the list.
        Control* child = m_children.back();
        DetachControl(*child);
        DestroyDetached(child);
    }
}

Control* Container::GetControl(const pal::base::String& name, bool recursive) const
{
    // Direct children are compared before any of them is searched, so a direct child wins over a
    // deeper one of the same name.
    for (Control* child : m_children) {
        if (child->GetName() == name) {
            return child;
        }
    }
    if (recursive) {
        for (Control* child : m_children) {
            if (auto* container = dynamic_cast<Container*>(child)) {
                if (Control* found = container->GetControl(name, true)) {
                    return found;
                }
            }
        }
    }
    return nullptr;
}

Control* Container::GetControl(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_children.size())) {
        return nullptr;
    }
    return m_children[static_cast<size_t>(index)];
}

bool Container::IsAncestorOf(const Control& control) const
{
    // The walk starts at the parent, so a container is not its own ancestor.
    for (const Control* node = control.GetParent(); node != nullptr; node = node->GetParent()) {
        if (node == this) {
            return true;
        }
    }
    return false;
}

}  // namespace pal::ui
