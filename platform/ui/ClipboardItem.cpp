/*
 * Wraps a private copy of a string for the clipboard; other data is refused and leaves the item as
 * it was.
 */
#include "pal/ui/ClipboardItem.h"

namespace pal::ui {

result ClipboardItem::Construct(ClipboardDataType dataType, const pal::base::Object& data)
{
    const auto* text = dynamic_cast<const pal::base::String*>(&data);
    if (dataType != CLIPBOARD_DATA_TYPE_TEXT || text == nullptr) {
        return E_INVALID_ARG;
    }
    m_type = dataType;
    m_text = std::make_unique<pal::base::String>(*text);
    return E_SUCCESS;
}

}  // namespace pal::ui
