#pragma once
// A contact record: a display name, phone numbers and e-mail addresses in the record's order, and an
// optional thumbnail picture. A Contact is a value: copies are independent; changes reach the
// address book only through Addressbook::UpdateContact.
#include <memory>
#include <string>
#include <vector>

#include "pal/base/Result.h"
#include "pal/base/String.h"
#include "pal/base/collection/IList.h"
#include "pal/social/Email.h"
#include "pal/social/PhoneNumber.h"
#include "pal/social/Record.h"

namespace pal::graphics { class Bitmap; }

namespace pal::social {

namespace internal { class ContactAccess; }

class Contact : public Record {
public:
    Contact();
    Contact(const Contact&) = default;
    Contact& operator=(const Contact&) = default;
    ~Contact() override;

    // E_INVALID_ARG for a property this address book does not keep.
    result GetValue(ContactPropertyId id, pal::base::String& value) const;
    result SetValue(ContactPropertyId id, const pal::base::String& value);

    // A new list the caller owns with its elements: new PhoneNumber objects for
    // CONTACT_MPROPERTY_ID_PHONE_NUMBERS, new Email objects for CONTACT_MPROPERTY_ID_EMAILS, in the
    // record's order (empty when there are none). Null with E_INVALID_ARG for another id.
    pal::base::collection::IList* GetValuesN(ContactMultiPropertyId id) const;
    // Appends a value at the end of the record's order.
    result AddPhoneNumber(const PhoneNumber& number);
    result AddEmail(const Email& email);

    // A new bitmap the caller owns, decoded from the stored picture; null (last result
    // E_OBJ_NOT_FOUND) without a thumbnail, or with the decoder's result.
    pal::graphics::Bitmap* GetThumbnailN() const;
    // Copies the picture file's bytes into the record (the file may go away afterwards); an empty
    // path removes the thumbnail. E_FILE_NOT_FOUND / E_ILLEGAL_ACCESS for a path that cannot be
    // read, E_PARSING_FAILED for a file that is not a picture; the record is unchanged then.
    result SetThumbnail(const pal::base::String& filePath);

    bool Equals(const pal::base::Object& other) const override;

private:
    friend class internal::ContactAccess;

    pal::base::String m_displayName;
    std::vector<PhoneNumber> m_phoneNumbers;
    std::vector<Email> m_emails;
    // Encoded picture bytes, shared between copies (never changed in place).
    std::shared_ptr<const std::string> m_thumbnail;
};

}  // namespace pal::social
