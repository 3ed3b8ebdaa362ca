/*
 * Walks the rows of an executed SQLite statement one at a time and converts the columns of the
 * current row. The statement is shared through a handle, so the public calls first check that this
 * enumerator still belongs to the handle's present execution. Control follows a position state:
 * MoveNext must succeed before a column can be read, and the end of the rows resets the statement.
 * The Get methods share one check and leave the caller's value untouched when it fails.
 */
#include "pal/io/DbEnumerator.h"

#include <string>

#include "Sqlite_p.h"
#include "pal/base/DateTime.h"

namespace pal::io {

namespace {

using Position = DbEnumerator::State::Position;

// Comparing the execution values tells a stale enumerator from a live one. Without it, an old
// enumerator could step or reset a statement that is now producing rows for a newer one.
bool IsCurrent(const DbEnumerator::State& state)
{
    return state.handle && state.handle->IsUsable() && state.handle->execution == state.execution;
}

}  // namespace

DbEnumerator::DbEnumerator(std::unique_ptr<State> state) : m_state(std::move(state)) {}

DbEnumerator::~DbEnumerator()
{
    // Releases the statement's read lock when the rows were not read to the end.
    if (m_state && IsCurrent(*m_state) && m_state->position != Position::AfterLast) {
        // AfterLast is skipped because MoveNext and Reset have already reset the statement by the
        // time they set that position.
        sqlite3_reset(m_state->handle->statement);
    }
}

result DbEnumerator::MoveNext()
{
    if (!m_state || !IsCurrent(*m_state)) {
        return E_INVALID_STATE;
    }
    State& state = *m_state;
    // With two rows, the first call only changes the position, the second steps to row two, and
    // the third gets SQLITE_DONE and returns E_OUT_OF_RANGE. Later calls stop at AfterLast, since
    // stepping a reset statement would run the query again.
    switch (state.position) {
    case Position::BeforeFirst:
        // The first row was stepped to when the statement ran.
        state.position = Position::OnRow;
        return E_SUCCESS;
    case Position::AfterLast:
        return E_OUT_OF_RANGE;
    case Position::OnRow:
        break;
    }
    const int rc = sqlite3_step(state.handle->statement);
    if (rc == SQLITE_ROW) {
        return E_SUCCESS;
    }
    state.position = Position::AfterLast;
    // For a failed step, sqlite3_reset reports that step's error again, so its code is preferred
    // and rc is the fallback.
    const int resetCode = sqlite3_reset(state.handle->statement);
    if (rc == SQLITE_DONE) {
        return E_OUT_OF_RANGE;
    }
    return ResultFromSqlite(resetCode != SQLITE_OK ? resetCode : rc);
}

result DbEnumerator::Reset()
{
    if (!m_state || !IsCurrent(*m_state)) {
        return E_INVALID_STATE;
    }
    State& state = *m_state;
    sqlite3_reset(state.handle->statement);
    // Runs the query again with the same bindings and stops on its first row, because MoveNext
    // expects that row to be ready in BeforeFirst. An empty result is still a success, and the
    // next MoveNext returns E_OUT_OF_RANGE.
    const int rc = sqlite3_step(state.handle->statement);
    if (rc == SQLITE_ROW) {
        state.position = Position::BeforeFirst;
        return E_SUCCESS;
    }
    state.position = Position::AfterLast;
    sqlite3_reset(state.handle->statement);
    return rc == SQLITE_DONE ? E_SUCCESS : ResultFromSqlite(rc);
}

int DbEnumerator::GetColumnCount() const
{
    if (!m_state || !IsCurrent(*m_state)) {
        SetLastResult(E_INVALID_STATE);
        return 0;
    }
    SetLastResult(E_SUCCESS);
    return sqlite3_column_count(m_state->handle->statement);
}

// Columns count from 0, so three columns accept 0 to 2. The range is checked here because SQLite
// leaves the result of an out-of-range column undefined.
result DbEnumerator::CheckColumn(int columnIndex) const
{
    if (!m_state || !IsCurrent(*m_state) || m_state->position != Position::OnRow) {
        return E_INVALID_STATE;
    }
    if (columnIndex < 0 || columnIndex >= sqlite3_column_count(m_state->handle->statement)) {
        return E_INVALID_ARG;
    }
    return E_SUCCESS;
}

result DbEnumerator::GetIntAt(int columnIndex, int& value) const
{
    const result r = CheckColumn(columnIndex);
    if (r == E_SUCCESS) {
        // SQLite converts as needed: NULL reads as 0 and the text "12abc" as 12.
        value = sqlite3_column_int(m_state->handle->statement, columnIndex);
    }
    return r;
}

result DbEnumerator::GetInt64At(int columnIndex, long long& value) const
{
    const result r = CheckColumn(columnIndex);
    if (r == E_SUCCESS) {
        value = sqlite3_column_int64(m_state->handle->statement, columnIndex);
    }
    return r;
}

result DbEnumerator::GetDoubleAt(int columnIndex, double& value) const
{
    const result r = CheckColumn(columnIndex);
    if (r == E_SUCCESS) {
        value = sqlite3_column_double(m_state->handle->statement, columnIndex);
    }
    return r;
}

result DbEnumerator::GetStringAt(int columnIndex, pal::base::String& value) const
{
    const result r = CheckColumn(columnIndex);
    if (r != E_SUCCESS) {
        return r;
    }
    sqlite3_stmt* statement = m_state->handle->statement;
    // The text is fetched before its length, since the conversion to UTF-8 can change the byte
    // count. A NULL column becomes a default String with E_SUCCESS.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, columnIndex));
    const int length = sqlite3_column_bytes(statement, columnIndex);
    value = text == nullptr ? pal::base::String() : pal::base::String(std::string_view(text, static_cast<std::size_t>(length)));
    return E_SUCCESS;
}

result DbEnumerator::GetDateTimeAt(int columnIndex, pal::base::DateTime& value) const
{
    const result r = CheckColumn(columnIndex);
    if (r != E_SUCCESS) {
        return r;
    }
    sqlite3_stmt* statement = m_state->handle->statement;
    // The type is asked before any conversion, because SQLite leaves it undefined afterwards.
    if (sqlite3_column_type(statement, columnIndex) == SQLITE_NULL) {
        value = pal::base::DateTime();
        return E_SUCCESS;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, columnIndex));
    const int length = sqlite3_column_bytes(statement, columnIndex);
    // Parsing goes into a local so that malformed text leaves the caller's value unchanged.
    pal::base::DateTime parsed;
    const result parseResult = pal::base::DateTime::Parse(
        pal::base::String(std::string_view(text == nullptr ? "" : text, static_cast<std::size_t>(length))), parsed);
    if (parseResult != E_SUCCESS) {
        return parseResult;
    }
    value = parsed;
    return E_SUCCESS;
}

}  // namespace pal::io
