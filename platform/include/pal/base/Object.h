#pragma once
// Root of every boxed value and list element. Equality is identity unless a subclass says otherwise.
#include <cstddef>

#include "pal/base/BaseTypes.h"

namespace pal::base {

class Object {
public:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
    virtual ~Object() = default;

    virtual bool Equals(const Object& other) const { return this == &other; }
    virtual int GetHashCode() const { return static_cast<int>(reinterpret_cast<std::size_t>(this)); }
};

}  // namespace pal::base
