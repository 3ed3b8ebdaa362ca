/*
 * Checks one-shot timers on a virtual clock: firing order, restarting, cancelling, deletion during
 * callbacks and refused calls. Recorder owns the timers and is also their listener; each expiry is
 * logged with the virtual time and then handed to an optional hook, through which tests restart,
 * cancel or destroy timers mid-callback. Timers fire only while AdvanceClock runs, so a test arms
 * them, advances the clock and compares the log. The fixture declares the device before the
 * recorder, so the timers are destroyed while the device still exists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Osp.h"
#include "pal/base/runtime/Timer.h"
#include "pal/runtime/EventLoop.h"
#include "pal/system/SystemTime.h"
#include "pal/test/Clock.h"
#include "pal/test/Faults.h"
#include "pal/test/TestDevice.h"

using pal::base::runtime::ITimerEventListener;
using pal::base::runtime::Timer;

namespace {

// The device's clock starts at DEFAULT_WALL_TIME_MS, so subtracting it makes a fresh device read
// 0.
long long Ticks()
{
    long long ticks = 0;
    EXPECT_EQ(E_SUCCESS, pal::system::SystemTime::GetTicks(ticks));
    return ticks - pal::test::TestDevice::DEFAULT_WALL_TIME_MS;
}

// Owns named timers and records each expiry as "name@ms" (virtual ms since the device started).
class Recorder : public ITimerEventListener {
public:
    // The returned reference stays valid when more timers are added, because the vector holds
    // pointers and the Timer objects do not move.
    Timer& Add(const std::string& name)
    {
        auto timer = std::make_unique<Timer>();
        EXPECT_EQ(E_SUCCESS, timer->Construct(*this));
        m_names.push_back(name);
        m_timers.push_back(std::move(timer));
        return *m_timers.back();
    }

    void OnTimerExpired(Timer& timer) override
    {
        // The name is looked up before the hook runs, since the hook may destroy the timer.
        // Nothing touches the timer after the hook returns.
        const std::string name = NameOf(timer);
        m_fired.push_back(name + "@" + std::to_string(Ticks()));
        if (m_onExpired) {
            m_onExpired(name, timer);
        }
    }

    // Finds the timer by address. Destroyed timers leave a null slot, which cannot match.
    std::string NameOf(const Timer& timer) const
    {
        for (std::size_t i = 0; i < m_timers.size(); ++i) {
            if (m_timers[i].get() == &timer) {
                return m_names[i];
            }
        }
        return "?";
    }

    void Destroy(const std::string& name)
    {
        for (std::size_t i = 0; i < m_timers.size(); ++i) {
            if (m_names[i] == name) {
                // Empties the slot instead of erasing it, so that m_names and m_timers keep
                // matching indexes.
                m_timers[i].reset();
            }
        }
    }

    std::vector<std::string> m_fired;
    std::function<void(const std::string&, Timer&)> m_onExpired;

private:
    std::vector<std::string> m_names;
    std::vector<std::unique_ptr<Timer>> m_timers;
};

class TimerTest : public ::testing::Test {
protected:
    pal::test::TestDevice m_device;
    Recorder m_recorder;
};

TEST_F(TimerTest, FiresInDeadlineOrderWithTiesInStartOrder)
{
    ASSERT_EQ(E_SUCCESS, m_recorder.Add("a").Start(300));
    ASSERT_EQ(E_SUCCESS, m_recorder.Add("b").Start(100));
    ASSERT_EQ(E_SUCCESS, m_recorder.Add("c").Start(100));
    ASSERT_EQ(E_SUCCESS, m_recorder.Add("d").Start(200));
    ASSERT_EQ(E_SUCCESS, m_recorder.Add("e").Start(0));
    EXPECT_EQ(5, pal::test::ArmedTimerCount());

    // One large step still fires each timer with the clock at its own deadline, as the logged
    // times show, and ends at 1000.
    pal::test::AdvanceClock(1000);

    EXPECT_EQ((std::vector<std::string>{"e@0", "b@100", "c@100", "d@200", "a@300"}), m_recorder.m_fired);
    EXPECT_EQ(0, pal::test::ArmedTimerCount());
    EXPECT_EQ(1000, Ticks());
}

TEST_F(TimerTest, OneShotFiresOnlyWhenItsDeadlineIsReached)
{
    ASSERT_EQ(E_SUCCESS, m_recorder.Add("t").Start(100));
    pal::test::AdvanceClock(99);
    EXPECT_TRUE(m_recorder.m_fired.empty());
    long long due = 0;
    ASSERT_TRUE(pal::test::NextTimerDue(due));
    // 99 of the 100 ms have passed, so the next timer is due in 1.
    EXPECT_EQ(1, due);

    pal::test::AdvanceClock(1);
    pal::test::AdvanceClock(10000);
    EXPECT_EQ((std::vector<std::string>{"t@100"}), m_recorder.m_fired);
}

TEST_F(TimerTest, StartOnArmedTimerReArmsWithNewDuration)
{
    Timer& timer = m_recorder.Add("t");
    ASSERT_EQ(E_SUCCESS, timer.Start(100));
    pal::test::AdvanceClock(50);
    // The new deadline is 50 + 100 = 150. The old one at 100 is dropped, so one armed timer
    // remains, not two.
    ASSERT_EQ(E_SUCCESS, timer.Start(100));
    EXPECT_EQ(1, pal::test::ArmedTimerCount());

    pal::test::AdvanceClock(1000);
    EXPECT_EQ((std::vector<std::string>{"t@150"}), m_recorder.m_fired);
}

TEST_F(TimerTest, CancelledTimerNeverFiresAndCancelOfUnarmedSucceeds)
{
    Timer& armed = m_recorder.Add("armed");
    Timer& idle = m_recorder.Add("idle");
    EXPECT_EQ(E_SUCCESS, idle.Cancel());
    ASSERT_EQ(E_SUCCESS, armed.Start(100));
    EXPECT_EQ(E_SUCCESS, armed.Cancel());
    EXPECT_EQ(E_SUCCESS, armed.Cancel());

    pal::test::AdvanceClock(1000);
    EXPECT_TRUE(m_recorder.m_fired.empty());

    // A cancelled timer can be started again.
    ASSERT_EQ(E_SUCCESS, armed.Start(10));
    pal::test::AdvanceClock(10);
    // The clock already stood at 1000 when the timer was restarted for 10.
    EXPECT_EQ((std::vector<std::string>{"armed@1010"}), m_recorder.m_fired);
}

// Both timers are due in the same step; the first one's callback stops the second.
TEST_F(TimerTest, DueTimerCancelledOrDestroyedByAnEarlierCallbackDoesNotFire)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "cancelled");
        Recorder recorder;
        ASSERT_EQ(E_SUCCESS, recorder.Add("first").Start(100));
        Timer& second = recorder.Add("second");
        ASSERT_EQ(E_SUCCESS, second.Start(100));
        recorder.m_onExpired = [&](const std::string& name, Timer&) {
            if (name == "first") {
                if (destroy) {
                    recorder.Destroy("second");
                } else {
                    (void)second.Cancel();
                }
            }
        };
        // Both rounds share one device and its clock keeps running: the first round starts at 0
        // and expects first@100, the second starts at 500 and expects first@600.
        const long long before = Ticks();
        pal::test::AdvanceClock(500);
        EXPECT_EQ((std::vector<std::string>{"first@" + std::to_string(before + 100)}), recorder.m_fired);
        EXPECT_EQ(0, pal::test::ArmedTimerCount());
    }
}

TEST_F(TimerTest, RestartFromInsideItsOwnCallback)
{
    int remaining = 3;
    m_recorder.m_onExpired = [&](const std::string&, Timer& timer) {
        // Counts 3 down to 0: the first two expiries restart the timer and the third does not. All
        // three fall inside a single AdvanceClock call, so timers armed during the step are
        // honoured too.
        if (--remaining > 0) {
            EXPECT_EQ(E_SUCCESS, timer.Start(100));
        }
    };
    ASSERT_EQ(E_SUCCESS, m_recorder.Add("t").Start(100));
    pal::test::AdvanceClock(1000);
    EXPECT_EQ((std::vector<std::string>{"t@100", "t@200", "t@300"}), m_recorder.m_fired);
}

TEST_F(TimerTest, TimerDeletedInsideItsOwnCallback)
{
    // Destroys the timer whose expiry is being delivered; the loop must not use it once the
    // callback returns.
    m_recorder.m_onExpired = [&](const std::string& name, Timer&) { m_recorder.Destroy(name); };
    ASSERT_EQ(E_SUCCESS, m_recorder.Add("t").Start(10));
    pal::test::AdvanceClock(100);
    EXPECT_EQ((std::vector<std::string>{"t@10"}), m_recorder.m_fired);
}

TEST_F(TimerTest, WorkPostedByATimerRunsBeforeTheNextTimer)
{
    std::vector<std::string> order;
    m_recorder.m_onExpired = [&](const std::string& name, Timer&) {
        order.push_back(name);
        // Captures name by value, because the string passed to the hook is gone by the time the
        // posted work runs.
        pal::runtime::EventLoop::GetInstance().Post([&order, name] { order.push_back(name + "-posted"); });
    };
    ASSERT_EQ(E_SUCCESS, m_recorder.Add("a").Start(100));
    ASSERT_EQ(E_SUCCESS, m_recorder.Add("b").Start(100));
    pal::test::AdvanceClock(100);
    // Both timers are due at 100, yet work posted by the first runs before the second fires.
    EXPECT_EQ((std::vector<std::string>{"a", "a-posted", "b", "b-posted"}), order);
}

TEST_F(TimerTest, FaultSwitchFailsOnlyTheNextStart)
{
    Timer& timer = m_recorder.Add("t");
    pal::test::FailNextTimerStart(E_FAILURE);
    // The failed start leaves the timer unarmed and uses up the fault, so the same call succeeds
    // next time.
    EXPECT_EQ(E_FAILURE, timer.Start(100));
    EXPECT_EQ(0, pal::test::ArmedTimerCount());
    EXPECT_EQ(E_SUCCESS, timer.Start(100));
    pal::test::AdvanceClock(100);
    EXPECT_EQ(1u, m_recorder.m_fired.size());
}

TEST_F(TimerTest, MisuseIsRefused)
{
    Timer unconstructed;
    EXPECT_EQ(E_INVALID_STATE, unconstructed.Start(10));
    // Cancel succeeds even on a timer that was never constructed, while Start needs a successful
    // Construct first.
    EXPECT_EQ(E_SUCCESS, unconstructed.Cancel());
    Timer& timer = m_recorder.Add("t");
    EXPECT_EQ(E_INVALID_STATE, timer.Construct(m_recorder));
    // A negative duration is refused and arms nothing; 0 is a valid duration.
    EXPECT_EQ(E_INVALID_ARG, timer.Start(-1));
    EXPECT_EQ(0, pal::test::ArmedTimerCount());
}

TEST_F(TimerTest, IntrospectionNamesTheListenerType)
{
    ASSERT_EQ(E_SUCCESS, m_recorder.Add("t").Start(100));
    const auto owners = pal::test::ArmedTimerOwners();
    ASSERT_EQ(1u, owners.size());
    // Searches for a substring, because the exact form of a type name depends on the compiler.
    EXPECT_NE(std::string::npos, owners[0].find("Recorder"));
}

}  // namespace
