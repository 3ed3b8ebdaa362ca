// The sign-up requests against a scripted HTTPS server: how each kind of reply is read and to whom
// it is reported, replies that belong to a replaced request or device id, a refused send, and the
// order of the steps after a successful activation.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Osp.h"
#include "RegistrationFixture.h"
#include "activation/ActivationManager.h"
#include "activation/IActivationListener.h"
#include "activation/ICcListener.h"
#include "activation/IDeactivationListener.h"
#include "activation/IRegistrationListener.h"
#include "network/NetworkManager.h"
#include "network/TolvoApi.h"
#include "notification/PushMessageHandle.h"
#include "pal/net/NetTestHooks.h"

using Osp::Base::String;

namespace {

// Upper-case hex without prefix or padding: 255 becomes "FF". Expected and recorded codes both
// pass through here, so they compare as plain text.
std::string Hex(unsigned long code)
{
    char text[16];
    std::snprintf(text, sizeof text, "%lX", code);
    return text;
}

// Takes the activation, registration, country and deactivation slots with one object and turns
// each callback into a line in one shared list. A test can then compare what was reported, how
// often and in what order, and a reply that reaches the wrong slot shows up as a different line.
class Recorder : public IActivationListener, public IRegistrationListener, public ICcListener,
                 public IDeactivationListener {
public:
    Recorder()
    {
        ActivationManager* manager = ActivationManager::GetInstance();
        manager->SetActivationListener(this);
        manager->SetRegistrationListener(this);
        manager->SetCcListener(this);
        manager->SetDeactivationListener(this);
    }
    // The deactivation slot is emptied by hand. The other three get no call from this class and
    // are still expected to be empty afterwards, which ADestroyedListenerIsNoLongerInItsSlot
    // checks.
    ~Recorder() override { ActivationManager::GetInstance()->SetDeactivationListener(nullptr); }

    void OnActivationOk() override
    {
        calls.push_back("activated");
        // Both values are read inside the callback because they describe that moment: once the
        // phone update is answered, the request count falls back to zero.
        keyAtActivation = TolvoApi::GetInstance()->GetDeviceKey().ToStdString();
        requestsAtActivation = NetworkManager::GetInstance()->GetNumberOfConnections();
    }
    void OnActivationFailed(unsigned long code) override { calls.push_back("activation failed " + Hex(code)); }
    void OnRegistrationOk(String& phoneNumber) override { calls.push_back("registered " + phoneNumber.ToStdString()); }
    void OnRegistrationFailed(unsigned long code) override { calls.push_back("registration failed " + Hex(code)); }
    void OnCountryCodeReceived(String& countryCode, String& iddCode, String& countryName) override
    {
        calls.push_back("country " + countryCode.ToStdString() + " " + iddCode.ToStdString() + " " +
                        countryName.ToStdString());
    }
    void OnDeactivationConfirmed(bool confirmed) override
    {
        calls.push_back(confirmed ? "deactivated" : "not deactivated");
    }

    std::vector<std::string> calls;
    std::string keyAtActivation;
    int requestsAtActivation = 0;
};

class ActivationManagerTest : public RegistrationFixture {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartScriptedServer()); }

    // Sends one request of the kind and waits until the server answered and the loop settled.
    void Send(ActivationManager::RegistrationRequestKind kind)
    {
        ActivationManager* manager = ActivationManager::GetInstance();
        String idd(L"1"), cc(L"US"), number(OWN_NUMBER), code(L"1234");
        // Taken before the send, so the wait below asks for one request more than earlier sends
        // left behind: with 1 served, it waits for the second.
        const std::size_t served = m_server->Requests().size();
        switch (kind) {
        case ActivationManager::REQUEST_REGISTER: ASSERT_EQ(E_SUCCESS, manager->MakeRegister(idd, cc, number)); break;
        case ActivationManager::REQUEST_ACTIVATE: ASSERT_EQ(E_SUCCESS, manager->MakeActivation(code)); break;
        case ActivationManager::REQUEST_DEACTIVATE: ASSERT_TRUE(manager->DeactivateUser()); break;
        case ActivationManager::REQUEST_COUNTRY: ASSERT_EQ(E_SUCCESS, manager->GetDefaultCountryCode()); break;
        }
        ASSERT_TRUE(WaitFor([&] { return m_server->Requests().size() > served; }));
        // Arrival at the server says nothing about the reply. Callers read the recorder right
        // after this, so the client must have no open request left.
        ASSERT_TRUE(WaitFor([] { return NetworkManager::GetInstance()->GetNumberOfConnections() == 0; }));
    }
};

TEST_F(ActivationManagerTest, EachReplyIsReadByItsOwnKindAndReportedToItsSlot)
{
    struct Case {
        ActivationManager::RegistrationRequestKind kind;
        const char* name;
        tolvo::test::LoopbackHttpsServer::Reply reply;
        std::vector<std::string> expected;
    };
    const std::string refused = Hex(ActivationManager::ERROR_REFUSED);
    const std::string transport = Hex(ActivationManager::ERROR_TRANSPORT);
    // Register and activate need the number 1 as status plus their own field: the text "1" gives
    // E_INVALID_ARG, 0 gives ERROR_REFUSED even with the field present, and a missing field gives
    // E_OBJ_NOT_FOUND. HTTP 400 still has its body read and so ends as a missing field, while 500
    // and 503 end as ERROR_TRANSPORT. An empty device_key is refused in spite of status 1. An
    // empty expected list means that the country reply must stay silent.
    const std::vector<Case> cases = {
        {ActivationManager::REQUEST_REGISTER, "register", Json(R"({"status":1,"phone_number":"15551234567"})"),
         {"registered 15551234567"}},
        {ActivationManager::REQUEST_REGISTER, "register", Json(R"({"status":1})"),
         {"registration failed " + Hex(E_OBJ_NOT_FOUND)}},
        {ActivationManager::REQUEST_REGISTER, "register", Json(R"({"status":"1","phone_number":"1"})"),
         {"registration failed " + Hex(E_INVALID_ARG)}},
        {ActivationManager::REQUEST_REGISTER, "register", Json(R"({"status":0,"phone_number":"1"})"),
         {"registration failed " + refused}},
        {ActivationManager::REQUEST_REGISTER, "register", Json(R"({"status":-103})", 400),
         {"registration failed " + Hex(E_OBJ_NOT_FOUND)}},
        {ActivationManager::REQUEST_REGISTER, "register", Json("<html>busy</html>"),
         {"registration failed " + Hex(E_PARSING_FAILED)}},
        {ActivationManager::REQUEST_REGISTER, "register", Json("{}", 500), {"registration failed " + transport}},
        {ActivationManager::REQUEST_ACTIVATE, "activate", Json(R"({"status":1,"device_key":"ab12"})"), {"activated"}},
        {ActivationManager::REQUEST_ACTIVATE, "activate", Json(R"({"status":1,"device_key":""})"),
         {"activation failed " + refused}},
        {ActivationManager::REQUEST_ACTIVATE, "activate", Json(R"({"status":-1})"),
         {"activation failed " + Hex(E_OBJ_NOT_FOUND)}},
        {ActivationManager::REQUEST_ACTIVATE, "activate", Json(R"({"status":0,"device_key":"ab12"})"),
         {"activation failed " + refused}},
        {ActivationManager::REQUEST_ACTIVATE, "activate", Json("{}", 503), {"activation failed " + transport}},
        {ActivationManager::REQUEST_DEACTIVATE, "deactivate", Json(R"({"status":1})"), {"deactivated"}},
        {ActivationManager::REQUEST_DEACTIVATE, "deactivate", Json(R"({"status":2})"), {"not deactivated"}},
        {ActivationManager::REQUEST_DEACTIVATE, "deactivate", Json("{}"), {"not deactivated"}},
        {ActivationManager::REQUEST_DEACTIVATE, "deactivate", Json("{}", 500), {"not deactivated"}},
        {ActivationManager::REQUEST_COUNTRY, "get_default_country",
         Json(R"({"country_idd_code":"34","country_code":"ES","country_name":"Spain"})"), {"country ES 34 Spain"}},
        {ActivationManager::REQUEST_COUNTRY, "get_default_country",
         Json(R"({"country_idd_code":"34","country_code":"ES"})"), {}},
        {ActivationManager::REQUEST_COUNTRY, "get_default_country", Json("{}", 500), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.reply.body);
        Recorder recorder;
        // Assigning the whole map drops the previous row's reply, so a request under another name
        // gets 404 instead of an old answer.
        m_replies = {{c.name, c.reply}};
        Send(c.kind);
        EXPECT_EQ(c.expected, recorder.calls);
    }
}

// Both requests are open at once. Each reply has to be read by the kind of the request it answers,
// not by the kind sent last; otherwise the country reply would be parsed as a registration and
// reported as a failure.
TEST_F(ActivationManagerTest, ALateCountryReplyIsNotReadAsTheRegistration)
{
    Recorder recorder;
    m_replies = {{"get_default_country", Json(R"({"country_idd_code":"44","country_code":"GB","country_name":"United Kingdom"})")},
                 {"register", Json(R"({"status":1,"phone_number":"15551234567"})")}};
    ActivationManager* manager = ActivationManager::GetInstance();
    String idd(L"1"), cc(L"US"), number(OWN_NUMBER);
    ASSERT_EQ(E_SUCCESS, manager->GetDefaultCountryCode());
    ASSERT_EQ(E_SUCCESS, manager->MakeRegister(idd, cc, number));
    ASSERT_TRUE(WaitFor([&] { return recorder.calls.size() == 2; }));
    // The replies may come in either order. Sorting puts "country" before "registered", so one
    // comparison serves both.
    std::sort(recorder.calls.begin(), recorder.calls.end());
    EXPECT_EQ(std::vector<std::string>({"country GB 44 United Kingdom", "registered 15551234567"}), recorder.calls);
}

// A reply goes stale in two ways here: its device id is replaced while it is open, or a newer
// request of the same kind is sent. The server answers each request with success, so silence means
// that the client dropped the reply.
TEST_F(ActivationManagerTest, RepliesOfAReplacedDeviceIdOrRequestAreDropped)
{
    Recorder recorder;
    m_replies = {{"register", Json(R"({"status":1,"phone_number":"15551234567"})")},
                 {"activate", Json(R"({"status":1,"device_key":"ab12"})")}};
    ActivationManager* manager = ActivationManager::GetInstance();
    String idd(L"1"), cc(L"US"), number(OWN_NUMBER), code(L"1234");

    ASSERT_EQ(E_SUCCESS, manager->MakeRegister(idd, cc, number));
    TolvoApi::GetInstance()->GenerateUdid(true);  // the register time-out
    // Sent under the second id, which the next line replaces too, while the registration above
    // belongs to the first. Neither id is current when the replies are read.
    ASSERT_EQ(E_SUCCESS, manager->MakeActivation(code));
    TolvoApi::GetInstance()->GenerateUdid(true);  // the back key
    ASSERT_TRUE(WaitFor([&] { return m_server->Requests().size() == 2; }));
    ASSERT_TRUE(WaitFor([] { return NetworkManager::GetInstance()->GetNumberOfConnections() == 0; }));
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(TolvoApi::GetInstance()->GetDeviceKey().IsEmpty());

    // Two registrations: only the second one's reply counts.
    ASSERT_EQ(E_SUCCESS, manager->MakeRegister(idd, cc, number));
    ASSERT_EQ(E_SUCCESS, manager->MakeRegister(idd, cc, number));
    // The server still counts the 2 requests from above, hence 4. Both registrations get the same
    // scripted reply, so the check is that one report arrives and not two.
    ASSERT_TRUE(WaitFor([&] { return m_server->Requests().size() == 4; }));
    ASSERT_TRUE(WaitFor([] { return NetworkManager::GetInstance()->GetNumberOfConnections() == 0; }));
    EXPECT_EQ(std::vector<std::string>({"registered 15551234567"}), recorder.calls);
}

TEST_F(ActivationManagerTest, ARefusedSendIsReportedOnlyByTheResult)
{
    Recorder recorder;
    ActivationManager* manager = ActivationManager::GetInstance();
    String idd(L"1"), cc(L"US"), number(OWN_NUMBER), code(L"1234");
    // Four refusals for the four sends below. MakeRegister turns the error into ERROR_TRANSPORT,
    // MakeActivation and GetDefaultCountryCode hand E_FAILURE on, and DeactivateUser answers
    // false. A listener call on top would report the same failure twice.
    pal::test::FailNextHttpSubmit(E_FAILURE, 4);
    EXPECT_EQ(ActivationManager::ERROR_TRANSPORT, manager->MakeRegister(idd, cc, number));
    EXPECT_EQ(E_FAILURE, manager->MakeActivation(code));
    EXPECT_FALSE(manager->DeactivateUser());
    EXPECT_EQ(E_FAILURE, manager->GetDefaultCountryCode());
    ASSERT_TRUE(WaitFor([] { return NetworkManager::GetInstance()->GetNumberOfConnections() == 0; }));
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(ActivationManagerTest, AnOwedPhoneUpdateGoesOutBeforeTheKeyIsStoredAndTheScreenHears)
{
    WriteDeviceFile("/Home/Notifications/PushInfo.txt", "P1\nP1\n");
    m_replies = {{"activate", Json(R"({"status":1,"device_key":"ab12"})")}, {"update_phone", Json(R"({"status":1})")}};
    PushMessageHandle::GetInstance()->UpdatePhone();  // owed, and sent once with the current id
    // The first update must be finished before the activation starts, or its open request would be
    // counted in requestsAtActivation.
    ASSERT_TRUE(WaitFor([&] { return m_server->Requests().size() == 1; }));
    ASSERT_TRUE(WaitFor([] { return NetworkManager::GetInstance()->GetNumberOfConnections() == 0; }));

    Recorder recorder;
    Send(ActivationManager::REQUEST_ACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return m_server->Requests().size() == 3; }));
    EXPECT_EQ(std::vector<std::string>({"activated"}), recorder.calls);
    // The listener already sees the new key, so a screen reacting to the callback can use it at
    // once.
    EXPECT_EQ("ab12", recorder.keyAtActivation);
    // The update is already on its way; the activate request being answered no longer counts as open.
    EXPECT_EQ(1, recorder.requestsAtActivation) << "update_phone was not in flight when the screen heard";
    EXPECT_EQ(std::vector<std::string>({"update_phone", "activate", "update_phone"}), ServedNames());
}

// Nothing but destructors runs between creating the recorder and the checks. The deactivation slot
// is left out, as ~Recorder clears it itself.
TEST_F(ActivationManagerTest, ADestroyedListenerIsNoLongerInItsSlot)
{
    auto recorder = std::make_unique<Recorder>();
    Recorder* gone = recorder.get();
    recorder.reset();
    ActivationManager* manager = ActivationManager::GetInstance();
    EXPECT_NE(static_cast<IActivationListener*>(gone), manager->GetActivationListener());
    EXPECT_EQ(nullptr, manager->GetActivationListener());
    EXPECT_EQ(nullptr, manager->GetRegistrationListener());
    EXPECT_EQ(nullptr, manager->GetCcListener());
}

}  // namespace
