/*
 * Rebuilds plain text from the laid-out runs, in run order.
 */
#include "pal/graphics/internal/TextLayout.h"

namespace pal::graphics::internal {

pal::base::String TextLayout::GetVisibleText() const
{
    std::u16string text;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Runs of one line share their y, so a changed y marks a new line.
        if (i > 0 && runs[i].bounds.y != runs[i - 1].bounds.y) text += u'\n';
        text += runs[i].text.ToU16();
    }
    return pal::base::String(std::move(text));
}

}  // namespace pal::graphics::internal
