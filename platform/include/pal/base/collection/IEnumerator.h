#pragma once
// Walks a collection. It starts before the first element: MoveNext() steps to the next one and returns
// E_OUT_OF_RANGE once past the last. After the collection changes, MoveNext() and GetCurrent() fail with
// E_INVALID_OPERATION. The enumerator must not outlive its collection.
#include "pal/base/Object.h"
#include "pal/base/Result.h"

namespace pal::base::collection {

class IEnumerator {
public:
    virtual ~IEnumerator() = default;
    virtual result MoveNext() = 0;
    // The current element (null with E_INVALID_OPERATION or E_OUT_OF_RANGE as last result when there is none).
    virtual Object* GetCurrent() const = 0;
    virtual result Reset() = 0;
};

}  // namespace pal::base::collection
