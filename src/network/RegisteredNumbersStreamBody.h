#pragma once
// A "registered_numbers" stream message: address-book numbers that joined the service.
// {"registered_numbers":[{"original_number":str,"canonized_number":str},...]}
#include <vector>

#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

class RegisteredNumbersStreamBody {
public:
    struct PairedNumber {
        Osp::Base::String originalNumber;   // as the address book holds it
        Osp::Base::String canonizedNumber;  // the service number
    };

    RegisteredNumbersStreamBody() = default;
    RegisteredNumbersStreamBody(const RegisteredNumbersStreamBody&) = default;
    RegisteredNumbersStreamBody& operator=(const RegisteredNumbersStreamBody&) = default;
    virtual ~RegisteredNumbersStreamBody() = default;

    static bool IsCorrectType(const Osp::Base::ByteBuffer& message);
    // An element lacking one of its two strings ends the reading with its code; the pairs before
    // it stay.
    result Construct(const Osp::Base::ByteBuffer& message);

    const std::vector<PairedNumber>& GetNumbers() const { return m_numbers; }

private:
    std::vector<PairedNumber> m_numbers;
};
