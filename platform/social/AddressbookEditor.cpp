/*
 * Offers changes to the device's one address book to callers outside the platform layer, with the
 * vCard file as the place the changes land. Each method first gets the shared AddressbookStore
 * through LoadedStore, which loads the book if needed, and then hands the work on to it. A failed
 * load is returned to the caller in place of the call's own result.
 */
#include "pal/test/AddressbookEditor.h"

#include "AddressbookStore_p.h"

namespace pal::test {

using pal::social::internal::AddressbookStore;

namespace {

// Null means the load failed, and r then holds the result to return.
[[nodiscard]] AddressbookStore* LoadedStore(pal::result& r)
{
    AddressbookStore& store = AddressbookStore::GetInstance();
    r = store.EnsureLoaded();
    return r == pal::E_SUCCESS ? &store : nullptr;
}

}  // namespace

pal::result AddressbookEditor::Add(const pal::social::Contact& contact, pal::social::RecordId& id)
{
    pal::result r = pal::E_SUCCESS;
    AddressbookStore* store = LoadedStore(r);
    return store != nullptr ? store->Add(contact, id) : r;
}

pal::result AddressbookEditor::Update(const pal::social::Contact& contact)
{
    pal::result r = pal::E_SUCCESS;
    AddressbookStore* store = LoadedStore(r);
    return store != nullptr ? store->Update(contact) : r;
}

pal::result AddressbookEditor::Remove(pal::social::RecordId id)
{
    pal::result r = pal::E_SUCCESS;
    AddressbookStore* store = LoadedStore(r);
    return store != nullptr ? store->Remove(id) : r;
}

// If this call is the one that loads the book, the scan finds unchanged bytes and queues no
// events.
pal::result AddressbookEditor::Rescan()
{
    pal::result r = pal::E_SUCCESS;
    AddressbookStore* store = LoadedStore(r);
    return store != nullptr ? store->Rescan() : r;
}

// Empty when the book cannot be loaded.
std::string AddressbookEditor::FilePath()
{
    pal::result r = pal::E_SUCCESS;
    AddressbookStore* store = LoadedStore(r);
    return store != nullptr ? store->FilePath().toStdString() : std::string();
}

}  // namespace pal::test
