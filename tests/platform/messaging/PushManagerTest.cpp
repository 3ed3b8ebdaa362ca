// The phone's push stand-in: registration answered from the loop with scripted or default ids and
// outcomes, kept across launches; live delivery while a manager exists, unread messages with a
// notification otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Osp.h"
#include "pal/base/collection/IList.h"
#include "pal/messaging/IPushEventListener.h"
#include "pal/messaging/IPushManagerListener.h"
#include "pal/messaging/MessagingTestHooks.h"
#include "pal/messaging/PushManager.h"
#include "pal/messaging/PushMessage.h"
#include "pal/test/Clock.h"
#include "pal/test/TestDevice.h"
#include "pal/test/ui/Notifications.h"

using pal::messaging::PushManager;
using pal::messaging::PushMessage;

namespace {

// One answer from the push service. Registering and unregistering share this shape, although only
// the first has an id to report.
struct Outcome {
    long reqId;
    std::string id;
    pal::result r;
};

// Plays both listener roles, so the tests pass the same object twice to Construct. Each callback
// appends to its own list, which keeps the order of arrival and lets a test count answers as well
// as read them.
class Listener : public pal::messaging::IPushManagerListener, public pal::messaging::IPushEventListener {
public:
    void OnPushServiceRegistered(pal::base::RequestId reqId, const pal::base::String& registrationId, pal::result r,
                                 const pal::base::String&, const pal::base::String&) override
    {
        registered.push_back({reqId, registrationId.ToStdString(), r});
    }
    void OnPushServiceUnregistered(pal::base::RequestId reqId, pal::result r, const pal::base::String&,
                                   const pal::base::String&) override
    {
        unregistered.push_back({reqId, "", r});
    }
    // Takes the text out during the call, so the list doesn't depend on how long the message
    // lives.
    void OnPushMessageReceived(const PushMessage& message) override { messages.push_back(message.GetText().ToStdString()); }

    std::vector<Outcome> registered;
    std::vector<Outcome> unregistered;
    std::vector<std::string> messages;
};

// The managers are locals of the test bodies and go before these members do, so the listener
// outlives each manager that reports to it, and the device outlives both.
class PushManagerTest : public ::testing::Test {
protected:
    pal::test::TestDevice m_device;
    Listener m_listener;
};

TEST_F(PushManagerTest, RegistrationIsAnsweredLaterWithTheScriptedIdsThenDistinctDefaults)
{
    PushManager manager;
    ASSERT_EQ(E_SUCCESS, manager.Construct(m_listener, m_listener));
    EXPECT_FALSE(manager.IsPushServiceRegistered());
    // One id for two registrations: the first uses up "A", and the second has to fall back to a
    // default.
    pal::test::Push::ScriptRegistrationIds({"A"});

    long first = 0, second = 0;
    ASSERT_EQ(E_SUCCESS, manager.RegisterPushService(first));
    // The loop hasn't run yet, so an answer here would mean that the callback came from inside
    // RegisterPushService.
    EXPECT_TRUE(m_listener.registered.empty());
    ASSERT_EQ(E_SUCCESS, manager.RegisterPushService(second));
    ASSERT_TRUE(pal::test::RunUntilIdle());

    ASSERT_EQ(2u, m_listener.registered.size());
    // Answers are matched by request id and expected in the order of the requests. The caller's
    // variable is already filled when the call returns, which is what makes this comparison
    // possible.
    EXPECT_EQ(first, m_listener.registered[0].reqId);
    EXPECT_EQ("A", m_listener.registered[0].id);
    EXPECT_EQ(second, m_listener.registered[1].reqId);
    EXPECT_NE(first, second);
    EXPECT_FALSE(m_listener.registered[1].id.empty());
    // The default must not repeat the scripted id, or the two registrations couldn't be told
    // apart.
    EXPECT_NE("A", m_listener.registered[1].id);
    EXPECT_TRUE(manager.IsPushServiceRegistered());
}

TEST_F(PushManagerTest, ScriptedFailuresAndRefusals)
{
    PushManager manager;
    ASSERT_EQ(E_SUCCESS, manager.Construct(m_listener, m_listener));
    long reqId = 0;
    // A refusal shows in the return value itself and brings no callback later: three calls are
    // made in this test, yet only two answers are counted below.
    pal::test::Push::RefuseNextRegistrations(E_FAILURE);
    EXPECT_EQ(E_FAILURE, manager.RegisterPushService(reqId));

    // A failure differs from a refusal: the call is accepted with E_SUCCESS and the error arrives
    // with the answer. The count of 1 covers only the first of the next two requests, so the
    // second succeeds.
    pal::test::Push::FailNextRegistrations(E_SERVICE_BUSY, 1);
    ASSERT_EQ(E_SUCCESS, manager.RegisterPushService(reqId));
    ASSERT_EQ(E_SUCCESS, manager.RegisterPushService(reqId));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    ASSERT_EQ(2u, m_listener.registered.size());
    EXPECT_EQ(E_SERVICE_BUSY, m_listener.registered[0].r);
    // A failed registration has to come without an id.
    EXPECT_TRUE(m_listener.registered[0].id.empty());
    EXPECT_EQ(E_SUCCESS, m_listener.registered[1].r);
    // One refused and two accepted calls make 3, so the counter includes requests that were turned
    // down at once.
    EXPECT_EQ(3, pal::test::Push::RegistrationRequests());
}

TEST_F(PushManagerTest, TheRegistrationOutlivesTheManagerUntilUnregistered)
{
    {
        // The inner block ends this manager's life before the next one is made, which imitates the
        // application closing and starting again on the same device.
        PushManager manager;
        ASSERT_EQ(E_SUCCESS, manager.Construct(m_listener, m_listener));
        long reqId = 0;
        ASSERT_EQ(E_SUCCESS, manager.RegisterPushService(reqId));
        ASSERT_TRUE(pal::test::RunUntilIdle());
    }
    PushManager relaunched;
    ASSERT_EQ(E_SUCCESS, relaunched.Construct(m_listener, m_listener));
    // No RegisterPushService call was made on this manager, so the state must come from what the
    // device kept.
    EXPECT_TRUE(relaunched.IsPushServiceRegistered());

    long reqId = 0;
    ASSERT_EQ(E_SUCCESS, relaunched.UnregisterPushService(reqId));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    ASSERT_EQ(1u, m_listener.unregistered.size());
    EXPECT_EQ(E_SUCCESS, m_listener.unregistered[0].r);
    // Read only after the loop has delivered the answer; the test says nothing about the time
    // between the call and its answer.
    EXPECT_FALSE(relaunched.IsPushServiceRegistered());
}

TEST_F(PushManagerTest, LiveWhileRunningUnreadWithANotificationOtherwise)
{
    // Held by pointer so that the test can destroy it halfway, which is what switches delivery
    // from live to unread.
    auto manager = std::make_unique<PushManager>();
    ASSERT_EQ(E_SUCCESS, manager->Construct(m_listener, m_listener));
    pal::test::Push::Receive("message_received");
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(std::vector<std::string>({"message_received"}), m_listener.messages);
    // A message handed over live must not be stored as well, or the application would see it
    // twice.
    EXPECT_EQ(0, pal::test::Push::UnreadCount());

    manager.reset();
    pal::test::Push::Receive("registered_number : +34600111222");
    pal::test::Push::Receive("unregistered_number : +34600111333");
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // Still only the live message from before: the two later ones found no manager to go to.
    EXPECT_EQ(1u, m_listener.messages.size());
    EXPECT_EQ(2, pal::test::Push::UnreadCount());
    const auto notifications = pal::test::ui::Notifications::Journal();
    ASSERT_EQ(2u, notifications.size());
    // The notification carries the message text twice, once to show and once as launch arguments,
    // so an application started from it can tell which message it was.
    EXPECT_EQ("registered_number : +34600111222", notifications[0].launchArguments);
    EXPECT_EQ("registered_number : +34600111222", notifications[0].text);

    PushManager relaunched;
    ASSERT_EQ(E_SUCCESS, relaunched.Construct(m_listener, m_listener));
    // The pointer owns the list object alone. The messages inside are separate objects, cleared by
    // RemoveAll(true) below once their texts have been compared.
    std::unique_ptr<pal::base::collection::IList> unread(relaunched.GetUnreadMessagesN());
    ASSERT_NE(nullptr, unread);
    ASSERT_EQ(2, unread->GetCount());
    // Index 0 is the message received first, so the list runs from oldest to newest.
    EXPECT_EQ("registered_number : +34600111222",
              static_cast<PushMessage*>(unread->GetAt(0))->GetText().ToStdString());
    EXPECT_EQ("unregistered_number : +34600111333",
              static_cast<PushMessage*>(unread->GetAt(1))->GetText().ToStdString());
    unread->RemoveAll(true);
    // Fetching took the messages out of the unread store. With none left the result is null, not
    // an empty list, so callers have to test the pointer before use.
    EXPECT_EQ(nullptr, relaunched.GetUnreadMessagesN());
}

}  // namespace
