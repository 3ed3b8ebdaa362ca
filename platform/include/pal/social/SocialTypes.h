#pragma once
// Enumerations and ids of the address book. The numeric values are the ones application code passes.

namespace pal::social {

// A record's id: stable on one device for as long as the record exists (also across runs).
typedef long long RecordId;
inline constexpr RecordId INVALID_RECORD_ID = -1;

enum RecordType {
    RECORD_TYPE_CONTACT = 1,
    RECORD_TYPE_CATEGORY = 2,
};

enum RecordEventType {
    RECORD_EVENT_TYPE_ADDED = 0,
    RECORD_EVENT_TYPE_CHANGED = 1,
    RECORD_EVENT_TYPE_REMOVED = 2,
};

// Single-value properties of a contact.
enum ContactPropertyId {
    CONTACT_PROPERTY_ID_DISPLAY_NAME = 3,
};

// Multi-value properties of a contact.
enum ContactMultiPropertyId {
    CONTACT_MPROPERTY_ID_PHONE_NUMBERS = 0,
    CONTACT_MPROPERTY_ID_EMAILS = 1,
};

enum PhoneNumberType {
    PHONENUMBER_TYPE_HOME = 0,
    PHONENUMBER_TYPE_WORK = 1,
    PHONENUMBER_TYPE_MOBILE = 2,
    PHONENUMBER_TYPE_HOME_FAX = 3,
    PHONENUMBER_TYPE_OTHER = 4,
};

enum EmailType {
    EMAIL_TYPE_PERSONAL = 0,
    EMAIL_TYPE_WORK = 1,
    EMAIL_TYPE_OTHER = 2,
};

}  // namespace pal::social
