// Matching an address book of 5,000 contacts: the whole upload (body, request over loopback TLS,
// reply parsing, matching every number, rewriting the Contacts table in one transaction) and the
// rebuild of the lists from the stored rows, beside a raw sqlite3 loop that writes the same rows in
// one transaction. After the run one line gives the upload's time over the raw write.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "common/TolvoConfiguration.h"
#include "home/ContactsManager.h"
#include "network/NetworkManager.h"
#include "network/TolvoApi.h"
#include "pal/net/NetTestHooks.h"
#include "pal/system/DeviceModel.h"
#include "pal/test/Clock.h"
#include "pal/test/TestDevice.h"
#include "tls/LoopbackHttpsServer.h"
#include "tls/TestCertificateAuthority.h"

using Osp::Base::String;
using tolvo::test::LoopbackHttpsServer;

namespace {

// Each contact has a mobile and a home number, so one upload deals with 10,000 numbers and as many
// rows.
constexpr int CONTACTS = 5000;

// Mobile numbers have nine digits after the area code and home numbers eight, so no two numbers in
// the book are equal: contact 0 has +55 11 910000000 and +55 11 31000000.
std::string Mobile(int i) { return "+55 11 9" + std::to_string(10000000 + i); }
std::string Home(int i) { return "+55 11 3" + std::to_string(1000000 + i); }
// Keeps the digits only, so +55 11 910000000 becomes 5511910000000.
std::string Canonical(const std::string& number)
{
    std::string digits;
    for (char c : number) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return digits;
}

// One device, book, server and reply for the whole run.
class Bench {
public:
    // The certificate is issued in the initializer list, which works because m_ca is declared, and
    // so built, before m_certificate.
    Bench() : m_certificate(m_ca.IssueServerCertificate("localhost"))
    {
        // The address book is written to the device before ContactsManager is first created below.
        std::ofstream book(m_device.Root() + "/addressbook.vcf", std::ios::binary);
        std::string registered;
        std::string others;
        for (int i = 0; i < CONTACTS; ++i) {
            book << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Contact " << i << "\r\nTEL;TYPE=CELL:" << Mobile(i)
                 << "\r\nTEL;TYPE=HOME:" << Home(i) << "\r\nEND:VCARD\r\n";
            // Mobiles of even contacts go to the registered list, those of odd contacts and all
            // home numbers to the other: 2,500 against 7,500. WriteRawRows repeats this rule and
            // must be changed with it.
            std::string& mobileList = i % 2 == 0 ? registered : others;
            mobileList += (mobileList.empty() ? "" : ",") + Pair(Mobile(i));
            others += (others.empty() ? "" : ",") + Pair(Home(i));
        }
        // Closing flushes the stream, so the whole book is on disk before anything reads it.
        book.close();
        // The reply is put together once, ahead of the runs, so the server only hands it back and
        // building it is not measured.
        m_reply.status = 200;
        m_reply.headers = {{"Content-Type", "application/json"}};
        m_reply.body = "{\"registered_numbers\":[" + registered + "],\"not_registered_numbers\":[" + others + "]}";

        // The loopback server's certificate comes from this test authority, so the client must be
        // told to accept it before the first request.
        pal::test::SetTrustedCaBundle(m_ca.CaCertificatePath());
        m_server = std::make_unique<LoopbackHttpsServer>(m_certificate,
                                                         [this](const LoopbackHttpsServer::Request&) { return m_reply; });
        (void)m_server->Listen();
        // All three host settings lead to the one loopback server, so whichever of them is used,
        // the request stays on this machine.
        for (const char* key : {"server.0.api_host", "server.1.api_host", "server.2.api_host"}) {
            pal::system::DeviceModel::GetInstance().SetSetting(String(key), String(m_server->BaseUrl()));
        }
        TolvoApi::GetInstance()->SetAccessToken(String("0a1b2c"));
        (void)ContactsManager::GetInstance();
        // The raw rows go to a file of their own, created here, so they don't disturb the contacts
        // that the upload stores and BM_RebuildLists reads.
        sqlite3_open_v2(m_device.HostPath("/Home/bench-raw.sqlite").c_str(), &m_raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(m_raw,
                     "CREATE TABLE Contacts (UserId INTEGER, PhoneNumber TEXT, OriginalPhoneNumber TEXT, Tolvo INTEGER)",
                     nullptr, nullptr, nullptr);
    }

    ~Bench()
    {
        sqlite3_close(m_raw);
        // The singletons are destroyed while the server and the device still exist. The server is
        // released only after them, and the device, as the first member declared, goes last of
        // all.
        ContactsManager::DestroyInstance();
        NetworkManager::DestroyInstance();
        TolvoApi::DestroyInstance();
        TolvoConfiguration::DestroyInstance();
        DataManager::DestroyInstance();
        DebugLog::DestroyInstance();
        m_server.reset();
        pal::test::SetTrustedCaBundle("");
    }

    // Starts the request, then runs until no connection is open, for at most a minute, so the
    // measured time covers the reply as well as the sending.
    void Upload()
    {
        (void)ContactsManager::GetInstance()->ShareAddrbook();
        (void)pal::test::RunUntil([] { return NetworkManager::GetInstance()->GetNumberOfConnections() == 0; }, 60000);
    }

    // The rows the upload stores, written by hand in one transaction.
    void WriteRawRows()
    {
        sqlite3_exec(m_raw, "BEGIN", nullptr, nullptr, nullptr);
        // Emptying the table first, inside the same transaction, leaves 10,000 rows after every
        // pass instead of letting it grow.
        sqlite3_exec(m_raw, "DELETE FROM Contacts", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(m_raw, "INSERT INTO Contacts VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < CONTACTS; ++i) {
            for (const std::string& number : {Mobile(i), Home(i)}) {
                const std::string canonical = Canonical(number);
                sqlite3_bind_int64(insert, 1, i + 1);
                // Both strings end with this pass of the loop while the bindings remain, so sqlite
                // takes copies.
                sqlite3_bind_text(insert, 2, canonical.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 3, number.c_str(), -1, SQLITE_TRANSIENT);
                // Only the mobile of an even contact counts as registered. The flag is bound as
                // text, and the column's INTEGER type makes sqlite store it as a number.
                sqlite3_bind_text(insert, 4, number == Mobile(i) && i % 2 == 0 ? "1" : "0", -1, SQLITE_STATIC);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
        }
        sqlite3_finalize(insert);
        sqlite3_exec(m_raw, "COMMIT", nullptr, nullptr, nullptr);
    }

    static Bench* s_bench;

private:
    // One entry of the reply: the number as written in the book, by which it can be recognized,
    // beside its digits-only form.
    static std::string Pair(const std::string& number)
    {
        return "{\"original_number\":\"" + number + "\",\"canonized_number\":\"" + Canonical(number) + "\"}";
    }

    // The order of these members matters: construction runs from top to bottom and the certificate
    // needs the authority above it.
    pal::test::TestDevice m_device;
    tolvo::test::TestCertificateAuthority m_ca;
    tolvo::test::TestCertificateAuthority::ServerCertificate m_certificate;
    std::unique_ptr<LoopbackHttpsServer> m_server;
    LoopbackHttpsServer::Reply m_reply;
    sqlite3* m_raw = nullptr;
};

Bench* Bench::s_bench = nullptr;

void BM_UploadAndMatch(benchmark::State& state)
{
    for (auto _ : state) {
        Bench::s_bench->Upload();
    }
    // Items are contacts, not numbers, so ten iterations report 50,000 items.
    state.SetItemsProcessed(state.iterations() * CONTACTS);
}
// Registered first because benchmarks run in this order and BM_RebuildLists works on the rows that
// the upload leaves. With that one filtered to run alone, there would be no upload before it.
BENCHMARK(BM_UploadAndMatch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RebuildLists(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(ContactsManager::GetInstance()->buildAllContactsList());
    }
    state.SetItemsProcessed(state.iterations() * CONTACTS);
}
BENCHMARK(BM_RebuildLists)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawRowsWrite(benchmark::State& state)
{
    for (auto _ : state) {
        Bench::s_bench->WriteRawRows();
    }
    state.SetItemsProcessed(state.iterations() * CONTACTS);
}
BENCHMARK(BM_RawRowsWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's real time per iteration for the ratio line.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Stored under the full name the library reports, which includes the /real_time ending
            // added by UseRealTime. Finalize looks the times up by that same name.
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The library calls this once all benchmarks have reported, the first moment when the three
    // times are sure to be there.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Looking up a name that never ran yields zero, so without the raw run nothing is printed
        // and nothing is divided by zero.
        const double raw = m_times["BM_RawRowsWrite/real_time"];
        if (raw > 0) {
            std::printf("upload and match / raw write of the same rows: %.1f\n",
                        m_times["BM_UploadAndMatch/real_time"] / raw);
            std::printf("rebuild of the lists / raw write of the same rows: %.1f\n",
                        m_times["BM_RebuildLists/real_time"] / raw);
        }
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Built before any benchmark runs and destroyed at the end of main, after the pointer to it
    // has been cleared.
    Bench bench;
    Bench::s_bench = &bench;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Bench::s_bench = nullptr;
    benchmark::Shutdown();
    return 0;
}
