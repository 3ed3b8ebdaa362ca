// The phone's SMS stand-in: delivery from the loop to every listening manager, nothing for a
// manager that is gone, the inbox.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Osp.h"
#include "pal/messaging/ISmsListener.h"
#include "pal/messaging/ISmsMessageEventListener.h"
#include "pal/messaging/MessagingTestHooks.h"
#include "pal/messaging/SmsManager.h"
#include "pal/messaging/SmsMessage.h"
#include "pal/test/Clock.h"
#include "pal/test/TestDevice.h"

using pal::messaging::SmsManager;
using pal::messaging::SmsMessage;

namespace {

// Notes each message as text and sender at matching positions in two lists, then runs an optional
// hook that lets a test act from within the delivery.
class Receiver : public pal::messaging::ISmsListener, public pal::messaging::ISmsMessageEventListener {
public:
    void OnSmsMessageSent(pal::result) override {}
    void OnSmsMessageReceived(SmsMessage* message) override
    {
        texts.push_back(message->GetText().ToStdString());
        senders.push_back(message->GetSenderAddress().ToStdString());
        // Runs last, after the message has been read and noted, because the hook may destroy the
        // manager that is delivering it. An unset std::function would throw when called, hence the
        // check.
        if (onReceive) onReceive();
    }
    std::vector<std::string> texts;
    std::vector<std::string> senders;
    std::function<void()> onReceive;
};

class SmsManagerTest : public ::testing::Test {
protected:
    pal::test::TestDevice m_device;
};

TEST_F(SmsManagerTest, DeliversFromTheLoopToEveryListeningManager)
{
    Receiver first, second;
    // Declared after the receivers and therefore destroyed before them, so no manager outlives the
    // listener it points to.
    SmsManager a, b;
    ASSERT_EQ(E_SUCCESS, a.Construct(first));
    ASSERT_EQ(E_SUCCESS, a.AddSmsMessageEventListener(first));
    ASSERT_EQ(E_SUCCESS, a.AddSmsMessageEventListener(first));  // a second add changes nothing
    ASSERT_EQ(E_SUCCESS, b.Construct(second));
    ASSERT_EQ(E_SUCCESS, b.AddSmsMessageEventListener(second));

    pal::test::Sms::Receive("Your Tolvo code is 1234", "555");
    // Receive may only queue the message; the texts turn up once the loop has run.
    EXPECT_TRUE(first.texts.empty()) << "delivered inside Receive";
    ASSERT_TRUE(pal::test::RunUntilIdle());

    // Exactly one copy, although first was added twice to the same manager.
    EXPECT_EQ(std::vector<std::string>({"Your Tolvo code is 1234"}), first.texts);
    EXPECT_EQ(std::vector<std::string>({"555"}), first.senders);
    EXPECT_EQ(std::vector<std::string>({"Your Tolvo code is 1234"}), second.texts);
}

TEST_F(SmsManagerTest, NothingReachesAManagerThatIsGoneOrDoesNotListen)
{
    Receiver receiver, silent;
    auto manager = std::make_unique<SmsManager>();
    ASSERT_EQ(E_SUCCESS, manager->Construct(receiver));
    ASSERT_EQ(E_SUCCESS, manager->AddSmsMessageEventListener(receiver));
    SmsManager notListening;
    ASSERT_EQ(E_SUCCESS, notListening.Construct(silent));
    // Two managers are constructed but just one has an event listener. Construct alone doesn't
    // count as listening.
    EXPECT_EQ(1, pal::test::Sms::ListeningManagers());

    pal::test::Sms::Receive("queued, then the manager goes");
    // Destroyed between the queueing and the loop's run, so the choice of who gets the message has
    // to be made at delivery time, not in Receive.
    manager.reset();
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_TRUE(receiver.texts.empty());
    EXPECT_TRUE(silent.texts.empty());

    pal::test::Sms::Receive("nobody listens");
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // The inbox keeps both messages in order of arrival, whether or not anyone was listening.
    EXPECT_EQ(std::vector<std::string>({"queued, then the manager goes", "nobody listens"}), pal::test::Sms::Inbox());
    EXPECT_EQ(0, pal::test::Sms::ListeningManagers());
}

TEST_F(SmsManagerTest, AListenerMayDestroyItsManagerWhileItIsTold)
{
    Receiver receiver;
    auto manager = std::make_unique<SmsManager>();
    ASSERT_EQ(E_SUCCESS, manager->Construct(receiver));
    ASSERT_EQ(E_SUCCESS, manager->AddSmsMessageEventListener(receiver));
    // Captures the pointer by reference, so the reset destroys the very manager whose callback is
    // running. Delivery must therefore not touch that manager once the listener returns.
    receiver.onReceive = [&manager]() { manager.reset(); };

    pal::test::Sms::Receive("one");
    pal::test::Sms::Receive("two");
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // "two" was queued before the loop ran, while the manager still existed. It is missing here
    // because the first delivery removed its only way to the receiver.
    EXPECT_EQ(std::vector<std::string>({"one"}), receiver.texts);
}

TEST_F(SmsManagerTest, ListenerCallsNeedAConstructedManager)
{
    Receiver receiver;
    SmsManager manager;
    // The call is refused, so it must leave nothing behind: the removal at the end of the test
    // still finds no such listener.
    EXPECT_EQ(E_INVALID_STATE, manager.AddSmsMessageEventListener(receiver));
    ASSERT_EQ(E_SUCCESS, manager.Construct(receiver));
    EXPECT_EQ(E_INVALID_STATE, manager.Construct(receiver));
    // The receiver was given to Construct but not added as an event listener, and these are two
    // separate registrations.
    EXPECT_EQ(E_OBJ_NOT_FOUND, manager.RemoveSmsMessageEventListener(receiver));
}

}  // namespace
