/*
 * Checks that one shared device model feeds the setting, memory, vibration and SIM interfaces.
 * Tests change the model directly, through device.conf or through start arguments, and then read
 * the result back through the public classes. The model is a singleton, so the TestDevice in the
 * fixture has to exist before a test touches it. The platform log is checked here too, through a
 * capture that is opened before the lines are written.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Osp.h"
#include "pal/io/DeviceRoot.h"
#include "pal/io/File.h"
#include "pal/system/DeviceModel.h"
#include "pal/system/PlatformLog.h"
#include "pal/system/RuntimeInfo.h"
#include "pal/system/SettingInfo.h"
#include "pal/system/Vibrator.h"
#include "pal/telephony/SimInfo.h"
#include "pal/test/LogCapture.h"
#include "pal/test/TestDevice.h"

using pal::base::String;
using pal::system::DeviceModel;
using pal::system::SettingInfo;

namespace {

class DeviceModelTest : public ::testing::Test {
protected:
    DeviceModel& Model() { return DeviceModel::GetInstance(); }
    // The temporary stream is closed at the end of the statement, so a LoadSettings that follows
    // reads the complete file.
    void WriteConf(const std::string& text) { std::ofstream(m_device.Root() + "/device.conf") << text; }

    pal::test::TestDevice m_device;
};

TEST_F(DeviceModelTest, SettingInfoReportsTheDefaultsByType)
{
    // Each variable starts with a value other than the expected one, so a call that reports
    // success without writing would be noticed.
    bool flag = true;
    EXPECT_EQ(E_SUCCESS, SettingInfo::GetValue("SilentMode", flag));
    EXPECT_FALSE(flag);
    EXPECT_EQ(E_SUCCESS, SettingInfo::GetValue("GPSEnabled", flag));
    EXPECT_TRUE(flag);
    int volume = 0;
    EXPECT_EQ(E_SUCCESS, SettingInfo::GetValue("NotificationSoundVolume", volume));
    EXPECT_EQ(15, volume);
    String network;
    EXPECT_EQ(E_SUCCESS, SettingInfo::GetValue("NetworkType", network));
    EXPECT_EQ("WiFi", network.ToStdString());
}

// Keys are matched with their case, so silentmode is unknown. NetworkType exists but holds text,
// so reading it as an int gives E_INVALID_ARG instead. The preset 42 shows that a failed read does
// not write to the output.
TEST_F(DeviceModelTest, UnknownKeyOrWrongTypeFailsAndLeavesTheValue)
{
    const struct {
        const char* key;
        result expected;
    } cases[] = {
        {"NoSuchKey", E_OBJ_NOT_FOUND},
        {"silentmode", E_OBJ_NOT_FOUND},
        {"NetworkType", E_INVALID_ARG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        int number = 42;
        EXPECT_EQ(c.expected, SettingInfo::GetValue(c.key, number));
        EXPECT_EQ(42, number);
    }
    String text = "kept";
    EXPECT_EQ(E_INVALID_ARG, SettingInfo::GetValue("SilentMode", text));
    EXPECT_EQ("kept", text.ToStdString());
    long long memory = 7;
    EXPECT_EQ(E_OBJ_NOT_FOUND, pal::system::RuntimeInfo::GetValue("FreeMemory", memory));
    EXPECT_EQ(7, memory);
}

TEST_F(DeviceModelTest, MemoryFiguresAreFixedUnderTest)
{
    // The arguments are the allocated, available and largest allocatable memory, in that order;
    // distinct values would show a mix-up.
    Model().SetMemory(1, 2, 3);
    const struct {
        const char* key;
        long long value;
    } cases[] = {{"AllocatedMemory", 1}, {"AvailableMemory", 2}, {"MaxAllocatableMemory", 3}};
    for (const auto& c : cases) {
        long long value = 0;
        EXPECT_EQ(E_SUCCESS, pal::system::RuntimeInfo::GetValue(c.key, value)) << c.key;
        EXPECT_EQ(c.value, value) << c.key;
    }
}

TEST_F(DeviceModelTest, DeviceConfSettingsWithOverridesOnTop)
{
    // Puts the special cases of the format in one file: a comment, blanks around key and value, an
    // empty line, a line without an equals sign and a key with an empty value.
    WriteConf("# environment\n"
              "  ServerHost = 127.0.0.1  \n"
              "\n"
              "SupportEmail=support@example.org\n"
              "not a setting\n"
              "NotificationSoundVolume=7\n"
              "SilentMode=true\n"
              "Empty=\n");
    Model().SetSetting("ServerHost", "localhost");
    ASSERT_EQ(E_SUCCESS, Model().LoadSettings());

    EXPECT_EQ("localhost", Model().GetSetting("ServerHost", "").ToStdString());
    EXPECT_EQ("support@example.org", Model().GetSetting("SupportEmail", "").ToStdString());
    // A key with an empty value counts as present, so the default is not used, unlike for Missing.
    EXPECT_EQ("", Model().GetSetting("Empty", "default").ToStdString());
    EXPECT_EQ("default", Model().GetSetting("Missing", "default").ToStdString());
    EXPECT_EQ("default", Model().GetSetting("not a setting", "default").ToStdString());
    int volume = 0;
    // Text from the file is converted to the type of the setting: "7" is read as an int and "true"
    // as a bool.
    EXPECT_EQ(E_SUCCESS, SettingInfo::GetValue("NotificationSoundVolume", volume));
    EXPECT_EQ(7, volume);
    bool silent = false;
    EXPECT_EQ(E_SUCCESS, SettingInfo::GetValue("SilentMode", silent));
    EXPECT_TRUE(silent);
}

TEST_F(DeviceModelTest, InitializeTakesTheDeviceFolderAndOverridesFromTheArguments)
{
    const std::string folder = m_device.Root() + "/phone2";
    // Seven entries, matching the count passed below. Both spellings of --set are covered. Key=a=b
    // is split at its first equals sign, giving the value a=b, and the plain word at the end does
    // not make Initialize fail.
    const char* argv[] = {"tolvo", "--device", folder.c_str(), "--set", "NetworkType=3G", "--set=Key=a=b", "other"};
    ASSERT_EQ(E_SUCCESS, Model().Initialize(7, argv));
    EXPECT_EQ(folder, pal::io::DeviceRoot::GetRoot());
    EXPECT_TRUE(pal::io::File::IsFileExist("/Home/Tolvo.sqlite"));
    EXPECT_EQ("a=b", Model().GetSetting("Key", "").ToStdString());
    String network;
    EXPECT_EQ(E_SUCCESS, SettingInfo::GetValue("NetworkType", network));
    EXPECT_EQ("3G", network.ToStdString());
}

TEST_F(DeviceModelTest, VibratorRequestsAreJournalled)
{
    pal::system::Vibrator vibrator;
    EXPECT_EQ(E_INVALID_STATE, vibrator.Start(500, 0));
    ASSERT_EQ(E_SUCCESS, vibrator.Construct());
    EXPECT_EQ(E_SUCCESS, vibrator.Start(500, 0));
    EXPECT_EQ(E_INVALID_ARG, vibrator.Start(0, 0));
    EXPECT_EQ(E_INVALID_ARG, vibrator.Start(10, 101));
    // Of the four Start calls one is journalled. The call before Construct, the zero duration and
    // the level of 101 are refused and leave no entry.
    ASSERT_EQ(1u, Model().GetVibrations().size());
    EXPECT_EQ(500, Model().GetVibrations()[0].milliseconds);
    EXPECT_EQ(0, Model().GetVibrations()[0].level);
}

TEST_F(DeviceModelTest, PlatformLogLinesAreCapturedInOrder)
{
    pal::test::LogCapture capture;
    pal::system::WritePlatformLog(__PRETTY_FUNCTION__, __LINE__, "first");
    pal::system::WritePlatformLog(__PRETTY_FUNCTION__, __LINE__, String("second \xC3\xA9"));
    EXPECT_EQ((std::vector<std::string>{"first", "second \xC3\xA9"}), capture.Lines());
    // Contains matches part of a line: "cond" is found inside "second".
    EXPECT_TRUE(capture.Contains("cond"));
    EXPECT_EQ(0, capture.Count("third"));
    capture.Clear();
    EXPECT_TRUE(capture.Lines().empty());
}

}  // namespace

namespace {

TEST_F(DeviceModelTest, SimReportsTheModelsCodesOrFailsWithoutACard)
{
    pal::telephony::SimInfo sim;
    EXPECT_EQ(-1, sim.GetMcc());
    EXPECT_EQ(E_INVALID_STATE, GetLastResult());
    ASSERT_EQ(E_SUCCESS, sim.Construct());
    // Set after Construct, yet the same object reports the new codes, so they are read from the
    // model at the time of the call. Success also clears the earlier E_INVALID_STATE from
    // GetLastResult.
    Model().SetSim(724, 1);
    EXPECT_EQ(724, sim.GetMcc());
    EXPECT_EQ(E_SUCCESS, GetLastResult());
    EXPECT_EQ(1, sim.GetMnc());

    Model().SetSimPresent(false);
    pal::telephony::SimInfo absent;
    EXPECT_NE(E_SUCCESS, absent.Construct());
    EXPECT_EQ(-1, absent.GetMnc());
    EXPECT_NE(E_SUCCESS, GetLastResult());
}

}  // namespace
