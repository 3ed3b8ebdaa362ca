/*
 * A panel that keeps a scroll offset and can close the keypad of an edit field anywhere below it.
 * The offset is only stored, marked as a change and described here; the loops and setters in this
 * code move no child.
 */
#include "pal/ui/controls/ScrollPanel.h"

#include "pal/ui/controls/EditControl.h"
#include "ControlPeer_p.h"

namespace pal::ui::controls {

namespace {
// The edit field under the panel whose keypad is open, if any.
EditControl* FindOpenKeypad(const Container& container)
{
    // Depth first, in child order: the first open keypad ends the search, and a container's whole
    // subtree is searched before its next sibling.
    for (Control* child : detail::ControlPeer::Children(container)) {
        if (auto* edit = dynamic_cast<EditControl*>(child); edit != nullptr && edit->IsKeypadOpened()) {
            return edit;
        }
        if (auto* inner = dynamic_cast<Container*>(child)) {
            if (EditControl* edit = FindOpenKeypad(*inner)) {
                return edit;
            }
        }
    }
    return nullptr;
}
}  // namespace

result ScrollPanel::Construct(const pal::graphics::Rectangle& rect) { return Panel::Construct(rect); }

result ScrollPanel::CloseOverlayWindow()
{
    if (EditControl* edit = FindOpenKeypad(*this)) {
        edit->HideKeypad();
    }
    return E_SUCCESS;
}

result ScrollPanel::SetScrollPosition(int position)
{
    if (position < 0) {
        return E_INVALID_ARG;
    }
    // Zero and larger offsets are taken as given, without comparing them to the content's height.
    m_scroll = position;
    MarkChanged();
    return E_SUCCESS;
}

void ScrollPanel::Describe(detail::ViewNode& node) const
{
    Panel::Describe(node);
    node.kind = "ScrollPanel";
    if (m_scroll != 0) {
        node.Prop("scroll", m_scroll);
    }
}

}  // namespace pal::ui::controls
