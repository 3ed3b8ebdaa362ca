#pragma once
// Orders two objects for sorting: cmp < 0, 0 or > 0.
#include "pal/base/Object.h"
#include "pal/base/Result.h"

namespace pal::base::collection {

class IComparer {
public:
    virtual ~IComparer() = default;
    virtual result Compare(const Object& obj1, const Object& obj2, int& cmp) const = 0;
};

}  // namespace pal::base::collection
