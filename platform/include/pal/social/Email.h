/*
 * Pairs an address text with its type as a copyable value; the text is taken as given, with no
 * format check here.
 */
#pragma once
// One e-mail address of a contact, and its type.
#include "pal/base/Object.h"
#include "pal/base/String.h"
#include "pal/social/SocialTypes.h"

namespace pal::social {

class Email : public pal::base::Object {
public:
    Email() = default;
    Email(EmailType type, const pal::base::String& email) : m_type(type), m_email(email) {}
    Email(const Email&) = default;
    Email& operator=(const Email&) = default;
    ~Email() override = default;

    EmailType GetType() const { return m_type; }
    pal::base::String GetEmail() const { return m_email; }
    void SetType(EmailType type) { m_type = type; }
    void SetEmail(const pal::base::String& email) { m_email = email; }

    // Both parts must match: the same address as EMAIL_TYPE_WORK and as EMAIL_TYPE_PERSONAL
    // compares unequal.
    bool operator==(const Email& other) const { return m_type == other.m_type && m_email == other.m_email; }

private:
    EmailType m_type = EMAIL_TYPE_OTHER;
    pal::base::String m_email;
};

}  // namespace pal::social
