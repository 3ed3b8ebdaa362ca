// The push handler on the phone's push stand-in: the two-step registration and its push-id file,
// update_phone counted only when the service stored the id, the busy retry, unregistering before
// registering anew, and what each push text does to contacts, notifications and the stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../activation/RegistrationFixture.h"
#include "Osp.h"
#include "common/DataManager.h"
#include "home/ContactsManager.h"
#include "home/UserContact.h"
#include "network/NetworkManager.h"
#include "notification/NotificationHandle.h"
#include "notification/PushMessageHandle.h"
#include "pal/app/AppRegistry.h"
#include "pal/app/Application.h"
#include "pal/base/collection/IList.h"
#include "pal/messaging/MessagingTestHooks.h"
#include "pal/test/Clock.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Notifications.h"

using Osp::Base::String;
using pal::test::Push;

namespace {

// Two lines, one id each. On reading, the first becomes the current id and the second the new one.
constexpr const char* PUSH_FILE = "/Home/Notifications/PushInfo.txt";

// An application that only records the user events it receives.
class RecordingApp : public Osp::App::Application {
public:
    static Osp::App::Application* Create() { return new RecordingApp(); }
    bool OnAppInitializing(Osp::App::AppRegistry&) override { return true; }
    bool OnAppTerminating(Osp::App::AppRegistry&, bool) override { return true; }
    // The receiver owns the list and its elements: RemoveAll(true) deletes the elements, then the
    // list itself goes. args may be null.
    void OnUserEventReceivedN(Osp::Base::RequestId requestId, Osp::Base::Collection::IList* args) override
    {
        events.push_back(requestId);
        if (args != nullptr) {
            args->RemoveAll(true);
            delete args;
        }
    }
    // Static, because the harness creates the application through Create and the tests hold no
    // pointer to it. It outlives a test, so it has to be cleared before events are counted.
    static inline std::vector<long> events;
};

// Drives PushMessageHandle against two scripted partners: pal::test::Push plays the push service,
// and a local server answers update_phone from m_replies. InitPush begins the work, Settle lets
// events and requests finish, and the test then looks at the requests Push counted, the tokens the
// server received and the ids in the push file. The handler is a singleton, so a case that needs a
// fresh start destroys it and writes the file before the next InitPush.
class PushMessageHandleTest : public RegistrationFixture {
protected:
    void SetUp() override
    {
        // A failed ASSERT in a helper only leaves the helper; the macro makes it stop SetUp as
        // well.
        ASSERT_NO_FATAL_FAILURE(StartScriptedServer());
        m_replies = {{"update_phone", Json(R"({"status":1})")}};
    }

    // Events come first because handling them may open connections; waiting for a count of 0
    // straight away could succeed before a request had started.
    void Settle()
    {
        ASSERT_TRUE(pal::test::RunUntilIdle());
        ASSERT_TRUE(WaitFor([] { return NetworkManager::GetInstance()->GetNumberOfConnections() == 0; }));
    }

    // The push tokens of the update_phone requests served, in order.
    std::vector<std::string> Updates() const
    {
        std::vector<std::string> tokens;
        for (const std::string& target : ServedTargets()) {
            if (target.find("update_phone") == std::string::npos) continue;
            // 11 is the length of "push_token=". With no & after the token the length passed is
            // huge, and substr stops at the end of the text.
            const std::string::size_type from = target.find("push_token=") + 11;
            tokens.push_back(target.substr(from, target.find('&', from) - from));
        }
        return tokens;
    }
};

// Registration asks twice. Equal answers leave nothing to report; with A and then B, the service
// is told B through update_phone, and its acceptance writes B to both lines. GetPushToken still
// returns the first id, A.
TEST_F(PushMessageHandleTest, TheFirstRegistrationKeepsBothIdsAndReportsOnlyANewOne)
{
    struct Case {
        std::vector<std::string> ids;
        std::vector<std::string> updates;
        std::string file;
    };
    const std::vector<Case> cases = {
        {{"A", "A"}, {}, "A\nA\n"},
        {{"A", "B"}, {"B"}, "B\nB\n"},  // line 1 new, line 2 current; the accepted update saves B twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids[1]);
        PushMessageHandle::DestroyInstance();
        Push::SetRegistered(false);
        WriteDeviceFile(PUSH_FILE, "");
        // The server and Push keep counting across cases, so both totals are noted here and taken
        // off again in the checks.
        const std::size_t served = m_server->Requests().size();
        const int requests = Push::RegistrationRequests();
        Push::ScriptRegistrationIds(c.ids);
        PushMessageHandle* handle = PushMessageHandle::GetInstance();
        handle->InitPush();
        Settle();
        EXPECT_EQ(2, Push::RegistrationRequests() - requests);
        std::vector<std::string> updates = Updates();
        updates.erase(updates.begin(), updates.begin() + static_cast<long>(std::min(served, updates.size())));
        EXPECT_EQ(c.updates, updates);
        EXPECT_EQ(c.file, ReadDeviceFile(PUSH_FILE));
        EXPECT_EQ(c.ids[0], handle->GetPushToken().ToStdString());
    }
}

TEST_F(PushMessageHandleTest, ARegisteredPhoneReadsItsIdsFromTheFile)
{
    // A phone that is already registered asks for nothing and takes its ids from the file; the #
    // on the second line reads as an empty id.
    Push::SetRegistered(true);
    WriteDeviceFile(PUSH_FILE, "X\n#\n");
    PushMessageHandle* handle = PushMessageHandle::GetInstance();
    handle->InitPush();
    Settle();
    EXPECT_EQ(0, Push::RegistrationRequests());
    EXPECT_EQ("X", handle->GetCurrentRegistrationId().ToStdString());
    EXPECT_EQ("", handle->GetNewRegistrationId().ToStdString());
    EXPECT_FALSE(handle->IsUpdatePending());
}

TEST_F(PushMessageHandleTest, AnUpdateOwedAfterActivationGoesOutWithTheFirstId)
{
    Push::ScriptRegistrationIds({"A", "A"});
    PushMessageHandle* handle = PushMessageHandle::GetInstance();
    handle->InitPush();
    // The ids arrive as events, which have not run yet.
    EXPECT_EQ("", handle->GetPushToken().ToStdString());  // registration without a token
    // The call with true records that an update is owed. Two equal ids would cause no request by
    // themselves; the debt makes A go out once, and acceptance clears it.
    EXPECT_TRUE(handle->IsPushTokenNotRegister(true));
    Settle();
    EXPECT_EQ(std::vector<std::string>({"A"}), Updates());
    EXPECT_FALSE(handle->IsUpdatePending());
    EXPECT_EQ("A\nA\n", ReadDeviceFile(PUSH_FILE));
}

// An answer counts as accepted when the request succeeded and its body is the number 1 or an
// object whose status is the number 1. A search for the character 1 would be misled by "x1" or by
// the code 1001. On acceptance the id that was sent, C, goes to both lines; otherwise C and N
// stay.
TEST_F(PushMessageHandleTest, OnlyAStoredIdCountsAsAcceptedAndTheIdSentIsSaved)
{
    struct Case {
        tolvo::test::LoopbackHttpsServer::Reply reply;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {Json(R"({"status":1})"), true},
        {Json("1"), true},
        {Json(R"({"status":0})"), false},
        {Json("0"), false},
        {Json(""), false},
        {Json(R"({"code":1001,"status":0})", 400), false},  // an error body holding a 1
        {Json(R"({"status":"1"})"), false},
        {Json("x1"), false},
        {Json(R"({"status":1})", 500), false},
    };
    // Keeps InitPush from asking for ids, so the C and N from the file are the ones in use.
    Push::SetRegistered(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body + " " + std::to_string(c.reply.status));
        PushMessageHandle::DestroyInstance();
        WriteDeviceFile(PUSH_FILE, "C\nN\n");
        m_replies = {{"update_phone", c.reply}};
        PushMessageHandle* handle = PushMessageHandle::GetInstance();
        handle->InitPush();
        handle->UpdatePhone();  // carries the current id, C
        Settle();
        EXPECT_EQ("C", Updates().back());
        EXPECT_EQ(c.accepted ? "C\nC\n" : "C\nN\n", ReadDeviceFile(PUSH_FILE));
    }
}

TEST_F(PushMessageHandleTest, ABusyPushServiceIsAskedAgainLaterAndNotForever)
{
    Push::FailNextRegistrations(E_SERVICE_BUSY, 100);
    PushMessageHandle::GetInstance()->InitPush();
    Settle();
    EXPECT_EQ(1, Push::RegistrationRequests());
    // One millisecond short of the delay nothing may happen; the next step of 1 ms completes it
    // and the second request goes out.
    pal::test::AdvanceClock(PushMessageHandle::REGISTER_RETRY_FIRST_DELAY_MS - 1);
    Settle();
    EXPECT_EQ(1, Push::RegistrationRequests()) << "asked again at once";
    pal::test::AdvanceClock(1);
    Settle();
    EXPECT_EQ(2, Push::RegistrationRequests());
    // Ten more minutes with the service still busy bring the repeats up to the limit and no
    // further; the 1 is the first request, which is not a retry.
    Advance(10 * 60 * 1000, 10000);
    EXPECT_EQ(1 + PushMessageHandle::REGISTER_RETRY_LIMIT, Push::RegistrationRequests());

    // The service is no longer busy: a retry that succeeds gets the ids.
    PushMessageHandle::DestroyInstance();
    // Replaces what is left of the 100 failures: the first request is refused, and the retry after
    // the first delay gets the ids.
    Push::FailNextRegistrations(E_SERVICE_BUSY, 1);
    Push::ScriptRegistrationIds({"A", "A"});
    PushMessageHandle::GetInstance()->InitPush();
    Settle();
    Advance(PushMessageHandle::REGISTER_RETRY_FIRST_DELAY_MS);
    EXPECT_EQ("A", PushMessageHandle::GetInstance()->GetPushToken().ToStdString());
}

TEST_F(PushMessageHandleTest, WithoutAnIdTheRegistrationIsRenewedAfterTheUnregistration)
{
    Push::SetRegistered(true);
    WriteDeviceFile(PUSH_FILE, "\n\n");
    Push::ScriptRegistrationIds({"N1", "N2"});
    PushMessageHandle* handle = PushMessageHandle::GetInstance();
    handle->InitPush();
    Settle();
    // The file held two empty ids, so there is nothing to send. The update turns into one
    // unregistration followed by a new two-step registration, N1 and then N2, and N2 is reported
    // and saved.
    handle->UpdatePhone();
    Settle();
    EXPECT_EQ(1, Push::UnregistrationRequests());
    EXPECT_EQ(2, Push::RegistrationRequests());
    // The unregistration's clean-up came first, so the new ids stay.
    EXPECT_EQ("N2\nN2\n", ReadDeviceFile(PUSH_FILE));
    EXPECT_EQ("N1", handle->GetPushToken().ToStdString());
}

// Adds what a push text acts on: an address book, two stored contacts and a running application
// that records events. Contact 2 starts as a service user and contact 1 does not, so one push can
// remove a user and another can add one. InitPush comes last, when the contacts, the application
// and the push file are in place.
class PushTextTest : public PushMessageHandleTest {
protected:
    void SetUp() override
    {
        PushMessageHandleTest::SetUp();
        UseBook("book.vcf");
        ASSERT_EQ(E_SUCCESS, DataManager::GetInstance()->InsertContact(1, String(L"34600111333"), String(L"600 111 333"), false));
        ASSERT_EQ(E_SUCCESS, DataManager::GetInstance()->InsertContact(2, String(L"34600111444"), String(L"600 111 444"), true));
        RecordingApp::events.clear();
        ASSERT_EQ(E_SUCCESS, pal::test::ui::AppHarness::Launch(RecordingApp::Create, {"tolvo"}));
        Push::SetRegistered(true);
        WriteDeviceFile(PUSH_FILE, "P\nP\n");
        PushMessageHandle::GetInstance()->InitPush();
        Settle();
    }

    static std::vector<std::string> ServiceUsers()
    {
        std::vector<std::string> names;
        for (const UserContact& contact : ContactsManager::GetInstance()->GetTolvoContacts()) {
            names.push_back(contact.GetDisplayName().ToStdString());
        }
        return names;
    }
    // "name|number|message" of every stored notification.
    static std::vector<std::string> Records()
    {
        std::vector<std::string> records;
        NotificationVector* list = NotificationHandle::GetInstance()->GetListNotiNewContacts();
        // The list is null until a first record is stored, hence the check in the loop condition.
        for (std::size_t i = 0; list != nullptr && i < list->size(); ++i) {
            const NotificationType& record = (*list)[i];
            records.push_back(record.getContactNameNoti().ToStdString() + "|" +
                              record.getContactPhoneNumber().ToStdString() + "|" +
                              record.getNotificationMessage().ToStdString());
        }
        return records;
    }
    // User event 0 is the one by which a push makes the application start the stream.
    static long StartStreamingEvents() { return std::count(RecordingApp::events.begin(), RecordingApp::events.end(), 0L); }
};

TEST_F(PushTextTest, LivePushesChangeContactsNotifyAndStartTheStream)
{
    struct Case {
        const char* text;
        std::vector<std::string> users;
        std::vector<std::string> records;
        long starts;
    };
    // The cases build on each other. "hello" is no known command and has no effect; the others
    // send one start event each. The number ending in 444 takes Omar Reyes out of the users, and
    // the one ending in 333 puts Nora Quint in. The record holds the number without its plus, the
    // form InsertContact was given, and the message keeps its leading space.
    const std::vector<Case> cases = {
        {"hello", {"Omar Reyes"}, {}, 0},
        {"message_received", {"Omar Reyes"}, {}, 1},
        {"unregistered_number : +34600111444", {}, {}, 1},
        {"registered_number : +34600111333", {"Nora Quint"}, {"Nora Quint|34600111333| New Tolvo Contact"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingApp::events.clear();
        Push::Receive(c.text);
        Settle();
        EXPECT_EQ(c.users, ServiceUsers());
        EXPECT_EQ(c.records, Records());
        EXPECT_EQ(c.starts, StartStreamingEvents());
    }
    ASSERT_FALSE(pal::test::ui::Notifications::Journal().empty());
    EXPECT_EQ(" New Tolvo Contact", pal::test::ui::Notifications::Journal().back().text);
}

TEST_F(PushTextTest, APushOfALaunchIsHandledWithTheUnreadOnesInTheSameNumberForm)
{
    // Arrived while the application did not run: kept unread, with a notification.
    PushMessageHandle::DestroyInstance();
    Push::Receive("unregistered_number : +34600111444");
    Push::Receive("registered_number : +34600111333");
    EXPECT_EQ(2, Push::UnreadCount());
    // Read after the two arrivals, whose own notifications may have moved the badge, so the later
    // check measures the launch text alone.
    const int badge = NotificationHandle::GetInstance()->GetBadgeNumber();
    RecordingApp::events.clear();

    PushMessageHandle* handle = PushMessageHandle::GetInstance();
    handle->InitPush();
    String text(L"registered_number : +34600111333");
    // The unread messages are worked through along with the launch text: they change the contacts
    // and account for the two start events, while the launch text adds the one record and the one
    // badge step.
    handle->HandlePushMessages(&text);
    Settle();
    EXPECT_EQ(std::vector<std::string>({"Nora Quint"}), ServiceUsers());
    // Only the launch text makes a record, with the number as a live join has it.
    EXPECT_EQ(std::vector<std::string>({"Nora Quint|34600111333| New Tolvo Contact"}), Records());
    EXPECT_EQ(badge + 1, NotificationHandle::GetInstance()->GetBadgeNumber());
    EXPECT_EQ(2, StartStreamingEvents()) << "one per unread message";
    EXPECT_EQ(0, Push::UnreadCount());
}

}  // namespace
