/*
 * Sets up a text field limited to 1000 characters unless given a positive limit, and describes it
 * through the shared DescribeEdit.
 */
#include "pal/ui/controls/EditArea.h"

#include "ViewNode_p.h"

namespace pal::ui::controls {

result EditArea::Construct(const pal::graphics::Rectangle& rect, int limitLength)
{
    SetLimitLength(limitLength > 0 ? limitLength : 1000);
    return SetBounds(rect);
}

void EditArea::Describe(detail::ViewNode& node) const
{
    node.kind = "EditArea";
    DescribeEdit(node);
    node.vAlign = 0;
}

}  // namespace pal::ui::controls
