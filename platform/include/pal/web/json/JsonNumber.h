#pragma once
// A JSON number. An integral number that fits 64 bits is kept exactly (IsIntegral() true), so an
// id such as 9007199254740993 survives reading and writing; any other number is a double.
// The To... conversions follow C rules from the integer; from a double they truncate toward zero
// and saturate at the target's limits (NaN gives 0).
#include "pal/base/Number.h"
#include "pal/web/json/IJsonValue.h"

namespace pal::web::json {

class JsonNumber : public pal::base::Number, public IJsonValue {
public:
    JsonNumber() = default;
    JsonNumber(int v) : m_integral(true), m_integer(v), m_double(static_cast<double>(v)) {}
    JsonNumber(long v) : m_integral(true), m_integer(v), m_double(static_cast<double>(v)) {}
    JsonNumber(long long v) : m_integral(true), m_integer(v), m_double(static_cast<double>(v)) {}
    JsonNumber(short v) : JsonNumber(static_cast<int>(v)) {}
    JsonNumber(double v);
    JsonNumber(float v) : JsonNumber(static_cast<double>(v)) {}
    JsonNumber(const JsonNumber&) = default;
    JsonNumber& operator=(const JsonNumber&) = default;
    ~JsonNumber() override = default;

    JsonType GetType() const override { return JSON_TYPE_NUMBER; }

    // True when the value is held as an exact 64-bit integer.
    bool IsIntegral() const { return m_integral; }

    char ToChar() const override;
    short ToShort() const override;
    int ToInt() const override;
    long ToLong() const override;
    long long ToLongLong() const override;
    float ToFloat() const override;
    double ToDouble() const override { return m_double; }
    // Decimal text of an integer; the shortest text that reads back as the same double otherwise.
    pal::base::String ToString() const override;

    bool Equals(const pal::base::Object& other) const override;
    int GetHashCode() const override;

private:
    bool m_integral = true;
    long long m_integer = 0;
    double m_double = 0.0;
};

}  // namespace pal::web::json
