#pragma once
// A device whose address book is a vCard fixture of tests/data/home/, the application database
// reached through DataManager, and the singletons of contacts and notifications torn down after
// each test.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "home/ContactsManager.h"
#include "pal/test/TestDevice.h"

class ContactsFixture : public ::testing::Test {
protected:
    ~ContactsFixture() override;

    // Puts the fixture file in place as the device's address book (before the manager is made).
    void UseBook(const char* fixture) const;
    // Record ids by trimmed display name, read from the address book itself.
    static std::map<std::string, long long> RecordIds();
    // Stores a Contacts row directly.
    static void StoreRow(long long userId, const char* phone, const char* original, bool isTolvo);
    // Every Contacts row as "userId|phone|original|tolvo", in rowid order.
    std::vector<std::string> StoredRows() const;

    pal::test::TestDevice m_device;
};

// Display names of a list, in order.
std::vector<std::string> Names(const ContactList& list);
// Primary then further service numbers.
std::vector<std::string> ServiceNumbers(const UserContact& contact);
std::vector<std::string> ToStrings(const std::deque<Osp::Base::String>& values);
