#pragma once
// Test hooks of the address book: edit it as the phone's own contacts application would. Each
// change is saved to the book's file and announced to every listening Addressbook from the event
// loop (run it to deliver).
#include <string>

#include "pal/base/Result.h"
#include "pal/social/Contact.h"

namespace pal::test {

class AddressbookEditor {
public:
    // Appends a contact; id receives its new record id.
    [[nodiscard]] static pal::result Add(const pal::social::Contact& contact, pal::social::RecordId& id);
    // Replaces the stored contact of the same record id.
    [[nodiscard]] static pal::result Update(const pal::social::Contact& contact);
    [[nodiscard]] static pal::result Remove(pal::social::RecordId id);
    // Reads the file now (after a test rewrote it) instead of waiting for the file watch.
    [[nodiscard]] static pal::result Rescan();
    // The host path of the current device's address-book file.
    static std::string FilePath();
};

}  // namespace pal::test
