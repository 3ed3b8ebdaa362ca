#pragma once
// The address book in memory, split into the contacts who use the service and those who do not,
// and every change that reaches the client: the address-book upload's reply, joins and leaves from
// the stream and push, and changes of the address book itself.
//
// Numbers: an address-book number is a number exactly as the address book stores it; a service
// number is the service's canonical form of one, learnt only from the service. Both are matched by
// exact text; an empty number matches nothing.
//
// Lists: the all-contacts list is the master (address-book order); the service-user and non-user
// lists are copies re-derived from it. The list objects live as long as the manager; a UserContact
// pointer from a lookup is valid until the next build or split.
//
// Stored state: the Contacts table is written only by an applied upload reply, in one transaction.
// Joins and leaves learnt in between (stream, push, screens) are kept in memory and applied again
// after every rebuild, until the next applied upload reply replaces them.
//
// Uploads: only the reply of the newest upload is applied; a reply that does not describe the
// address book (an error body, a redirect, a body that is not JSON or lacks both number lists)
// changes nothing. Nothing is uploaded while the stored rows cannot be read.
#include <memory>
#include <vector>

#include "Osp.h"
#include "home/UserContact.h"
#include "network/IContactsStreamConsumer.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"
#include "pal/social/Addressbook.h"
#include "pal/social/IRecordEventListener.h"

class ShareAddrbookReplyBody;

class ContactsManager : public Osp::Social::IRecordEventListener, public IContactsStreamConsumer {
public:
    // The screens that show contacts, told when the lists changed.
    class IScreenRefresher {
    public:
        virtual ~IScreenRefresher() = default;
        // After every split of the lists: the open new-message pickers and the invitation screen.
        virtual void RefreshContactScreens() = 0;
        // After a stream join: the home screen when it is current.
        virtual void RefreshHomeScreen() = 0;
    };

    static constexpr const wchar_t* JOINED_TEXT = L" has joined Tolvo. Send a free message!";

    static ContactsManager* GetInstance();
    static void DestroyInstance();

    // Not owned; null for none.
    void SetScreenRefresher(IScreenRefresher* refresher) { m_screenRefresher = refresher; }

    // Rebuilds the three lists from the address book and the stored service-user rows. When the
    // rows cannot be read the lists stay empty and the failure is returned.
    result buildAllContactsList();
    void buildTolvoAndNonTolvoLists();

    UserContact* GetContact(const Osp::Base::String& addressBookNumber);
    UserContact* GetContact(long long recordId);
    // The contact of a service number: a service user carrying it, else the contact whose
    // address-book number the Contacts table maps it to (a service user or not); null for "".
    UserContact* GetTolvoContact(const Osp::Base::String& number);
    // The first contact carrying the address-book number joins with the service number.
    void AddTolvoContact(const Osp::Base::String& addressBookNumber, const Osp::Base::String& number);
    // Every contact whose primary service number this is leaves.
    void RemoveTolvoContact(const Osp::Base::String& number);

    void RegisterNumber(const RegisteredNumbersStreamBody& body) override;
    void UnregisterNumber(const UnregisteredNumbersStreamBody& body) override;

    void OnRecordChangedN(Osp::Social::RecordEventType eventType, Osp::Social::RecordType recordType,
                          Osp::Social::Record& record, Osp::Base::Collection::IList* pChangedRecords,
                          Osp::Base::Collection::IList* pRemovedRecords) override;

    // Uploads the whole address book; the result of sending (E_INVALID_STATE when the lists could
    // not be built, so no partial book is ever sent).
    result ShareAddrbook();

    ContactList& GetTolvoContacts() { return m_tolvoContacts; }
    ContactList& GetNonTolvoContacts() { return m_nonTolvoContacts; }
    ContactList& GetAllContacts() { return m_allContacts; }

    ~ContactsManager() override;

private:
    class ShareAddrbookListener;
    struct MemoryChange {
        bool join;
        Osp::Base::String addressBookNumber;  // joins only
        Osp::Base::String number;
    };

    ContactsManager();
    ContactsManager(const ContactsManager&) = delete;
    ContactsManager& operator=(const ContactsManager&) = delete;

    result construct();
    [[nodiscard]] result ReadLists();
    void JoinFirstCarrying(const Osp::Base::String& addressBookNumber, const Osp::Base::String& number);
    void LeavePrimary(const Osp::Base::String& number);
    // Applies the reply of upload number upload when it is the newest.
    void ApplyShareReply(unsigned long long upload, const Osp::Base::ByteBuffer& bytes);
    [[nodiscard]] result StoreReply(const ShareAddrbookReplyBody& reply, std::vector<bool>& joined,
                                    std::vector<std::vector<Osp::Base::String>>& joinNumbers);
    void UploadFinished(ShareAddrbookListener* listener);

    static ContactsManager* m_instance;

    ContactList m_tolvoContacts;
    ContactList m_nonTolvoContacts;
    ContactList m_allContacts;
    Osp::Social::Addressbook m_addressbook;
    std::vector<std::unique_ptr<ShareAddrbookListener>> m_uploads;  // in flight
    std::vector<MemoryChange> m_memoryChanges;  // since the last applied upload reply
    bool m_lastBuildOk = false;
    IScreenRefresher* m_screenRefresher = nullptr;
};
