// Storing and reading messages through DataManager beside a raw sqlite3 loop doing the same work on
// the same file with the same durability (WAL, synchronous NORMAL, one transaction per insert).
// After the run one line per pair gives the time through DataManager over the raw time.
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "common/DataManager.h"
#include "conversation/MessageObject.h"
#include "pal/base/DateTime.h"
#include "pal/test/TestDevice.h"

namespace {

// Rows are dealt out evenly over these conversations, so a table of 10,000 rows holds 200 messages
// per number and one of 100,000 holds 2,000.
constexpr int CONVERSATIONS = 50;
// Month first: the same moment that OutgoingText sets as 2012, 3, 5, 9, 7, 33.
constexpr const char* DATE_TEXT = "03/05/2012 09:07:33";
// All fifteen columns are placeholders, filled by position in BindMessage. Change the column order
// in both places together.
constexpr const char* INSERT_SQL =
    "INSERT INTO Messages (Token, ContactPhoneNumber, Sequence, Status, ShareStatus, Type, Text, Date, Latitude, "
    "Longitude, HasLocation, HasImage, MediaUrl, LocalMediaPath, ThumbnailString) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?)";
// The raw loop reads the result by column index, so the order here must stay in step with the
// indexes in GetConversationWith_RawSqlite.
constexpr const char* CONVERSATION_SQL =
    "SELECT Id, Token, Sequence, Type, Status, ShareStatus, Text, Date, Latitude, Longitude, HasLocation, HasImage, "
    "MediaUrl, LocalMediaPath, ThumbnailString FROM Messages WHERE ContactPhoneNumber LIKE ? ESCAPE '\\' AND Status "
    "<> ? AND Type <> ? ORDER BY Id DESC ";
constexpr const char* MESSAGE_TEXT = "A message of ordinary length, about as long as people type them.";

// Conversation 7 becomes 551191000007. Adding to 1000000 keeps every number the same length, so a
// search by suffix for one number can't also match a longer one.
std::string PhoneOf(int conversation)
{
    std::string phone("55119");
    phone += std::to_string(1000000 + conversation);
    return phone;
}

// One device for the whole run; the table is brought to the size each benchmark asks for.
class Store {
public:
    Store()
    {
        // Opened without the create flag, so the file must already be there once m_device is
        // built.
        sqlite3_open_v2(m_device.HostPath("/Home/Tolvo.sqlite").c_str(), &m_raw, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_raw, 5000);
        // The WAL mode is recorded in the database file itself, so it is set before DataManager is
        // created and holds for connections opened afterwards.
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        DataManager::GetInstance();
    }

    ~Store()
    {
        // DataManager goes first and the raw connection second. The device that holds the file is
        // a member, so it is destroyed only after this body has run.
        DataManager::DestroyInstance();
        sqlite3_close(m_raw);
    }

    // Valid only between the two assignments to s_store in main. Outside them this would
    // dereference a null pointer.
    static Store& Get() { return *s_store; }
    static Store* s_store;

    sqlite3* Raw() { return m_raw; }

    // Refills the table only when its row count differs from the one asked for, so consecutive
    // runs of the same size reuse the rows. A benchmark that adds rows must call TrimTo afterwards
    // to keep that shortcut useful.
    void Resize(long long rows)
    {
        if (Count() == rows) {
            return;
        }
        Exec("DELETE FROM Messages");
        // One transaction for the whole fill: this is preparation, and a commit per row would make
        // 100,000 rows needlessly slow.
        Exec("BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(m_raw, INSERT_SQL, -1, &insert, nullptr);
        for (long long i = 0; i < rows; ++i) {
            // Row 57, for example, goes to conversation 7 with sequence 57.
            BindMessage(insert, PhoneOf(static_cast<int>(i % CONVERSATIONS)), static_cast<int>(i));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Exec("COMMIT");
    }

    // Drops what a benchmark added beyond the first rows.
    void TrimTo(long long rows)
    {
        // Keeps the rows with the lowest Ids, which are the original ones as long as later inserts
        // receive higher Ids. The library may call a benchmark function several times while it
        // settles on an iteration count, and this gives each call the same starting size.
        Exec("DELETE FROM Messages WHERE Id NOT IN (SELECT Id FROM Messages ORDER BY Id LIMIT " +
             std::to_string(rows) + ")");
    }

    static void BindMessage(sqlite3_stmt* insert, const std::string& phone, int sequence)
    {
        sqlite3_bind_text(insert, 1, "", -1, SQLITE_STATIC);
        // Resize passes a temporary string that is gone before the statement is stepped, so sqlite
        // must copy it. The other texts are literals or constants and can be bound without a copy.
        sqlite3_bind_text(insert, 2, phone.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, sequence);
        sqlite3_bind_int(insert, 4, MessageObject::MESSAGE_STATUS_SENDING);
        sqlite3_bind_int(insert, 5, 0);
        sqlite3_bind_int(insert, 6, MessageObject::MESSAGE_TYPE_OUTGOING_TEXT);
        sqlite3_bind_text(insert, 7, MESSAGE_TEXT, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 8, DATE_TEXT, -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 9, 0.0);
        sqlite3_bind_double(insert, 10, 0.0);
        sqlite3_bind_int(insert, 11, 0);
        sqlite3_bind_int(insert, 12, 0);
        sqlite3_bind_text(insert, 13, "", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 14, "", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 15, "", -1, SQLITE_STATIC);
    }

    void Exec(const std::string& sql) { sqlite3_exec(m_raw, sql.c_str(), nullptr, nullptr, nullptr); }

private:
    long long Count()
    {
        // A failed query gives -1, which equals no requested size, so Resize then rebuilds the
        // table.
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(m_raw, "SELECT count(*) FROM Messages", -1, &count, nullptr);
        long long rows = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
        sqlite3_finalize(count);
        return rows;
    }

    // Declared before m_raw because the constructor asks the device for the file's path. Members
    // are destroyed in reverse, so the device also outlasts the constructor's other work.
    pal::test::TestDevice m_device;
    sqlite3* m_raw = nullptr;
};

Store* Store::s_store = nullptr;

// Carries the same type, status, text and date that BindMessage writes, so the two insert
// benchmarks store like rows.
MessageObject OutgoingText(int sequence)
{
    MessageObject m;
    m.SetMessageType(MessageObject::MESSAGE_TYPE_OUTGOING_TEXT);
    m.SetMessageStatus(MessageObject::MESSAGE_STATUS_SENDING);
    m.SetMessageSequence(sequence);
    m.SetMessageText(MESSAGE_TEXT);
    Osp::Base::DateTime date;
    (void)date.SetValue(2012, 3, 5, 9, 7, 33);
    m.SetMessageDate(date);
    return m;
}

void InsertMessage_DataManager(benchmark::State& state)
{
    Store& store = Store::Get();
    // Sizing here and trimming at the end lie outside the loop over state, so neither is part of
    // the measured time.
    store.Resize(state.range(0));
    DataManager* db = DataManager::GetInstance();
    const Osp::Base::String phone(PhoneOf(7));
    int sequence = 0;
    for (auto _ : state) {
        // Building the object is inside the timed loop on purpose of comparison: the raw version
        // likewise binds its values anew for each row.
        MessageObject m = OutgoingText(++sequence);
        if (IsFailed(db->InsertMessage(m, phone))) {
            state.SkipWithError("InsertMessage failed");
            break;
        }
        // Reads the Id after the insert, the counterpart of asking sqlite for the last row id in
        // the raw version.
        benchmark::DoNotOptimize(m.GetMessageId());
    }
    store.TrimTo(state.range(0));
}

void InsertMessage_RawSqlite(benchmark::State& state)
{
    Store& store = Store::Get();
    store.Resize(state.range(0));
    sqlite3* raw = store.Raw();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw, INSERT_SQL, -1, &insert, nullptr);
    const std::string phone = PhoneOf(7);
    int sequence = 0;
    for (auto _ : state) {
        // An explicit transaction per row gives one commit for each insert, matching what the
        // DataManager side is compared on.
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        Store::BindMessage(insert, phone, ++sequence);
        // An INSERT returns no rows, so a successful step reports done, not a row.
        if (sqlite3_step(insert) != SQLITE_DONE) {
            state.SkipWithError("insert failed");
            break;
        }
        // Reset makes the statement ready for the next binding; sqlite refuses to bind to one that
        // is still in progress.
        sqlite3_reset(insert);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(sqlite3_last_insert_rowid(raw));
    }
    sqlite3_finalize(insert);
    store.TrimTo(state.range(0));
}

void GetConversationWith_DataManager(benchmark::State& state)
{
    Store::Get().Resize(state.range(0));
    DataManager* db = DataManager::GetInstance();
    const Osp::Base::String phone(PhoneOf(7));
    size_t rows = 0;
    for (auto _ : state) {
        MessageObject::List list;
        if (IsFailed(db->GetConversationWith(phone, list))) {
            state.SkipWithError("GetConversationWith failed");
        }
        rows = list.size();
        // The list holds plain pointers that the caller must delete. This happens inside the loop,
        // so releasing the messages is timed, as it is on the raw side, where the vector of unique
        // pointers is destroyed in each pass.
        for (MessageObject* m : list) {
            delete m;
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// One field per column of CONVERSATION_SQL, in the same order. Rows are allocated one by one to
// resemble the list of MessageObject pointers that DataManager fills.
struct RawRow {
    int id = 0;
    std::string token;
    int sequence = 0;
    int type = 0;
    int status = 0;
    int shareStatus = 0;
    std::string text;
    std::string date;
    double latitude = 0.0;
    double longitude = 0.0;
    bool hasLocation = false;
    bool hasImage = false;
    std::string mediaUrl;
    std::string localMediaPath;
    std::string thumbnail;
};

// The pointer sqlite returns is valid only until the statement moves on, so the text is copied
// out. An SQL NULL becomes an empty string.
std::string TextAt(sqlite3_stmt* row, int column)
{
    const unsigned char* text = sqlite3_column_text(row, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

void GetConversationWith_RawSqlite(benchmark::State& state)
{
    Store& store = Store::Get();
    store.Resize(state.range(0));
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(store.Raw(), CONVERSATION_SQL, -1, &query, nullptr);
    // The leading % makes this %551191000007, which matches the number with or without anything in
    // front of it.
    std::string pattern("%");
    pattern += PhoneOf(7);
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<RawRow>> list;
        // The pattern outlives the loop, so it is bound without a copy. The two values after it
        // exclude drafts by status and by type.
        sqlite3_bind_text(query, 1, pattern.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(query, 2, MessageObject::MESSAGE_STATUS_DRAFT);
        sqlite3_bind_int(query, 3, MessageObject::MESSAGE_TYPE_DRAFT);
        while (sqlite3_step(query) == SQLITE_ROW) {
            auto r = std::make_unique<RawRow>();
            r->id = sqlite3_column_int(query, 0);
            r->token = TextAt(query, 1);
            r->sequence = sqlite3_column_int(query, 2);
            r->type = sqlite3_column_int(query, 3);
            r->status = sqlite3_column_int(query, 4);
            r->shareStatus = sqlite3_column_int(query, 5);
            r->text = TextAt(query, 6);
            r->date = TextAt(query, 7);
            r->latitude = sqlite3_column_double(query, 8);
            r->longitude = sqlite3_column_double(query, 9);
            r->hasLocation = sqlite3_column_int(query, 10) != 0;
            r->hasImage = sqlite3_column_int(query, 11) != 0;
            r->mediaUrl = TextAt(query, 12);
            r->localMediaPath = TextAt(query, 13);
            r->thumbnail = TextAt(query, 14);
            list.push_back(std::move(r));
        }
        // Needed before the next pass can bind again and read the result from its first row.
        sqlite3_reset(query);
        rows = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    sqlite3_finalize(query);
    // With the rows dealt evenly this should show 200 for the smaller table and 2,000 for the
    // larger, and the DataManager run should show the same.
    state.counters["rows"] = static_cast<double>(rows);
}

// Each benchmark runs at both table sizes, and the size becomes part of its name. The pairs must
// use the same sizes or PrintRatios finds no partner.
BENCHMARK(InsertMessage_DataManager)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(InsertMessage_RawSqlite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(GetConversationWith_DataManager)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(GetConversationWith_RawSqlite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Keeps each run's time so the pairs can be compared at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Averages and other aggregates are skipped, as are runs that ended in an error, so a
            // failure never turns into a ratio.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }

    void PrintRatios() const
    {
        for (const auto& [name, time] : m_times) {
            const std::string marker = "_DataManager";
            const size_t at = name.find(marker);
            if (at == std::string::npos) {
                continue;
            }
            // InsertMessage_DataManager/10000 becomes InsertMessage_RawSqlite/10000. The size
            // after the slash is kept, so a run is only compared with one on a table of the same
            // size.
            std::string rawName = name;
            rawName.replace(at, marker.size(), "_RawSqlite");
            auto raw = m_times.find(rawName);
            // Without a raw partner, or with a time of zero, the line is left out. Otherwise 30
            // against 20 microseconds prints as 1.50.
            if (raw != m_times.end() && raw->second > 0.0) {
                std::printf("ratio %s: DataManager / raw sqlite3 = %.2f\n", name.c_str(), time / raw->second);
            }
        }
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    {
        // The store lives only in this block, so DataManager and both database connections are
        // gone before the ratios are printed. The pointer is set after construction and cleared
        // before destruction.
        Store store;
        Store::s_store = &store;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        Store::s_store = nullptr;
    }
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
