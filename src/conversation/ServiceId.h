#pragma once
// Message tokens and picture object ids come from the service as 64-bit decimal numbers. Only such
// text is stored, put into a file name or written bare into a body.
#include "Osp.h"
#include "pal/base/String.h"

class ServiceId {
public:
    static constexpr int MAX_DIGITS = 20;

    // 1 to MAX_DIGITS decimal digits.
    static bool IsValid(const Osp::Base::String& text)
    {
        if (text.IsEmpty() || text.GetLength() > MAX_DIGITS) {
            return false;
        }
        for (char16_t ch : text.ToU16()) {
            if (ch < u'0' || ch > u'9') {
                return false;
            }
        }
        return true;
    }
};
