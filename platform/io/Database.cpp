/*
 * Opens an SQLite file at a mapped device path and runs SQL on it, directly or through compiled
 * statements. Construct must succeed first; it fills m_connection, a shared block that every
 * statement handle made here also holds. CreateStatementN compiles SQL into such a handle, and
 * ExecuteStatementN steps it and passes it to an enumerator when there is a row. Pointer-returning
 * methods report failure through the last result, most others through their return value.
 */
#include "pal/io/Database.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "HostFs_p.h"
#include "Sqlite_p.h"
#include "pal/io/DeviceRoot.h"
#include "pal/runtime/FaultSwitch.h"

namespace pal::io {

namespace {

// A second connection (the harness, a benchmark) may hold the write lock for a moment.
constexpr int BUSY_TIMEOUT_MS = 2000;

// SQLite allocates the message, so it is freed even though only the code is used; freeing null is
// harmless.
[[nodiscard]] result Exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    sqlite3_free(error);
    return rc == SQLITE_OK ? E_SUCCESS : ResultFromSqlite(rc);
}

}  // namespace

result ResultFromSqlite(int code)
{
    // The low byte is the primary code, so extended codes map like their family: 266 (a read
    // error) & 0xFF = 10, SQLITE_IOERR, gives E_IO.
    switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return E_SUCCESS;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return E_SERVICE_BUSY;
    case SQLITE_NOMEM:
        return E_OUT_OF_MEMORY;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return E_ILLEGAL_ACCESS;
    case SQLITE_RANGE:
        return E_INVALID_ARG;
    case SQLITE_MISUSE:
        return E_INVALID_STATE;
    case SQLITE_CANTOPEN:
        return E_FILE_NOT_FOUND;
    case SQLITE_IOERR:
    case SQLITE_FULL:
        return E_IO;
    default:
        return E_DATABASE;
    }
}

Database::Database() = default;

Database::~Database()
{
    if (m_connection && m_connection->open) {
        // Autocommit is off exactly while a transaction is open.
        if (!sqlite3_get_autocommit(m_connection->db)) {
            // An open transaction of a database going away is abandoned, not committed.
            (void)Exec(m_connection->db, "ROLLBACK");
        }
        // Statements may still share this block; the cleared flag is what shows them the database
        // is gone.
        m_connection->open = false;
    }
}

result Database::Construct(const pal::base::String& path, bool createIfNotExist)
{
    return Construct(path, DB_OPEN_READ_WRITE, createIfNotExist, 0);
}

result Database::Construct(const pal::base::String& path, long openMode, bool createIfNotExist, long option)
{
    (void)option;
    // m_connection is set only at the end of a successful call, so a failed Construct may be tried
    // again.
    if (m_connection) {
        return E_INVALID_STATE;
    }
    if (openMode != DB_OPEN_READ_ONLY && openMode != DB_OPEN_READ_WRITE) {
        return E_INVALID_ARG;
    }
    const bool writable = openMode == DB_OPEN_READ_WRITE;
    std::string host;
    result r = DeviceRoot::MapPath(path, writable, host);
    if (r != E_SUCCESS) {
        return r;
    }
    // Has to be asked before opening, because the open may create the file and hide that it is
    // new.
    const bool existed = hostfs::Exists(host);
    if (!existed && (!createIfNotExist || !writable)) {
        return E_FILE_NOT_FOUND;
    }
    int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (createIfNotExist && writable) {
        flags |= SQLITE_OPEN_CREATE;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(host.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails, and it still has to be
        // closed.
        sqlite3_close_v2(db);
        return rc == SQLITE_CANTOPEN ? E_FILE_NOT_FOUND : ResultFromSqlite(rc);
    }
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    if (!existed) {
        ::chmod(host.c_str(), hostfs::FILE_MODE);
        // WAL mode is stored in the file, so setting it at creation is enough; the synchronous
        // setting belongs to the connection and is repeated at each writable open.
        r = Exec(db, "PRAGMA journal_mode=WAL");
    }
    if (r == E_SUCCESS && writable) {
        // With WAL, a crash of the program loses no committed transaction.
        r = Exec(db, "PRAGMA synchronous=NORMAL");
    }
    if (r != E_SUCCESS) {
        sqlite3_close_v2(db);
        return r;
    }
    m_connection = std::make_shared<Connection>();
    m_connection->db = db;
    m_connection->open = true;
    m_name = path;
    return E_SUCCESS;
}

DbStatement* Database::CreateStatementN(const pal::base::String& sql)
{
    if (!m_connection || !m_connection->open) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    const std::string text = sql.ToStdString();
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(m_connection->db, text.c_str(), static_cast<int>(text.size()),
                                      &statement, nullptr);
    // Blank or comment-only SQL compiles without error to a null statement, which becomes
    // E_INVALID_ARG.
    if (rc != SQLITE_OK || statement == nullptr) {
        sqlite3_finalize(statement);
        SetLastResult(rc == SQLITE_OK ? E_INVALID_ARG : ResultFromSqlite(rc));
        return nullptr;
    }
    auto handle = std::make_shared<DbStatement::Handle>();
    handle->connection = m_connection;
    handle->statement = statement;
    SetLastResult(E_SUCCESS);
    return new DbStatement(std::move(handle));
}

DbEnumerator* Database::ExecuteStatementN(const DbStatement& statement)
{
    const std::shared_ptr<DbStatement::Handle>& handle = statement.GetHandle();
    // A statement compiled by another Database is refused, even if both have the same file open.
    if (!handle || !handle->IsUsable() || handle->connection != m_connection) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    const result fault = pal::runtime::FaultSwitch::Consume(pal::runtime::FaultSwitch::DATABASE_STATEMENT);
    if (fault != E_SUCCESS) {
        SetLastResult(fault);
        return nullptr;
    }
    sqlite3_reset(handle->statement);
    // Gives each run its own number: if it goes from 4 to 5, an enumerator of the earlier run
    // still carries 4 and can be told apart.
    ++handle->execution;
    const int rc = sqlite3_step(handle->statement);
    if (rc == SQLITE_ROW) {
        auto state = std::make_unique<DbEnumerator::State>();
        state->handle = handle;
        state->execution = handle->execution;
        SetLastResult(E_SUCCESS);
        return new DbEnumerator(std::move(state));
    }
    // Without a row the statement is reset at once, so it holds no locks. Null is therefore also
    // the normal outcome of an INSERT, and only the last result separates it from a failure.
    const int resetCode = sqlite3_reset(handle->statement);
    SetLastResult(rc == SQLITE_DONE ? E_SUCCESS : ResultFromSqlite(resetCode != SQLITE_OK ? resetCode : rc));
    return nullptr;
}

result Database::ExecuteSql(const pal::base::String& sql, bool autoCommit)
{
    (void)autoCommit;
    if (!m_connection || !m_connection->open) {
        return E_INVALID_STATE;
    }
    const result fault = pal::runtime::FaultSwitch::Consume(pal::runtime::FaultSwitch::DATABASE_STATEMENT);
    if (fault != E_SUCCESS) {
        return fault;
    }
    // Runs every statement in the text in turn and stops at the first error; rows are discarded.
    return Exec(m_connection->db, sql.ToStdString().c_str());
}

result Database::BeginTransaction()
{
    if (!m_connection || !m_connection->open) {
        return E_INVALID_STATE;
    }
    // SQLite does not nest BEGIN.
    if (IsInTransaction()) {
        return E_INVALID_STATE;
    }
    // Taking the write lock at the start keeps a transaction from failing half-way on a busy lock.
    const bool readOnly = sqlite3_db_readonly(m_connection->db, "main") == 1;
    // A read-only connection has no write lock to take, hence the plain BEGIN.
    return Exec(m_connection->db, readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
}

result Database::CommitTransaction()
{
    if (!m_connection || !m_connection->open || !IsInTransaction()) {
        return E_INVALID_STATE;
    }
    // A COMMIT that fails as busy leaves the transaction open, so the caller can retry it or roll
    // back.
    return Exec(m_connection->db, "COMMIT");
}

result Database::RollbackTransaction()
{
    if (!m_connection || !m_connection->open || !IsInTransaction()) {
        return E_INVALID_STATE;
    }
    return Exec(m_connection->db, "ROLLBACK");
}

bool Database::IsInTransaction() const
{
    // Asks SQLite rather than keeping a flag, since some errors, such as a full disk, can make it
    // roll back by itself.
    return m_connection && m_connection->open && !sqlite3_get_autocommit(m_connection->db);
}

long long Database::GetLastInsertRowId() const
{
    if (!m_connection || !m_connection->open) {
        SetLastResult(E_INVALID_STATE);
        return -1;
    }
    SetLastResult(E_SUCCESS);
    // Zero until this connection has inserted a row.
    return sqlite3_last_insert_rowid(m_connection->db);
}

pal::base::String Database::GetName() const
{
    return m_name;
}

}  // namespace pal::io
