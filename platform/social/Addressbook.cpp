/*
 * Gives callers access to the contacts in the shared AddressbookStore, which holds the data.
 * Construct must succeed before the other calls; it loads the store and registers the optional
 * listener, which the destructor removes.
 */
#include "pal/social/Addressbook.h"

#include "AddressbookStore_p.h"
#include "pal/base/collection/ArrayList.h"

namespace pal::social {

using internal::AddressbookStore;

Addressbook::~Addressbook()
{
    if (m_listenerId != 0) {
        AddressbookStore::GetInstance().RemoveListener(m_listenerId);
    }
}

result Addressbook::Construct(IRecordEventListener* listener)
{
    if (m_constructed) {
        return E_INVALID_STATE;
    }
    const result r = AddressbookStore::GetInstance().EnsureLoaded();
    if (r != E_SUCCESS) {
        return r;
    }
    // Set only after loading succeeds, so a failed Construct can be tried again.
    m_constructed = true;
    if (listener != nullptr) {
        m_listenerId = AddressbookStore::GetInstance().AddListener(listener);
    }
    return E_SUCCESS;
}

int Addressbook::GetContactCount() const
{
    if (!m_constructed) {
        pal::SetLastResult(E_INVALID_STATE);
        // Tells an unconstructed object apart from an empty address book, which gives 0.
        return -1;
    }
    AddressbookStore& store = AddressbookStore::GetInstance();
    (void)store.EnsureLoaded();
    pal::SetLastResult(E_SUCCESS);
    return store.Count();
}

pal::base::collection::IList* Addressbook::GetContactsN(int pageNo, int countPerPage) const
{
    if (!m_constructed) {
        pal::SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    if (pageNo < 1 || countPerPage < 1) {
        pal::SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    AddressbookStore& store = AddressbookStore::GetInstance();
    (void)store.EnsureLoaded();
    auto* list = new pal::base::collection::ArrayList();
    // Pages count from 1. Page 3 with 20 per page and 45 contacts covers indexes 40 to 44. A page
    // past the end gives an empty list, not null. The product is computed in 64 bits because it
    // can exceed an int.
    const long long first = static_cast<long long>(pageNo - 1) * countPerPage;
    const long long end = std::min<long long>(first + countPerPage, store.Count());
    for (long long i = first; i < end; ++i) {
        (void)list->Add(new Contact(store.Cards()[static_cast<std::size_t>(i)].contact));
    }
    pal::SetLastResult(E_SUCCESS);
    return list;
}

result Addressbook::UpdateContact(const Contact& contact)
{
    if (!m_constructed) {
        return E_INVALID_STATE;
    }
    AddressbookStore& store = AddressbookStore::GetInstance();
    const result r = store.EnsureLoaded();
    return r != E_SUCCESS ? r : store.Update(contact);
}

}  // namespace pal::social
