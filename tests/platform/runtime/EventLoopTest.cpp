/*
 * Checks the order in which the event loop delivers work and when its run functions stop. Tests
 * queue callbacks with Post, and nothing runs until RunUntilIdle, RunUntil, AdvanceClock or Run
 * drives the loop. The callbacks usually append to the fixture's m_order, which is then compared
 * as a whole. Except in the last test, time is virtual and moves only through AdvanceClock, so
 * draining the queue and firing timers are separate steps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Osp.h"
#include "pal/base/runtime/Timer.h"
#include "pal/runtime/EventLoop.h"
#include "pal/test/Clock.h"
#include "pal/test/TestDevice.h"

using pal::runtime::EventLoop;

namespace {

class EventLoopTest : public ::testing::Test {
protected:
    EventLoop& Loop() { return EventLoop::GetInstance(); }

    pal::test::TestDevice m_device;
    std::vector<std::string> m_order;
};

TEST_F(EventLoopTest, PostedWorkRunsInOrderAndNeverInsideTheCurrentCallback)
{
    Loop().Post([this] {
        m_order.push_back("1 begin");
        // Queued while the first callback runs, so it lands behind "2", which was posted before
        // the loop started.
        Loop().Post([this] { m_order.push_back("3"); });
        // Asking the loop to run from inside a callback must not deliver anything now.
        Loop().ProcessReady();
        m_order.push_back("1 end");
    });
    Loop().Post([this] { m_order.push_back("2"); });
    EXPECT_TRUE(m_order.empty());

    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"1 begin", "1 end", "2", "3"}), m_order);
}

TEST_F(EventLoopTest, AdvanceClockRunsPendingWorkEvenWithoutTimers)
{
    Loop().Post([this] { m_order.push_back("posted"); });
    pal::test::AdvanceClock(0);
    EXPECT_EQ((std::vector<std::string>{"posted"}), m_order);
}

// The open operation keeps RunUntilIdle waiting although the queue may still be empty. The worker
// only posts; EndOperation itself runs on the loop.
TEST_F(EventLoopTest, RunUntilIdleWaitsForAnOperationFinishedOnAnotherThread)
{
    const EventLoop::OperationToken token = Loop().BeginOperation("loopback");
    std::atomic<bool> ended{false};
    std::thread worker([this, token, &ended] {
        Loop().Post([this, token, &ended] {
            Loop().EndOperation(token);
            ended = true;
        });
    });
    ASSERT_TRUE(pal::test::RunUntilIdle(5000));
    worker.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(0, Loop().GetOperationCount());
}

TEST_F(EventLoopTest, RunUntilIdleFailsWhileAnOperationStaysInFlight)
{
    const EventLoop::OperationToken token = Loop().BeginOperation("never ends");
    // The queue is empty, but the unfinished operation means the loop is not idle, so the wait
    // runs out and reports false.
    EXPECT_FALSE(pal::test::RunUntilIdle(50));
    Loop().EndOperation(token);
    EXPECT_TRUE(pal::test::RunUntilIdle(50));
}

TEST_F(EventLoopTest, RunUntilIdleDoesNotMoveVirtualTime)
{
    struct Listener : pal::base::runtime::ITimerEventListener {
        int fired = 0;
        void OnTimerExpired(pal::base::runtime::Timer&) override { ++fired; }
    } listener;
    pal::base::runtime::Timer timer;
    ASSERT_EQ(E_SUCCESS, timer.Construct(listener));
    // A duration of 0 makes the timer due at once, yet it fires only in AdvanceClock, even when
    // the clock advances by 0.
    ASSERT_EQ(E_SUCCESS, timer.Start(0));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(0, listener.fired);
    pal::test::AdvanceClock(0);
    EXPECT_EQ(1, listener.fired);
}

TEST_F(EventLoopTest, DeleteLaterRunsAfterTheCallbackThatAskedForIt)
{
    Loop().Post([this] {
        // The deletion waits for the current callback to return but still runs ahead of "next",
        // which was queued earlier.
        Loop().DeleteLater([this] { m_order.push_back("deleted"); });
        m_order.push_back("callback end");
    });
    Loop().Post([this] { m_order.push_back("next"); });
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"callback end", "deleted", "next"}), m_order);
}

TEST_F(EventLoopTest, NestedLoopDeliversWorkUntilItsConditionHolds)
{
    bool answered = false;
    bool reached = false;
    Loop().Post([&] {
        Loop().Post([&] { answered = true; });
        // Unlike ProcessReady, a nested run does deliver queued work inside a callback. Without
        // that, answered could never become true while this callback is waiting.
        reached = Loop().RunNestedUntil([&] { return answered; });
        m_order.push_back("modal closed");
    });
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_TRUE(reached);
    EXPECT_EQ((std::vector<std::string>{"modal closed"}), m_order);
}

TEST_F(EventLoopTest, NestedLoopOnVirtualTimeGivesUpWhenNothingCanHappen)
{
    // Starts as true so that the false seen at the end must come from RunNestedUntil.
    bool reached = true;
    Loop().Post([&] { reached = Loop().RunNestedUntil([] { return false; }); });
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_FALSE(reached);
}

TEST_F(EventLoopTest, RunUntilStopsWhenTheConditionHolds)
{
    int count = 0;
    Loop().Post([&] { ++count; });
    EXPECT_TRUE(pal::test::RunUntil([&] { return count == 1; }, 1000));
    EXPECT_FALSE(pal::test::RunUntil([&] { return count == 2; }, 20));
}

}  // namespace

namespace {

TEST_F(EventLoopTest, RealClockFiresTimersByItselfInDeadlineOrderAndRunReturnsQuitsCode)
{
    // From here timers fire while Run waits, without AdvanceClock.
    pal::test::UseRealClock();
    struct Listener : pal::base::runtime::ITimerEventListener {
        pal::base::runtime::Timer later;
        pal::base::runtime::Timer sooner;
        std::vector<std::string> fired;
        void OnTimerExpired(pal::base::runtime::Timer& timer) override
        {
            fired.push_back(&timer == &sooner ? "sooner" : "later");
            // Quits after the second expiry, so both timers are recorded before Run returns 7. The
            // longer timer is started first to show that deadline decides, not start order.
            if (fired.size() == 2) {
                EventLoop::GetInstance().Quit(7);
            }
        }
    } listener;
    ASSERT_EQ(E_SUCCESS, listener.later.Construct(listener));
    ASSERT_EQ(E_SUCCESS, listener.sooner.Construct(listener));
    ASSERT_EQ(E_SUCCESS, listener.later.Start(30));
    ASSERT_EQ(E_SUCCESS, listener.sooner.Start(1));
    EXPECT_EQ(7, Loop().Run());
    EXPECT_EQ((std::vector<std::string>{"sooner", "later"}), listener.fired);
}

}  // namespace
