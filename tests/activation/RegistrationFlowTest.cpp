// The sign-up paths end to end: the real client driven through the UI driver against the stand-in
// service in-process over TLS, the service "sending" the activation SMS to the phone's carrier.
#include <gtest/gtest.h>

#include <QJsonArray>

#include <iostream>
#include <string>
#include <vector>

#include "Osp.h"
#include "RegistrationFixture.h"
#include "activation/CountryCodeTolvoForm.h"
#include "activation/RegistrationForm.h"
#include "app/Tolvo.h"
#include "common/FormManager.h"
#include "common/FormMgrImpl.h"
#include "common/TolvoForm.h"
#include "network/NetworkManager.h"
#include "network/TolvoApi.h"
#include "pal/messaging/MessagingTestHooks.h"
#include "pal/test/Clock.h"
#include "pal/test/LogCapture.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Ui.h"
#include "pal/ui/controls/Label.h"

using pal::test::ui::AppHarness;
using pal::test::ui::Ui;

namespace {

std::string Output(const char* name) { return std::string(TOLVO_TEST_OUTPUT_DIR) + "/" + name; }

class RegistrationFlowTest : public RegistrationFixture {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartService()); }

    static long Current() { return FormManager::GetInstance()->GetCurrentFormType(); }
    // Gives an empty list when the form manager is of another class, which then fails the
    // comparison with the expected forms instead of crashing.
    static std::vector<long> Stack()
    {
        auto* navigator = dynamic_cast<FormMgrImpl*>(FormManager::GetInstance());
        return navigator != nullptr ? navigator->GetStack() : std::vector<long>();
    }
    // Searches the text of the whole screen for a part of it, so the text passed must be
    // distinctive enough not to match another control.
    static bool Shows(const std::string& text) { return Ui::Snapshot().find(text) != std::string::npos; }
    // Empty when the control is not found or is not a label, since dynamic_cast gives null for
    // both.
    static std::string CountryText()
    {
        auto* label = dynamic_cast<pal::ui::controls::Label*>(Ui::Find("IDC_LABEL_COUNTRY_LIST"));
        return label != nullptr ? label->GetText().ToStdString() : std::string();
    }

    void Launch()
    {
        ASSERT_EQ(E_SUCCESS, AppHarness::Launch(Tolvo::CreateInstance, {"tolvo"}));
        // The first form may open after Launch has returned, so the callers' checks of the current
        // form wait for it here.
        ASSERT_TRUE(WaitFor([] { return FormManager::GetInstance()->GetCurrentFormType() != FORM_NONE; }));
    }

    // From the welcome screen through the consent to the phone-number screen, the country detected.
    void OpenPhoneNumberScreen()
    {
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_EQ(FORM_MAIN, Current());
        ASSERT_TRUE(Ui::TapFooterItem(0)) << Ui::LastError();
        ASSERT_TRUE(Ui::Tap("IDC_BUTTON_101")) << Ui::LastError();
        ASSERT_EQ(FORM_REGISTRATION, Current());
        // The placeholder goes away once the country is settled. Typing and approving a number
        // before that would race with the country reply.
        ASSERT_TRUE(WaitFor([] { return !Shows("Detecting country..."); })) << Ui::Snapshot();
    }

    // Types the number and approves it; waits for the activation-code screen.
    void Register(const char* screenshot = nullptr)
    {
        ASSERT_TRUE(Ui::Type("IDC_EDITFIELD1", OWN_NUMBER)) << Ui::LastError();
        if (screenshot != nullptr) {
            EXPECT_TRUE(Ui::Png(Output(screenshot)));
        }
        ASSERT_TRUE(Ui::TapFooterItem(0)) << Ui::LastError();
        // The prompt shows the country prefix apart from the typed digits, which proves that the
        // number will be sent with the detected prefix 1.
        ASSERT_TRUE(Shows("We are about to send you a text message (SMS) with your code to (1) 5551234567. "
                          "Select 'Approve' if this is your correct number."))
            << Ui::Snapshot();
        ASSERT_TRUE(Ui::Tap("IDC_BUTTON_101")) << Ui::LastError();
        ASSERT_TRUE(WaitFor([] { return FormManager::GetInstance()->GetCurrentFormType() == FORM_ACTIVATION; }))
            << Ui::Snapshot();
    }

    // Asks the service, not the client, so it shows what really arrived there. With no such
    // account, or a failed query, the object is empty and its flags read as false; a polling
    // condition then just tries again.
    QJsonObject Account()
    {
        const QJsonArray accounts =
            AdminGet(QStringLiteral("/admin/accounts?phone=%1").arg(OWN_PHONE)).value("accounts").toArray();
        return accounts.isEmpty() ? QJsonObject() : accounts.first().toObject();
    }
};

// The whole path in one run: consent, detected country, registration, code taken from the SMS,
// home screen and stream. Client state, the saved account file and the service's own view are
// compared at each stage.
TEST_F(RegistrationFlowTest, FirstRunRegistersActivatesFromTheSmsAndConnectsTheStream)
{
    pal::test::LogCapture logs;
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_EQ(FORM_MAIN, Current());
    EXPECT_TRUE(Ui::Png(Output("welcome.png")));
    ASSERT_TRUE(Ui::TapFooterItem(0));
    ASSERT_TRUE(Ui::Tap("IDC_BUTTON_101"));
    ASSERT_EQ(FORM_REGISTRATION, Current());
    const bool detected = WaitFor([] { return !Shows("Detecting country..."); });
    // The captured log is printed before the ASSERT below ends the test, as it is the best hint
    // why the detection did not finish.
    if (!detected) {
        for (const auto& line : logs.Lines()) std::cerr << line << "\n";
    }
    ASSERT_TRUE(detected);
    EXPECT_EQ("+1 United States", CountryText());
    ASSERT_NO_FATAL_FAILURE(Register("phone-number.png"));
    // The activation form stands alone on the stack, so neither the welcome nor the phone-number
    // screen is left underneath it.
    EXPECT_EQ(std::vector<long>({FORM_ACTIVATION}), Stack());
    EXPECT_TRUE(Ui::Png(Output("activation.png")));
    EXPECT_EQ('1', ReadDeviceFile("/Home/ApiConfig/api.cfg")[0]) << "saved after the registration";

    // The carrier brings the SMS; the code is captured and submitted without a key press.
    ASSERT_TRUE(AdvanceUntil([] { return FormManager::GetInstance()->GetCurrentFormType() == FORM_HOME; }, 10000))
        << Ui::Snapshot();
    const std::string account = ReadDeviceFile("/Home/ApiConfig/api.cfg");
    // The line end is part of the comparison, so a state such as 30 would not pass as 3.
    EXPECT_EQ("3\n", account.substr(0, 2));
    EXPECT_EQ(3, TolvoApi::GetInstance()->GetRegistrationState());
    EXPECT_EQ(64, TolvoApi::GetInstance()->GetDeviceKey().GetLength());
    // The client keeps the number without its prefix, while the service knows the account by
    // OWN_PHONE, which includes it.
    EXPECT_EQ(OWN_NUMBER, TolvoApi::GetInstance()->GetPhoneNumber().ToStdString());
    EXPECT_EQ("US", TolvoApi::GetInstance()->GetCc().ToStdString());

    ASSERT_TRUE(AdvanceUntil([this] { return Account().value("online").toBool(); }, 10000)) << "stream not connected";
    EXPECT_TRUE(Account().value("active").toBool());
    // The first stream answer asks for the address book: let its upload finish.
    EXPECT_TRUE(WaitFor([] { return NetworkManager::GetInstance()->GetNumberOfConnections() == 0; }));
    EXPECT_EQ(0, UnexpectedCount());
}

// A push is the service's way to reach a client without a stream. The test takes the stream away,
// keeps it away, and sends a text from a second account so that the service has something to push.
TEST_F(RegistrationFlowTest, APushFromTheServiceWhileRunningStartsTheStream)
{
    pal::test::LogCapture logs;
    ASSERT_NO_FATAL_FAILURE(OpenPhoneNumberScreen());
    ASSERT_NO_FATAL_FAILURE(Register());
    ASSERT_TRUE(AdvanceUntil([] { return FormManager::GetInstance()->GetCurrentFormType() == FORM_HOME; }, 10000));
    ASSERT_TRUE(AdvanceUntil([this] { return Account().value("online").toBool(); }, 10000));
    // Without a token the service would have no address to push to, and the wait further down
    // would fail for a reason that is harder to see.
    EXPECT_FALSE(Account().value("push_token").toString().isEmpty());

    // Without a stream the service pushes; the phone's push service hands the text to the client.
    (void)AdminPost(QStringLiteral("/admin/faults"), QJsonObject{{"refuse_stream", true}});
    (void)AdminPost(QStringLiteral("/admin/stream/drop"), QJsonObject{{"phone", OWN_PHONE}});
    // New streams are refused before the open one is dropped; in the other order the client could
    // reconnect in between and the service would have no need to push.
    ASSERT_TRUE(WaitFor([this] { return !Account().value("online").toBool(); }));
    (void)AdminPost(QStringLiteral("/admin/accounts"), QJsonObject{{"phone", "15550001111"}, {"auto_deliver", true}});
    (void)AdminPost(QStringLiteral("/admin/send_text"),
                    QJsonObject{{"from", "15550001111"}, {"to", OWN_PHONE}, {"text", "hi"}});
    // The log may already hold such lines from the first connection, so the wait looks for an
    // increase and not for a fixed number.
    const int startsBefore = logs.Count("START_STREAMING");
    ASSERT_TRUE(AdvanceUntil([&] { return logs.Count("START_STREAMING") > startsBefore; }, 5000))
        << "the push did not reach the client";
    EXPECT_TRUE(WaitFor([] { return NetworkManager::GetInstance()->GetNumberOfConnections() == 0; }));
}

// A refused code must close the wait popup, keep the user on the activation screen and store no
// key, so that another try is possible.
TEST_F(RegistrationFlowTest, AWrongCodeAsksForTheCodeAgain)
{
    ASSERT_NO_FATAL_FAILURE(OpenPhoneNumberScreen());
    ASSERT_NO_FATAL_FAILURE(Register());
    ASSERT_TRUE(Ui::Type("IDC_EDITFIELD1", "0000"));
    ASSERT_TRUE(Ui::TapFooterItem(0));
    ASSERT_TRUE(WaitFor([] { return Shows("Enter the activation code you received via SMS"); })) << Ui::Snapshot();
    EXPECT_FALSE(Shows("Activating...")) << "the wait popup stays";
    EXPECT_EQ(FORM_ACTIVATION, Current());
    EXPECT_TRUE(TolvoApi::GetInstance()->GetDeviceKey().IsEmpty());
    ASSERT_TRUE(Ui::Tap("IDC_BUTTON_101"));
    // The first prompt has to be gone here, or the check after the short code would find the old
    // one and prove nothing.
    EXPECT_FALSE(Shows("Enter the activation code you received via SMS"));

    // Fewer than four digits never reaches the service.
    ASSERT_TRUE(Ui::Backspace("IDC_EDITFIELD1", 1));
    ASSERT_TRUE(Ui::TapFooterItem(0));
    // Checked without waiting: the client refuses the short code by itself, so no reply is needed
    // for the prompt to appear.
    EXPECT_TRUE(Shows("Enter the activation code you received via SMS"));
    EXPECT_EQ(0, UnexpectedCount());
}

TEST_F(RegistrationFlowTest, ATimedOutRegistrationStartsOverWithANewDeviceId)
{
    ASSERT_NO_FATAL_FAILURE(OpenPhoneNumberScreen());
    (void)AdminPost(QStringLiteral("/admin/faults"), QJsonObject{{"stall", QJsonArray{"register"}}});
    const std::string udid = TolvoApi::GetInstance()->GetUdid().ToStdString();
    ASSERT_TRUE(Ui::Type("IDC_EDITFIELD1", OWN_NUMBER));
    ASSERT_TRUE(Ui::TapFooterItem(0));
    ASSERT_TRUE(Ui::Tap("IDC_BUTTON_101"));
    // Waits until the service itself reports the held request, so the time-out below hits one that
    // has arrived and is unanswered. An empty status object means that the query failed, and the
    // condition tries again.
    ASSERT_TRUE(WaitFor([this] { return !AdminGet("/admin/status").isEmpty() &&
                                        AdminGet("/admin/status").value("stalled_requests").toInt() == 1; }));
    ASSERT_TRUE(Shows("Registering..."));

    // The service holds the request without an answer. The stalled request keeps the loop busy,
    // so the clock moves without waiting for quiet.
    pal::test::AdvanceClock(RegistrationForm::REGISTER_TIMEOUT_MS - 1);
    EXPECT_TRUE(Shows("Registering..."));
    pal::test::AdvanceClock(1);
    EXPECT_TRUE(Shows("Tolvo service is currently unavailable or being blocked")) << Ui::Snapshot();
    EXPECT_FALSE(Shows("Registering..."));
    const std::string replaced = TolvoApi::GetInstance()->GetUdid().ToStdString();
    // The new id is what makes the late reply stale: the held request was sent under the old one.
    EXPECT_NE(udid, replaced);

    // The request ends late, in transport: it belongs to the replaced id and changes nothing.
    (void)AdminPost(QStringLiteral("/admin/faults/clear"), QJsonObject{});
    EXPECT_TRUE(WaitFor([] { return NetworkManager::GetInstance()->GetNumberOfConnections() == 0; }));
    EXPECT_EQ(FORM_REGISTRATION, Current());
    EXPECT_FALSE(Shows("internet connection"));
    // The late end of the request must not replace the id a second time, or a registration begun
    // in the meantime would lose its own reply.
    EXPECT_EQ(replaced, TolvoApi::GetInstance()->GetUdid().ToStdString());
    ASSERT_TRUE(Ui::Tap("IDC_BUTTON_104"));
    EXPECT_FALSE(Shows("Tolvo service is currently unavailable"));
    EXPECT_EQ(std::vector<long>({FORM_REGISTRATION}), Stack());
}

// Going back gives up the registration that is waiting for its code. A new device id separates the
// next attempt from it, while the registration state stays at 1.
TEST_F(RegistrationFlowTest, TheBackKeyOnTheActivationScreenStartsOverWithANewDeviceId)
{
    ASSERT_NO_FATAL_FAILURE(OpenPhoneNumberScreen());
    ASSERT_NO_FATAL_FAILURE(Register());
    const std::string udid = TolvoApi::GetInstance()->GetUdid().ToStdString();
    ASSERT_TRUE(Ui::Back());
    EXPECT_EQ(FORM_REGISTRATION, Current());
    EXPECT_EQ(std::vector<long>({FORM_REGISTRATION}), Stack());
    EXPECT_NE(udid, TolvoApi::GetInstance()->GetUdid().ToStdString());
    EXPECT_EQ(1, TolvoApi::GetInstance()->GetRegistrationState());
    // The SMS of the abandoned registration finds no screen to fill.
    Advance(3000);
    EXPECT_EQ(FORM_REGISTRATION, Current());
}

// Searches the country list, picks a hit, and follows the choice into the registration, so that
// prefix, country code and number are proved to belong together.
TEST_F(RegistrationFlowTest, TheCountrySearchPicksTheCountryOfTheNumber)
{
    ASSERT_NO_FATAL_FAILURE(OpenPhoneNumberScreen());
    ASSERT_TRUE(Ui::Tap("IDC_LABEL_COUNTRY_LIST")) << Ui::LastError();
    ASSERT_EQ(FORM_COUNTRY_CODE, Current());
    EXPECT_TRUE(Ui::Png(Output("country.png")));
    // The pointer belongs to the form on screen. It is not used after the tap on the list item
    // below, which leaves that form.
    auto* picker = dynamic_cast<CountryCodeTolvoForm*>(FormManager::GetInstance()->GetCurrentForm());
    ASSERT_NE(nullptr, picker);

    struct Search {
        const char* text;
        std::vector<int> values;
    };
    const std::vector<Search> searches = {
        {"united", {209, 223, 224, 225, 226}},
        {"SAMO", {4, 184}},
        {"georgia", {79}},
    };
    for (const Search& search : searches) {
        SCOPED_TRACE(search.text);
        ASSERT_TRUE(Ui::Focus("IDC_SEARCHBAR")) << Ui::LastError();
        ASSERT_TRUE(Ui::Type("IDC_SEARCHBAR", search.text)) << Ui::LastError();
        std::vector<int> found;
        // A negative value marks the end of the results. The hits are collected in list order and
        // compared as a whole, so a missing, extra or misplaced one fails; "SAMO" in capitals
        // shows that case does not matter.
        for (int i = 0; picker->GetSearchResults().GetValueAt(i) >= 0; ++i) {
            found.push_back(picker->GetSearchResults().GetValueAt(i));
        }
        EXPECT_EQ(search.values, found);
        // Closes the search after each round, so that the next text starts from an empty search
        // and not from the last one.
        ASSERT_TRUE(Ui::TapSearchBarButton("IDC_SEARCHBAR")) << Ui::LastError();
        EXPECT_FALSE(picker->IsSearching());
    }

    ASSERT_TRUE(Ui::Focus("IDC_SEARCHBAR"));
    ASSERT_TRUE(Ui::Type("IDC_SEARCHBAR", "king"));
    EXPECT_TRUE(Ui::Png(Output("country-search.png")));
    // "king" is found inside "United Kingdom", so a hit need not be at the start of the name. Item
    // 0 is the first row of the filtered list, not of the full one.
    ASSERT_TRUE(Ui::TapItem("IDC_LISTVIEW1", 0)) << Ui::LastError();
    ASSERT_EQ(FORM_REGISTRATION, Current());
    EXPECT_EQ("+44 United Kingdom", CountryText());
    EXPECT_EQ(1, TolvoApi::GetInstance()->GetRegistrationState());

    // The number registers with the chosen country.
    ASSERT_TRUE(Ui::Type("IDC_EDITFIELD1", "7700900123"));
    ASSERT_TRUE(Ui::TapFooterItem(0));
    ASSERT_TRUE(Ui::Tap("IDC_BUTTON_101"));
    ASSERT_TRUE(WaitFor([] { return FormManager::GetInstance()->GetCurrentFormType() == FORM_ACTIVATION; }));
    // The prefix comes from the chosen country and is kept apart from the number, which stays as
    // typed.
    EXPECT_EQ("44", TolvoApi::GetInstance()->GetIddCode().ToStdString());
    EXPECT_EQ("GB", TolvoApi::GetInstance()->GetCc().ToStdString());
    EXPECT_EQ("7700900123", TolvoApi::GetInstance()->GetPhoneNumber().ToStdString());
}

TEST_F(RegistrationFlowTest, ARestartOpensTheScreenOfTheStoredState)
{
    struct Case {
        int state;
        long form;
    };
    // One launch per state would need one process each; the table runs them on fresh devices.
    for (const Case& c : std::vector<Case>{{0, FORM_MAIN}, {1, FORM_REGISTRATION}, {2, FORM_ACTIVATION}, {3, FORM_HOME}}) {
        SCOPED_TRACE(c.state);
        // The account file must be in place before the launch, as its state on the first line
        // decides which screen opens.
        SeedAccountFile(c.state);
        ASSERT_NO_FATAL_FAILURE(Launch());
        EXPECT_EQ(c.form, Current());
        AppHarness::End();
        // Ending the application leaves this singleton alive. Without deleting it, the next round
        // would run with the state of the previous one instead of the newly written file.
        TolvoApi::DestroyInstance();
    }
}

}  // namespace
