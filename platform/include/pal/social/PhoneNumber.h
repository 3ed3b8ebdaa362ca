/*
 * Holds a number's text and type as a copyable value, with no parsing or normalising on the way in
 * or out.
 */
#pragma once
// One phone number of a contact: its text exactly as stored, and its type.
#include "pal/base/Object.h"
#include "pal/base/String.h"
#include "pal/social/SocialTypes.h"

namespace pal::social {

class PhoneNumber : public pal::base::Object {
public:
    PhoneNumber() = default;
    PhoneNumber(PhoneNumberType type, const pal::base::String& number) : m_type(type), m_number(number) {}
    PhoneNumber(const PhoneNumber&) = default;
    PhoneNumber& operator=(const PhoneNumber&) = default;
    ~PhoneNumber() override = default;

    PhoneNumberType GetType() const { return m_type; }
    pal::base::String GetPhoneNumber() const { return m_number; }
    void SetType(PhoneNumberType type) { m_type = type; }
    void SetPhoneNumber(const pal::base::String& number) { m_number = number; }

    // The type counts too, and the texts are compared without normalising, so "555-0100" and
    // "5550100" differ even under one type.
    bool operator==(const PhoneNumber& other) const { return m_type == other.m_type && m_number == other.m_number; }

private:
    // Keeps a default-constructed number from reading as PHONENUMBER_TYPE_HOME, which is 0.
    PhoneNumberType m_type = PHONENUMBER_TYPE_OTHER;
    pal::base::String m_number;
};

}  // namespace pal::social
