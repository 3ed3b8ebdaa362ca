#pragma once
// The SQLite objects behind Database, DbStatement and DbEnumerator, shared between them so that a
// statement or enumerator outliving its database fails instead of touching a closed connection.
#include <sqlite3.h>

#include <cstdint>
#include <memory>

#include "pal/io/Database.h"
#include "pal/io/DbEnumerator.h"
#include "pal/io/DbStatement.h"

namespace pal::io {

struct Database::Connection {
    sqlite3* db = nullptr;
    bool open = false;

    ~Connection()
    {
        // Closes once the last statement is finalized.
        sqlite3_close_v2(db);
    }
};

struct DbStatement::Handle {
    std::shared_ptr<Database::Connection> connection;
    sqlite3_stmt* statement = nullptr;
    std::uint64_t execution = 0;  // counts executions; an enumerator belongs to one

    ~Handle() { sqlite3_finalize(statement); }
    bool IsUsable() const { return connection && connection->open && statement != nullptr; }
};

struct DbEnumerator::State {
    enum class Position { BeforeFirst, OnRow, AfterLast };
    std::shared_ptr<DbStatement::Handle> handle;
    std::uint64_t execution = 0;
    Position position = Position::BeforeFirst;
};

// The result for an SQLite error code.
[[nodiscard]] result ResultFromSqlite(int code);

}  // namespace pal::io
