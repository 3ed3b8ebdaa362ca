// The sign-up screens' own rules: the country table as shipped, the code taken from an SMS, the
// number check, the welcome screen's consent loop and notice, and the no-code page's address.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "Osp.h"
#include "RegistrationFixture.h"
#include "activation/ActivationForm.h"
#include "activation/CountryCodeTolvoForm.h"
#include "activation/CountryTable.h"
#include "activation/NoCodeForm.h"
#include "activation/RegistrationForm.h"
#include "app/Tolvo.h"
#include "common/FormManager.h"
#include "network/TolvoApi.h"
#include "network/UrlMaker.h"
#include "pal/base/Boolean.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Ui.h"

using Osp::Base::String;
using pal::test::ui::AppHarness;
using pal::test::ui::Ui;

namespace {

// One expected lookup. The texts are plain C strings, but EXPECT_EQ sets them against std::string,
// so contents are compared rather than pointers.
struct Row {
    int value;
    const char* name;
    const char* idd;
    const char* iso;
};

TEST(CountryTableTest, OddEntriesAreKeptExactlyAsTheServiceKnowsThem)
{
    // Value 197 has a name and an ISO code but an empty dialling code, and 7 is shared by 208 and
    // 228, so a dialling code can't serve as a key. The last three rows are outside the table: 241
    // is the first value past the end, and there, as for -1, all three lookups answer with an
    // empty string.
    const std::vector<Row> rows = {
        {27, "Bosnia and Herzegovina", "837", "BA"},  {90, "Guinea-Bissau", "225", "GW"},
        {7, "Anguilla", "264", "AI"},                 {19, "Barbados", "246", "BB"},
        {183, "Saint Vincent and The Grenadines", "809", "VC"},
        {208, "Tajikistan", "7", "TJ"},               {228, "Uzbekistan", "7", "UZ"},
        {184, "Samo", "685", "WS"},                   {93, "Mcdonald Islands", "61", "HM"},
        {197, "South Georgia and The South Sandwich Islands", "", "GS"},
        {225, "United States", "1", "US"},            {239, "Serbia", "381", "RS"},
        {240, "Montenegro", "382", "ME"},             {241, "", "", ""},
        {242, "", "", ""},                            {-1, "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(row.name, CountryCodeTolvoForm::getCountryName(row.value).ToStdString());
        EXPECT_EQ(row.idd, CountryCodeTolvoForm::getCountryCode(row.value).ToStdString());
        EXPECT_EQ(row.iso, CountryTable::GetIsoCode(row.value).ToStdString());
    }
}

// Rows and values are two numberings: a row is a position in the offered list, a value is the
// number the lookups take. The first loop walks rows and the second walks values, so the value
// left out of the list still has its ISO code checked.
TEST(CountryTableTest, EveryValueButOneIsOfferedOnceWithACodeAndADistinctIsoCode)
{
    std::set<int> offered;
    std::set<std::string> isoCodes;
    for (int row = 0; row < CountryTable::ROW_COUNT; ++row) {
        const int value = CountryTable::ValueOfRow(row);
        offered.insert(value);
        EXPECT_FALSE(CountryTable::GetIddCode(value).IsEmpty()) << value;
    }
    for (int value = 0; value < CountryTable::VALUE_COUNT; ++value) {
        const std::string iso = CountryTable::GetIsoCode(value).ToStdString();
        EXPECT_TRUE(iso.size() == 2 && std::isupper(iso[0]) && std::isupper(iso[1])) << value << " " << iso;
        isoCodes.insert(iso);
    }
    // The sets drop duplicates, so these sizes also prove that no value is offered twice and no
    // ISO code is shared. The last four checks show the shift between the numberings: row 196 is
    // value 196, row 197 is already value 198 because 197 is skipped, row 239 is value 240, and
    // row 240 is past the end and gives -1.
    EXPECT_EQ(240u, offered.size());
    EXPECT_EQ(0u, offered.count(CountryTable::VALUE_WITHOUT_CODE));
    EXPECT_EQ(241u, isoCodes.size());
    EXPECT_EQ(196, CountryTable::ValueOfRow(196));
    EXPECT_EQ(198, CountryTable::ValueOfRow(197));
    EXPECT_EQ(240, CountryTable::ValueOfRow(239));
    EXPECT_EQ(-1, CountryTable::ValueOfRow(240));
}

TEST(ActivationCodeTest, TheCodeIsTheFourDigitRunAfterThePhrase)
{
    // Each pair is the message and the code expected from it, with an empty string where no code
    // is found. The phrase is matched with its case, and without it a four-digit run is not
    // enough, as "Code 1234" shows. A run after the phrase wins over an earlier one: "2011: ...
    // 5678" gives 5678.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Your Tolvo code is 1234", "1234"},
        {"Your Tolvo code is 12", ""},
        {"your tolvo code is 1234", ""},
        {"Code 1234", ""},
        {"2011: Your Tolvo code is 5678", "5678"},         // a number before the phrase is not the code
        {"From 0044 7700: Your Tolvo code is 5678.", "5678"},
        {"Your Tolvo code is 12345", ""},                   // not a four-digit run
        {"1234 Your Tolvo code is below", "1234"},          // none after: the run elsewhere
        {"Your Tolvo code is: 4321 (valid 10 minutes)", "4321"},
        {"Your Tolvo code is \xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4", ""},  // digits of another script
    };
    for (const auto& [text, code] : cases) {
        EXPECT_EQ(code, ActivationForm::CaptureCode(String(text)).ToStdString()) << text;
    }
}

TEST(PhoneNumberTest, OnlyDigitsOfAPlausibleLengthAreRegistered)
{
    struct Case {
        const char* idd;
        const char* typed;
        bool valid;
        const char* digits;
    };
    // With dialling code 1, six digits are refused and seven accepted, fifteen accepted and
    // sixteen refused. Ten equal digits are refused, while one differing digit at the end is
    // enough to pass. Spaces and hyphens are dropped from the result, but a plus sign or other
    // characters refuse the whole input.
    const std::vector<Case> cases = {
        {"1", "5551234567", true, "5551234567"},   {"1", "555123", false, ""},
        {"1", "5551234", true, "5551234"},         {"1", "555123456789012", true, "555123456789012"},
        {"1", "5551234567890123", false, ""},      {"1", "5555555555", false, ""},
        {"1", "5555555556", true, "5555555556"},   {"1", "555 123-4567", true, "5551234567"},
        {"1", "+15551234567", false, ""},          {"1", "555123&x=1", false, ""},
        {"44", "7700900123", true, "7700900123"},  {"1", "", false, ""},
    };
    for (const Case& c : cases) {
        String digits;
        const bool valid = RegistrationForm::IsValidNumber(String(c.idd), String(c.typed), digits);
        EXPECT_EQ(c.valid, valid) << c.typed;
        // The output is compared only for accepted numbers; what it holds after a refusal is not
        // part of the contract tested here.
        if (c.valid) {
            EXPECT_EQ(c.digits, digits.ToStdString()) << c.typed;
        }
    }
}

class WelcomeScreenTest : public RegistrationFixture {
protected:
    // A failed ASSERT only leaves this helper, not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE to stop there as well.
    void Launch()
    {
        ASSERT_EQ(E_SUCCESS, AppHarness::Launch(Tolvo::CreateInstance, {"tolvo"}));
        ASSERT_EQ(FORM_MAIN, FormManager::GetInstance()->GetCurrentFormType());
    }
    static bool Shows(const std::string& text) { return Ui::Snapshot().find(text) != std::string::npos; }
};

TEST_F(WelcomeScreenTest, OnlyTheConsentOpensThePhoneNumberScreen)
{
    // The file has to exist before the launch, because the test checks what starting the
    // application does to it.
    SeedAccountFile(0);
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ("", ReadDeviceFile("/Home/ApiConfig/api.cfg")) << "the account file is emptied";
    EXPECT_TRUE(Shows("Version 2.1.20"));

    // The footer item opens the consent question and not the next screen. Refusing leads to a
    // notice, and closing the notice leads back to the same question, so the user stays on
    // FORM_MAIN until button 101 is tapped.
    ASSERT_TRUE(Ui::TapFooterItem(0));
    EXPECT_TRUE(Shows("Tolvo service needs to access your contact list."));
    ASSERT_TRUE(Ui::Tap("IDC_BUTTON_102"));  // Don't allow
    EXPECT_TRUE(Shows("Access to your contact list is required"));
    EXPECT_FALSE(Ui::TapFooterItem(0)) << "the popup is modal";
    ASSERT_TRUE(Ui::Tap("IDC_BUTTON_103"));
    EXPECT_TRUE(Shows("Tolvo service needs to access your contact list."));
    EXPECT_EQ(FORM_MAIN, FormManager::GetInstance()->GetCurrentFormType());
    ASSERT_TRUE(Ui::Tap("IDC_BUTTON_101"));
    EXPECT_EQ(FORM_REGISTRATION, FormManager::GetInstance()->GetCurrentFormType());
}

TEST_F(WelcomeScreenTest, TheUnregisteredNoticeNeedsBooleanTrue)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_FALSE(Shows("Your Tolvo account has been unregistered."));
    // False goes first: it shows that the mere presence of an argument does not raise the notice,
    // before true shows that its value does.
    for (bool unregistered : {false, true}) {
        auto* args = new Osp::Base::Collection::ArrayList();
        (void)args->Add(new Osp::Base::Boolean(unregistered));
        ASSERT_EQ(E_SUCCESS, FormManager::GetInstance()->GoTo(FORM_MAIN, args));
        // The doubled backslash is deliberate: the snapshot is searched for a backslash followed
        // by n, not for a real line break.
        EXPECT_EQ(unregistered, Shows("Your Tolvo account has been unregistered.\\nPlease, register again."))
            << Ui::Snapshot();
    }
    ASSERT_TRUE(Ui::Tap("IDC_BUTTON_104"));
    EXPECT_FALSE(Shows("Your Tolvo account has been unregistered."));
}

TEST_F(WelcomeScreenTest, TheNoCodePageAddressFollowsTheEnvironment)
{
    TolvoApi* api = TolvoApi::GetInstance();
    api->SetIddCode(String(L"1"));
    api->SetPhoneNumber(String(L"5551234567"));
    api->SetUdid(String(std::string(40, 'b')));
    SetSetting("activation.page_base.production", "https://activate.example");
    SetSetting("activation.page_base", "https://activate-test.example/");
    // The number in the address is the dialling code joined to the phone number, 1 and 5551234567
    // giving 15551234567. One base address above ends in a slash and the other doesn't, yet both
    // must give a single slash before the path.
    const std::string tail = "/tolvo/activate.php?phn=15551234567&udid=" + std::string(40, 'b');
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "https://activate-test.example" + tail},
        {1, "https://activate-test.example" + tail},
        {2, "https://activate.example" + tail},
    };
    for (const auto& [environment, url] : cases) {
        UrlMaker::m_actualServer = static_cast<unsigned char>(environment);
        EXPECT_EQ(url, NoCodeForm::GetPageUrl().ToStdString()) << environment;
    }
    // The server number is static and would carry over into later tests. The loop uses EXPECT, so
    // this line is reached even after a mismatch.
    UrlMaker::m_actualServer = 0;
}

}  // namespace
