/*
 * Joins the address book with the service's numbers in memory and uploads it to be matched. A
 * build reads the stored rows and the records, then replays the joins and leaves learnt since; a
 * change of the address book causes a build followed by an upload. The reply returns through the
 * upload's listener, is written to the database first and only then applied to the contacts.
 * Changes are made in the master list, after which the two partial lists are split from it again
 * and the screens are told. One shared instance, created on first use, holds all this except the
 * upload counter, which outlives it.
 */
#include "home/ContactsManager.h"

#include <algorithm>
#include <unordered_map>

#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "common/TolvoConfiguration.h"
#include "home/ShareAddrbookReplyBody.h"
#include "home/ShareAddrbookRequestBody.h"
#include "network/INetworkListener.h"
#include "network/NetworkManager.h"
#include "network/RegisteredNumbersStreamBody.h"
#include "network/TolvoApi.h"
#include "network/UnregisteredNumbersStreamBody.h"
#include "network/UrlMaker.h"
#include "notification/NotificationHandle.h"
#include "notification/NotificationType.h"
#include "pal/base/Integer.h"

using Osp::Base::String;
using Osp::Base::Collection::IList;

namespace {

// Numbers every upload; a reply applies only when its upload is the newest one sent. Shared by
// every manager instance, so a reply to a destroyed manager's upload never applies to a new one.
unsigned long long g_lastUpload = 0;

void FreeRecordList(IList* list)
{
    // Passing true deletes the elements along with the list; null is accepted because a change
    // event may come without one of its lists.
    if (list != nullptr) {
        list->RemoveAll(true);
        delete list;
    }
}

// The first pair of each original number, for matching a whole address book in linear time.
class PairIndex {
public:
    // The index stores pointers into the given vector, so the reply that owns the pairs must
    // outlive it and stay unchanged.
    explicit PairIndex(const std::vector<ShareAddrbookReplyBody::PairedNumber>& pairs)
    {
        m_pairs.reserve(pairs.size());
        for (const ShareAddrbookReplyBody::PairedNumber& pair : pairs) {
            (void)m_pairs.emplace(pair.originalNumber.ToU16(), &pair);  // a later equal original is not used
        }
    }
    [[nodiscard]] const ShareAddrbookReplyBody::PairedNumber* Find(const String& number) const
    {
        const auto found = m_pairs.find(number.ToU16());
        return found == m_pairs.end() ? nullptr : found->second;
    }

private:
    std::unordered_map<std::u16string, const ShareAddrbookReplyBody::PairedNumber*> m_pairs;
};

}  // namespace

// The outcome of one upload, owned by the manager while the request is in flight; when the manager
// goes first, the transport deletes it and the request runs on without it.
class ContactsManager::ShareAddrbookListener : public INetworkListener {
public:
    explicit ShareAddrbookListener(unsigned long long upload) : m_upload(upload) {}

    unsigned long long GetUpload() const { return m_upload; }

    void OnDataReceivedN(const Osp::Base::ByteBuffer* pData) override
    {
        // Takes ownership at once, so the buffer is freed on every path, including when the reply
        // is ignored.
        std::unique_ptr<const Osp::Base::ByteBuffer> data(pData);
        ContactsManager* manager = ContactsManager::GetInstance();
        if (data) {
            manager->ApplyShareReply(m_upload, *data);
        }
        // This deletes the listener itself, so it must come last: no member may be touched after
        // it. A null buffer applies nothing but still ends the upload.
        manager->UploadFinished(this);
    }

    void OnNetworkError(unsigned long code) override
    {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"address book upload failed: %x", code);
        ContactsManager::GetInstance()->UploadFinished(this);
    }

private:
    unsigned long long m_upload;
};

ContactsManager* ContactsManager::m_instance = nullptr;

ContactsManager* ContactsManager::GetInstance()
{
    if (m_instance == nullptr) {
        // The pointer is set before construct runs, so code reached from there that asks for the
        // instance gets this one and does not create a second. A failed build is not fatal: it is
        // remembered, and ShareAddrbook tries again.
        m_instance = new ContactsManager();
        (void)m_instance->construct();
        // Joins and leaves from the stream reach the lists from now on.
        TolvoApi::GetInstance()->SetContactsConsumer(m_instance);
    }
    return m_instance;
}

void ContactsManager::DestroyInstance()
{
    // The pointer is cleared after the destructor has run, so a lookup during destruction still
    // finds this object. The next GetInstance creates a fresh one.
    delete m_instance;
    m_instance = nullptr;
}

ContactsManager::ContactsManager() = default;

ContactsManager::~ContactsManager()
{
    // Another consumer registered in the meantime is left in place.
    if (TolvoApi::GetInstance()->GetContactsConsumer() == this) {
        TolvoApi::GetInstance()->SetContactsConsumer(nullptr);
    }
    // The transport forgets an upload in flight and deletes its listener; one it no longer knows
    // (it went first) will never call it.
    for (std::unique_ptr<ShareAddrbookListener>& upload : m_uploads) {
        // On true the transport has deleted the listener, so the unique_ptr must let go of it or
        // it would be deleted twice. On false the unique_ptr deletes it with the vector.
        if (NetworkManager::GetInstance()->CancelSendMedia(upload.get())) {
            (void)upload.release();
        }
    }
}

result ContactsManager::construct()
{
    // A failure here is only logged; the result returned is that of the list build.
    const result r = m_addressbook.Construct(this);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"address book not available: %x", r);
    }
    return buildAllContactsList();
}

result ContactsManager::buildAllContactsList()
{
    const result r = ReadLists();
    // ShareAddrbook reads this flag to decide whether the lists may be sent.
    m_lastBuildOk = !IsFailed(r);
    if (!m_lastBuildOk) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"contact lists not built: %x", r);
        return r;
    }
    // Joins and leaves learnt since the last applied upload reply are not in the stored rows.
    if (!m_memoryChanges.empty()) {
        // Replayed in the order learnt, because order decides the outcome: a join followed by a
        // leave of the same number ends as a non-user, the reverse as a user.
        for (const MemoryChange& change : m_memoryChanges) {
            if (change.join) {
                JoinFirstCarrying(change.addressBookNumber, change.number);
            } else {
                LeavePrimary(change.number);
            }
        }
        // The replay touched only the master list, so the copies made by ReadLists have to be
        // derived again.
        buildTolvoAndNonTolvoLists();
    }
    return E_SUCCESS;
}

result ContactsManager::ReadLists()
{
    m_tolvoContacts.clear();
    m_nonTolvoContacts.clear();
    m_allContacts.clear();

    std::unique_ptr<std::vector<TolvoContact>> rows(DataManager::GetInstance()->GetAllTheContactsN());
    // A null result is a failure even when the last result claims success, which is why E_FAILURE
    // stands in for it.
    if (!rows) {
        const result r = GetLastResult();
        return IsFailed(r) ? r : E_FAILURE;
    }
    const int count = m_addressbook.GetContactCount();
    // A single page as large as the book fetches every record in one call; an empty book is not
    // queried at all.
    std::unique_ptr<IList> records(count > 0 ? m_addressbook.GetContactsN(1, count) : nullptr);
    if (!records) {
        return E_SUCCESS;
    }
    // The service numbers of each record id, in the order of the rows.
    std::unordered_map<long long, std::vector<String>> numbersById;
    // One person can have several service numbers: rows (7, A) and (7, B) become one entry, and
    // record 7 joins with A and then B.
    for (const TolvoContact& row : *rows) {
        numbersById[row.UserId].push_back(row.PhoneNumber);
    }
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* record = static_cast<Osp::Social::Contact*>(records->GetAt(i));
        UserContact contact(record, UserContact::TOLVO_UNKNOWN, String());
        const auto numbers = numbersById.find(record->GetRecordId());
        if (numbers != numbersById.end()) {
            for (const String& number : numbers->second) {
                contact.JoinTolvo(number);
            }
            m_tolvoContacts.push_back(contact);
        } else {
            contact.LeftTolvo();
            m_nonTolvoContacts.push_back(contact);
        }
        // The copies are made only after the joins or the leave, so the master and the partial
        // list hold the same status and numbers.
        m_allContacts.push_back(contact);
    }
    records->RemoveAll(false);  // each record belongs to its contact now
    return E_SUCCESS;
}

void ContactsManager::buildTolvoAndNonTolvoLists()
{
    m_tolvoContacts.clear();
    m_nonTolvoContacts.clear();
    // Any status other than TOLVO_USER, an unknown one included, puts the contact among the
    // non-users. Walking the master keeps address-book order in both lists.
    for (const UserContact& contact : m_allContacts) {
        (contact.GetTolvoStatus() == UserContact::TOLVO_USER ? m_tolvoContacts : m_nonTolvoContacts).push_back(contact);
    }
    // Told only once both lists are complete, since the screens may read them straight away.
    if (m_screenRefresher != nullptr) {
        m_screenRefresher->RefreshContactScreens();
    }
}

UserContact* ContactsManager::GetContact(const String& addressBookNumber)
{
    if (addressBookNumber.IsEmpty()) {
        return nullptr;
    }
    // When several contacts share a number, the first in address-book order wins, the same one
    // JoinFirstCarrying picks.
    for (UserContact& contact : m_allContacts) {
        if (contact.HasPhoneNumber(addressBookNumber)) {
            return &contact;
        }
    }
    return nullptr;
}

UserContact* ContactsManager::GetContact(long long recordId)
{
    for (UserContact& contact : m_allContacts) {
        if (contact.GetRecordId() == recordId) {
            return &contact;
        }
    }
    return nullptr;
}

UserContact* ContactsManager::GetTolvoContact(const String& number)
{
    if (number.IsEmpty()) {
        return nullptr;
    }
    // A hit here points into the service-user copy, so a change made through it would not reach
    // the master list and would be lost at the next split. The fallback below returns a pointer
    // into the master.
    for (UserContact& contact : m_tolvoContacts) {
        if (contact.HasTolvoNumber(number)) {
            return &contact;
        }
    }
    // If the table has no mapping and this stays empty, GetContact returns null for it.
    String addressBookNumber;
    (void)DataManager::GetInstance()->GetContactByPhone(number, addressBookNumber);
    return GetContact(addressBookNumber);
}

void ContactsManager::JoinFirstCarrying(const String& addressBookNumber, const String& number)
{
    if (addressBookNumber.IsEmpty() || number.IsEmpty()) {
        return;
    }
    // Only the master list changes here and in LeavePrimary; the caller must split the lists
    // afterwards.
    for (UserContact& contact : m_allContacts) {
        if (contact.HasPhoneNumber(addressBookNumber)) {
            contact.JoinTolvo(number);
            return;
        }
    }
}

void ContactsManager::LeavePrimary(const String& number)
{
    if (number.IsEmpty()) {
        return;
    }
    // Unlike a join, a leave does not stop at the first match. A contact for whom this is not the
    // primary service number stays a user.
    for (UserContact& contact : m_allContacts) {
        if (contact.GetTolvoNumber() == number) {
            contact.LeftTolvo();
        }
    }
}

void ContactsManager::AddTolvoContact(const String& addressBookNumber, const String& number)
{
    // Recorded even when no contact carries the number at present, so a contact added to the
    // address book later can still join at the next rebuild.
    if (!addressBookNumber.IsEmpty() && !number.IsEmpty()) {
        m_memoryChanges.push_back({true, addressBookNumber, number});
    }
    JoinFirstCarrying(addressBookNumber, number);
    buildTolvoAndNonTolvoLists();
}

void ContactsManager::RemoveTolvoContact(const String& number)
{
    // A leave is matched by service number alone, so its address-book number stays empty.
    if (!number.IsEmpty()) {
        m_memoryChanges.push_back({false, String(), number});
    }
    LeavePrimary(number);
    buildTolvoAndNonTolvoLists();
}

void ContactsManager::RegisterNumber(const RegisteredNumbersStreamBody& body)
{
    for (const RegisteredNumbersStreamBody::PairedNumber& pair : body.GetNumbers()) {
        const String& number = pair.canonizedNumber;
        String addressBookNumber;
        (void)DataManager::GetInstance()->GetContactByPhone(number, addressBookNumber);
        // The name is looked up through the stored mapping. Without a contact or a display name
        // the service number itself is shown, and the user is notified either way.
        const UserContact* contact = GetContact(addressBookNumber);
        const String name = contact != nullptr && !contact->GetDisplayName().IsEmpty() ? contact->GetDisplayName()
                                                                                       : number;
        NotificationType notification;
        notification.setContactNotification(name);
        notification.setContactPhoneNumber(number);
        notification.setNotificationMessage(name + String(JOINED_TEXT));
        notification.setNotificationType(NotificationType::NOTIFICATION_CONTACT_JOINED);
        notification.setRead(false);
        (void)NotificationHandle::GetInstance()->NotifyUser(notification);
        // With an empty address-book number nobody joins and nothing is recorded, but the lists
        // are still split and the contact screens refreshed.
        AddTolvoContact(addressBookNumber, number);
    }
    // The home screen is refreshed once for the whole batch, whereas the contact screens were
    // already refreshed after each number.
    if (m_screenRefresher != nullptr) {
        m_screenRefresher->RefreshHomeScreen();
    }
}

void ContactsManager::UnregisterNumber(const UnregisteredNumbersStreamBody& body)
{
    // Each number causes its own split, so a batch of three refreshes the contact screens three
    // times.
    for (const String& number : body.GetNumbers()) {
        RemoveTolvoContact(number);
    }
}

void ContactsManager::OnRecordChangedN(Osp::Social::RecordEventType /*eventType*/, Osp::Social::RecordType recordType,
                                       Osp::Social::Record& /*record*/, IList* pChangedRecords, IList* pRemovedRecords)
{
    // Both lists are freed before the record type is looked at, so events that are ignored do not
    // leak them. Their content is not needed, because any contact change rebuilds everything.
    FreeRecordList(pChangedRecords);
    FreeRecordList(pRemovedRecords);
    if (recordType != Osp::Social::RECORD_TYPE_CONTACT) {
        return;
    }
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Contact change, updating tolvo contacts list.");
    (void)buildAllContactsList();
    (void)ShareAddrbook();
}

result ContactsManager::ShareAddrbook()
{
    // A book read without its stored rows would be sent incomplete, and its reply would replace
    // the stored matches: try the build again, and send nothing while it fails.
    if (!m_lastBuildOk && IsFailed(buildAllContactsList())) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"address book not uploaded: lists not built");
        return E_INVALID_STATE;
    }
    int gennum = 1;
    if (Osp::Base::Integer::Parse(TolvoConfiguration::GetInstance()->GetAttributeValue(CONFIGURATION_GENNUM), gennum) !=
        0) {
        // Set again because a failed parse may have altered the variable.
        gennum = 1;
    }
    ShareAddrbookRequestBody body;
    result r = body.Construct(m_allContacts, gennum);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"address book body not composed: %x", r);
        return r;
    }
    // Raising the counter makes replies of earlier uploads stale at once: with 4 in flight and 5
    // sent, reply 4 is ignored even if it arrives first. The listener is stored before sending, so
    // that a failure reported during the call finds it in m_uploads. A body that could not be
    // composed never gets here and leaves the earlier upload valid.
    m_uploads.push_back(std::make_unique<ShareAddrbookListener>(++g_lastUpload));
    ShareAddrbookListener* listener = m_uploads.back().get();
    // A submission failure is reported to the listener, which is gone when this returns false.
    const bool sent = NetworkManager::GetInstance()->SendPostData(UrlMaker::ShareAddressBook(), &body, listener);
    return sent ? E_SUCCESS : E_FAILURE;
}

void ContactsManager::UploadFinished(ShareAddrbookListener* listener)
{
    // The listener is compared by address only, so one this manager does not own is not found and
    // nothing happens.
    const auto found = std::find_if(m_uploads.begin(), m_uploads.end(),
                                    [&](const std::unique_ptr<ShareAddrbookListener>& u) { return u.get() == listener; });
    if (found != m_uploads.end()) {
        m_uploads.erase(found);  // deletes the listener, which returns at once
    }
}

void ContactsManager::ApplyShareReply(unsigned long long upload, const Osp::Base::ByteBuffer& bytes)
{
    if (upload != g_lastUpload) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"reply of an older upload ignored");
        return;
    }
    ShareAddrbookReplyBody reply;
    const result parsed = reply.Construct(bytes);
    // Both conditions are needed: a reply can parse and still lack the lists, and applying it
    // would turn every contact into a non-user.
    if (IsFailed(parsed) || !reply.HasNumberLists()) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__,
                                        L"address book reply without number lists ignored: %x", parsed);
        return;
    }
    std::vector<bool> joined;
    std::vector<std::vector<String>> joinNumbers;
    // The database comes first, so a failed write leaves the contacts and the kept changes as they
    // were.
    const result r = StoreReply(reply, joined, joinNumbers);
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"address book matches not stored: %x", r);
        return;
    }
    // Both vectors were sized by StoreReply to match m_allContacts and share its indexes, so the
    // master list must not change in between.
    for (std::size_t i = 0; i < m_allContacts.size(); ++i) {
        if (!joined[i]) {
            m_allContacts[i].LeftTolvo();
            continue;
        }
        for (const String& number : joinNumbers[i]) {
            m_allContacts[i].JoinTolvo(number);
        }
    }
    // Cleared only after a successful write, because a rebuild would need these changes if the old
    // rows were still stored.
    m_memoryChanges.clear();
    buildTolvoAndNonTolvoLists();
}

result ContactsManager::StoreReply(const ShareAddrbookReplyBody& reply, std::vector<bool>& joined,
                                   std::vector<std::vector<String>>& joinNumbers)
{
    const PairIndex registered(reply.GetRegisteredNumbers());
    const PairIndex notRegistered(reply.GetNotRegisteredNumbers());
    std::vector<DataManager::ContactRow> rows;
    joined.assign(m_allContacts.size(), false);
    joinNumbers.assign(m_allContacts.size(), {});
    for (std::size_t i = 0; i < m_allContacts.size(); ++i) {
        const long long id = m_allContacts[i].GetRecordId();
        for (const String& number : m_allContacts[i].GetPhoneNumbers()) {
            // Example: contact 7 has A, registered as A2, B, listed as not registered as B2, and
            // C, in neither list. Rows (7, A2, A, true) and (7, B2, B, false) are written, C gets
            // none, and the contact joins with A2 alone. One registered number is enough to join,
            // and a number in both lists counts as registered.
            if (const auto* pair = registered.Find(number)) {
                rows.push_back({id, pair->canonizedNumber, pair->originalNumber, true});
                joinNumbers[i].push_back(pair->canonizedNumber);
                joined[i] = true;
            } else if (const auto* other = notRegistered.Find(number)) {
                rows.push_back({id, other->canonizedNumber, other->originalNumber, false});
            }
        }
    }
    // Numbers the reply did not mention are absent from the rows, so their old matches go with the
    // replaced content.
    return DataManager::GetInstance()->ReplaceContacts(rows);
}
