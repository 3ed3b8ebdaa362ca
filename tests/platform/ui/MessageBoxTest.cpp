// The modal message box runs a nested loop that keeps timers and posted work going.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "pal/base/runtime/ITimerEventListener.h"
#include "pal/base/runtime/Timer.h"
#include "pal/runtime/EventLoop.h"
#include "pal/test/ui/MessageBoxes.h"
#include "pal/ui/controls/MessageBox.h"

using namespace pal::ui::controls;
using pal::test::ui::MessageBoxes;

namespace {

// Tests that a modal message box blocks its caller while timers and posted work go on, and that
// its answer comes from a queue, a default, a time-out or a callback. Each test goes through one
// helper that builds the box, waits and returns the answer. Times are compared exactly with the
// event loop's clock, so a wait shows up as a precise difference. The message box queue and
// journal are static state shared by the tests.
struct Ticker : pal::base::runtime::ITimerEventListener {
    std::vector<long long> firedAt;
    void OnTimerExpired(pal::base::runtime::Timer&) override
    {
        firedAt.push_back(pal::runtime::EventLoop::GetInstance().NowMs());
    }
};

class MessageBoxTest : public UiFixture {
protected:
    // Blocks until the box is answered. The answer starts as -1, so a box that closes without
    // setting it shows up in the comparison.
    int Show(MessageBoxStyle style, unsigned long timeout)
    {
        MessageBox box;
        EXPECT_EQ(E_SUCCESS, box.Construct("Title", "Text", style, timeout));
        int answer = -1;
        EXPECT_EQ(E_SUCCESS, box.ShowAndWait(answer));
        return answer;
    }
};

TEST_F(MessageBoxTest, ABoxWithATimeOutLetsTimersFireWhileItWaits)
{
    // Declared before the timer so that it is destroyed after it: the timer refers to the ticker.
    Ticker ticker;
    pal::base::runtime::Timer timer;
    timer.Construct(ticker);
    timer.Start(500);
    bool posted = false;
    // The posted function refers to a local variable. It runs inside Show below, while that
    // variable still exists.
    pal::runtime::EventLoop::GetInstance().Post([&posted]() { posted = true; });
    const long long start = pal::runtime::EventLoop::GetInstance().NowMs();

    EXPECT_EQ(MSGBOX_RESULT_CLOSE, Show(MSGBOX_STYLE_NONE, 2000));
    EXPECT_TRUE(posted);
    // The timer fires once per start; a repeating one of 500 ms would have fired several times
    // within the 2000 ms.
    ASSERT_EQ(1u, ticker.firedAt.size());
    EXPECT_EQ(start + 500, ticker.firedAt[0]);
    EXPECT_EQ(start + 2000, pal::runtime::EventLoop::GetInstance().NowMs()) << "the box closed at its time-out";
}

TEST_F(MessageBoxTest, AnswersComeFromTheQueueThenFromTheDefaults)
{
    struct Case {
        MessageBoxStyle style;
        unsigned long timeout;
        // Whether something is queued beforehand. If so, timeOut chooses between letting the box
        // run out and giving the queued answer; if not, the style's default applies.
        bool queue;
        int queued;
        bool timeOut;
        int expected;
    };
    const Case cases[] = {
        {MSGBOX_STYLE_OKCANCEL, 0, true, MSGBOX_RESULT_CANCEL, false, MSGBOX_RESULT_CANCEL},
        {MSGBOX_STYLE_YESNO, 5000, true, MSGBOX_RESULT_NO, false, MSGBOX_RESULT_NO},
        {MSGBOX_STYLE_OK, 3000, true, 0, true, MSGBOX_RESULT_CLOSE},
        {MSGBOX_STYLE_OK, 0, false, 0, false, MSGBOX_RESULT_OK},
        {MSGBOX_STYLE_YESNO, 0, false, 0, false, MSGBOX_RESULT_YES},
        {MSGBOX_STYLE_NONE, 0, false, 0, false, MSGBOX_RESULT_CLOSE},
    };
    // Queue and journal are static, so leftovers would shift both the answers and the journal
    // indices below.
    MessageBoxes::Clear();
    for (const Case& c : cases) {
        if (c.queue) {
            c.timeOut ? MessageBoxes::ExpectTimeOut() : MessageBoxes::Expect(c.queued);
        }
        const long long before = pal::runtime::EventLoop::GetInstance().NowMs();
        EXPECT_EQ(c.expected, Show(c.style, c.timeout)) << "style " << c.style;
        const long long waited = pal::runtime::EventLoop::GetInstance().NowMs() - before;
        // Queued answers and defaults take no time at all. Only the third case waits, for its full
        // 3000 ms.
        EXPECT_EQ(c.timeOut ? static_cast<long long>(c.timeout) : 0, waited) << "style " << c.style;
    }
    const auto journal = MessageBoxes::Journal();
    // One entry per box shown, in order, so index 2 is the time-out case.
    ASSERT_EQ(6u, journal.size());
    EXPECT_EQ("Title", journal[0].title);
    EXPECT_EQ(MSGBOX_RESULT_CANCEL, journal[0].modalResult);
    EXPECT_EQ(3000u, journal[2].timeout);
}

TEST_F(MessageBoxTest, ACallbackInsideTheNestedLoopCanAnswerTheBox)
{
    // The timer can only fire from the loop inside ShowAndWait. It answers at 100 ms, long before
    // the time-out of 10000 ms.
    pal::runtime::EventLoop::GetInstance().AddTimer(100, []() { MessageBoxes::AnswerShown(MSGBOX_RESULT_RETRY); });
    EXPECT_EQ(MSGBOX_RESULT_RETRY, Show(MSGBOX_STYLE_RETRYCANCEL, 10000));
    // An absolute time, so the clock has to read 0 when the test begins.
    EXPECT_EQ(100, pal::runtime::EventLoop::GetInstance().NowMs());
}

}  // namespace
