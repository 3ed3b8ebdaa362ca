#pragma once
// Inside the platform layer only: the address book's access to a contact's stored fields.
#include <memory>
#include <string>

#include "pal/social/Contact.h"

namespace pal::social::internal {

class ContactAccess {
public:
    static void SetRecordId(Contact& contact, RecordId id) { contact.m_recordId = id; }
    static const std::shared_ptr<const std::string>& Thumbnail(const Contact& contact) { return contact.m_thumbnail; }
    static void SetThumbnail(Contact& contact, std::shared_ptr<const std::string> bytes)
    {
        contact.m_thumbnail = std::move(bytes);
    }
    static const pal::base::String& DisplayName(const Contact& contact) { return contact.m_displayName; }
    static const std::vector<PhoneNumber>& PhoneNumbers(const Contact& contact) { return contact.m_phoneNumbers; }
    static const std::vector<Email>& Emails(const Contact& contact) { return contact.m_emails; }
    // Same name, numbers, addresses and picture bytes.
    static bool SameContent(const Contact& a, const Contact& b);
};

}  // namespace pal::social::internal
