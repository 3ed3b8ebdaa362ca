#pragma once
// An "unregistered_numbers" stream message: service numbers that left.
// {"unregistered_numbers":["number",...]}
#include <vector>

#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

class UnregisteredNumbersStreamBody {
public:
    UnregisteredNumbersStreamBody() = default;
    UnregisteredNumbersStreamBody(const UnregisteredNumbersStreamBody&) = default;
    UnregisteredNumbersStreamBody& operator=(const UnregisteredNumbersStreamBody&) = default;
    virtual ~UnregisteredNumbersStreamBody() = default;

    static bool IsCorrectType(const Osp::Base::ByteBuffer& message);
    // An element that is not a string ends the reading with its code; the numbers before it stay.
    result Construct(const Osp::Base::ByteBuffer& message);

    const std::vector<Osp::Base::String>& GetNumbers() const { return m_numbers; }

private:
    std::vector<Osp::Base::String> m_numbers;
};
