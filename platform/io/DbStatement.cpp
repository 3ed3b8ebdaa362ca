/*
 * Binds values to the parameters of a prepared SQLite statement that is held through a shared
 * handle. Each bind first passes CheckIndex, which validates the handle and index and resets the
 * statement, and then shifts the index by one for SQLite. Bound values survive a reset, so a
 * parameter keeps its value until it is bound again.
 */
#include "pal/io/DbStatement.h"

#include <string>

#include "Sqlite_p.h"

namespace pal::io {

namespace {

// Parameters are 0-based here and 1-based in SQLite.
[[nodiscard]] result CheckIndex(const DbStatement::Handle* handle, int index)
{
    if (handle == nullptr || !handle->IsUsable()) {
        return E_INVALID_STATE;
    }
    // With two parameters, 0 and 1 pass and reach SQLite as 1 and 2. A refused index returns
    // before the reset, so a running enumeration is not disturbed.
    if (index < 0 || index >= sqlite3_bind_parameter_count(handle->statement)) {
        return E_INVALID_ARG;
    }
    // Binding needs the statement reset; an enumerator of the last execution is then done.
    sqlite3_reset(handle->statement);
    return E_SUCCESS;
}

}  // namespace

DbStatement::DbStatement(std::shared_ptr<Handle> handle) : m_handle(std::move(handle)) {}

DbStatement::~DbStatement() = default;

result DbStatement::BindInt(int index, int value)
{
    const result r = CheckIndex(m_handle.get(), index);
    // The handle is dereferenced only after CheckIndex has succeeded, which rules out a null
    // pointer.
    return r != E_SUCCESS ? r : ResultFromSqlite(sqlite3_bind_int(m_handle->statement, index + 1, value));
}

result DbStatement::BindInt64(int index, long long value)
{
    const result r = CheckIndex(m_handle.get(), index);
    return r != E_SUCCESS ? r : ResultFromSqlite(sqlite3_bind_int64(m_handle->statement, index + 1, value));
}

result DbStatement::BindDouble(int index, double value)
{
    const result r = CheckIndex(m_handle.get(), index);
    return r != E_SUCCESS ? r : ResultFromSqlite(sqlite3_bind_double(m_handle->statement, index + 1, value));
}

result DbStatement::BindString(int index, const pal::base::String& value)
{
    const result r = CheckIndex(m_handle.get(), index);
    if (r != E_SUCCESS) {
        return r;
    }
    const std::string text = value.ToStdString();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, which is required because text
    // is destroyed on return.
    return ResultFromSqlite(sqlite3_bind_text(m_handle->statement, index + 1, text.data(),
                                              static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

result DbStatement::BindNull(int index)
{
    const result r = CheckIndex(m_handle.get(), index);
    return r != E_SUCCESS ? r : ResultFromSqlite(sqlite3_bind_null(m_handle->statement, index + 1));
}

}  // namespace pal::io
