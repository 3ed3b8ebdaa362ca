/*
 * Keeps registrations, devices, accounts, messages, notices, address books, pictures and sent
 * texts in one SQLite database and turns rows into record structs and back. Open has to succeed
 * before the other calls. A call prepares its own Statement, binds the values, steps it and
 * finalizes it on leaving the scope. The returned bool tells whether the database worked; a row
 * that does not exist is no failure and shows in found or in an empty result. Message tokens and
 * object ids come from stored counters, so numbering goes on after a restart.
 */
#include "ServiceStore.h"

#include <QDateTime>
#include <QDebug>

#include <sqlite3.h>

namespace {

// Message tokens are 19-digit numbers, so clients meet tokens beyond 32 and 53 bits from the start.
const qint64 FIRST_MESSAGE_TOKEN = 1000000000000000000LL;
// Used only to seed the counter; a database that already has the counter row goes on from its
// stored value.
const qint64 FIRST_OBJECT_ID = 1000000;

// Run at each Open, which is why each statement says IF NOT EXISTS. For the same reason an edit to
// a table's columns here does not reach a database that already has that table. AUTOINCREMENT
// keeps ids from being reused, so a higher id is a later row, which the pruning of access tokens
// and the order of sent texts rely on.
const char* const SCHEMA = R"SQL(
CREATE TABLE IF NOT EXISTS registrations(udid TEXT PRIMARY KEY, phone TEXT NOT NULL, idd TEXT NOT NULL,
    cc TEXT NOT NULL, code TEXT NOT NULL, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS devices(udid TEXT PRIMARY KEY, phone TEXT NOT NULL, device_key TEXT NOT NULL,
    revoked INTEGER NOT NULL DEFAULT 0, activated INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS push_tokens(udid TEXT PRIMARY KEY, token TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS accounts(phone TEXT PRIMARY KEY, udid TEXT NOT NULL, idd TEXT NOT NULL,
    simulated INTEGER NOT NULL, auto_deliver INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS access_tokens(id INTEGER PRIMARY KEY AUTOINCREMENT, udid TEXT NOT NULL,
    token TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS access_tokens_udid ON access_tokens(udid);
CREATE TABLE IF NOT EXISTS messages(token INTEGER PRIMARY KEY, sender TEXT NOT NULL, recipient TEXT NOT NULL,
    seq INTEGER NOT NULL, text TEXT NOT NULL, has_location INTEGER NOT NULL, lat REAL NOT NULL, lon REAL NOT NULL,
    bucket TEXT NOT NULL, download_id TEXT NOT NULL, thumbnail TEXT NOT NULL, message_type INTEGER NOT NULL,
    time_sent INTEGER NOT NULL, received INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS messages_recipient ON messages(recipient, received);
CREATE TABLE IF NOT EXISTS notices(token INTEGER PRIMARY KEY, recipient TEXT NOT NULL, seq INTEGER NOT NULL,
    time_delivered INTEGER NOT NULL, acked INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS notices_recipient ON notices(recipient, acked);
CREATE TABLE IF NOT EXISTS book_numbers(owner TEXT NOT NULL, original TEXT NOT NULL, canonical TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS book_numbers_owner ON book_numbers(owner);
CREATE INDEX IF NOT EXISTS book_numbers_canonical ON book_numbers(canonical);
CREATE TABLE IF NOT EXISTS address_books(phone TEXT PRIMARY KEY, updated INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS pictures(object_id INTEGER PRIMARY KEY, bucket TEXT NOT NULL, udid TEXT NOT NULL,
    data BLOB NOT NULL, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sms(id INTEGER PRIMARY KEY AUTOINCREMENT, phone TEXT NOT NULL, text TEXT NOT NULL,
    time INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS pushes(id INTEGER PRIMARY KEY AUTOINCREMENT, push_token TEXT NOT NULL,
    text TEXT NOT NULL, time INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS counters(name TEXT PRIMARY KEY, value INTEGER NOT NULL);
)SQL";

// Whole seconds since the epoch, the unit of the time columns this store fills itself.
qint64 Now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// One prepared statement; binds are 1-based as in SQLite.
class Statement
{
public:
    // A failed prepare leaves the statement null. Callers need not test for it: binds on a null
    // statement do nothing, and Run and Next report it as a failure.
    Statement(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            qWarning().noquote() << "database: cannot prepare statement:" << sqlite3_errmsg(db);
            m_statement = nullptr;
        }
    }
    // Finalizing also ends a query that was not read to its end, so its read lock does not outlive
    // the scope. A null statement is accepted.
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[nodiscard]] bool IsValid() const { return m_statement != nullptr; }

    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because utf8 is gone
    // when this returns. A null QString is bound as empty text rather than NULL, so it passes the
    // NOT NULL columns.
    Statement& Bind(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, const QByteArray& blob)
    {
        sqlite3_bind_blob(m_statement, index, blob.constData(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, qint64 value)
    {
        sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }
    // Without this overload a plain int would convert equally well to qint64, bool or double, and
    // the call would be ambiguous.
    Statement& Bind(int index, int value) { return Bind(index, static_cast<qint64>(value)); }
    // Flags are stored as 0 or 1, which lets queries compare them, as in "received = 0".
    Statement& Bind(int index, bool value) { return Bind(index, static_cast<qint64>(value ? 1 : 0)); }
    Statement& Bind(int index, double value)
    {
        sqlite3_bind_double(m_statement, index, value);
        return *this;
    }

    // Runs a statement without rows.
    [[nodiscard]] bool Run()
    {
        if (m_statement == nullptr) {
            return false;
        }
        const int code = sqlite3_step(m_statement);
        // A row also counts as success: one step is made and what it returned is ignored.
        if (code != SQLITE_DONE && code != SQLITE_ROW) {
            qWarning().noquote() << "database: statement failed:" << sqlite3_errmsg(m_db);
            return false;
        }
        return true;
    }

    // Steps to the next row: true with a row, false at the end; failed is set on an error.
    [[nodiscard]] bool Next(bool& failed)
    {
        // Cleared on each call, so after a read loop it tells how the last step ended. Both the
        // end of the rows and an error return false, and only this flag separates them.
        failed = false;
        if (m_statement == nullptr) {
            failed = true;
            return false;
        }
        const int code = sqlite3_step(m_statement);
        if (code == SQLITE_ROW) {
            return true;
        }
        if (code != SQLITE_DONE) {
            qWarning().noquote() << "database: query failed:" << sqlite3_errmsg(m_db);
            failed = true;
        }
        // Callers must stop at the first false, as a further step after the end would start the
        // query again.
        return false;
    }

    // Columns count from 0, unlike binds. The text is fetched before its length, because
    // sqlite3_column_bytes then gives the size of the UTF-8 form. The QString is a copy and stays
    // valid after the next step, which the pointer from SQLite does not. NULL becomes a null
    // string.
    [[nodiscard]] QString Text(int column) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return text == nullptr ? QString() : QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
    }
    // SQLite returns a null pointer for a blob of no bytes as well as for NULL, so both come back
    // as an empty array.
    [[nodiscard]] QByteArray Blob(int column) const
    {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        return data == nullptr ? QByteArray() : QByteArray(data, sqlite3_column_bytes(m_statement, column));
    }
    [[nodiscard]] qint64 Int64(int column) const { return sqlite3_column_int64(m_statement, column); }
    [[nodiscard]] int Int(int column) const { return sqlite3_column_int(m_statement, column); }
    [[nodiscard]] double Double(int column) const { return sqlite3_column_double(m_statement, column); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

// MessageFromRow reads these by position, so the order here and the indexes there must change
// together. InsertMessage has a list of its own that needs the same new column.
const char* const MESSAGE_COLUMNS =
    "token, sender, recipient, seq, text, has_location, lat, lon, bucket, download_id, thumbnail, "
    "message_type, time_sent, received";

// Expects a statement that stands on a row and selects exactly MESSAGE_COLUMNS, in that order.
StoredMessage MessageFromRow(const Statement& row)
{
    StoredMessage message;
    message.token = row.Int64(0);
    message.sender = row.Text(1);
    message.recipient = row.Text(2);
    message.seq = row.Int(3);
    message.text = row.Text(4);
    message.hasLocation = row.Int(5) != 0;
    message.lat = row.Double(6);
    message.lon = row.Double(7);
    message.bucket = row.Text(8);
    message.downloadId = row.Text(9);
    message.thumbnail = row.Text(10);
    message.messageType = row.Int(11);
    message.timeSent = row.Int64(12);
    message.received = row.Int(13) != 0;
    return message;
}

} // namespace

// The statements are locals of the methods and so are finalized by now; with one still open,
// sqlite3_close would refuse to close the connection.
ServiceStore::~ServiceStore()
{
    sqlite3_close(m_db);
}

bool ServiceStore::Open(const QString& path, QString& error)
{
    // SQLite normally hands back a handle even when opening fails. The message is read from it,
    // and the destructor closes it.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        error = QStringLiteral("cannot open ") + path + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    // If another connection holds a lock, a statement retries for up to 2000 ms before it fails as
    // busy.
    sqlite3_busy_timeout(m_db, 2000);
    // WAL with NORMAL sync survives a killed process, which is what a restart test does.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") || !Exec(SCHEMA)) {
        error = QStringLiteral("cannot prepare the database: ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    return true;
}

bool ServiceStore::Exec(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        qWarning().noquote() << "database:" << (message != nullptr ? message : "error");
        // SQLite allocated the message, so it has to be released with its own function.
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Hands out the next number of a named counter. The first call stores first - 1 and then adds one:
// for object ids 999999 is inserted and 1000000 returned, and the next call gives 1000001. Later
// inserts are ignored because the name is the primary key. The new value is stored before the
// caller uses it, so a number whose use then fails is skipped, not given out twice.
bool ServiceStore::NextCounter(const char* name, qint64 first, qint64& value)
{
    Statement insert(m_db, "INSERT OR IGNORE INTO counters(name, value) VALUES(?, ?)");
    Statement bump(m_db, "UPDATE counters SET value = value + 1 WHERE name = ? RETURNING value");
    if (!insert.Bind(1, QString::fromLatin1(name)).Bind(2, first - 1).Run()) {
        return false;
    }
    bump.Bind(1, QString::fromLatin1(name));
    bool failed = false;
    // SQLite does the whole update in the first step, before it returns a row, so one Next is
    // enough. No row is treated as a failure too, and value is then left alone.
    if (!bump.Next(failed)) {
        return false;
    }
    value = bump.Int64(0);
    return true;
}

// One registration is kept per udid: a repeated one replaces the row, with its code, and renews
// the creation time.
bool ServiceStore::PutRegistration(const RegistrationRecord& registration)
{
    Statement statement(m_db, "INSERT OR REPLACE INTO registrations(udid, phone, idd, cc, code, created) "
                              "VALUES(?, ?, ?, ?, ?, ?)");
    return statement.Bind(1, registration.udid)
        .Bind(2, registration.phone)
        .Bind(3, registration.idd)
        .Bind(4, registration.cc)
        .Bind(5, registration.code)
        .Bind(6, Now())
        .Run();
}

// True with found false means there is no such registration, and out is then unchanged. False
// means the query failed, and found is false then as well.
bool ServiceStore::GetRegistration(const QString& udid, RegistrationRecord& out, bool& found)
{
    Statement statement(m_db, "SELECT udid, phone, idd, cc, code FROM registrations WHERE udid = ?");
    statement.Bind(1, udid);
    bool failed = false;
    found = statement.Next(failed);
    if (found) {
        // Filled by position, so the selected columns must follow the field order of
        // RegistrationRecord.
        out = RegistrationRecord{statement.Text(0), statement.Text(1), statement.Text(2), statement.Text(3),
                                 statement.Text(4)};
    }
    return !failed;
}

// Deleting a udid that has no row is a success.
bool ServiceStore::DeleteRegistration(const QString& udid)
{
    Statement statement(m_db, "DELETE FROM registrations WHERE udid = ?");
    return statement.Bind(1, udid).Run();
}

// Replaces the whole row, so the revoked flag becomes whatever device carries: storing an
// unrevoked record for a revoked udid lifts the revocation. The activation time is renewed as
// well.
bool ServiceStore::PutDevice(const DeviceRecord& device)
{
    Statement statement(m_db, "INSERT OR REPLACE INTO devices(udid, phone, device_key, revoked, activated) "
                              "VALUES(?, ?, ?, ?, ?)");
    return statement.Bind(1, device.udid)
        .Bind(2, device.phone)
        .Bind(3, device.deviceKey)
        .Bind(4, device.revoked)
        .Bind(5, Now())
        .Run();
}

bool ServiceStore::GetDevice(const QString& udid, DeviceRecord& out, bool& found)
{
    Statement statement(m_db, "SELECT udid, phone, device_key, revoked FROM devices WHERE udid = ?");
    statement.Bind(1, udid);
    bool failed = false;
    found = statement.Next(failed);
    if (found) {
        out = DeviceRecord{statement.Text(0), statement.Text(1), statement.Text(2), statement.Int(3) != 0};
    }
    return !failed;
}

// Keeps the device row and marks it, so a later lookup can tell a revoked device from an unknown
// one. The mark is set before the tokens are deleted; if the deletion fails, the result is false
// but the device is already revoked. An unknown udid changes nothing and returns true.
bool ServiceStore::RevokeDevice(const QString& udid)
{
    Statement statement(m_db, "UPDATE devices SET revoked = 1 WHERE udid = ?");
    Statement tokens(m_db, "DELETE FROM access_tokens WHERE udid = ?");
    return statement.Bind(1, udid).Run() && tokens.Bind(1, udid).Run();
}

bool ServiceStore::PutPushToken(const QString& udid, const QString& token)
{
    Statement statement(m_db, "INSERT OR REPLACE INTO push_tokens(udid, token) VALUES(?, ?)");
    return statement.Bind(1, udid).Bind(2, token).Run();
}

bool ServiceStore::GetPushToken(const QString& udid, QString& token)
{
    Statement statement(m_db, "SELECT token FROM push_tokens WHERE udid = ?");
    statement.Bind(1, udid);
    bool failed = false;
    // A device without a push token gives a null string and still returns true.
    token = statement.Next(failed) ? statement.Text(0) : QString();
    return !failed;
}

// The phone is the key, so a number that moves to another udid replaces its old account row. That
// removes neither the old device nor its tokens.
bool ServiceStore::PutAccount(const AccountRecord& account)
{
    Statement statement(m_db, "INSERT OR REPLACE INTO accounts(phone, udid, idd, simulated, auto_deliver) "
                              "VALUES(?, ?, ?, ?, ?)");
    return statement.Bind(1, account.phone)
        .Bind(2, account.udid)
        .Bind(3, account.idd)
        .Bind(4, account.simulated)
        .Bind(5, account.autoDeliver)
        .Run();
}

bool ServiceStore::GetAccount(const QString& phone, AccountRecord& out, bool& found)
{
    Statement statement(m_db, "SELECT phone, udid, idd, simulated, auto_deliver FROM accounts WHERE phone = ?");
    statement.Bind(1, phone);
    bool failed = false;
    found = statement.Next(failed);
    if (found) {
        out = AccountRecord{statement.Text(0), statement.Text(1), statement.Text(2), statement.Int(3) != 0,
                            statement.Int(4) != 0};
    }
    return !failed;
}

bool ServiceStore::ListAccounts(QList<AccountRecord>& out)
{
    Statement statement(m_db, "SELECT phone, udid, idd, simulated, auto_deliver FROM accounts ORDER BY phone");
    out.clear();
    bool failed = false;
    // If a step fails midway, out holds the rows read so far, so the result must be checked before
    // the list is used.
    while (statement.Next(failed)) {
        out.append(AccountRecord{statement.Text(0), statement.Text(1), statement.Text(2), statement.Int(3) != 0,
                                 statement.Int(4) != 0});
    }
    return !failed;
}

// Adds a token and drops the oldest beyond keep. With keep 2 and ids 1 and 2 stored, the insert
// makes id 3, the subquery picks 3 and 2, and row 1 goes. Inserting first makes the new token
// count towards keep, so keep must be at least 1 or the new token would be deleted too.
bool ServiceStore::AddAccessToken(const QString& udid, const QByteArray& token, int keep)
{
    Statement insert(m_db, "INSERT INTO access_tokens(udid, token) VALUES(?, ?)");
    // The numbered parameters let one bind of the udid serve both places.
    Statement prune(m_db, "DELETE FROM access_tokens WHERE udid = ?1 AND id NOT IN "
                          "(SELECT id FROM access_tokens WHERE udid = ?1 ORDER BY id DESC LIMIT ?2)");
    return insert.Bind(1, udid).Bind(2, QString::fromLatin1(token)).Run() && prune.Bind(1, udid).Bind(2, keep).Run();
}

// Newest first. toLatin1 undoes the fromLatin1 of AddAccessToken, so the bytes come back as they
// were added.
bool ServiceStore::AccessTokens(const QString& udid, QList<QByteArray>& out)
{
    Statement statement(m_db, "SELECT token FROM access_tokens WHERE udid = ? ORDER BY id DESC");
    statement.Bind(1, udid);
    out.clear();
    bool failed = false;
    while (statement.Next(failed)) {
        out.append(statement.Text(0).toLatin1());
    }
    return !failed;
}

bool ServiceStore::NextMessageToken(qint64& token)
{
    return NextCounter("message_token", FIRST_MESSAGE_TOKEN, token);
}

// A plain INSERT, so a token that is already stored makes this fail instead of overwriting the
// message. The token is expected to come from NextMessageToken.
bool ServiceStore::InsertMessage(const StoredMessage& message)
{
    Statement statement(m_db, "INSERT INTO messages(token, sender, recipient, seq, text, has_location, lat, lon, "
                              "bucket, download_id, thumbnail, message_type, time_sent, received) "
                              "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return statement.Bind(1, message.token)
        .Bind(2, message.sender)
        .Bind(3, message.recipient)
        .Bind(4, message.seq)
        .Bind(5, message.text)
        .Bind(6, message.hasLocation)
        .Bind(7, message.lat)
        .Bind(8, message.lon)
        .Bind(9, message.bucket)
        .Bind(10, message.downloadId)
        .Bind(11, message.thumbnail)
        .Bind(12, message.messageType)
        .Bind(13, message.timeSent)
        .Bind(14, message.received)
        .Run();
}

bool ServiceStore::GetMessage(qint64 token, StoredMessage& out, bool& found)
{
    const QByteArray sql = QByteArray("SELECT ") + MESSAGE_COLUMNS + " FROM messages WHERE token = ?";
    Statement statement(m_db, sql.constData());
    statement.Bind(1, token);
    bool failed = false;
    found = statement.Next(failed);
    if (found) {
        out = MessageFromRow(statement);
    }
    return !failed;
}

// Marking twice changes nothing further, and an unknown token also returns true, so the result
// does not prove that the message exists.
bool ServiceStore::MarkReceived(qint64 token)
{
    Statement statement(m_db, "UPDATE messages SET received = 1 WHERE token = ?");
    return statement.Bind(1, token).Run();
}

// The where text is pasted into the SQL, so it must be a constant from this code with exactly one
// "?", which takes the phone. Sorting by token gives the order in which the tokens were handed
// out, because the counter only rises.
bool ServiceStore::ReadMessages(const char* where, const QString& phone, QList<StoredMessage>& out)
{
    const QByteArray sql = QByteArray("SELECT ") + MESSAGE_COLUMNS + " FROM messages WHERE " + where
                           + " ORDER BY token";
    Statement statement(m_db, sql.constData());
    statement.Bind(1, phone);
    out.clear();
    bool failed = false;
    while (statement.Next(failed)) {
        out.append(MessageFromRow(statement));
    }
    return !failed;
}

// Reading does not mark anything: a message stays pending and is returned again until MarkReceived
// is called for it.
bool ServiceStore::PendingMessagesTo(const QString& phone, QList<StoredMessage>& out)
{
    return ReadMessages("recipient = ? AND received = 0", phone, out);
}

bool ServiceStore::MessagesTo(const QString& phone, QList<StoredMessage>& out)
{
    return ReadMessages("recipient = ?", phone, out);
}

bool ServiceStore::MessagesFrom(const QString& phone, QList<StoredMessage>& out)
{
    return ReadMessages("sender = ?", phone, out);
}

// The token is the key, so a second notice for the same token is dropped without an error and the
// stored row keeps its acked flag.
bool ServiceStore::InsertNotice(const StoredNotice& notice)
{
    Statement statement(m_db, "INSERT OR IGNORE INTO notices(token, recipient, seq, time_delivered, acked) "
                              "VALUES(?, ?, ?, ?, ?)");
    return statement.Bind(1, notice.token)
        .Bind(2, notice.recipient)
        .Bind(3, notice.seq)
        .Bind(4, notice.timeDelivered)
        .Bind(5, notice.acked)
        .Run();
}

// Works like ReadMessages: where is constant text with one "?" for the phone. The columns are
// listed in the field order of StoredNotice.
bool ServiceStore::ReadNotices(const char* where, const QString& phone, QList<StoredNotice>& out)
{
    const QByteArray sql =
        QByteArray("SELECT token, recipient, seq, time_delivered, acked FROM notices WHERE ") + where
        + " ORDER BY token";
    Statement statement(m_db, sql.constData());
    statement.Bind(1, phone);
    out.clear();
    bool failed = false;
    while (statement.Next(failed)) {
        out.append(StoredNotice{statement.Int64(0), statement.Text(1), statement.Int(2), statement.Int64(3),
                                statement.Int(4) != 0});
    }
    return !failed;
}

bool ServiceStore::PendingNoticesTo(const QString& phone, QList<StoredNotice>& out)
{
    return ReadNotices("recipient = ? AND acked = 0", phone, out);
}

bool ServiceStore::NoticesTo(const QString& phone, QList<StoredNotice>& out)
{
    return ReadNotices("recipient = ?", phone, out);
}

// The recipient must match as well, so one phone cannot acknowledge a notice meant for another;
// that case gives true with found false.
bool ServiceStore::AckNotice(qint64 token, const QString& phone, bool& found)
{
    Statement statement(m_db, "UPDATE notices SET acked = 1 WHERE token = ? AND recipient = ?");
    if (!statement.Bind(1, token).Bind(2, phone).Run()) {
        return false;
    }
    // Counts the rows the UPDATE matched, even if acked was already 1, so a repeated
    // acknowledgement is still found. It must be read before another statement changes the count.
    found = sqlite3_changes(m_db) > 0;
    return true;
}

// Replaces the whole book of one phone in a transaction, so a failure midway brings the old book
// back instead of leaving part of the new one. An empty list is valid: it removes the numbers but
// still records that the phone has a book.
bool ServiceStore::PutAddressBook(const QString& phone, const QList<QPair<QString, QString>>& numbers)
{
    if (!Exec("BEGIN")) {
        return false;
    }
    Statement clear(m_db, "DELETE FROM book_numbers WHERE owner = ?");
    Statement mark(m_db, "INSERT OR REPLACE INTO address_books(phone, updated) VALUES(?, ?)");
    bool ok = clear.Bind(1, phone).Run() && mark.Bind(1, phone).Bind(2, Now()).Run();
    for (const auto& [original, canonical] : numbers) {
        if (!ok) {
            break;
        }
        // Prepared anew for each number, because Statement has no way to reset one that has
        // already run.
        Statement insert(m_db, "INSERT INTO book_numbers(owner, original, canonical) VALUES(?, ?, ?)");
        ok = insert.Bind(1, phone).Bind(2, original).Bind(3, canonical).Run();
    }
    if (!ok) {
        (void)Exec("ROLLBACK");
        return false;
    }
    return Exec("COMMIT");
}

// Asks address_books rather than book_numbers, so a phone that stored an empty book is told apart
// from one that stored none.
bool ServiceStore::HasAddressBook(const QString& phone, bool& has)
{
    Statement statement(m_db, "SELECT 1 FROM address_books WHERE phone = ?");
    statement.Bind(1, phone);
    bool failed = false;
    has = statement.Next(failed);
    return !failed;
}

// Looks the other way round: whose books contain this number, and how each owner wrote it. An
// owner who has it under two spellings appears twice.
bool ServiceStore::BookEntriesFor(const QString& canonical, QList<QPair<QString, QString>>& out)
{
    Statement statement(m_db, "SELECT owner, original FROM book_numbers WHERE canonical = ? ORDER BY owner");
    statement.Bind(1, canonical);
    out.clear();
    bool failed = false;
    while (statement.Next(failed)) {
        out.append({statement.Text(0), statement.Text(1)});
    }
    return !failed;
}

bool ServiceStore::NextObjectId(qint64& objectId)
{
    return NextCounter("object_id", FIRST_OBJECT_ID, objectId);
}

// An object id already in use makes the insert fail, so take a new one from NextObjectId for each
// picture.
bool ServiceStore::InsertPicture(qint64 objectId, const QString& bucket, const QString& udid, const QByteArray& data)
{
    Statement statement(m_db, "INSERT INTO pictures(object_id, bucket, udid, data, created) VALUES(?, ?, ?, ?, ?)");
    return statement.Bind(1, objectId).Bind(2, bucket).Bind(3, udid).Bind(4, data).Bind(5, Now()).Run();
}

// Both parts must match: an existing id asked for under another bucket gives found false.
bool ServiceStore::GetPicture(const QString& bucket, qint64 objectId, QByteArray& data, bool& found)
{
    Statement statement(m_db, "SELECT data FROM pictures WHERE object_id = ? AND bucket = ?");
    statement.Bind(1, objectId).Bind(2, bucket);
    bool failed = false;
    found = statement.Next(failed);
    // Data is empty for a missing picture and for a stored one of no bytes; only found tells them
    // apart.
    data = found ? statement.Blob(0) : QByteArray();
    return !failed;
}

// Needs no bucket, as the object id alone is the key, and it leaves the picture data unread.
bool ServiceStore::PictureOwner(qint64 objectId, QString& udid, bool& found)
{
    Statement statement(m_db, "SELECT udid FROM pictures WHERE object_id = ?");
    statement.Bind(1, objectId);
    bool failed = false;
    found = statement.Next(failed);
    udid = found ? statement.Text(0) : QString();
    return !failed;
}

bool ServiceStore::AddSms(const QString& phone, const QString& text)
{
    Statement statement(m_db, "INSERT INTO sms(phone, text, time) VALUES(?, ?, ?)");
    return statement.Bind(1, phone).Bind(2, text).Bind(3, Now()).Run();
}

// The query must take one address and select address, text and time in that order, as SentText is
// filled by position.
bool ServiceStore::ReadTexts(const char* sql, const QString& address, QList<SentText>& out)
{
    Statement statement(m_db, sql);
    statement.Bind(1, address);
    out.clear();
    bool failed = false;
    while (statement.Next(failed)) {
        out.append(SentText{statement.Text(0), statement.Text(1), statement.Int64(2)});
    }
    return !failed;
}

bool ServiceStore::SmsTo(const QString& phone, QList<SentText>& out)
{
    // Sorted by id because times are whole seconds: two texts of the same second still come back
    // in the order they were added.
    return ReadTexts("SELECT phone, text, time FROM sms WHERE phone = ? ORDER BY id", phone, out);
}

bool ServiceStore::AddPush(const QString& pushToken, const QString& text)
{
    Statement statement(m_db, "INSERT INTO pushes(push_token, text, time) VALUES(?, ?, ?)");
    return statement.Bind(1, pushToken).Bind(2, text).Bind(3, Now()).Run();
}

// Finds pushes by the token they were sent to, not by device, so those sent to a replaced push
// token appear only under the old one.
bool ServiceStore::PushesTo(const QString& pushToken, QList<SentText>& out)
{
    return ReadTexts("SELECT push_token, text, time FROM pushes WHERE push_token = ? ORDER BY id", pushToken, out);
}
