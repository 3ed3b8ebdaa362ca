// The messaging engine against the stand-in service: 10,000 incoming messages over the stream until
// each is stored and acknowledged, beside raw sqlite3 inserts of the same rows with the same
// durability (one transaction per row on the same file); and opening a conversation of 10,000
// messages beside the raw read of the same rows. The ratios are printed after the runs.
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "EngineFixture.h"
#include "common/DataManager.h"
#include "network/NetworkManager.h"
#include "network/SocketConnection.h"
#include "pal/test/LogCapture.h"

using Osp::Base::String;

namespace {

// Each run posts this many messages, and the engine run passes only when exactly this many are
// both stored and acknowledged.
constexpr int MESSAGES = 10000;
// Ten minutes, used in two ways: as the limit of a single wait for the connections to close and,
// divided by 1000, as the most rounds the engine run makes (600).
constexpr int STORE_LIMIT_MS = 600000;
// Seven placeholders, bound by position in IncomingMessages_RawSqlite: token, phone, sequence,
// status, type, text, date. The other eight columns are literals, so adding a placeholder shifts
// the bind indexes after it.
constexpr const char* INSERT_SQL =
    "INSERT INTO Messages (Token, ContactPhoneNumber, Sequence, Status, ShareStatus, Type, Text, Date, Latitude, "
    "Longitude, HasLocation, HasImage, MediaUrl, LocalMediaPath, ThumbnailString) VALUES (?, ?, ?, ?, 0, ?, ?, ?, 0, 0, "
    "0, 0, '', '', '')";
// Matches the number by its ending through a leading %, newest row first. The text is column 6
// counting from zero, the index that OpenConversation_RawSqlite reads.
constexpr const char* CONVERSATION_SQL =
    "SELECT Id, Token, Sequence, Type, Status, ShareStatus, Text, Date, Latitude, Longitude, HasLocation, HasImage, "
    "MediaUrl, LocalMediaPath, ThumbnailString FROM Messages WHERE ContactPhoneNumber LIKE ? ESCAPE '\\' AND Status "
    "<> 13 AND Type <> 0 ORDER BY Id DESC";

// The engine test fixture, run by hand.
class Harness : public EngineFixture {
public:
    // The test framework declares this as pure virtual, so it needs a body before a Harness can be
    // created as a plain object in main.
    void TestBody() override {}
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
    // With the stream gone, what the peer sends piles up at the service until Reconnect opens a
    // new one. That is how a whole burst is prepared outside the timed part.
    void StopStream() { m_stream.reset(); }
    void Reconnect() { ConnectStream(); }
    using EngineFixture::AdminPost;
    using EngineFixture::MessagesToUs;
    using EngineFixture::PeerSendsText;
    std::string DatabasePath() const { return m_device.HostPath("/Home/Tolvo.sqlite"); }
    // Nothing is left for the client to acknowledge.
    bool AllAcknowledged()
    {
        for (const QJsonValue& message : MessagesToUs()) {
            if (!message.toObject().value("received").toBool()) {
                return false;
            }
        }
        return true;
    }
};

// Set by main only while the benchmarks run and null otherwise, since the benchmark functions take
// no argument of their own to carry it.
Harness* g_harness = nullptr;

// A second connection to the engine's own database file, closed when it goes out of scope.
// Statements prepared on it must be finalized before that.
class RawDatabase {
public:
    explicit RawDatabase(const std::string& path)
    {
        // There is no create flag, so the file must already exist: the harness has to be started
        // first.
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // The engine may be writing through its own connection, so a locked database is retried
        // for up to five seconds before a call reports busy.
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawDatabase() { sqlite3_close(m_db); }
    // The condition is pasted into the SQL as it stands, so pass only fixed text. If no row comes
    // back the result is -1, which can't be mistaken for an empty table.
    long long Count(const std::string& where)
    {
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(m_db, ("SELECT count(*) FROM Messages WHERE " + where).c_str(), -1, &count, nullptr);
        const long long rows = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
        sqlite3_finalize(count);
        return rows;
    }
    void Exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    sqlite3* Get() { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

void IncomingMessages_Engine(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The stream has to be down before the first message is posted. Otherwise the engine would
        // start storing while the timer is paused.
        g_harness->StopStream();
        for (int i = 0; i < MESSAGES; ++i) {
            (void)g_harness->PeerSendsText(QStringLiteral("incoming message number %1 of the burst").arg(i), i + 1);
        }
        RawDatabase raw(g_harness->DatabasePath());
        pal::test::LogCapture log;
        state.ResumeTiming();
        g_harness->Reconnect();
        // Acknowledgements that failed under the burst are made good by the next poll, as when the
        // application comes to the foreground.
        ConversationManager::GetInstance()->RequestMessagesAndNotifications();
        // Requests left waiting go on the queue timer: time moves on whenever nothing is open.
        bool done = false;
        // Each round lets the open requests finish, checks the totals, then moves the test clock
        // by the retry interval so that queued requests become due. It stops at the first round
        // that finds everything done, or after 600 rounds.
        for (int second = 0; second < STORE_LIMIT_MS / 1000 && !done; ++second) {
            (void)pal::test::RunUntil([] { return NetworkManager::GetInstance()->GetNumberOfConnections() == 0; },
                                      STORE_LIMIT_MS);
            // The row count must match exactly, so a message stored twice fails the run. The log
            // may hold more acknowledgements than messages, hence the looser comparison there.
            done = raw.Count("Type = 2") == MESSAGES && log.Count("Ok, ack received") >= MESSAGES;
            pal::test::AdvanceClock(ConversationManager::QUEUE_RETRY_MS);
        }
        // Asking the service for its own view of the messages is a check on the result, so it is
        // kept out of the measured time.
        state.PauseTiming();
        int acknowledged = 0;
        for (const QJsonValue& message : g_harness->MessagesToUs()) {
            acknowledged += message.toObject().value("received").toBool() ? 1 : 0;
        }
        state.counters["failed_requests"] = log.Count("request failed");
        state.ResumeTiming();
        // Local rows and log lines alone don't prove that the service recorded the
        // acknowledgements. Its received flags must add up to the full number too.
        if (!done || acknowledged != MESSAGES) {
            std::fprintf(stderr, "stored %lld, acknowledged %d of %d\n", raw.Count("Type = 2"), acknowledged, MESSAGES);
            state.SkipWithError("not every message was stored and acknowledged");
            break;
        }
    }
    state.counters["messages"] = MESSAGES;
}

void IncomingMessages_RawSqlite(benchmark::State& state)
{
    RawDatabase raw(g_harness->DatabasePath());
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw.Get(), INSERT_SQL, -1, &insert, nullptr);
    for (auto _ : state) {
        for (int i = 0; i < MESSAGES; ++i) {
            // A transaction around each single row makes sqlite commit 10,000 times, the
            // durability this comparison is about. One transaction around the loop would measure
            // something else.
            raw.Exec("BEGIN");
            // Gives a distinct token per row, from 2000000000000000000 to 2000000000000009999,
            // which fits in a signed 64-bit integer.
            const std::string token = std::to_string(2000000000000000000LL + i);
            // The binding outlives this string, which ends with the loop body, so sqlite is told
            // to take a copy. The literals below live for the whole program and need none.
            sqlite3_bind_text(insert, 1, token.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, "34600999003", -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 3, i + 1);
            sqlite3_bind_int(insert, 4, MessageObject::MESSAGE_STATUS_UNREAD);
            sqlite3_bind_int(insert, 5, MessageObject::MESSAGE_TYPE_INCOMING_TEXT);
            sqlite3_bind_text(insert, 6, "incoming message number 1234 of the burst", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 7, "11/03/2011 09:45:01", -1, SQLITE_STATIC);
            sqlite3_step(insert);
            // A statement that has been stepped must be reset before new values can be bound to it
            // in the next pass.
            sqlite3_reset(insert);
            raw.Exec("COMMIT");
        }
        state.PauseTiming();
        // These rows use a phone number of their own, so they can be removed, untimed, without
        // touching the messages the engine stored and the conversation benchmarks read later.
        raw.Exec("DELETE FROM Messages WHERE ContactPhoneNumber = '34600999003'");
        state.ResumeTiming();
    }
    sqlite3_finalize(insert);
}

void OpenConversation_Engine(benchmark::State& state)
{
    ConversationManager* engine = ConversationManager::GetInstance();
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Switches to another number outside the timing, so that each timed call has to change
        // conversation and load the peer's messages again.
        engine->RefreshUserConversation(String(L"34600555000"));
        state.ResumeTiming();
        engine->RefreshUserConversation(String(EngineFixture::PEER_PHONE));
        rows = engine->GetMessages().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void OpenConversation_RawSqlite(benchmark::State& state)
{
    RawDatabase raw(g_harness->DatabasePath());
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(raw.Get(), CONVERSATION_SQL, -1, &query, nullptr);
    // The same suffix match for the same peer as the engine's run, so the two rows counters can be
    // compared.
    const std::string pattern = std::string("%") + EngineFixture::PEER_PHONE;
    std::size_t rows = 0;
    for (auto _ : state) {
        std::vector<std::string> texts;
        sqlite3_bind_text(query, 1, pattern.c_str(), -1, SQLITE_STATIC);
        while (sqlite3_step(query) == SQLITE_ROW) {
            // sqlite returns a null pointer for an SQL NULL, and building a string from that is
            // not allowed.
            const unsigned char* text = sqlite3_column_text(query, 6);
            texts.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_reset(query);
        rows = texts.size();
        benchmark::DoNotOptimize(texts.data());
    }
    sqlite3_finalize(query);
    state.counters["rows"] = static_cast<double>(rows);
}

// One iteration only: stored rows stay in the table, so a second burst would bring the count to
// 20,000 and never equal MESSAGES. The messages left behind also serve the conversation
// benchmarks, which are registered later and run after this one. Real time is used because much of
// the work is waiting on connections.
BENCHMARK(IncomingMessages_Engine)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IncomingMessages_RawSqlite)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenConversation_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenConversation_RawSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each run's time so the pairs can be compared at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates such as means are left out, and so are failed runs, whose time would give
            // a meaningless ratio.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }

    void PrintRatios() const
    {
        for (const auto& [name, time] : m_times) {
            const std::string marker = "_Engine";
            const std::size_t at = name.find(marker);
            if (at == std::string::npos) {
                continue;
            }
            // Only the marker is swapped, so whatever the library appends to the name stays and
            // both halves still match: OpenConversation_Engine/real_time looks up
            // OpenConversation_RawSqlite/real_time.
            std::string rawName = name;
            rawName.replace(at, marker.size(), "_RawSqlite");
            auto raw = m_times.find(rawName);
            // The raw half may be absent, for instance when a filter left it out. No line is
            // printed then, nor for a zero time, which would be a division by zero.
            if (raw != m_times.end() && raw->second > 0.0) {
                std::printf("ratio %s: engine / raw sqlite3 = %.2f\n", name.c_str(), time / raw->second);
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
        // The inner block ends the harness before the ratios are printed. The pointer is cleared
        // before Stop, so nothing can reach a fixture that has been torn down.
        Harness harness;
        harness.Start();
        g_harness = &harness;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        g_harness = nullptr;
        harness.Stop();
    }
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
