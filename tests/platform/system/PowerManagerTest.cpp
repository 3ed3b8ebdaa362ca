/*
 * Checks how screen changes reach a listener. PowerManager has one listener slot, and SwitchScreen
 * queues an event that the event loop delivers later, so tests run the loop before they look at
 * what was recorded.
 */
#include <gtest/gtest.h>

#include <string>

#include "pal/system/PowerManager.h"
#include "pal/test/Clock.h"
#include "pal/test/TestDevice.h"

using pal::system::PowerManager;

namespace {

// Joins the calls into one string, so a single comparison checks both their number and their
// order.
class Recorder : public pal::system::IScreenEventListener {
public:
    void OnScreenOn() override { events += "on "; }
    void OnScreenOff() override { events += "off "; }
    std::string events;
};

}  // namespace

TEST(PowerManagerTest, LastListenerHearsEachChangeFromTheLoop)
{
    pal::test::TestDevice device;
    Recorder first;
    Recorder second;
    PowerManager::SetScreenEventListener(first);
    // Takes the slot over from first, which hears nothing from here on.
    PowerManager::SetScreenEventListener(second);

    PowerManager::SwitchScreen(false);
    EXPECT_EQ(second.events, "") << "delivered inside the switch";
    PowerManager::SwitchScreen(false);  // no change, no event
    PowerManager::SwitchScreen(true);
    ASSERT_TRUE(pal::test::RunUntilIdle());

    EXPECT_EQ(first.events, "");
    // Off and on are delivered separately, though the screen has ended where it began.
    EXPECT_EQ(second.events, "off on ");
    EXPECT_TRUE(PowerManager::IsScreenOn());
}

TEST(PowerManagerTest, RemovedListenerIsNotCalledForAPendingChange)
{
    pal::test::TestDevice device;
    Recorder listener;
    Recorder other;
    PowerManager::SetScreenEventListener(listener);
    PowerManager::SwitchScreen(false);
    PowerManager::RemoveScreenEventListener(other);  // not the registered one: slot kept
    // Removed after the switch but before the loop runs, so the queued event finds no listener.
    PowerManager::RemoveScreenEventListener(listener);
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(listener.events, "");
}
