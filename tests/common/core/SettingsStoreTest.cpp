/*
 * Checks how the settings store turns a four-character file into four flags and back. The tests
 * prepare or remove the file on the test device, get the singleton so that it loads, then compare
 * the flags in memory with the bytes on disk. The file holds join, landscape, vibration and debug,
 * while the flag strings here give join, vibration, landscape and debug, so the middle two swap
 * places. Destroying the instance between cases makes the next GetInstance load the file afresh.
 */
#include "settings/SettingsStore.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/DebugLog.h"
#include "pal/test/Faults.h"
#include "pal/test/LogCapture.h"
#include "pal/test/TestDevice.h"

namespace fs = std::filesystem;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    // The body runs before m_device is destroyed, so both singletons are gone while the test
    // device still stands.
    ~SettingsStoreTest() override
    {
        SettingsStore::DestroyInstance();
        DebugLog::DestroyInstance();
    }

    std::string FilePath() const { return m_device.HostPath("/Home/Settings/settings.stt"); }

    // Returns nullopt when the file cannot be opened and an empty string when it is empty, so a
    // test can tell the two apart.
    std::optional<std::string> FileContent() const
    {
        std::ifstream in(FilePath(), std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void WriteFile(const std::string& content) const
    {
        // An ofstream does not create missing folders; without this step the write would fail
        // silently.
        fs::create_directories(fs::path(FilePath()).parent_path());
        std::ofstream(FilePath(), std::ios::binary) << content;
    }

    static std::string Flags(const SettingsStore& s)
    {
        // Member order: join, vibration, landscape, debug.
        std::string flags;
        for (bool b : {s.IsJoinNotificationEnabled(), s.IsMessageVibroEnabled(), s.IsLandScapeEnabled(),
                       s.IsDebugModeEnabled()}) {
            flags += b ? '1' : '0';
        }
        return flags;
    }

    pal::test::TestDevice m_device;
};

TEST_F(SettingsStoreTest, ReadsTheFileAndFallsBackToSavedDefaults)
{
    struct Case {
        const char* title;
        std::optional<std::string> file;  // nullopt: no file, and no folder
        std::string flags;                // join, vibration, landscape, debug
        std::string fileAfter;
    };
    // Just a capital T counts as on: "xTzT" is join off, landscape on, vibration off, debug on,
    // printed as 0011. Two characters are too few, so the defaults apply in memory but the file
    // stays as it was, whereas a missing or empty file is rewritten as TTFF.
    const Case cases[] = {
        {"missing", std::nullopt, "1010", "TTFF"},
        {"vibration on, join off", "FTTF", "0110", "FTTF"},
        {"everything on", "TTTT", "1111", "TTTT"},
        {"only two characters", "TT", "1010", "TT"},
        {"empty", "", "1010", "TTFF"},
        {"junk counts as off", "xTzT", "0011", "xTzT"},
        {"lower case counts as off", "tttt", "0000", "tttt"},
        {"a line end after the flags", "FFFT\n", "0001", "FFFT\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Removing the whole folder keeps the previous case's file out, and makes the store create
        // the folder itself in the missing case.
        fs::remove_all(fs::path(FilePath()).parent_path());
        if (c.file) WriteFile(*c.file);

        EXPECT_EQ(c.flags, Flags(*SettingsStore::GetInstance()));
        EXPECT_EQ(c.fileAfter, FileContent());
        SettingsStore::DestroyInstance();
    }
}

TEST_F(SettingsStoreTest, EverySetterSavesAtOnceInFileOrder)
{
    struct Case {
        const char* title;
        std::function<void(SettingsStore&)> change;
        std::string fileAfter;
        std::string flagsAfter;  // join, vibration, landscape, debug
    };
    const Case cases[] = {
        {"join off", [](SettingsStore& s) { s.SetJoinNotification(false); }, "FTFF", "0010"},
        {"landscape off", [](SettingsStore& s) { s.SetLandScape(false); }, "TFFF", "1000"},
        {"vibration on", [](SettingsStore& s) { s.SetMessageVibro(true); }, "TTTF", "1110"},
        {"debug on", [](SettingsStore& s) { s.SetDebugMode(true); }, "TTFT", "1011"},
        {"debug on, then defaults", [](SettingsStore& s) { s.SetDebugMode(true); s.setDefaultConf(); }, "TTFF", "1010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        WriteFile("TTFF");
        SettingsStore* store = SettingsStore::GetInstance();

        c.change(*store);

        EXPECT_EQ(c.fileAfter, FileContent());
        EXPECT_EQ(c.flagsAfter, Flags(*store));
        // A new run reads back what was saved.
        SettingsStore::DestroyInstance();
        EXPECT_EQ(c.flagsAfter, Flags(*SettingsStore::GetInstance()));
        SettingsStore::DestroyInstance();
    }
}

TEST_F(SettingsStoreTest, AFileThatCannotBeSavedKeepsTheValuesInMemoryAndIsLoggedOnce)
{
    fs::remove_all(fs::path(FilePath()).parent_path());
    pal::test::MakePathUnwritable("/Home/Settings");
    pal::test::LogCapture capture;

    // Saving the defaults fails and logs; the log asks this same store for the debug flag.
    SettingsStore* store = SettingsStore::GetInstance();
    store->SetMessageVibro(true);

    EXPECT_EQ(store, SettingsStore::GetInstance());
    EXPECT_EQ("1110", Flags(*store));
    EXPECT_EQ(std::nullopt, FileContent());
    // One failure comes from saving the defaults at creation, the other from the setter; the
    // lookup of the same instance in between adds none.
    EXPECT_EQ(2, capture.Count("settings not saved"));
}

}  // namespace
