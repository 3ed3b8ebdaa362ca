#pragma once
// One address-book contact and what the client knows of its use of the service. Copies share the
// platform record (deleted with the last copy); the record's numbers and addresses are read from
// it on every request, never cached. The display name is read once and trimmed.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Osp.h"
#include "pal/base/Object.h"
#include "pal/base/String.h"
#include "pal/social/Contact.h"

namespace pal::graphics { class Bitmap; }

class UserContact : public Osp::Base::Object {
public:
    enum TolvoStatus : std::uint8_t {
        TOLVO_USER = 0,
        NON_TOLVO_USER = 1,
        TOLVO_UNKNOWN = 2,  // only until the list build decides
    };

    // Width and height the photo is fitted to.
    static constexpr int PHOTO_SIZE = 50;
    static constexpr const wchar_t* IMG_CONTACT_ICON = L"/Common/Contacts/ContactIcon.jpg";

    // Takes over record (may be null only in tests).
    UserContact(Osp::Social::Contact* record, TolvoStatus status, const Osp::Base::String& number);
    UserContact(const UserContact&) = default;
    UserContact& operator=(const UserContact&) = default;
    ~UserContact() override = default;

    const Osp::Social::Contact* GetContact() const { return m_record.get(); }
    // The record's id; INVALID_RECORD_ID without a record.
    long long GetRecordId() const;
    TolvoStatus GetTolvoStatus() const { return m_status; }
    // The primary service number; empty when none.
    const Osp::Base::String& GetTolvoNumber() const { return m_number; }
    // Service numbers learnt after the primary one, in the order learnt.
    const std::deque<Osp::Base::String>& GetOtherTolvoNumbers() const { return m_otherNumbers; }
    const Osp::Base::String& GetDisplayName() const { return m_displayName; }
    // True when number is the primary or a further service number (exact text).
    bool HasTolvoNumber(const Osp::Base::String& number) const;

    // A service user with that number (kept besides those it has; a repeated number, letter case
    // ignored, is not added again).
    void JoinTolvo(const Osp::Base::String& number);
    // Not a user; every service number forgotten.
    void LeftTolvo();

    // The record's phone numbers: mobile numbers first (the later before the earlier), then the
    // others in the record's order.
    std::deque<Osp::Base::String> GetPhoneNumbers() const;
    // The same for e-mail addresses, personal ones first.
    std::deque<Osp::Base::String> GetEmails() const;
    // True when one of the record's phone numbers is exactly number.
    bool HasPhoneNumber(const Osp::Base::String& number) const;

    // A new bitmap the caller owns: the record's thumbnail with its longer side scaled to
    // PHOTO_SIZE, or the application's contact picture; null without a record.
    pal::graphics::Bitmap* GetPhotoN() const;
    // Sets the record's thumbnail to the picture file and writes the record to the address book;
    // the first failure is returned and the record then stays as it was.
    result SetPhoto(const Osp::Base::String& path);

private:
    std::shared_ptr<Osp::Social::Contact> m_record;
    TolvoStatus m_status;
    Osp::Base::String m_number;
    Osp::Base::String m_displayName;
    std::deque<Osp::Base::String> m_otherNumbers;
};

// A list of contacts held by value, in order.
typedef std::vector<UserContact> ContactList;
