#pragma once
// Common view of the boxed numbers: every one converts to every C++ numeric type (C conversion rules)
// and renders itself as decimal text.
#include "pal/base/Object.h"
#include "pal/base/String.h"

namespace pal::base {

class Number : public Object {
public:
    ~Number() override = default;

    virtual char ToChar() const = 0;
    virtual short ToShort() const = 0;
    virtual int ToInt() const = 0;
    virtual long ToLong() const = 0;
    virtual long long ToLongLong() const = 0;
    virtual float ToFloat() const = 0;
    virtual double ToDouble() const = 0;
    virtual String ToString() const = 0;
};

}  // namespace pal::base
