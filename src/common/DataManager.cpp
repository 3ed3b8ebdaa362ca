/*
 * Stores messages, contacts and configuration values in one SQLite file behind a singleton that
 * opens it on first use. A public method supplies its SQL, a lambda that binds the parameters and,
 * for a read, a lambda that takes each row; RunStatement runs them, RunWrite adds a transaction,
 * and RunLookup turns an empty result into E_OBJ_NOT_FOUND. Transactions do not nest, so work
 * already inside one goes through RunStatement. The connection in m_database is the shared state:
 * while it is null the queries fail without running. Phone numbers are compared in full by some
 * queries and by their ending in others.
 */
#include "common/DataManager.h"

#include <functional>
#include <memory>

#include "common/DebugLog.h"
#include "pal/base/DateTime.h"
#include "pal/io/Database.h"
#include "pal/io/DbEnumerator.h"
#include "pal/io/DbStatement.h"

using Osp::Base::DateTime;
using Osp::Base::String;
using pal::io::Database;
using pal::io::DbEnumerator;
using pal::io::DbStatement;

namespace {

// A new message column has to be added to these counts, to parseMessageObjectSelectResult and to
// the SELECT lists together, since columns are read by position.
constexpr int MESSAGE_COLUMN_COUNT = 15;
constexpr int DRAFT_COLUMN_COUNT = 14;  // every message column but the thumbnail

// Binds parameters in order from index 0 and keeps the first failure.
class Binder {
public:
    explicit Binder(DbStatement& statement) : m_statement(statement) {}

    Binder& Int(int value) { return Bind([&] { return m_statement.BindInt(m_index, value); }); }
    Binder& Int64(long long value) { return Bind([&] { return m_statement.BindInt64(m_index, value); }); }
    Binder& Double(double value) { return Bind([&] { return m_statement.BindDouble(m_index, value); }); }
    Binder& Text(const String& value) { return Bind([&] { return m_statement.BindString(m_index, value); }); }
    [[nodiscard]] result Result() const { return m_result; }

private:
    template <typename F>
    Binder& Bind(F bind)
    {
        // Once a bind has failed the later ones are skipped, so a chain can be written without
        // checks in between. The index still advances, as each call stands for one placeholder.
        if (!IsFailed(m_result)) {
            m_result = bind();
        }
        ++m_index;
        return *this;
    }

    DbStatement& m_statement;
    int m_index = 0;
    result m_result = E_SUCCESS;
};

using Binding = std::function<void(Binder&)>;
using RowReader = std::function<result(DbEnumerator&)>;

void NoBinding(Binder&) {}

// Makes sure a failed step never reports success: a null object with a last result of E_SUCCESS
// becomes E_FAILURE, while a real error code passes unchanged.
[[nodiscard]] result FailureOr(result r)
{
    return IsFailed(r) ? r : E_FAILURE;
}

void LogFailure(const char* function, int line, result r)
{
    DebugLog::GetInstance()->AddLog(function, line, L"database error: %s", GetErrorMessage(r));
}

// Wildcards in outside text match only themselves under ESCAPE '\'.
[[nodiscard]] String EscapeLike(const String& text)
{
    String escaped;
    // The backslash itself is escaped as well, or one in the text would swallow the character
    // after it. For example 50%_a becomes 50\%\_a, which LIKE then compares literally.
    for (char16_t ch : text.ToU16()) {
        if (ch == u'\\' || ch == u'%' || ch == u'_') {
            escaped.Append(u'\\');
        }
        escaped.Append(ch);
    }
    return escaped;
}

// Matches every number that ends with phone.
[[nodiscard]] String SuffixPattern(const String& phone)
{
    // The phone 5551234 gives %5551234, which matches both 5551234 and +15551234. An empty phone
    // would give a bare %, matching every stored number, which is what the early returns on an
    // empty phone prevent.
    return String(L"%") + EscapeLike(phone);
}

// Runs one statement: binds, executes, and hands every result row to reader (when given).
// rows counts the rows read.
[[nodiscard]] result RunStatement(Database& database, const wchar_t* sql, const Binding& bind,
                                  const RowReader& reader, int* rows = nullptr)
{
    if (rows != nullptr) {
        *rows = 0;
    }
    std::unique_ptr<DbStatement> statement(database.CreateStatementN(String(sql)));
    if (!statement) {
        return FailureOr(GetLastResult());
    }
    Binder binder(*statement);
    bind(binder);
    if (IsFailed(binder.Result())) {
        return binder.Result();
    }
    // A null enumerator has two meanings, a statement without rows and a failure, and only the
    // last result tells them apart. It is read at once, before another call can replace it.
    std::unique_ptr<DbEnumerator> enumerator(database.ExecuteStatementN(*statement));
    result r = GetLastResult();
    if (!enumerator) {
        return r;  // no row, or a failure
    }
    if (IsFailed(r)) {
        return r;
    }
    while ((r = enumerator->MoveNext()) == E_SUCCESS) {
        if (reader) {
            // A reader's failure is returned directly, so an E_OUT_OF_RANGE from a column is not
            // taken for the end of the rows below. Rows handled before it keep their effect.
            r = reader(*enumerator);
            if (IsFailed(r)) {
                return r;
            }
        }
        if (rows != nullptr) {
            ++*rows;
        }
    }
    return r == E_OUT_OF_RANGE ? E_SUCCESS : r;  // past the last row, or a step that failed
}

// Begin, work, commit; rollback on any failure of these. The first failure is returned.
[[nodiscard]] result RunTransaction(Database& database, const std::function<result()>& work)
{
    result r = database.BeginTransaction();
    if (IsFailed(r)) {
        return r;
    }
    r = work();
    if (!IsFailed(r)) {
        r = database.CommitTransaction();
    }
    // A failed commit ends here too. The rollback's own result is dropped so that r still names
    // the failure that caused it.
    if (IsFailed(r)) {
        (void)database.RollbackTransaction();
    }
    return r;
}

// A read whose empty result is "not found", logged with notFoundText (when given). A lookup with an
// empty key matches nothing and does not run.
[[nodiscard]] result RunLookup(Database& database, const wchar_t* sql, const Binding& bind, const RowReader& reader,
                               const char* function, const wchar_t* notFoundText, bool emptyKey = false)
{
    // With an empty key rows stays 0, so the call falls through to the same not-found path as a
    // query without a match.
    int rows = 0;
    if (!emptyKey) {
        result r = RunStatement(database, sql, bind, reader, &rows);
        if (IsFailed(r)) {
            return r;
        }
    }
    if (rows == 0) {
        if (notFoundText != nullptr) {
            DebugLog::GetInstance()->AddLog(function, __LINE__, notFoundText);
        }
        return E_OBJ_NOT_FOUND;
    }
    return E_SUCCESS;
}

// Reads Id and ContactPhoneNumber from columns 0 and 1; the last row read wins.
[[nodiscard]] RowReader ReadIdAndPhone(int& id, String& phone)
{
    return [&id, &phone](DbEnumerator& row) {
        result r = row.GetIntAt(0, id);
        return IsFailed(r) ? r : row.GetStringAt(1, phone);
    };
}

// Runs one statement in a transaction of its own, for callers that have none open. An UPDATE or
// DELETE that matches no row still returns success: the result tells that the statement ran, not
// that something changed.
[[nodiscard]] result RunWrite(Database& database, const wchar_t* sql, const Binding& bind)
{
    return RunTransaction(database, [&] { return RunStatement(database, sql, bind, RowReader()); });
}

// Reads the columns of one row in order; after the first column that cannot be read every further
// read is refused, so the fields read before it stay set.
class RowCursor {
public:
    RowCursor(DbEnumerator& row, int first) : m_row(row), m_column(first) {}

    bool Int(int& value) { return Read([&](int c) { return m_row.GetIntAt(c, value); }); }
    bool Double(double& value) { return Read([&](int c) { return m_row.GetDoubleAt(c, value); }); }
    bool Text(String& value) { return Read([&](int c) { return m_row.GetStringAt(c, value); }); }
    bool Date(DateTime& value) { return Read([&](int c) { return m_row.GetDateTimeAt(c, value); }); }
    [[nodiscard]] result Result() const { return m_result; }
    int FailedColumn() const { return m_column; }

private:
    template <typename F>
    bool Read(F read)
    {
        if (IsFailed(m_result)) {
            return false;
        }
        // After a failure m_column stays on the column that broke, which is what FailedColumn()
        // reports; after a success it moves on to the next one.
        m_result = read(m_column);
        if (IsFailed(m_result)) {
            return false;
        }
        ++m_column;
        return true;
    }

    DbEnumerator& m_row;
    int m_column;
    result m_result = E_SUCCESS;
};

// Row to message, columns first .. first+14 (first+13 without the thumbnail) in the order Id,
// Token, Sequence, Type, Status, ShareStatus, Text, Date, Latitude, Longitude, HasLocation,
// HasImage, MediaUrl, LocalMediaPath, ThumbnailString.
[[nodiscard]] result parseMessageObjectSelectResult(DbEnumerator& row, MessageObject& m, int first,
                                                    int columns = MESSAGE_COLUMN_COUNT)
{
    // Each setter runs only if its read succeeded, so after a failure m holds the columns before
    // the bad one and keeps its former values for the rest.
    RowCursor cursor(row, first);
    int number = 0;
    String text;
    DateTime date;
    double latitude = 0.0;
    double longitude = 0.0;

    if (cursor.Int(number)) m.SetMessageId(number);
    if (cursor.Text(text)) m.SetMessageToken(text);
    if (cursor.Int(number)) m.SetMessageSequence(number);
    // Only the low byte of the stored number is kept for the three enum columns, so 259 would be
    // read as 3.
    if (cursor.Int(number)) m.SetMessageType(static_cast<MessageObject::MessageType>(number & 0xFF));
    if (cursor.Int(number)) m.SetMessageStatus(static_cast<MessageObject::MessageStatus>(number & 0xFF));
    if (cursor.Int(number)) {
        m.SetMessageShareStatus(static_cast<MessageObject::MessageShareStatus>(number & 0xFF));
    }
    if (cursor.Text(text)) m.SetMessageText(text);
    if (cursor.Date(date)) m.SetMessageDate(date);
    // The coordinates wait in locals because their flag is stored after them; if either cannot be
    // read, the flag read is refused too and the location in m is left alone.
    cursor.Double(latitude);
    cursor.Double(longitude);
    // The flag first, then the coordinates: a non-zero coordinate always leaves the flag set.
    if (cursor.Int(number)) {
        m.SetMessageLocation(number != 0);
        m.SetMessageLocationLat(latitude);
        m.SetMessageLocationLong(longitude);
    }
    if (cursor.Int(number)) m.SetHasImage(number != 0);
    if (cursor.Text(text)) m.SetMediaUrl(text);
    if (cursor.Text(text)) m.SetLocalMediaPath(text);
    // The count is tested before the read: a draft row ends at column first+13, and asking for one
    // more would turn a complete row into a failed one.
    if (columns == MESSAGE_COLUMN_COUNT && cursor.Text(text)) {
        m.SetImgThumbnailStrHex(text);
    }
    if (!IsFailed(cursor.Result())) {
        return E_SUCCESS;
    }
    String line;
    // The logged column counts from the start of the row, first included: with first 1, an
    // unreadable Type is reported as column 4.
    line.Format(200, L"error: %s colunas: %dcoluna selec: %d", GetErrorMessage(cursor.Result()),
                row.GetColumnCount(), cursor.FailedColumn());
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"%S", line);
    return cursor.Result();
}

// The phone from column 0, the message from column 1 on.
[[nodiscard]] result parseLastMessageObjectSelectResult(DbEnumerator& row, LastMessageObject& last)
{
    String phone;
    result r = row.GetStringAt(0, phone);
    if (IsFailed(r)) {
        LogFailure(__PRETTY_FUNCTION__, __LINE__, r);
        return r;
    }
    last.SetPhoneNumber(phone);
    return parseMessageObjectSelectResult(row, last.GetMessageObject(), 1);
}

// Appends one new message per row; the row that cannot be read is dropped and ends the read.
[[nodiscard]] RowReader AppendMessages(MessageObject::List& out, int first = 0)
{
    return [&out, first](DbEnumerator& row) {
        // The unique_ptr owns the message until its row has parsed completely; then the raw
        // pointer passes to out. Messages appended before a bad row stay in out even though the
        // query returns a failure.
        auto message = std::make_unique<MessageObject>();
        result r = parseMessageObjectSelectResult(row, *message, first);
        if (!IsFailed(r)) {
            out.push_back(message.release());
        }
        return r;
    };
}

}  // namespace
const wchar_t* const DataManager::DATABASE_PATH = L"/Home/Tolvo.sqlite";
DataManager* DataManager::m_instance = nullptr;

// An instance is handed out even when the database cannot be opened, so callers need no null
// check; its queries then return a failure. Later calls do not try to open it again, because
// m_instance is already set.
DataManager* DataManager::GetInstance()
{
    if (m_instance == nullptr) {
        m_instance = new DataManager();
        result r = m_instance->connect();
        if (IsFailed(r)) {
            DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"database not opened: %s",
                                            GetErrorMessage(r));
        }
    }
    return m_instance;
}

// Releases the database through the destructor. Pointers from GetInstance() are invalid
// afterwards, and a later GetInstance() builds a new instance and connects again.
void DataManager::DestroyInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

DataManager::~DataManager()
{
    disconnect();
}

result DataManager::connect()
{
    if (m_database != nullptr) {
        return E_SUCCESS;
    }
    // The new object reaches m_database only once Construct has succeeded, so a non-null
    // m_database means an opened database, which the null checks in the queries rely on.
    auto database = std::make_unique<Database>();
    result r = database->Construct(String(DATABASE_PATH), pal::io::DB_OPEN_READ_WRITE, false, 0);
    if (IsFailed(r)) {
        return r;
    }
    m_database = database.release();
    return E_SUCCESS;
}

void DataManager::disconnect()
{
    delete m_database;
    m_database = nullptr;
}

result DataManager::InsertMessage(MessageObject& m, const String& phone)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    result r = RunWrite(*m_database,
                        L"INSERT INTO Messages (Token, ContactPhoneNumber, Sequence, Status, ShareStatus, Type, Text, "
                        L"Date, Latitude, Longitude, HasLocation, HasImage, MediaUrl, LocalMediaPath, ThumbnailString) "
                        L"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        [&](Binder& b) {
                            // The binds follow the column list of the INSERT, which is not the
                            // order of the SELECTs: Status and ShareStatus come before Type here,
                            // after it there. All three are integers, so a swap would be stored
                            // without an error.
                            b.Text(m.GetMessageToken())
                                .Text(phone)
                                .Int(m.GetMessageSequence())
                                .Int(m.GetMessageStatus())
                                .Int(m.GetMessageShareStatus())
                                .Int(m.GetMessageType())
                                .Text(m.GetMessageText())
                                .Text(m.GetMessageDate().ToString())
                                .Double(m.GetMessageLocationLatitude())
                                .Double(m.GetMessageLocationLongitude())
                                .Int(m.HasLocation() ? 1 : 0)
                                .Int(m.HasImage() ? 1 : 0)
                                .Text(m.GetMediaUrl())
                                .Text(m.GetLocalMediaPath())
                                .Text(m.GetImgThumbnailStrHex());
                        });
    if (IsFailed(r)) {
        LogFailure(__PRETTY_FUNCTION__, __LINE__, r);
        return r;
    }
    // Id is left out of the INSERT and assigned by SQLite, so it is fetched afterwards and m can
    // be used with the updates by Id. If it cannot be read back, m gets 0 and the call still
    // succeeds.
    m.SetMessageId(lastMessageId());
    return E_SUCCESS;
}

result DataManager::UpdateMessageStatusByPhone(const MessageObject& m, const String& phone)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    // An empty phone changes nothing and counts as success; its pattern would otherwise reach
    // every conversation holding this sequence.
    if (phone.IsEmpty()) {
        return E_SUCCESS;
    }
    return RunWrite(*m_database,
                    L"UPDATE Messages SET Status = ? WHERE ContactPhoneNumber LIKE ? ESCAPE '\\' AND Sequence = ?",
                    [&](Binder& b) { b.Int(m.GetMessageStatus()).Text(SuffixPattern(phone)).Int(m.GetMessageSequence()); });
}

result DataManager::UpdateMessageStatusById(MessageObject::MessageStatus status, const int& id, String token)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    // An empty token means none is given: the stored Token is kept, where the second statement
    // would overwrite it with an empty text.
    if (token.IsEmpty()) {
        return RunWrite(*m_database, L"UPDATE Messages SET Status = ? WHERE Id = ?",
                        [&](Binder& b) { b.Int(status).Int(id); });
    }
    return RunWrite(*m_database, L"UPDATE Messages SET Status = ?, Token = ? WHERE Id = ?",
                    [&](Binder& b) { b.Int(status).Text(token).Int(id); });
}

result DataManager::UpdateMessageStatusById(const MessageObject& m)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    return RunWrite(*m_database, L"UPDATE Messages SET Status = ? WHERE Id = ?",
                    [&](Binder& b) { b.Int(m.GetMessageStatus()).Int(m.GetMessageId()); });
}

// Token is written as m holds it, so an empty one erases the stored value, unlike an empty token
// argument to UpdateMessageStatusById.
result DataManager::UpdateSentMessageData(const MessageObject& m)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    return RunWrite(*m_database, L"UPDATE Messages SET Status = ?, Token = ? WHERE Id = ?", [&](Binder& b) {
        b.Int(m.GetMessageStatus()).Text(m.GetMessageToken()).Int(m.GetMessageId());
    });
}

result DataManager::UpdateMessageShareStatusById(MessageObject::MessageShareStatus status, int id)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    return RunWrite(*m_database, L"UPDATE Messages SET ShareStatus = ? WHERE Id = ?",
                    [&](Binder& b) { b.Int(status).Int(id); });
}

// HasImage keeps its stored value here; UpdateMediaPathById, which addresses one row by Id, writes
// both.
result DataManager::UpdateConversationMediaPath(const MessageObject& m, const String& phone)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    if (phone.IsEmpty()) {
        return E_SUCCESS;
    }
    return RunWrite(*m_database,
                    L"UPDATE Messages SET LocalMediaPath = ? WHERE ContactPhoneNumber LIKE ? ESCAPE '\\' AND Sequence = ?",
                    [&](Binder& b) {
                        b.Text(m.GetLocalMediaPath()).Text(SuffixPattern(phone)).Int(m.GetMessageSequence());
                    });
}

result DataManager::UpdateMediaPathById(const MessageObject& m)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    return RunWrite(*m_database, L"UPDATE Messages SET LocalMediaPath = ?, HasImage = ? WHERE Id = ?",
                    [&](Binder& b) { b.Text(m.GetLocalMediaPath()).Int(m.HasImage() ? 1 : 0).Int(m.GetMessageId()); });
}

result DataManager::UpdateMediaUrlById(const MessageObject& m)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    return RunWrite(*m_database, L"UPDATE Messages SET MediaUrl = ? WHERE Id = ?",
                    [&](Binder& b) { b.Text(m.GetMediaUrl()).Int(m.GetMessageId()); });
}

result DataManager::DeleteMessage(int id)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    return RunWrite(*m_database, L"DELETE FROM Messages WHERE Id = ?", [&](Binder& b) { b.Int(id); });
}

result DataManager::DeleteConversation(const String& phone)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    if (phone.IsEmpty()) {
        return E_SUCCESS;
    }
    // The number has to match in full here, unlike the updates by phone: deleting 5551234 leaves
    // the rows of +15551234 in place.
    return RunWrite(*m_database, L"DELETE FROM Messages WHERE ContactPhoneNumber = ?",
                    [&](Binder& b) { b.Text(phone); });
}

result DataManager::DeleteDraftMessages(const String& phone)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    // Both statements below share one binding, so their placeholders must stay in the same order:
    // Status, Type, phone pattern.
    const String pattern = SuffixPattern(phone);
    const Binding bind = [&](Binder& b) {
        b.Int(MessageObject::MESSAGE_STATUS_DRAFT).Int(MessageObject::MESSAGE_TYPE_DRAFT).Text(pattern);
    };
    return RunTransaction(*m_database, [&] {
        int count = 0;
        result r = RunStatement(*m_database,
                                L"SELECT count (*) from Messages WHERE Status = ? AND Type = ? AND ContactPhoneNumber "
                                L"LIKE ? ESCAPE '\\'",
                                bind, [&](DbEnumerator& row) { return row.GetIntAt(0, count); });
        // With no draft found r is E_SUCCESS, the DELETE is skipped and the transaction commits
        // without a change.
        if (IsFailed(r) || count < 1) {
            return r;
        }
        return RunStatement(
            *m_database,
            L"DELETE FROM Messages WHERE Status = ? AND Type = ? AND ContactPhoneNumber LIKE ? ESCAPE '\\'", bind,
            RowReader());
    });
}

result DataManager::InsertContact(long long userId, const String& phone, const String& originalPhone, bool isTolvo)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    return RunWrite(*m_database,
                    L"INSERT INTO Contacts(UserId, PhoneNumber, OriginalPhoneNumber, Tolvo) VALUES (?, ?, ?, ?)",
                    [&](Binder& b) { b.Int64(userId).Text(phone).Text(originalPhone).Text(isTolvo ? L"1" : L"0"); });
}

result DataManager::ReplaceContacts(const std::vector<ContactRow>& rows)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    // Delete and inserts share one transaction, so a failure at any row brings the old contacts
    // back instead of leaving a partial list. An empty rows vector simply clears the table.
    return RunTransaction(*m_database, [&] {
        result r = DeleteContacts(false, String());
        for (std::size_t i = 0; i < rows.size() && !IsFailed(r); ++i) {
            const ContactRow& row = rows[i];
            r = RunStatement(*m_database,
                             L"INSERT INTO Contacts(UserId, PhoneNumber, OriginalPhoneNumber, Tolvo) VALUES (?, ?, ?, ?)",
                             [&](Binder& b) {
                                 b.Int64(row.userId).Text(row.phone).Text(row.originalPhone).Text(row.isTolvo ? L"1"
                                                                                                              : L"0");
                             },
                             RowReader());
        }
        return r;
    });
}

// Passing true for inTransaction makes this method open a transaction of its own. Callers that
// already have one, ReplaceContacts and DeleteMessages, pass false, and their rollback then covers
// the delete. All contacts are removed, whatever the second argument.
result DataManager::DeleteContacts(bool inTransaction, String /*phone*/)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    if (inTransaction) {
        return RunWrite(*m_database, L"DELETE FROM Contacts", NoBinding);
    }
    return RunStatement(*m_database, L"DELETE FROM Contacts", NoBinding, RowReader());
}

// Removes the contacts along with the messages, in one transaction: if either delete fails, both
// tables keep their rows.
result DataManager::DeleteMessages()
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    return RunTransaction(*m_database, [&] {
        result r = RunStatement(*m_database, L"DELETE FROM Messages", NoBinding, RowReader());
        if (IsFailed(r)) {
            return r;
        }
        return DeleteContacts(false, String());
    });
}

// ON CONFLICT(Attribute) works only while the table has a unique or primary key on Attribute;
// SQLite rejects the statement otherwise. The first write of an attribute inserts its row and a
// later one changes Value in place.
result DataManager::UpdateAttribute(long long attribute, const String& value, bool /*insert*/)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    // An upsert whatever the cache believes: a row missing from the cache is never inserted twice,
    // and a row missing from the table is never lost to an UPDATE that matches nothing.
    return RunWrite(*m_database,
                    L"INSERT INTO Configuration(Value, Attribute) VALUES (?, ?) "
                    L"ON CONFLICT(Attribute) DO UPDATE SET Value = excluded.Value",
                    [&](Binder& b) { b.Text(value).Int64(attribute); });
}

result DataManager::SelectCountMessagesByPhoneAndSequence(String phone, int sequence, int& count)
{
    // Cleared first, so count is 0 on each path that leaves before a row is read, among them the
    // empty phone, which is reported as success.
    count = 0;
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    if (phone.IsEmpty()) {
        return E_SUCCESS;
    }
    return RunTransaction(*m_database, [&] {
        return RunStatement(
            *m_database, L"SELECT count (*) from Messages WHERE ContactPhoneNumber LIKE ? ESCAPE '\\' AND Sequence = ?",
            [&](Binder& b) { b.Text(SuffixPattern(phone)).Int(sequence); },
            [&](DbEnumerator& row) { return row.GetColumnCount() == 1 ? row.GetIntAt(0, count) : E_FAILURE; });
    });
}

result DataManager::SelectCountIncomingMessagesByPhoneAndSequence(const String& phone, int sequence, int& count)
{
    count = 0;
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    if (phone.IsEmpty()) {
        return E_SUCCESS;
    }
    // Type 3 appears in this count and in SelectOutgoingMessageIdBySequence, and Status separates
    // the two: 9 and 10 belong here and are absent from the list there. The numbers are written
    // into the SQL, so a change to the MessageObject values has to be repeated in both.
    return RunStatement(*m_database,
                        L"SELECT count (*) from Messages WHERE ContactPhoneNumber = ? AND Sequence = ? AND "
                        L"(Type = 2 OR (Type = 3 AND (Status = 9 OR Status = 10)))",
                        [&](Binder& b) { b.Text(phone).Int(sequence); },
                        [&](DbEnumerator& row) { return row.GetIntAt(0, count); });
}

result DataManager::SelectDraftMessage(const String& phone, MessageObject& m)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    if (phone.IsEmpty()) {
        return E_SUCCESS;
    }
    // Finding no draft is a success that leaves m as it was, so the result alone does not tell
    // whether one was found. If several drafts match, each row overwrites m and the last one read
    // remains.
    return RunStatement(*m_database,
                        L"SELECT Id, Token, Sequence, Type, Status, ShareStatus, Text, Date, Latitude, Longitude, "
                        L"HasLocation, HasImage, MediaUrl, LocalMediaPath FROM Messages WHERE ContactPhoneNumber LIKE ? "
                        L"ESCAPE '\\' AND Status = ? AND Type = ?",
                        [&](Binder& b) {
                            b.Text(SuffixPattern(phone))
                                .Int(MessageObject::MESSAGE_STATUS_DRAFT)
                                .Int(MessageObject::MESSAGE_TYPE_DRAFT);
                        },
                        [&](DbEnumerator& row) { return parseMessageObjectSelectResult(row, m, 0, DRAFT_COLUMN_COUNT); });
}

result DataManager::GetContactByPhone(const String& phone, String& originalPhone)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    // An empty phone and an unknown one give the same answer, E_OBJ_NOT_FOUND, and originalPhone
    // is left unchanged in both cases.
    return RunLookup(*m_database, L"SELECT OriginalPhoneNumber FROM Contacts WHERE PhoneNumber = ?",
                     [&](Binder& b) { b.Text(phone); },
                     [&](DbEnumerator& row) { return row.GetStringAt(0, originalPhone); }, __PRETTY_FUNCTION__,
                     L"Contact not found.", phone.IsEmpty());
}

result DataManager::SelectMessageIdAndPhoneByToken(const String& token, int& id, String& phone)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    // An empty token must not run: InsertMessage stores the token even when it is empty, so the
    // query could return an unrelated message.
    return RunLookup(*m_database, L"SELECT Id, ContactPhoneNumber FROM Messages WHERE Token = ?",
                     [&](Binder& b) { b.Text(token); }, ReadIdAndPhone(id, phone), __PRETTY_FUNCTION__,
                     L"Message not found.", token.IsEmpty());
}

result DataManager::SelectMessageIdAndPhoneBySequence(const int& sequence, int& id, String& phone)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    // No phone narrows this search. If several messages carry the same Sequence, id and phone come
    // together from the last row read; SelectOutgoingMessageIdBySequence is the stricter lookup
    // for a known phone.
    return RunLookup(*m_database, L"SELECT Id, ContactPhoneNumber FROM Messages WHERE Sequence = ?",
                     [&](Binder& b) { b.Int(sequence); }, ReadIdAndPhone(id, phone), __PRETTY_FUNCTION__,
                     L"Message not found.");
}

result DataManager::SelectOutgoingMessageIdBySequence(const String& phone, int sequence, int& id, int& matchCount)
{
    matchCount = 0;
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    if (phone.IsEmpty()) {
        return E_OBJ_NOT_FOUND;
    }
    // The result goes into a local first, so id changes only when exactly one row matched. With
    // two matches the call returns E_OBJ_NOT_FOUND and matchCount 2, which lets the caller tell an
    // ambiguous sequence from an unknown one, where it is 0.
    int found = 0;
    result r = RunStatement(*m_database,
                            L"SELECT Id FROM Messages WHERE ContactPhoneNumber = ? AND Sequence = ? AND "
                            L"(Type = 1 OR Type = 3) AND Status IN (1, 2, 3, 5, 6, 7, 8, 14)",
                            [&](Binder& b) { b.Text(phone).Int(sequence); },
                            [&](DbEnumerator& row) { return row.GetIntAt(0, found); }, &matchCount);
    if (IsFailed(r)) {
        return r;
    }
    if (matchCount != 1) {
        return E_OBJ_NOT_FOUND;
    }
    id = found;
    return E_SUCCESS;
}

result DataManager::GetUploadingMessages(MessageObject::List& out)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    return RunLookup(*m_database,
                     L"SELECT Id, Token, Sequence, Type, Status, ShareStatus, Text, Date, Latitude, Longitude, "
                     L"HasLocation, HasImage, MediaUrl, LocalMediaPath, ThumbnailString FROM Messages WHERE "
                     L"Status = ? AND Type <> ?",
                     [&](Binder& b) {
                         b.Int(MessageObject::MESSAGE_STATUS_UPLOADING).Int(MessageObject::MESSAGE_TYPE_DRAFT);
                     },
                     AppendMessages(out), __PRETTY_FUNCTION__, nullptr);
}

result DataManager::SelectNotSentMessages(MessageObject::List& out)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    return RunLookup(*m_database,
                     L"SELECT Id, Token, Sequence, Type, Status, ShareStatus, Text, Date, Latitude, Longitude, "
                     L"HasLocation, HasImage, MediaUrl, LocalMediaPath, ThumbnailString FROM Messages WHERE "
                     L"Status = ? OR Status = ?",
                     [&](Binder& b) {
                         b.Int(MessageObject::MESSAGE_STATUS_SENDING).Int(MessageObject::MESSAGE_STATUS_WAITING_RESEND);
                     },
                     AppendMessages(out), __PRETTY_FUNCTION__, L"No messages found");
}

result DataManager::SelectInFlightMessages(MessageObject::List& out)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    // The statuses are a subset of those in SelectOutgoingMessageIdBySequence: 3, 8 and 14 are
    // left out here. NoBinding fits because the SQL has no placeholder.
    return RunLookup(*m_database,
                     L"SELECT Id, Token, Sequence, Type, Status, ShareStatus, Text, Date, Latitude, Longitude, "
                     L"HasLocation, HasImage, MediaUrl, LocalMediaPath, ThumbnailString FROM Messages WHERE "
                     L"(Type = 1 OR Type = 3) AND Status IN (1, 2, 5, 6, 7)",
                     NoBinding, AppendMessages(out), __PRETTY_FUNCTION__, nullptr);
}

result DataManager::GetOlderMessages(String phone, int id, MessageObject::List& out)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    return RunStatement(*m_database,
                        L"SELECT Id, Token, Sequence, Type, Status, ShareStatus, Text, Date, Latitude, Longitude, "
                        L"HasLocation, HasImage, MediaUrl, LocalMediaPath, ThumbnailString FROM Messages WHERE "
                        L"ContactPhoneNumber LIKE ? ESCAPE '\\' AND Id < ? AND Status <> ? AND Type <> ? ORDER BY Id DESC",
                        [&](Binder& b) {
                            // The escaped phone has no leading %, so LIKE compares the whole
                            // number here, not its ending. The id is exclusive: with rows 38, 40
                            // and 41 and id 40, only 38 is returned.
                            b.Text(EscapeLike(phone))
                                .Int(id)
                                .Int(MessageObject::MESSAGE_STATUS_DRAFT)
                                .Int(MessageObject::MESSAGE_TYPE_DRAFT);
                        },
                        AppendMessages(out));
}

result DataManager::GetConversationWith(const String& phone, MessageObject::List& out)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    if (phone.IsEmpty()) {
        return E_SUCCESS;
    }
    // The highest Id comes first. Because the phone matches by ending, asking for 5551234 brings
    // messages stored under 5551234 and +15551234 in one list.
    return RunStatement(*m_database,
                        L"SELECT Id, Token, Sequence, Type, Status, ShareStatus, Text, Date, Latitude, Longitude, "
                        L"HasLocation, HasImage, MediaUrl, LocalMediaPath, ThumbnailString FROM Messages WHERE "
                        L"ContactPhoneNumber LIKE ? ESCAPE '\\' AND Status <> ? AND Type <> ? ORDER BY Id DESC ",
                        [&](Binder& b) {
                            b.Text(SuffixPattern(phone))
                                .Int(MessageObject::MESSAGE_STATUS_DRAFT)
                                .Int(MessageObject::MESSAGE_TYPE_DRAFT);
                        },
                        AppendMessages(out));
}

result DataManager::GetSearchedConversation(const String& text, MessageObject::List& out, std::vector<String>& phones)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    const RowReader appendMessage = AppendMessages(out, 1);
    // The inner SELECT picks the highest matching Id per number, so each number gives one row:
    // matches 4 and 9 for one number and 7 for another return 9 and 7. An empty text gives %%,
    // which matches every text.
    return RunStatement(
        *m_database,
        L"SELECT ContactPhoneNumber, Id, Token, Sequence, Type, Status, ShareStatus, Text, Date, Latitude, Longitude, "
        L"HasLocation, HasImage, MediaUrl, LocalMediaPath, ThumbnailString FROM Messages WHERE Id IN (SELECT max(Id) "
        L"FROM Messages WHERE Text LIKE ? ESCAPE '\\' AND Status <> ? AND Type <> ? AND Type <> ? AND Type <> ? "
        L"GROUP BY ContactPhoneNumber) ORDER BY ContactPhoneNumber",
        [&](Binder& b) {
            b.Text(String(L"%") + EscapeLike(text) + String(L"%"))
                .Int(MessageObject::MESSAGE_STATUS_DRAFT)
                .Int(MessageObject::MESSAGE_TYPE_DRAFT)
                .Int(MessageObject::MESSAGE_TYPE_TIME_SEPARATOR)
                .Int(MessageObject::MESSAGE_TYPE_PICTURE);
        },
        [&](DbEnumerator& row) {
            String phone;
            result r = row.GetStringAt(0, phone);
            if (IsFailed(r)) {
                return r;
            }
            // The phone is added only after its message, so phones[i] belongs to out[i] as long as
            // both lists started with the same length; a row that fails adds to neither.
            r = appendMessage(row);
            if (!IsFailed(r)) {
                phones.push_back(phone);
            }
            return r;
        });
}

result DataManager::GetLastMessages(std::vector<LastMessageObject*>& out)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    // Drafts and time separators are filtered in the inner SELECT, before max(Id) is taken.
    // Filtering outside it would drop a whole conversation whenever its newest row was a draft.
    return RunStatement(
        *m_database,
        L"SELECT m.ContactPhoneNumber, m.Id, m.Token, m.Sequence, m.Type, m.Status, m.ShareStatus, m.Text, m.Date, "
        L"m.Latitude, m.Longitude, m.HasLocation, m.HasImage, m.MediaUrl, m.LocalMediaPath, m.ThumbnailString FROM "
        L"Messages AS m WHERE m.Id IN (SELECT max(Id) FROM Messages WHERE Status <> ? AND Type <> ? AND Type <> ? "
        L"GROUP BY ContactPhoneNumber) ORDER BY m.ContactPhoneNumber",
        [&](Binder& b) {
            b.Int(MessageObject::MESSAGE_STATUS_DRAFT)
                .Int(MessageObject::MESSAGE_TYPE_DRAFT)
                .Int(MessageObject::MESSAGE_TYPE_TIME_SEPARATOR);
        },
        [&](DbEnumerator& row) {
            auto last = std::make_unique<LastMessageObject>();
            result r = parseLastMessageObjectSelectResult(row, *last);
            if (!IsFailed(r)) {
                out.push_back(last.release());
            }
            return r;
        });
}

// Hands the caller a new vector to delete, empty when no contact has Tolvo set to 1. Null means
// failure, with the cause in the last result; contacts read before the failure are dropped.
std::vector<TolvoContact>* DataManager::GetAllTheContactsN()
{
    if (m_database == nullptr) {
        SetLastResult(E_FAILURE);
        return nullptr;
    }
    auto contacts = std::make_unique<std::vector<TolvoContact>>();
    result r = RunStatement(*m_database, L"SELECT UserId, PhoneNumber FROM Contacts WHERE Tolvo = 1", NoBinding,
                            [&](DbEnumerator& row) {
                                TolvoContact contact;
                                result read = row.GetInt64At(0, contact.UserId);
                                if (!IsFailed(read)) {
                                    read = row.GetStringAt(1, contact.PhoneNumber);
                                }
                                if (!IsFailed(read)) {
                                    contacts->push_back(contact);
                                }
                                return read;
                            });
    SetLastResult(r);
    if (IsFailed(r)) {
        LogFailure(__PRETTY_FUNCTION__, __LINE__, r);
        return nullptr;
    }
    return contacts.release();
}

result DataManager::LoadConfiguration(std::map<long long, String>& out)
{
    if (m_database == nullptr) {
        return E_FAILURE;
    }
    // Entries are merged into out: a key already there gets the stored value, and keys the table
    // lacks stay.
    return RunStatement(*m_database, L"SELECT Attribute, Value FROM Configuration", NoBinding,
                        [&](DbEnumerator& row) {
                            long long attribute = 0;
                            String value;
                            result r = row.GetInt64At(0, attribute);
                            if (!IsFailed(r)) {
                                r = row.GetStringAt(1, value);
                            }
                            if (!IsFailed(r)) {
                                out[attribute] = value;
                            }
                            return r;
                        });
}

// The value of last_insert_rowid() belongs to the connection, so this must run on the same
// database object and before any other insert; InsertMessage calls it right after its commit. 0
// stands for no id: no database, a failed read, or no insert yet on this connection.
int DataManager::lastMessageId()
{
    if (m_database == nullptr) {
        return 0;
    }
    int id = 0;
    result r = RunStatement(*m_database, L"SELECT last_insert_rowid()", NoBinding,
                            [&](DbEnumerator& row) { return row.GetIntAt(0, id); });
    return IsFailed(r) ? 0 : id;
}
