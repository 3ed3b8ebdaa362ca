#pragma once
// An SQLite database file of the device.
// - Statements: CreateStatementN compiles one statement (null with the last result on a syntax
//   error or a missing table). ExecuteStatementN runs it: a query with rows gives an enumerator
//   positioned before the first row; a query without rows, or a statement that yields none, gives
//   null with last result E_SUCCESS; an execution error gives null with a failure.
// - Transactions are plain SQLite ones; a nested BeginTransaction fails with E_INVALID_STATE.
// - Statements and enumerators may outlive the database object; they then fail.
#include <memory>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::io {

class DbStatement;
class DbEnumerator;

inline constexpr long DB_OPEN_READ_ONLY = 1;
inline constexpr long DB_OPEN_READ_WRITE = 2;

class Database : public pal::base::Object {
public:
    Database();
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // E_FILE_NOT_FOUND when the file is missing and createIfNotExist is false; E_ILLEGAL_ACCESS
    // for a path outside the device; E_INVALID_ARG for an unknown open mode; E_DATABASE when
    // SQLite cannot open it.
    result Construct(const pal::base::String& path, long openMode, bool createIfNotExist,
                     long option = 0);
    result Construct(const pal::base::String& path, bool createIfNotExist);

    DbStatement* CreateStatementN(const pal::base::String& sql);
    DbEnumerator* ExecuteStatementN(const DbStatement& statement);
    // Runs one or more statements without results. autoCommit is accepted for compatibility: a
    // statement outside a transaction commits by itself, inside one it belongs to it.
    result ExecuteSql(const pal::base::String& sql, bool autoCommit);

    result BeginTransaction();
    result CommitTransaction();
    result RollbackTransaction();
    bool IsInTransaction() const;

    long long GetLastInsertRowId() const;
    pal::base::String GetName() const;

    struct Connection;  // shared with statements and enumerators

private:
    std::shared_ptr<Connection> m_connection;
    pal::base::String m_name;
};

}  // namespace pal::io
