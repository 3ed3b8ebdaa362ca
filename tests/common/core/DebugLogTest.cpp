/*
 * Checks how the log picks, fills and changes its files on a simulated device, how it formats
 * messages, and how it hands the files to the mail composer. The first GetInstance call scans the
 * log folder and opens a file, so a test prepares folder, clock and settings before it and then
 * reads the result straight from the host's disk. Log and settings are singletons: a test that
 * needs a fresh scan destroys the log first, and the fixture destroys both at the end.
 */
#include "common/DebugLog.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/app/AppControlTypes.h"
#include "pal/base/DateTime.h"
#include "pal/system/DeviceModel.h"
#include "pal/test/Clock.h"
#include "pal/test/Faults.h"
#include "pal/test/LogCapture.h"
#include "pal/test/TestDevice.h"
#include "pal/test/ui/AppControls.h"
#include "settings/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

// Written whenever a file is opened, whether new, continued or started by rotation. Entries begin
// with their line break instead of ending with it, so expected contents are the banner followed by
// "\r\n" and the entry.
const std::string BANNER = "\r\n\r\n ----- Tolvo Initializing ----- \r\n\r\n";
// The device clock's start, 2011-11-03 09:45:01, as log lines and file names show it.
const std::string START_NAME = "20111103094501_tolvoLog.txt";
// Entries put the month first, while file names start with the year, so that names sort by time.
const std::string START_TIME = "11/03/2011 09:45:01";

// Binary mode keeps "\r\n" as two characters on every host. A file that cannot be opened reads as
// an empty string.
std::string ReadHostFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Paths()
{
    return DebugLog::GetInstance()->GetLogFilePaths().ToStdString();
}

class DebugLogTest : public ::testing::Test {
protected:
    // This body runs before m_device is destroyed, so both singletons go while the device they
    // write to still exists. Without it the next test would inherit an open log and old settings.
    ~DebugLogTest() override
    {
        DebugLog::DestroyInstance();
        SettingsStore::DestroyInstance();
    }

    std::string LogFolder() const { return m_device.HostPath("/Home/Logs"); }
    std::string HostLog(const std::string& name) const { return LogFolder() + "/" + name; }

    // One byte is written and the file is then stretched or cut to size, so even megabyte files
    // cost no real writing. The temporary stream closes at the end of its statement, before the
    // resize.
    void MakeLogFile(const std::string& name, long long size) const
    {
        fs::create_directories(LogFolder());
        std::ofstream(HostLog(name), std::ios::binary).put('x');
        fs::resize_file(HostLog(name), static_cast<std::uintmax_t>(size));
    }

    static void SetDebugMode(bool on) { SettingsStore::GetInstance()->SetDebugMode(on); }

    pal::test::TestDevice m_device;
};

TEST_F(DebugLogTest, NamesTheFileAfterTheWallClockWithTwoDigitFields)
{
    struct Case {
        int year, month, day, hour, minute, second;
        std::string name;
    };
    // The second row has one-digit fields throughout and shows the padding: 2012-1-2 3:4:5 becomes
    // 20120102030405.
    const Case cases[] = {
        {2011, 11, 3, 9, 45, 1, "20111103094501_tolvoLog.txt"},
        {2012, 1, 2, 3, 4, 5, "20120102030405_tolvoLog.txt"},
        {2013, 12, 31, 23, 59, 59, "20131231235959_tolvoLog.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pal::base::DateTime when;
        ASSERT_EQ(E_SUCCESS, when.SetValue(c.year, c.month, c.day, c.hour, c.minute, c.second));
        pal::test::SetWallTime(when);
        // Without this the small file of the previous row would be continued and no file with the
        // new name would appear.
        fs::remove_all(LogFolder());

        DebugLog::GetInstance();

        EXPECT_EQ("/Home/Logs/" + c.name, Paths());
        EXPECT_EQ(BANNER, ReadHostFile(HostLog(c.name)));
        DebugLog::DestroyInstance();
    }
}

TEST_F(DebugLogTest, CreatesTheMissingLogFolder)
{
    fs::remove_all(LogFolder());
    SetDebugMode(true);

    DebugLog::GetInstance()->AddLog("f", 1, L"kept");

    EXPECT_EQ(BANNER + "\r\n" + START_TIME + " f(1): kept", ReadHostFile(HostLog(START_NAME)));
}

// Each row fills the folder, opens the log and checks three things: the listed paths, the file
// that received the banner, and that the other files kept their size.
TEST_F(DebugLogTest, ContinuesOnlyItsOwnNewestFileBelowTheReuseLimit)
{
    struct Entry {
        std::string name;
        long long size;  // -1: a folder
    };
    struct Case {
        const char* title;
        std::vector<Entry> entries;
        std::vector<std::string> paths;  // expected, in order, without "/Home/Logs/"
        std::string reused;              // the file that received the banner; empty: a new one
    };
    const std::string A = "20111101080000_tolvoLog.txt";
    const std::string B = "20111102080000_tolvoLog.txt";
    // The limit is exclusive: 2047999 bytes are continued, 2048000 are not. In the fourth row B is
    // too large, so the older A is continued and moves behind B, because the file in use is listed
    // last. Files with other names, and a folder with a fitting name, are neither listed nor
    // continued.
    const Case cases[] = {
        {"just below the limit", {{A, 2047999}}, {A}, A},
        {"at the limit", {{A, 2048000}}, {A, START_NAME}, ""},
        {"the newest of two small files", {{A, 10}, {B, 20}}, {A, B}, B},
        {"an older small file behind a large newer one", {{A, 10}, {B, 2048000}}, {B, A}, A},
        {"foreign files", {{"notes.txt", 10}, {"x_tolvoLog.txt", 10}}, {START_NAME}, ""},
        {"a folder with a log file's name", {{A, -1}}, {START_NAME}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        fs::remove_all(LogFolder());
        fs::create_directories(LogFolder());
        for (const Entry& e : c.entries) {
            if (e.size < 0) {
                fs::create_directories(HostLog(e.name));
            } else {
                MakeLogFile(e.name, e.size);
            }
        }

        const std::string paths = Paths();

        std::string expected;
        for (const std::string& name : c.paths) {
            expected += (expected.empty() ? "/Home/Logs/" : ";/Home/Logs/") + name;
        }
        EXPECT_EQ(expected, paths);
        if (c.reused.empty()) {
            EXPECT_EQ(BANNER, ReadHostFile(HostLog(START_NAME)));
        } else {
            EXPECT_FALSE(fs::exists(HostLog(START_NAME)));
            const std::string content = ReadHostFile(HostLog(c.reused));
            ASSERT_GE(content.size(), BANNER.size());
            // The banner must be at the very end, which shows that the old content was kept and
            // appended to.
            EXPECT_EQ(BANNER, content.substr(content.size() - BANNER.size()));
        }
        for (const Entry& e : c.entries) {
            if (e.size >= 0 && e.name != c.reused) {
                EXPECT_EQ(static_cast<std::uintmax_t>(e.size), fs::file_size(HostLog(e.name))) << e.name;
            }
        }
        DebugLog::DestroyInstance();
    }
}

TEST_F(DebugLogTest, StartsANewFileOnlyOnceTheFilePassedTheRotationSize)
{
    SetDebugMode(true);
    DebugLog* log = DebugLog::GetInstance();
    // The entry is 29 bytes long: 2 for the line break, 19 for the time and 8 for the rest. The
    // size goes from 29 below the limit to the limit exactly, and then to 29 above it.
    const std::string line = "\r\n" + START_TIME + " f(1): x";
    // Grow the file so that the next line ends exactly at the rotation size.
    fs::resize_file(HostLog(START_NAME), DebugLog::ROTATE_SIZE - line.size());

    log->AddLog("f", 1, L"x");
    ASSERT_EQ(static_cast<std::uintmax_t>(DebugLog::ROTATE_SIZE), fs::file_size(HostLog(START_NAME)));
    log->AddLog("f", 1, L"x");  // the file is not above the size yet
    EXPECT_EQ(DebugLog::ROTATE_SIZE + line.size(), fs::file_size(HostLog(START_NAME)));

    // File names are exact to the second, so the clock moves on by one to give the next file a
    // name of its own, ending in 02.
    pal::test::AdvanceClock(1000);
    log->AddLog("f", 2, L"y");

    const std::string next = "20111103094502_tolvoLog.txt";
    EXPECT_EQ("/Home/Logs/" + START_NAME + ";/Home/Logs/" + next, Paths());
    EXPECT_EQ(BANNER + "\r\n11/03/2011 09:45:02 f(2): y", ReadHostFile(HostLog(next)));
    // The size is checked before writing, so the entry that triggers the change goes entirely to
    // the new file and the old one stays as it was.
    EXPECT_EQ(DebugLog::ROTATE_SIZE + line.size(), fs::file_size(HostLog(START_NAME)));
}

// All four messages reach the platform log, formatted, in either mode. The file gets only the one
// logged while the mode was on, so the setting is looked up at each call and not kept from the
// start.
TEST_F(DebugLogTest, DebugModeDecidesWhatReachesTheFile)
{
    pal::test::LogCapture capture;
    DebugLog* log = DebugLog::GetInstance();

    log->AddLog("void A::f()", 12, L"off one");
    log->AddLog("void A::f()", 13, L"off %d", 2);
    SetDebugMode(true);
    log->AddLog("void A::g()", 14, L"on %S", pal::base::String(L"three"));
    SetDebugMode(false);
    log->AddLog("void A::f()", 15, L"off four");

    const std::vector<std::string> expectedLines = {"off one", "off 2", "on three", "off four"};
    EXPECT_EQ(expectedLines, capture.Lines());
    EXPECT_EQ(BANNER + "\r\n" + START_TIME + " void A::g()(14): on three", ReadHostFile(HostLog(START_NAME)));
}

// Opening fails, so there is no path to report, yet logging must go on working: both messages
// still reach the platform log even though debug mode asks for a file.
TEST_F(DebugLogTest, AFolderThatCannotBeWrittenLeavesOnlyThePlatformLog)
{
    fs::remove_all(LogFolder());
    pal::test::MakePathUnwritable("/Home/Logs");
    SetDebugMode(true);
    pal::test::LogCapture capture;

    DebugLog* log = DebugLog::GetInstance();
    log->AddLog("f", 1, L"first");
    log->AddLog("f", 2, L"second");

    EXPECT_EQ("", Paths());
    EXPECT_TRUE(capture.Contains("first"));
    EXPECT_TRUE(capture.Contains("second"));
    EXPECT_FALSE(fs::exists(HostLog(START_NAME)));
}

// The type of the argument decides how it is printed, not the conversion letter, so a wrong letter
// cannot misread memory. A null string pointer prints (null), and a conversion with no argument
// left prints nothing, which leaves "two: 5 " with its trailing space.
TEST_F(DebugLogTest, MismatchedConversionsPrintTheArgumentAsItIs)
{
    pal::test::LogCapture capture;
    DebugLog* log = DebugLog::GetInstance();
    const pal::base::String text(L"abc");
    const pal::base::String* missing = nullptr;

    log->AddLog("f", 1, L"n: %ls", 42);
    log->AddLog("f", 1, L"id: %S", 7u);
    log->AddLog("f", 1, L"s: %d", text);
    log->AddLog("f", 1, L"p: %S", &text);
    log->AddLog("f", 1, L"null: %S", missing);
    log->AddLog("f", 1, L"c: %S", "utf8");
    log->AddLog("f", 1, L"two: %S %S", 5);

    const std::vector<std::string> expected = {"n: 42", "id: 7", "s: abc", "p: abc", "null: (null)", "c: utf8", "two: 5 "};
    EXPECT_EQ(expected, capture.Lines());
}

TEST_F(DebugLogTest, LogsTheMemoryFiguresInMegabytes)
{
    // Figures are divided by 1048576: 1572864 gives 1.5, and whole results are shown without
    // decimals.
    pal::system::DeviceModel::GetInstance().SetMemory(3 * 1048576LL, 1572864LL, 0);
    pal::test::LogCapture capture;

    DebugLog::GetInstance()->LogMemory("f", 1);

    const std::vector<std::string> expected = {"AllocatedMemory: 3", "AvailableMemory: 1.5", "MaxAllocatableMemory: 0"};
    EXPECT_EQ(expected, capture.Lines());
}

TEST_F(DebugLogTest, SendLogHandsEveryLogFileToTheComposer)
{
    using pal::test::ui::AppControls;
    AppControls::Reset();
    pal::system::DeviceModel::GetInstance().SetSetting("SupportEmail", "help@example.org");
    const std::string old = "20111101080000_tolvoLog.txt";
    // At exactly the reuse limit the old file is not continued, so a second one is started and the
    // message has two attachments to carry.
    MakeLogFile(old, DebugLog::REUSE_LIMIT);

    EXPECT_EQ(E_SUCCESS, DebugLog::GetInstance()->SendLog());

    const std::vector<AppControls::Call> calls = AppControls::Journal();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(pal::base::String(pal::app::APPCONTROL_PROVIDER_EMAIL).ToStdString(), calls[0].provider);
    EXPECT_EQ(pal::base::String(pal::app::APPCONTROL_OPERATION_COMPOSE).ToStdString(), calls[0].operation);
    EXPECT_FALSE(calls[0].withListener);
    // The attachments are a single argument, with the paths joined by semicolons and the older
    // file first. The recipient comes from the device setting made above.
    const std::vector<std::string> arguments = {
        "subject:Logs_Bada", "text:The logs from Tolvo for Bada are attached.", "to:help@example.org",
        "attachments:/Home/Logs/" + old + ";/Home/Logs/" + START_NAME};
    EXPECT_EQ(arguments, calls[0].arguments);
}

TEST_F(DebugLogTest, SendLogWithoutAComposerFails)
{
    using pal::test::ui::AppControls;
    AppControls::Reset();
    // With no mail composer registered, SendLog has to report failure and must not record a call.
    AppControls::Remove(pal::base::String(pal::app::APPCONTROL_PROVIDER_EMAIL).ToStdString(),
                        pal::base::String(pal::app::APPCONTROL_OPERATION_COMPOSE).ToStdString());

    EXPECT_EQ(E_FAILURE, DebugLog::GetInstance()->SendLog());
    EXPECT_TRUE(AppControls::Journal().empty());
    // The registry is shared by the whole process, so the removed composer is put back for the
    // tests that follow.
    AppControls::Reset();
}

}  // namespace
