#pragma once
// A group of object pointers. A collection never owns what it holds unless a call says so
// (a "deallocate" argument).
#include "pal/base/collection/IEnumerator.h"

namespace pal::base::collection {

class ICollection {
public:
    virtual ~ICollection() = default;
    virtual int GetCount() const = 0;
    // A new enumerator the caller deletes.
    virtual IEnumerator* GetEnumeratorN() const = 0;
};

}  // namespace pal::base::collection
