/*
 * Gives each test a scratch device and a second, direct SQLite connection to the application's
 * database file, so rows can be arranged and checked without going through the code under test.
 * The connection opens on first use and is shared by the SQL helpers. SQL failures are reported
 * through non-fatal expectations, so a helper carries on and still returns a value. The singletons
 * go in TearDown, while the raw connection lasts until the fixture is destroyed.
 */
#include "DatabaseFixture.h"

#include <sqlite3.h>

#include "common/DataManager.h"
#include "common/TolvoConfiguration.h"
#include "pal/base/DateTime.h"

DatabaseFixture::DatabaseFixture() = default;

DatabaseFixture::~DatabaseFixture()
{
    // The destructor body runs before members are destroyed, so the file is closed while m_device
    // still exists. The handle stays null in a test that never used raw SQL.
    if (m_raw != nullptr) {
        sqlite3_close(m_raw);
    }
}

void DatabaseFixture::TearDown()
{
    TolvoConfiguration::DestroyInstance();
    DataManager::DestroyInstance();
}

std::string DatabaseFixture::DatabaseHostPath() const
{
    return m_device.HostPath("/Home/Tolvo.sqlite");
}

sqlite3* DatabaseFixture::Raw()
{
    if (m_raw == nullptr) {
        // Without SQLITE_OPEN_CREATE a missing file is an error rather than a new empty database,
        // so the database must exist before the first raw call.
        EXPECT_EQ(SQLITE_OK, sqlite3_open_v2(DatabaseHostPath().c_str(), &m_raw, SQLITE_OPEN_READWRITE, nullptr));
        // The application may hold a lock on the same file; SQLite retries for up to 2000 ms
        // before returning SQLITE_BUSY.
        sqlite3_busy_timeout(m_raw, 2000);
    }
    return m_raw;
}

void DatabaseFixture::Exec(const std::string& sql)
{
    char* error = nullptr;
    int rc = sqlite3_exec(Raw(), sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(SQLITE_OK, rc) << sql << ": " << (error != nullptr ? error : "");
    // SQLite allocates the error text and the caller must release it; freeing null after a success
    // does nothing.
    sqlite3_free(error);
}

long long DatabaseFixture::Scalar(const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(Raw(), sql.c_str(), -1, &statement, nullptr)) << sql;
    // A query without rows yields -1, while an SQL NULL in the first column reads as 0.
    long long value = -1;
    if (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return value;
}

std::vector<std::string> DatabaseFixture::Column(const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(Raw(), sql.c_str(), -1, &statement, nullptr)) << sql;
    std::vector<std::string> values;
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        // The text pointer is only good until the next step or finalize, so it is copied into a
        // string at once. NULL becomes an empty string and cannot be told from one.
        const unsigned char* text = sqlite3_column_text(statement, 0);
        values.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(statement);
    return values;
}

int DatabaseFixture::InsertRow(const std::string& phone, int type, int status, int sequence, const std::string& text,
                               const std::string& token)
{
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(SQLITE_OK,
              sqlite3_prepare_v2(Raw(),
                                 "INSERT INTO Messages (Token, ContactPhoneNumber, Sequence, Status, ShareStatus, Type, "
                                 "Text, Date, Latitude, Longitude, HasLocation, HasImage, MediaUrl, LocalMediaPath, "
                                 "ThumbnailString) VALUES (?, ?, ?, ?, 0, ?, ?, '03/05/2012 09:07:00', 0, 0, 0, 0, '', "
                                 "'', '')",
                                 -1, &statement, nullptr));
    // Bind positions count from 1 and follow the question marks, not this method's arguments:
    // sequence is 3, status 4 and type 5, because ShareStatus is a literal 0.
    sqlite3_bind_text(statement, 1, token.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, phone.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, 3, sequence);
    sqlite3_bind_int(statement, 4, status);
    sqlite3_bind_int(statement, 5, type);
    sqlite3_bind_text(statement, 6, text.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(SQLITE_DONE, sqlite3_step(statement));
    sqlite3_finalize(statement);
    // SQLite keeps the last row id per connection, so it must be read from the one that did the
    // insert.
    return static_cast<int>(sqlite3_last_insert_rowid(Raw()));
}

MessageObject MakeMessage(int type, int status, int sequence, const char* text)
{
    MessageObject m;
    m.SetMessageType(static_cast<MessageObject::MessageType>(type));
    m.SetMessageStatus(static_cast<MessageObject::MessageStatus>(status));
    m.SetMessageSequence(sequence);
    m.SetMessageText(text);
    // 33 seconds makes this differ from the 09:07:00 that InsertRow stores for the same day and
    // minute.
    Osp::Base::DateTime date;
    (void)date.SetValue(2012, 3, 5, 9, 7, 33);
    m.SetMessageDate(date);
    return m;
}
