/*
 * Exercises the configuration store through its public calls and checks the outcome against the
 * Configuration table with raw SQL. The store keeps values in memory as well as in the table, so a
 * check of what was saved first destroys the singleton and reads through a new one. Fixed
 * attributes and location keys derived from phone numbers share that table, and the tests pin down
 * that they cannot collide.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DatabaseFixture.h"
#include "common/DataManager.h"
#include "common/TolvoConfiguration.h"
#include "pal/system/DeviceModel.h"
#include "pal/test/LogCapture.h"

using Osp::Base::String;

namespace {

class TolvoConfigurationTest : public DatabaseFixture {
protected:
    TolvoConfiguration& Config() { return *TolvoConfiguration::GetInstance(); }

    // A fresh instance over the same file, as after a restart.
    TolvoConfiguration& Reloaded()
    {
        // Any reference taken from Config() before this call dangles afterwards.
        TolvoConfiguration::DestroyInstance();
        return Config();
    }
};

TEST_F(TolvoConfigurationTest, WritesInsertThenUpdateOneRowAndSurviveARestart)
{
    EXPECT_EQ(String(""), Config().GetAttributeValue(CONFIGURATION_GENNUM));
    ASSERT_EQ(E_SUCCESS, Config().SetAttributeValue(CONFIGURATION_GENNUM, "1"));
    ASSERT_EQ(E_SUCCESS, Config().SetAttributeValue(CONFIGURATION_GENNUM, "2"));
    EXPECT_EQ(String("2"), Config().GetAttributeValue(CONFIGURATION_GENNUM));
    // With the total count below, this shows that the second write updated the row: a second
    // insert would give 2.
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM Configuration WHERE Attribute = 1"));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM Configuration"));

    EXPECT_EQ(String("2"), Reloaded().GetAttributeValue(CONFIGURATION_GENNUM));
    EXPECT_EQ(String(""), Config().GetAttributeValue(CONFIGURATION_ACCESS_TOKEN));
}

TEST_F(TolvoConfigurationTest, ARefusedWriteIsReportedButCached)
{
    // The table is empty, so the write has to insert, and the trigger aborts every insert.
    Exec("CREATE TRIGGER refuse BEFORE INSERT ON Configuration BEGIN SELECT RAISE(ABORT, 'refused'); END");
    pal::test::LogCapture log;
    EXPECT_NE(E_SUCCESS, Config().SetAttributeValue(CONFIGURATION_ACCESS_TOKEN, "token-abc-123"));
    // No row exists, so this value can only come from memory.
    EXPECT_EQ(String("token-abc-123"), Config().GetAttributeValue(CONFIGURATION_ACCESS_TOKEN));
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM Configuration"));
    EXPECT_FALSE(log.Contains("token-abc-123"));
}

TEST_F(TolvoConfigurationTest, LocationKeysComeFromTheDigitsAndAvoidTheFixedAttributes)
{
    struct Case {
        const char* phone;
        bool valid;
        long long key;
    };
    // The key is -1 minus the number the digits form, so it is never positive: "0014" is 14 and
    // gives -15. The largest 64-bit value still fits, as -1 - 9223372036854775807 is LLONG_MIN;
    // one more is refused.
    const Case cases[] = {
        {"+55 (11) 98765-4321", true, -1 - 5511987654321LL},
        {"1", true, -2},
        {"4", true, -5},
        {"14", true, -15},
        {"0014", true, -15},
        {"0", true, -1},
        {"9223372036854775807", true, LLONG_MIN},
        {"9223372036854775808", false, 0},
        {"123456789012345678901", false, 0},
        {"", false, 0},
        {"+() -", false, 0},
    };
    for (const Case& c : cases) {
        // A marker value: a refused number must leave the output argument untouched.
        long long key = 77;
        EXPECT_EQ(c.valid, TolvoConfiguration::MakeLocationKey(String(c.phone), key)) << c.phone;
        EXPECT_EQ(c.valid ? c.key : 77, key) << c.phone;
    }

    ASSERT_EQ(E_SUCCESS, Config().SetAttributeValue(CONFIGURATION_GENNUM, "12"));
    ASSERT_EQ(E_SUCCESS, Config().SetAttributeValue(CONFIGURATION_ACCESS_TOKEN, "tok"));
    ASSERT_EQ(E_SUCCESS, Config().SetAttributeValue(CONFIGURATION_SERVER_ENVIRONMENT, "1"));
    // Six spellings but three keys: 1, +1 and 001 give -2, 4 gives -5, 14 and 014 give -15. Used
    // unnegated, 1 would overwrite the generation row stored under Attribute 1.
    for (const char* phone : {"1", "4", "14", "+1", "001", "014"}) {
        long long key = 0;
        ASSERT_TRUE(TolvoConfiguration::MakeLocationKey(String(phone), key));
        ASSERT_EQ(E_SUCCESS, Config().SetAttributeValue(key, "1"));
    }
    TolvoConfiguration& reloaded = Reloaded();
    EXPECT_EQ(String("12"), reloaded.GetAttributeValue(CONFIGURATION_GENNUM));
    EXPECT_EQ(String("tok"), reloaded.GetAttributeValue(CONFIGURATION_ACCESS_TOKEN));
    EXPECT_EQ(String("1"), reloaded.GetAttributeValue(CONFIGURATION_SERVER_ENVIRONMENT));
}

TEST_F(TolvoConfigurationTest, ServerEnvironmentIsAlwaysAValidIndex)
{
    struct Case {
        const char* stored;  // nullptr: never written
        const char* setting;  // nullptr: not configured
        int expected;
    };
    // A stored 0, 1 or 2 wins, then a setting in that range, then 2. So "9" with setting "0" gives
    // 0, while "1" with "0" gives 1.
    const Case cases[] = {
        {nullptr, nullptr, 2}, {"x", nullptr, 2}, {"3", nullptr, 2}, {"-1", nullptr, 2}, {"", nullptr, 2},
        {"0", nullptr, 0},     {"1", nullptr, 1}, {"2", nullptr, 2}, {nullptr, "1", 1},  {"9", "0", 0},
        {"1", "0", 1},         {nullptr, "7", 2}, {nullptr, "y", 2},
    };
    for (const Case& c : cases) {
        // This bypasses the store, whose cached value survives until the next Reloaded().
        Exec("DELETE FROM Configuration");
        pal::system::DeviceModel::GetInstance().ResetToDefaults();
        if (c.setting != nullptr) {
            pal::system::DeviceModel::GetInstance().SetSetting(String(TolvoConfiguration::SERVER_ENVIRONMENT_SETTING),
                                                                String(c.setting));
        }
        if (c.stored != nullptr) {
            ASSERT_EQ(E_SUCCESS, Reloaded().SetAttributeValue(CONFIGURATION_SERVER_ENVIRONMENT, String(c.stored)));
        }
        EXPECT_EQ(c.expected, Reloaded().GetServerEnvironment())
            << (c.stored ? c.stored : "(absent)") << " / " << (c.setting ? c.setting : "(default)");
    }
}

}  // namespace
