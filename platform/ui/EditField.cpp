/*
 * Sets up a text field with a style and a default limit of 100 characters.
 */
#include "pal/ui/controls/EditField.h"

#include "ViewNode_p.h"

namespace pal::ui::controls {

result EditField::Construct(const pal::graphics::Rectangle& rect, EditFieldStyle style, int limitLength)
{
    m_style = style;
    SetLimitLength(limitLength > 0 ? limitLength : 100);
    return SetBounds(rect);
}

void EditField::Describe(detail::ViewNode& node) const
{
    node.kind = "EditField";
    DescribeEdit(node);
    if (m_style == EDIT_FIELD_STYLE_PASSWORD) {
        // Must follow DescribeEdit, which puts the real text in the node; four characters become
        // four asterisks, and m_text is untouched.
        node.text = pal::base::String(std::u16string(static_cast<size_t>(GetTextLength()), u'*'));
    }
}

}  // namespace pal::ui::controls
