/*
 * Joins a shared platform record with the service status and numbers kept in each copy. Phone
 * numbers, e-mail addresses and the photo are fetched from the record on request, while the
 * display name is taken in the constructor. JoinTolvo and LeftTolvo change just the copy they are
 * called on, whereas SetPhoto writes through to the record and so shows in every copy sharing it.
 * Without a record the getters return empty or null values and SetPhoto fails.
 */
#include "home/UserContact.h"

#include <algorithm>

#include "common/DebugLog.h"
#include "pal/app/AppResource.h"
#include "pal/base/collection/IList.h"
#include "pal/graphics/Bitmap.h"
#include "pal/social/Addressbook.h"

using Osp::Base::String;
using Osp::Base::Collection::IList;

namespace {

// The text values of one multi-value property, the preferred type first (the later ones before the
// earlier), the others after them in the record's order.
template <typename Value, typename Text>
[[nodiscard]] std::deque<String> PreferredFirst(const Osp::Social::Contact* record,
                                                Osp::Social::ContactMultiPropertyId property, int preferredType,
                                                Text text)
{
    std::deque<String> values;
    if (record == nullptr) {
        return values;
    }
    std::unique_ptr<IList> list(record->GetValuesN(property));
    if (!list) {
        return values;
    }
    for (int i = 0; i < list->GetCount(); ++i) {
        const auto* value = static_cast<const Value*>(list->GetAt(i));
        if (static_cast<int>(value->GetType()) == preferredType) {
            // Pushing to the front reverses the preferred values. Mobile A, home B, mobile C and
            // home D come out as C, A, B, D.
            values.push_front(text(*value));
        } else {
            values.push_back(text(*value));
        }
    }
    // The texts are already copied into values; the elements have to be deleted explicitly, as the
    // list's destructor leaves them.
    list->RemoveAll(true);
    return values;
}

}  // namespace

// The shared_ptr owns record from here on, so the caller must not delete it or hand it to a second
// UserContact; copying the UserContact is the way to share it.
UserContact::UserContact(Osp::Social::Contact* record, TolvoStatus status, const String& number)
    : m_record(record), m_status(status), m_number(number)
{
    if (m_record) {
        (void)m_record->GetValue(Osp::Social::CONTACT_PROPERTY_ID_DISPLAY_NAME, m_displayName);
        m_displayName.Trim();
    }
}

long long UserContact::GetRecordId() const
{
    return m_record ? m_record->GetRecordId() : Osp::Social::INVALID_RECORD_ID;
}

bool UserContact::HasTolvoNumber(const String& number) const
{
    // Without this check an empty number would match a contact that has no service number, because
    // m_number is empty then.
    if (number.IsEmpty()) {
        return false;
    }
    return m_number == number || std::find(m_otherNumbers.begin(), m_otherNumbers.end(), number) != m_otherNumbers.end();
}

void UserContact::JoinTolvo(const String& number)
{
    m_status = TOLVO_USER;
    // The first number learnt becomes the primary and later ones go to m_otherNumbers. Joining
    // with 100, 200 and 100 again leaves 100 as primary and 200 as the one other number.
    if (m_number.IsEmpty()) {
        m_number = number;
        return;
    }
    if (m_number.Equals(number, false)) {
        return;
    }
    for (const String& other : m_otherNumbers) {
        if (other.Equals(number, false)) {
            return;
        }
    }
    m_otherNumbers.push_back(number);
}

void UserContact::LeftTolvo()
{
    m_status = NON_TOLVO_USER;
    // Emptying the primary also lets the next JoinTolvo fill it again instead of adding to the
    // others.
    m_number.Clear();
    m_otherNumbers.clear();
}

std::deque<String> UserContact::GetPhoneNumbers() const
{
    return PreferredFirst<Osp::Social::PhoneNumber>(m_record.get(), Osp::Social::CONTACT_MPROPERTY_ID_PHONE_NUMBERS,
                                                    Osp::Social::PHONENUMBER_TYPE_MOBILE,
                                                    [](const Osp::Social::PhoneNumber& p) { return p.GetPhoneNumber(); });
}

std::deque<String> UserContact::GetEmails() const
{
    return PreferredFirst<Osp::Social::Email>(m_record.get(), Osp::Social::CONTACT_MPROPERTY_ID_EMAILS,
                                              Osp::Social::EMAIL_TYPE_PERSONAL,
                                              [](const Osp::Social::Email& e) { return e.GetEmail(); });
}

bool UserContact::HasPhoneNumber(const String& number) const
{
    if (number.IsEmpty() || !m_record) {
        return false;
    }
    std::unique_ptr<IList> list(m_record->GetValuesN(Osp::Social::CONTACT_MPROPERTY_ID_PHONE_NUMBERS));
    bool found = false;
    // The list may be null, and the loop stops at the first match; the elements are freed below in
    // either case.
    for (int i = 0; list && i < list->GetCount() && !found; ++i) {
        found = static_cast<const Osp::Social::PhoneNumber*>(list->GetAt(i))->GetPhoneNumber() == number;
    }
    if (list) {
        list->RemoveAll(true);
    }
    return found;
}

pal::graphics::Bitmap* UserContact::GetPhotoN() const
{
    if (!m_record) {
        return nullptr;
    }
    pal::graphics::Bitmap* photo = m_record->GetThumbnailN();
    if (photo == nullptr) {
        // The application's picture, RGB565 as every JPEG resource.
        return pal::app::AppResource::GetInstance()->GetBitmapN(String(IMG_CONTACT_ICON),
                                                                pal::graphics::BITMAP_PIXEL_FORMAT_RGB565);
    }
    const double width = photo->GetWidth();
    const double height = photo->GetHeight();
    // The longer side decides the factor, and the double operands keep the division from
    // truncating. A 200 by 100 picture gets 0.25 and becomes 50 by 25; a 20 by 10 one gets 2.5 and
    // is enlarged to the same size.
    const double factor = width > height ? PHOTO_SIZE / width : PHOTO_SIZE / height;
    // A very long, thin picture keeps at least one pixel across.
    const int scaledWidth = std::max(1, static_cast<int>(width * factor));
    // For 1000 by 4 the factor is 0.05, so the height of 0.2 is cut to 0 and raised to 1 here.
    const int scaledHeight = std::max(1, static_cast<int>(height * factor));
    (void)photo->Scale(pal::graphics::Dimension(scaledWidth, scaledHeight));
    return photo;
}

result UserContact::SetPhoto(const String& path)
{
    if (!m_record) {
        return E_INVALID_STATE;
    }
    // The change is made on a copy, and the shared record is assigned only after the address book
    // has accepted the update. Assigning through the pointer, not replacing it, lets the other
    // copies of this contact see the new thumbnail.
    Osp::Social::Contact updated = *m_record;
    result r = updated.SetThumbnail(path);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"thumbnail not set: %x", r);
        return r;
    }
    Osp::Social::Addressbook addressbook;
    r = addressbook.Construct();
    if (!IsFailed(r)) {
        r = addressbook.UpdateContact(updated);
    }
    // Reached by a failed Construct as well as a failed update, so the log text covers both.
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"address book not updated: %x", r);
        return r;
    }
    *m_record = updated;
    return E_SUCCESS;
}
