/*
 * Holds the latest copied text for the whole process; a new copy replaces the old one, and only
 * text is accepted.
 */
#include "pal/ui/Clipboard.h"

namespace pal::ui {

Clipboard* Clipboard::GetInstance()
{
    static Clipboard* clipboard = new Clipboard();  // lives for the process
    return clipboard;
}

result Clipboard::CopyItem(const ClipboardItem& item)
{
    if (item.GetDataType() != CLIPBOARD_DATA_TYPE_TEXT || item.GetData() == nullptr) {
        return E_INVALID_ARG;
    }
    m_text = *static_cast<const pal::base::String*>(item.GetData());
    m_hasText = true;
    return E_SUCCESS;
}

ClipboardItem* Clipboard::RetrieveLatestItemN(unsigned long dataTypes) const
{
    // dataTypes is a bit mask, so a request for several types succeeds if text is among them.
    if (!m_hasText || (dataTypes & CLIPBOARD_DATA_TYPE_TEXT) == 0) {
        SetLastResult(E_OBJ_NOT_FOUND);
        return nullptr;
    }
    // Each call creates a new item, which the caller must delete.
    auto* item = new ClipboardItem();
    item->Construct(CLIPBOARD_DATA_TYPE_TEXT, m_text);
    SetLastResult(E_SUCCESS);
    return item;
}

}  // namespace pal::ui
