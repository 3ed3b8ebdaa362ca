#pragma once
// The phone's clipboard, in memory for the process.
#include "pal/base/Result.h"
#include "pal/base/String.h"
#include "pal/ui/ClipboardItem.h"

namespace pal::ui {

class Clipboard {
public:
    static Clipboard* GetInstance();
    result CopyItem(const ClipboardItem& item);
    // A new item the caller deletes; null with E_OBJ_NOT_FOUND when nothing of those types was copied.
    ClipboardItem* RetrieveLatestItemN(unsigned long dataTypes) const;
    // The latest text copied (empty when none); for tests and the simulator.
    pal::base::String GetText() const { return m_text; }
    void Clear() { m_text.Clear(); m_hasText = false; }

private:
    Clipboard() = default;
    pal::base::String m_text;
    bool m_hasText = false;
};

}  // namespace pal::ui
