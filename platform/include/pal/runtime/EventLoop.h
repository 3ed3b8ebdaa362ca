#pragma once
// The layer's one event loop. Internal to the platform layer: application code sees Timer and the
// listener interfaces, never this class.
//
// Contract:
// - One thread. Every callback (posted work, timers, and Qt-originated callbacks wrapped in a
//   CallbackScope) runs to completion before the next one starts; nothing is delivered re-entrantly,
//   except inside RunNestedUntil (modal dialogs).
// - Post() is FIFO and may be called from any thread; the work always runs on the loop's thread.
// - Posted work runs before any due timer, so the work a timer callback produced runs before the
//   next timer fires.
// - Timers are ordered by deadline, ties by start order, on the application clock. The clock is real
//   (host monotonic + wall) by default; in virtual mode it moves only through AdvanceClock().
// - Operations in flight (BeginOperation/EndOperation) keep the loop "busy" for RunUntilIdle, which
//   waits in real time for them (loopback I/O driven by Qt's dispatcher).
// - The loop is backed by whichever Qt application object exists (QCoreApplication or QApplication).
//   The thread that first calls GetInstance() is the loop's thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pal::runtime {

class EventLoop {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;
    using OperationToken = std::uint64_t;

    struct ArmedTimer {
        TimerId id = 0;
        long long deadlineMs = 0;  // on the monotonic application clock
        std::string owner;         // a label given by the timer's owner (type name)
    };

    static EventLoop& GetInstance();

    // Queues work; runs after the current callback returns, in posting order. Thread-safe.
    void Post(Task task);
    // Runs the deleter once the outermost callback on the stack has returned (or soon, when called
    // outside any callback): for objects deleted from inside their own callbacks.
    void DeleteLater(Task deleter);
    // True while a callback of this loop is running.
    bool IsInCallback() const;

    // Application clock. NowMs is monotonic (starts at 0 in virtual mode); WallTicksMs is ms since
    // 1970-01-01 UTC.
    long long NowMs() const;
    long long WallTicksMs() const;
    bool IsVirtualTime() const;
    // Switches to virtual time with the given wall clock (ms since 1970 UTC). Existing timers keep
    // their remaining durations.
    void UseVirtualTime(long long wallTicksMs);
    // Sets the virtual wall clock without firing timers (it moves the wall base, not the monotonic
    // time). Ignored in real mode.
    void SetVirtualWallTicks(long long wallTicksMs);
    // Moves virtual time forward: each due timer fires in deadline order at its own deadline, and the
    // posted work it produced runs before the next timer. Returns false in real mode.
    bool AdvanceClock(long long ms);

    // Timers: one-shot. The callback runs as a loop callback; cancel is safe from anywhere on the
    // loop thread, also from inside the timer's own callback. Ids are never reused.
    TimerId AddTimer(long long delayMs, Task callback, std::string owner = {});
    bool CancelTimer(TimerId id);
    bool IsTimerArmed(TimerId id) const;
    std::vector<ArmedTimer> ArmedTimers() const;
    // The earliest armed deadline (monotonic ms); false when no timer is armed.
    bool NextTimerDue(long long& deadlineMs) const;

    // In-flight operations: the loop is not idle while any is open. The name appears in the report
    // when RunUntilIdle gives up.
    OperationToken BeginOperation(const char* name);
    void EndOperation(OperationToken token);
    int GetOperationCount() const;

    // The real client: runs until Quit(); returns Quit's code.
    int Run();
    void Quit(int code = 0);

    // Runs callbacks (nested, so also from inside a callback) until done() is true. Real mode waits
    // for events; virtual mode returns false as soon as nothing is left to run and no operation is in
    // flight, because virtual time never moves by itself. realLimitMs < 0 waits without limit.
    bool RunNestedUntil(const std::function<bool()>& done, long long realLimitMs = -1);

    // For the test harness: runs posted work and Qt events until none is left and no operation is in
    // flight, waiting in real time up to realLimitMs. Returns false past the limit (and reports what
    // was still running on stderr). Never advances virtual time.
    bool RunUntilIdle(long long realLimitMs);
    bool RunUntil(const std::function<bool()>& done, long long realLimitMs);
    // Runs what is ready now (posted work, due timers, pending Qt events) without waiting.
    void ProcessReady();
    // Drops every posted task, deferred deleter, timer and operation; real time again. Used when a
    // test device goes away.
    void Reset();

    // Marks a callback that reaches the application other than through the loop (a Qt signal
    // handler): nothing is delivered re-entrantly while it runs and deferred deletions run after it.
    class CallbackScope {
    public:
        CallbackScope();
        ~CallbackScope();
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;
    };

    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    struct Private;  // defined in the implementation

private:
    EventLoop();
    ~EventLoop();

    std::unique_ptr<Private> d;
};

}  // namespace pal::runtime
