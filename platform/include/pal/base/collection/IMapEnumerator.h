#pragma once
// Walks a map's entries (same rules as IEnumerator); GetCurrent() gives the current MapEntry.
#include "pal/base/collection/IEnumerator.h"

namespace pal::base::collection {

class IMapEnumerator : public IEnumerator {
public:
    ~IMapEnumerator() override = default;
    // The current entry's key and value (null with E_INVALID_OPERATION or E_OUT_OF_RANGE as last result).
    virtual Object* GetKey() const = 0;
    virtual Object* GetValue() const = 0;
};

}  // namespace pal::base::collection
