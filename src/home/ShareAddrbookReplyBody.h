#pragma once
// The reply of share_address_book:
// {"registered_numbers":[{"original_number":s,"canonized_number":s},..],"not_registered_numbers":[..]}
// Other members are not read. A pair missing either string ends the reading of its array; the
// pairs before it stay.
#include <vector>

#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

class ShareAddrbookReplyBody {
public:
    struct PairedNumber {
        Osp::Base::String originalNumber;   // the address-book number as sent
        Osp::Base::String canonizedNumber;  // its service number
    };

    // The parser's result when the bytes are not JSON (both lists empty), E_SUCCESS otherwise.
    result Construct(const Osp::Base::ByteBuffer& bytes);

    // True when the reply was a JSON object holding at least one of the two arrays: only such a
    // reply describes the address book (an error page, a redirect or another JSON answer does not).
    bool HasNumberLists() const { return m_hasNumberLists; }
    const std::vector<PairedNumber>& GetRegisteredNumbers() const { return m_registered; }
    const std::vector<PairedNumber>& GetNotRegisteredNumbers() const { return m_notRegistered; }

private:
    std::vector<PairedNumber> m_registered;
    std::vector<PairedNumber> m_notRegistered;
    bool m_hasNumberLists = false;
};
