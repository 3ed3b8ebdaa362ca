/*
 * Checks the database classes against an SQLite file on a test device, from schema and parameter
 * binding to transactions, faults and object lifetimes. The fixture opens the existing file before
 * each test. Work then runs from SQL text to a DbStatement, optional binds, ExecuteStatementN and
 * a DbEnumerator that is moved row by row. Execution gives a null enumerator both when there are
 * no rows and when it fails, so GetLastResult has to be read to tell the two apart. Calls ending
 * in N return objects that the caller owns, held here in unique_ptr.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "Osp.h"
#include "pal/base/DateTime.h"
#include "pal/io/Database.h"
#include "pal/io/DbEnumerator.h"
#include "pal/io/DbStatement.h"
#include "pal/test/Faults.h"
#include "pal/test/TestDevice.h"

using pal::base::String;
using pal::io::Database;
using pal::io::DbEnumerator;
using pal::io::DbStatement;

namespace {

constexpr const char* DB = "/Home/Tolvo.sqlite";

class DatabaseTest : public ::testing::Test {
protected:
    // The creation flag is false, so the file must already be on the device; a missing one would
    // give E_FILE_NOT_FOUND.
    void SetUp() override { ASSERT_EQ(E_SUCCESS, m_db.Construct(DB, pal::io::DB_OPEN_READ_WRITE, false, 0)); }

    // A failed preparation is reported here with its SQL and still returned as null, so callers
    // that go on must test for it.
    std::unique_ptr<DbStatement> Prepare(const char* sql)
    {
        std::unique_ptr<DbStatement> statement(m_db.CreateStatementN(sql));
        EXPECT_NE(nullptr, statement) << sql;
        return statement;
    }

    std::unique_ptr<DbEnumerator> Run(const char* sql)
    {
        auto statement = Prepare(sql);
        if (!statement) {
            return nullptr;
        }
        // The statement is destroyed when Run returns, while callers go on reading the enumerator.
        // Rows must therefore stay readable without their DbStatement object.
        return std::unique_ptr<DbEnumerator>(m_db.ExecuteStatementN(*statement));
    }

    long long Count(const char* sql)
    {
        auto rows = Run(sql);
        // -1 cannot be a row count, so a query that gave no row is not mistaken for a count of
        // zero.
        long long value = -1;
        if (rows && rows->MoveNext() == E_SUCCESS) {
            EXPECT_EQ(E_SUCCESS, rows->GetInt64At(0, value));
        }
        return value;
    }

    // Adds one message and returns its row id, which the tests use as the Id column.
    int InsertMessage(const char* phone)
    {
        auto statement = Prepare("INSERT INTO Messages (ContactPhoneNumber, Text) VALUES (?, ?)");
        EXPECT_EQ(E_SUCCESS, statement->BindString(0, String(phone)));
        EXPECT_EQ(E_SUCCESS, statement->BindString(1, String("hi")));
        std::unique_ptr<DbEnumerator> none(m_db.ExecuteStatementN(*statement));
        // An insert has no rows, so null is expected even on success; the last result on the next
        // line is what shows that it worked.
        EXPECT_EQ(nullptr, none);
        EXPECT_EQ(E_SUCCESS, GetLastResult());
        return static_cast<int>(m_db.GetLastInsertRowId());
    }

    // The device is declared first, so it is set up before the database and destroyed after it.
    pal::test::TestDevice m_device;
    Database m_db;
};

TEST_F(DatabaseTest, ProvisionedSchemaHasTheApplicationsTablesAndColumns)
{
    // Sets ignore column order but compare in full, so an extra column fails the test just as a
    // missing one does.
    const struct {
        const char* table;
        std::set<std::string> columns;
    } tables[] = {
        {"Messages", {"Id", "Token", "ContactPhoneNumber", "Sequence", "Status", "ShareStatus", "Type", "Text",
                      "Date", "Latitude", "Longitude", "HasLocation", "HasImage", "MediaUrl", "LocalMediaPath",
                      "ThumbnailString"}},
        {"Contacts", {"UserId", "PhoneNumber", "OriginalPhoneNumber", "Tolvo"}},
        {"Configuration", {"Attribute", "Value"}},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        auto rows = Run((std::string("PRAGMA table_info(") + t.table + ")").c_str());
        ASSERT_NE(nullptr, rows);
        std::set<std::string> columns;
        while (rows->MoveNext() == E_SUCCESS) {
            String name;
            // Column 1 of table_info holds the column's name; column 0 is its position.
            ASSERT_EQ(E_SUCCESS, rows->GetStringAt(1, name));
            columns.insert(name.ToStdString());
        }
        EXPECT_EQ(t.columns, columns);
    }
    auto mode = Run("PRAGMA journal_mode");
    ASSERT_NE(nullptr, mode);
    ASSERT_EQ(E_SUCCESS, mode->MoveNext());
    String journal;
    ASSERT_EQ(E_SUCCESS, mode->GetStringAt(0, journal));
    EXPECT_EQ("wal", journal.ToStdString());
    EXPECT_EQ(1, Count("PRAGMA synchronous"));  // NORMAL
}

TEST_F(DatabaseTest, MessageIdsAreNeverReusedAfterDelete)
{
    InsertMessage("1");
    // The row deleted below must be the one with the highest Id. SQLite would give that number out
    // again, unless the table is declared with AUTOINCREMENT.
    const int second = InsertMessage("2");
    auto remove = Prepare("DELETE FROM Messages WHERE Id = ?");
    ASSERT_EQ(E_SUCCESS, remove->BindInt(0, second));
    std::unique_ptr<DbEnumerator> none(m_db.ExecuteStatementN(*remove));
    ASSERT_EQ(E_SUCCESS, GetLastResult());
    // With ids 1 and 2 and the second deleted, the next must be 3 and not 2 again.
    EXPECT_EQ(second + 1, InsertMessage("3"));
}

TEST_F(DatabaseTest, TolvoFlagWrittenAsTextComparesAsNumber)
{
    // One prepared statement serves all three rows: it is bound anew and executed again in each
    // round.
    auto insert = Prepare("INSERT INTO Contacts(UserId, PhoneNumber, OriginalPhoneNumber, Tolvo) VALUES (?, ?, ?, ?)");
    for (const char* flag : {"1", "0", "1"}) {
        // Five billion does not fit in 32 bits, so reading it back below also shows that the id is
        // not cut short on the way.
        ASSERT_EQ(E_SUCCESS, insert->BindInt64(0, 5000000000LL));
        ASSERT_EQ(E_SUCCESS, insert->BindString(1, String("+551199")));
        ASSERT_EQ(E_SUCCESS, insert->BindString(2, String("99")));
        ASSERT_EQ(E_SUCCESS, insert->BindString(3, String(flag)));
        std::unique_ptr<DbEnumerator> none(m_db.ExecuteStatementN(*insert));
        ASSERT_EQ(E_SUCCESS, GetLastResult());
    }
    // The flags went in as text "1", "0", "1", and the comparison with the number 1 must find two
    // of them.
    EXPECT_EQ(2, Count("SELECT count (*) FROM Contacts WHERE Tolvo = 1"));
    auto rows = Run("SELECT UserId FROM Contacts");
    ASSERT_NE(nullptr, rows);
    ASSERT_EQ(E_SUCCESS, rows->MoveNext());
    long long userId = 0;
    ASSERT_EQ(E_SUCCESS, rows->GetInt64At(0, userId));
    EXPECT_EQ(5000000000LL, userId);
}

TEST_F(DatabaseTest, BindsAreZeroBasedAndCheckedAgainstTheParameters)
{
    // Four parameters, so the valid indexes are 0 to 3; 4 and -1 are refused below.
    auto statement = Prepare("SELECT ?, ?, ?, ?");
    EXPECT_EQ(E_SUCCESS, statement->BindInt(0, -7));
    EXPECT_EQ(E_SUCCESS, statement->BindDouble(1, -23.5));
    EXPECT_EQ(E_SUCCESS, statement->BindString(2, String("\xC3\xA1rvore")));
    EXPECT_EQ(E_SUCCESS, statement->BindNull(3));
    EXPECT_EQ(E_INVALID_ARG, statement->BindInt(4, 1));
    EXPECT_EQ(E_INVALID_ARG, statement->BindInt(-1, 1));

    std::unique_ptr<DbEnumerator> row(m_db.ExecuteStatementN(*statement));
    ASSERT_NE(nullptr, row);
    ASSERT_EQ(E_SUCCESS, row->MoveNext());
    EXPECT_EQ(4, row->GetColumnCount());
    int i = 0;
    double d = 0;
    String s;
    EXPECT_EQ(E_SUCCESS, row->GetIntAt(0, i));
    EXPECT_EQ(-7, i);
    EXPECT_EQ(E_SUCCESS, row->GetDoubleAt(1, d));
    EXPECT_DOUBLE_EQ(-23.5, d);
    EXPECT_EQ(E_SUCCESS, row->GetStringAt(2, s));
    // The two-byte UTF-8 letter must come back unchanged through String and the database.
    EXPECT_EQ("\xC3\xA1rvore", s.ToStdString());
    // NULL reads as zero and empty text.
    i = 99;
    // Both variables get other values first, so the checks show that reading NULL writes to them
    // and does not just leave them alone.
    s = "x";
    EXPECT_EQ(E_SUCCESS, row->GetIntAt(3, i));
    EXPECT_EQ(0, i);
    EXPECT_EQ(E_SUCCESS, row->GetStringAt(3, s));
    EXPECT_TRUE(s.IsEmpty());
    // Column indexes follow the same rule as binds: with four columns, 4 and -1 are refused.
    EXPECT_EQ(E_INVALID_ARG, row->GetIntAt(4, i));
    EXPECT_EQ(E_INVALID_ARG, row->GetStringAt(-1, s));
}

TEST_F(DatabaseTest, NoRowsIsToldApartFromAnErrorByTheLastResult)
{
    // A valid query that matches nothing gives null with E_SUCCESS.
    std::unique_ptr<DbEnumerator> none(Run("SELECT Id FROM Messages WHERE Id = -1"));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(E_SUCCESS, GetLastResult());

    auto insert = Prepare("INSERT INTO Configuration(Value, Attribute) VALUES (?, ?)");
    // Indexes follow the order of the question marks: the SQL names Value first, so 0 is the value
    // and 1 the attribute.
    ASSERT_EQ(E_SUCCESS, insert->BindString(0, String("v")));
    ASSERT_EQ(E_SUCCESS, insert->BindInt64(1, 14));
    std::unique_ptr<DbEnumerator> first(m_db.ExecuteStatementN(*insert));
    EXPECT_EQ(E_SUCCESS, GetLastResult());
    // The same statement runs again with the same values, and the repeated attribute is refused.
    // The result is null once more, but now the last result is an error.
    std::unique_ptr<DbEnumerator> duplicate(m_db.ExecuteStatementN(*insert));
    EXPECT_EQ(nullptr, duplicate);
    EXPECT_NE(E_SUCCESS, GetLastResult());

    // A syntax error, an unknown table and empty text each fail when the statement is created,
    // before anything is executed.
    for (const char* bad : {"SELEC nothing", "SELECT * FROM NoSuchTable", ""}) {
        SCOPED_TRACE(bad);
        std::unique_ptr<DbStatement> statement(m_db.CreateStatementN(bad));
        EXPECT_EQ(nullptr, statement);
        EXPECT_NE(E_SUCCESS, GetLastResult());
    }
}

TEST_F(DatabaseTest, EnumeratorStartsBeforeTheFirstRowAndEndsAfterTheLast)
{
    InsertMessage("a");
    InsertMessage("b");
    InsertMessage("c");
    auto rows = Run("SELECT ContactPhoneNumber FROM Messages ORDER BY Id");
    ASSERT_NE(nullptr, rows);
    String value;
    // A new enumerator stands before the first row, so reading needs a MoveNext first.
    EXPECT_EQ(E_INVALID_STATE, rows->GetStringAt(0, value));
    std::string seen;
    while (rows->MoveNext() == E_SUCCESS) {
        ASSERT_EQ(E_SUCCESS, rows->GetStringAt(0, value));
        seen += value.ToStdString();
    }
    EXPECT_EQ("abc", seen);
    // The loop has already met the end once; asking again gives the same result and does not wrap
    // round.
    EXPECT_EQ(E_OUT_OF_RANGE, rows->MoveNext());
    EXPECT_EQ(E_INVALID_STATE, rows->GetStringAt(0, value));
    // Reset goes back to before the first row and not onto it, so another MoveNext is needed
    // before reading.
    ASSERT_EQ(E_SUCCESS, rows->Reset());
    ASSERT_EQ(E_SUCCESS, rows->MoveNext());
    ASSERT_EQ(E_SUCCESS, rows->GetStringAt(0, value));
    EXPECT_EQ("a", value.ToStdString());
}

TEST_F(DatabaseTest, ExecutingAgainInvalidatesTheEarlierEnumerator)
{
    InsertMessage("a");
    auto statement = Prepare("SELECT Id FROM Messages");
    std::unique_ptr<DbEnumerator> first(m_db.ExecuteStatementN(*statement));
    ASSERT_NE(nullptr, first);
    // Both enumerators come from one statement, and the second execution starts it afresh. The
    // first must then fail, or both would step through the same rows.
    std::unique_ptr<DbEnumerator> second(m_db.ExecuteStatementN(*statement));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(E_INVALID_STATE, first->MoveNext());
    EXPECT_EQ(E_SUCCESS, second->MoveNext());
}

TEST_F(DatabaseTest, RollbackLeavesNothingAndNestedBeginFails)
{
    ASSERT_EQ(E_SUCCESS, m_db.BeginTransaction());
    // The refused second begin leaves the first transaction open; the rollback below still undoes
    // both inserts.
    EXPECT_EQ(E_INVALID_STATE, m_db.BeginTransaction());
    InsertMessage("a");
    InsertMessage("b");
    ASSERT_EQ(E_SUCCESS, m_db.RollbackTransaction());
    EXPECT_EQ(0, Count("SELECT count (*) FROM Messages"));
    // The rollback has closed the transaction, so there is nothing left to commit or roll back.
    EXPECT_EQ(E_INVALID_STATE, m_db.CommitTransaction());
    EXPECT_EQ(E_INVALID_STATE, m_db.RollbackTransaction());

    ASSERT_EQ(E_SUCCESS, m_db.BeginTransaction());
    InsertMessage("c");
    ASSERT_EQ(E_SUCCESS, m_db.CommitTransaction());
    // A second connection sees the committed row.
    Database other;
    // A separate read-only connection sees only what is committed, so finding the row here proves
    // more than reading it through m_db.
    ASSERT_EQ(E_SUCCESS, other.Construct(DB, pal::io::DB_OPEN_READ_ONLY, false, 0));
    std::unique_ptr<DbStatement> statement(other.CreateStatementN("SELECT ContactPhoneNumber FROM Messages"));
    ASSERT_NE(nullptr, statement);
    std::unique_ptr<DbEnumerator> rows(other.ExecuteStatementN(*statement));
    ASSERT_NE(nullptr, rows);
    ASSERT_EQ(E_SUCCESS, rows->MoveNext());
    String phone;
    ASSERT_EQ(E_SUCCESS, rows->GetStringAt(0, phone));
    EXPECT_EQ("c", phone.ToStdString());
}

TEST_F(DatabaseTest, DateTimeTextRoundTripsAndOtherTextFails)
{
    pal::base::DateTime when;
    ASSERT_EQ(E_SUCCESS, when.SetValue(2011, 11, 3, 9, 45, 1));
    auto insert = Prepare("INSERT INTO Messages (Date, Text) VALUES (?, ?)");
    // This row goes in first and the loop adds three more. In Id order the dates are then NULL,
    // the valid text, "yesterday" and empty text, which is the order read below.
    ASSERT_EQ(E_SUCCESS, m_db.ExecuteSql("INSERT INTO Messages (Date) VALUES (NULL)", true));
    for (const String& text : {when.ToString(), String("yesterday"), String("")}) {
        ASSERT_EQ(E_SUCCESS, insert->BindString(0, text));
        ASSERT_EQ(E_SUCCESS, insert->BindString(1, text));
        std::unique_ptr<DbEnumerator> none(m_db.ExecuteStatementN(*insert));
        ASSERT_EQ(E_SUCCESS, GetLastResult());
    }
    auto rows = Run("SELECT Date FROM Messages ORDER BY Id");
    ASSERT_NE(nullptr, rows);
    ASSERT_EQ(E_SUCCESS, rows->MoveNext());
    // Starts with a real date, so the comparison shows that reading NULL resets it.
    pal::base::DateTime read = when;
    ASSERT_EQ(E_SUCCESS, rows->GetDateTimeAt(0, read));
    EXPECT_EQ(pal::base::DateTime(), read);  // NULL reads as the default value
    ASSERT_EQ(E_SUCCESS, rows->MoveNext());
    ASSERT_EQ(E_SUCCESS, rows->GetDateTimeAt(0, read));
    EXPECT_EQ(when, read);
    // The two rows left hold text that is no date. Reading them must fail and leave the caller's
    // variable as it was.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(E_SUCCESS, rows->MoveNext());
        pal::base::DateTime untouched = when;
        EXPECT_NE(E_SUCCESS, rows->GetDateTimeAt(0, untouched));
        EXPECT_EQ(when, untouched);
    }
}

TEST_F(DatabaseTest, FaultSwitchFailsTheNextStatementOnly)
{
    // The fault is used up by one statement. Prepare expects a statement even here, so the fault
    // has to strike on execution and not on creation.
    pal::test::FailNextDatabaseStatement(E_DATABASE);
    std::unique_ptr<DbEnumerator> failed(Run("SELECT 1"));
    EXPECT_EQ(nullptr, failed);
    EXPECT_EQ(E_DATABASE, GetLastResult());
    std::unique_ptr<DbEnumerator> works(Run("SELECT 1"));
    EXPECT_NE(nullptr, works);
}

TEST_F(DatabaseTest, OpeningFollowsModeAndCreationFlag)
{
    Database missing;
    // The file does not exist and the creation flag is off, so opening fails and makes nothing.
    EXPECT_EQ(E_FILE_NOT_FOUND, missing.Construct("/Home/Other.sqlite", pal::io::DB_OPEN_READ_WRITE, false, 0));
    Database badMode;
    EXPECT_EQ(E_INVALID_ARG, badMode.Construct(DB, 3, false, 0));
    Database outside;
    // The path climbs out of /Home, and it is refused even though creation is allowed.
    EXPECT_EQ(E_ILLEGAL_ACCESS, outside.Construct("/Home/../../x.sqlite", pal::io::DB_OPEN_READ_WRITE, true, 0));
    Database created;
    EXPECT_EQ(E_SUCCESS, created.Construct("/Home/Other.sqlite", pal::io::DB_OPEN_READ_WRITE, true, 0));
    // The file is there now, but this object is already open, and one Database can be constructed
    // only once.
    EXPECT_EQ(E_INVALID_STATE, created.Construct("/Home/Other.sqlite", pal::io::DB_OPEN_READ_WRITE, true, 0));

    Database readOnly;
    ASSERT_EQ(E_SUCCESS, readOnly.Construct(DB, pal::io::DB_OPEN_READ_ONLY, false, 0));
    // Opening read-only succeeds; it is the first write that fails.
    EXPECT_NE(E_SUCCESS, readOnly.ExecuteSql("DELETE FROM Messages", true));
}

TEST_F(DatabaseTest, StatementsAndEnumeratorsOutlivingTheirDatabaseFail)
{
    // On the heap, so that the test can destroy it while its statement and enumerator live on. It
    // is a second connection to the file that m_db has open.
    auto db = std::make_unique<Database>();
    ASSERT_EQ(E_SUCCESS, db->Construct(DB, pal::io::DB_OPEN_READ_WRITE, false, 0));
    // Without a row the query would give a null enumerator, and there would be nothing to outlive
    // the database.
    ASSERT_EQ(E_SUCCESS, db->ExecuteSql("INSERT INTO Messages (Text) VALUES ('a')", true));
    std::unique_ptr<DbStatement> statement(db->CreateStatementN("SELECT Text FROM Messages"));
    ASSERT_NE(nullptr, statement);
    std::unique_ptr<DbEnumerator> rows(db->ExecuteStatementN(*statement));
    ASSERT_NE(nullptr, rows);
    db.reset();
    EXPECT_EQ(E_INVALID_STATE, rows->MoveNext());
    // This query has no parameters, so with an open database index 0 would give E_INVALID_ARG.
    // E_INVALID_STATE shows that the closed database is noticed first.
    EXPECT_EQ(E_INVALID_STATE, statement->BindInt(0, 1));
}

}  // namespace
