#pragma once
// The phone's address book. Every Addressbook object views the same book of the device: the
// vCard file named by the device setting "AddressBookFile" (default "addressbook.vcf" in the device
// folder; a missing file is an empty book). Contacts keep the file's order; record ids stay the
// same across runs (a card with a UID keeps its id across edits of the file, a card without one
// keeps it while its name and numbers stay). Changes made here are written back to the file.
//
// Events: see IRecordEventListener. The listener is not owned and must outlive this object or be
// destroyed after it; destroying the Addressbook stops its deliveries, also those already queued.
#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/collection/IList.h"
#include "pal/social/Contact.h"
#include "pal/social/IRecordEventListener.h"

namespace pal::social {

class Addressbook : public pal::base::Object {
public:
    Addressbook() = default;
    ~Addressbook() override;
    Addressbook(const Addressbook&) = delete;
    Addressbook& operator=(const Addressbook&) = delete;

    // Loads the book when this is the first use on the device. E_INVALID_STATE when constructed.
    result Construct(IRecordEventListener* listener = nullptr);

    // -1 (last result E_INVALID_STATE) before Construct.
    int GetContactCount() const;
    // Page pageNo (from 1) of countPerPage contacts in the book's order: a new list of new Contact
    // objects, list and elements owned by the caller (empty past the end). Null with
    // E_INVALID_ARG for pageNo < 1 or countPerPage < 1, E_INVALID_STATE before Construct.
    pal::base::collection::IList* GetContactsN(int pageNo, int countPerPage) const;
    // Writes the contact's name, numbers, addresses and thumbnail over the stored record of the
    // same id and saves the book. E_OBJ_NOT_FOUND for an id the book does not hold; E_IO when the
    // file cannot be written (the book is then unchanged).
    result UpdateContact(const Contact& contact);

private:
    bool m_constructed = false;
    int m_listenerId = 0;  // 0 when no listener is registered
};

}  // namespace pal::social
