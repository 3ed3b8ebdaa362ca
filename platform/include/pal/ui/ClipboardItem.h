#pragma once
// One item of the clipboard; Construct copies the data (text only here).
#include <memory>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::ui {

enum ClipboardDataType {
    CLIPBOARD_DATA_TYPE_NONE = 0,
    CLIPBOARD_DATA_TYPE_TEXT = 1,
    CLIPBOARD_DATA_TYPE_HTML = 2,
    CLIPBOARD_DATA_TYPE_IMAGE = 4,
};

class ClipboardItem : public pal::base::Object {
public:
    ClipboardItem() = default;
    // Text items take a String; anything else is E_INVALID_ARG.
    result Construct(ClipboardDataType dataType, const pal::base::Object& data);
    ClipboardDataType GetDataType() const { return m_type; }
    pal::base::Object* GetData() const { return m_text.get(); }

private:
    ClipboardDataType m_type = CLIPBOARD_DATA_TYPE_NONE;
    std::unique_ptr<pal::base::String> m_text;
};

}  // namespace pal::ui
