/*
 * Sets up the device for the contact tests and reads back what the client stored. A test puts a
 * vCard file in place, may add database rows, and only then creates the ContactsManager, because
 * the manager reads both when it is made. Rows are written through DataManager but read over a
 * separate SQLite connection, so the checks see the database file and not the manager's lists. The
 * singletons live until the destructor, which removes them so that the next test starts fresh.
 */
#include "ContactsFixture.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <sqlite3.h>

#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "common/TolvoConfiguration.h"
#include "notification/NotificationHandle.h"
#include "pal/base/collection/IList.h"
#include "pal/social/Addressbook.h"
#include "settings/SettingsStore.h"

ContactsFixture::~ContactsFixture()
{
    // The manager goes before the database and settings it works with, and the log goes last.
    // m_device is destroyed after this body, so the device's files still exist meanwhile.
    ContactsManager::DestroyInstance();
    NotificationHandle::DestroyInstace();
    TolvoConfiguration::DestroyInstance();
    DataManager::DestroyInstance();
    SettingsStore::DestroyInstance();
    DebugLog::DestroyInstance();
}

void ContactsFixture::UseBook(const char* fixture) const
{
    std::ifstream in(std::string(TOLVO_TEST_DATA_DIR) + "/home/" + fixture, std::ios::binary);
    ASSERT_TRUE(in.good()) << fixture;
    std::ofstream(m_device.Root() + "/addressbook.vcf", std::ios::binary) << in.rdbuf();
}

std::map<std::string, long long> ContactsFixture::RecordIds()
{
    std::map<std::string, long long> ids;
    Osp::Social::Addressbook book;
    EXPECT_EQ(E_SUCCESS, book.Construct());
    const int count = book.GetContactCount();
    // Asks for page 1 with a page size of the whole count, which puts the entire book on one page.
    // An empty book makes no request and leaves the list null.
    std::unique_ptr<Osp::Base::Collection::IList> list(count > 0 ? book.GetContactsN(1, count) : nullptr);
    for (int i = 0; list && i < list->GetCount(); ++i) {
        auto* contact = static_cast<Osp::Social::Contact*>(list->GetAt(i));
        Osp::Base::String name;
        (void)contact->GetValue(Osp::Social::CONTACT_PROPERTY_ID_DISPLAY_NAME, name);
        name.Trim();
        // Two contacts with the same trimmed name would share a key, and the later one would win;
        // fixture names need to be unique.
        ids[name.ToStdString()] = contact->GetRecordId();
    }
    if (list) {
        // Frees the contacts themselves; the unique_ptr frees just the list that held them.
        list->RemoveAll(true);
    }
    return ids;
}

void ContactsFixture::StoreRow(long long userId, const char* phone, const char* original, bool isTolvo)
{
    ASSERT_EQ(E_SUCCESS, DataManager::GetInstance()->InsertContact(userId, Osp::Base::String(phone),
                                                                    Osp::Base::String(original), isTolvo));
}

std::vector<std::string> ContactsFixture::StoredRows() const
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_device.HostPath("/Home/Tolvo.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "database not opened";
        // SQLite may hand out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(db,
                                            "SELECT UserId, PhoneNumber, OriginalPhoneNumber, Tolvo FROM Contacts "
                                            "ORDER BY rowid",
                                            -1, &statement, nullptr));
    // If preparing failed, the statement is null: the loop is skipped, finalizing null does
    // nothing, and the result is empty.
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        std::ostringstream row;
        row << sqlite3_column_int64(statement, 0) << '|' << sqlite3_column_text(statement, 1) << '|'
            << sqlite3_column_text(statement, 2) << '|' << sqlite3_column_int(statement, 3);
        rows.push_back(row.str());
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

std::vector<std::string> Names(const ContactList& list)
{
    std::vector<std::string> names;
    for (const UserContact& contact : list) {
        names.push_back(contact.GetDisplayName().ToStdString());
    }
    return names;
}

std::vector<std::string> ServiceNumbers(const UserContact& contact)
{
    std::vector<std::string> numbers;
    // The primary number is empty for a contact who is not a user, so such a contact gives an
    // empty list.
    if (!contact.GetTolvoNumber().IsEmpty()) {
        numbers.push_back(contact.GetTolvoNumber().ToStdString());
    }
    for (const Osp::Base::String& number : contact.GetOtherTolvoNumbers()) {
        numbers.push_back(number.ToStdString());
    }
    return numbers;
}

std::vector<std::string> ToStrings(const std::deque<Osp::Base::String>& values)
{
    std::vector<std::string> out;
    for (const Osp::Base::String& value : values) {
        out.push_back(value.ToStdString());
    }
    return out;
}
