/*
 * Runs posted tasks, timers and deferred deleters on top of Qt's event queue. Post wakes
 * ProcessReady through a queued Qt call; ProcessReady runs posted work ahead of due timers and
 * rearms one QTimer for the earliest deadline. On virtual time that QTimer stays stopped and
 * AdvanceClock fires the timers instead. A callback depth keeps dispatch passes from starting work
 * inside a running callback, except under RunNestedUntil. The posted queue and its wake flag are
 * guarded by a mutex; the remaining state has no lock and belongs to the loop's thread.
 */
#include "pal/runtime/EventLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace pal::runtime {

namespace {

// Posted work a single dispatch pass runs before it lets Qt deliver its own events again.
constexpr int DISPATCH_BATCH = 64;
// A queue that never empties (work that keeps re-posting itself) is reported instead of hanging.
constexpr long DRAIN_LIMIT = 1000000;
// How long one real-time wait for Qt events lasts before the loop looks at its limits again.
constexpr int WAIT_SLICE_MS = 10;

// The steady clock never runs backwards, so deadlines and limits measured with it survive a change
// of the system clock.
long long RealMonotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

long long RealWallMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Exceptions stop here because Qt event handlers must not throw, and because the CallbackScope
// destructor runs deleters through this function, where an escaping exception would end the
// process.
void RunGuarded(const EventLoop::Task& task)
{
    try {
        task();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[pal] exception escaped a callback: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "[pal] exception escaped a callback\n");
    }
}

}  // namespace

struct EventLoop::Private {
    using TimerKey = std::pair<long long, TimerId>;  // deadline, then start order
    struct TimerEntry {
        Task callback;
        std::string owner;
    };

    // Only the queue is shared with other threads.
    std::mutex postedMutex;
    std::deque<Task> posted;
    // True while a wake requested by Post or ProcessReady is still queued, so a burst of posts
    // costs one Qt event. Guarded by postedMutex.
    bool wakePending = false;

    std::vector<Task> deferred;
    int callbackDepth = 0;
    int dispatchDepth = 0;  // work is dispatched only while callbackDepth <= dispatchDepth

    bool virtualTime = false;
    long long virtualNow = 0;
    long long virtualWallBase = 0;
    long long realStart = RealMonotonicMs();

    // Sorted by deadline and then id, so begin() is the next timer to fire and equal deadlines
    // fire in start order.
    std::map<TimerKey, TimerEntry> timers;
    // Finds a timer's map key from its id; entries must be added to and removed from both maps
    // together.
    std::unordered_map<TimerId, TimerKey> timerKeys;
    TimerId nextTimerId = 1;

    std::map<OperationToken, std::string> operations;
    OperationToken nextOperation = 1;

    QObject* dispatcher = nullptr;
    QTimer* realTimer = nullptr;
    QEventLoop* runLoop = nullptr;

    bool HasPosted()
    {
        std::lock_guard<std::mutex> lock(postedMutex);
        return !posted.empty();
    }

    // Moves the task out so that it runs after the lock is released; a task can then call Post
    // without deadlocking.
    bool PopPosted(Task& task)
    {
        std::lock_guard<std::mutex> lock(postedMutex);
        if (posted.empty()) {
            return false;
        }
        task = std::move(posted.front());
        posted.pop_front();
        return true;
    }
};

EventLoop& EventLoop::GetInstance()
{
    // Never destroyed: Qt objects must not be torn down during static destruction.
    static EventLoop* instance = new EventLoop();
    return *instance;
}

// The thread that makes the first GetInstance call becomes the home of both Qt objects, and queued
// wakes are delivered there.
EventLoop::EventLoop() : d(std::make_unique<Private>())
{
    d->dispatcher = new QObject();
    d->realTimer = new QTimer(d->dispatcher);
    d->realTimer->setSingleShot(true);
    d->realTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(d->realTimer, &QTimer::timeout, d->dispatcher, [this] { ProcessReady(); });
}

EventLoop::~EventLoop() = default;

// --- Posting -----------------------------------------------------------------------------------

namespace {

void ScheduleWake(EventLoop& loop, QObject* dispatcher)
{
    QMetaObject::invokeMethod(dispatcher, [&loop] { loop.ProcessReady(); }, Qt::QueuedConnection);
}

}  // namespace

void EventLoop::Post(Task task)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(d->postedMutex);
        d->posted.push_back(std::move(task));
        if (!d->wakePending) {
            d->wakePending = true;
            wake = true;
        }
    }
    if (wake) {
        ScheduleWake(*this, d->dispatcher);
    }
}

// Inside a callback the deleter waits for the outermost CallbackScope to end, since the object may
// still have methods on the stack; otherwise it is simply posted. The depth is read without a
// lock, so call this on the loop's thread.
void EventLoop::DeleteLater(Task deleter)
{
    if (d->callbackDepth == 0) {
        Post(std::move(deleter));
        return;
    }
    d->deferred.push_back(std::move(deleter));
}

bool EventLoop::IsInCallback() const
{
    return d->callbackDepth > 0;
}

EventLoop::CallbackScope::CallbackScope()
{
    ++GetInstance().d->callbackDepth;
}

EventLoop::CallbackScope::~CallbackScope()
{
    EventLoop& loop = GetInstance();
    Private& p = *loop.d;
    --p.callbackDepth;
    if (p.callbackDepth != 0) {
        return;
    }
    // The outermost callback has returned: nothing of the deleted objects is on the stack.
    while (!p.deferred.empty()) {
        // Swapping the batch out keeps the iteration valid when a deleter calls DeleteLater; the
        // outer loop then picks up the new entries.
        std::vector<Task> deleters;
        deleters.swap(p.deferred);
        for (Task& deleter : deleters) {
            // The raised depth sends such calls to the deferred list and stops a CallbackScope
            // opened by the deleter from starting this cleanup again.
            ++p.callbackDepth;
            RunGuarded(deleter);
            --p.callbackDepth;
        }
    }
    // Work that arrived while dispatching was held back.
    if (p.HasPosted()) {
        ScheduleWake(loop, p.dispatcher);
    }
}

// --- Clock ------------------------------------------------------------------------------------

long long EventLoop::NowMs() const
{
    return d->virtualTime ? d->virtualNow : RealMonotonicMs() - d->realStart;
}

long long EventLoop::WallTicksMs() const
{
    return d->virtualTime ? d->virtualWallBase + d->virtualNow : RealWallMs();
}

bool EventLoop::IsVirtualTime() const
{
    return d->virtualTime;
}

namespace {

// Timers keep their remaining durations when the clock changes kind.
void RebaseTimers(EventLoop::Private& p, long long oldNow, long long newNow)
{
    std::map<EventLoop::Private::TimerKey, EventLoop::Private::TimerEntry> rebased;
    for (auto& [key, entry] : p.timers) {
        // With oldNow 3000 and newNow 0, a deadline of 5000 becomes 2000, so 2000 ms still remain.
        // The id is kept, which preserves the order among equal deadlines.
        EventLoop::Private::TimerKey newKey{key.first - oldNow + newNow, key.second};
        p.timerKeys[key.second] = newKey;
        rebased.emplace(newKey, std::move(entry));
    }
    p.timers.swap(rebased);
}

}  // namespace

void EventLoop::UseVirtualTime(long long wallTicksMs)
{
    // Must be read before the mode flips, as NowMs would otherwise answer from the virtual clock.
    const long long oldNow = NowMs();
    d->virtualTime = true;
    d->virtualNow = 0;
    d->virtualWallBase = wallTicksMs;
    d->realTimer->stop();
    RebaseTimers(*d, oldNow, 0);
}

void EventLoop::SetVirtualWallTicks(long long wallTicksMs)
{
    if (d->virtualTime) {
        // Subtracting the elapsed virtual time makes WallTicksMs return the requested value right
        // now: at virtualNow 500, asking for 10000 stores 9500.
        d->virtualWallBase = wallTicksMs - d->virtualNow;
    }
}

// --- Timers -----------------------------------------------------------------------------------

namespace {

void ArmRealTimer(EventLoop& loop, EventLoop::Private& p)
{
    if (p.virtualTime || p.timers.empty()) {
        p.realTimer->stop();
        return;
    }
    const long long wait = p.timers.begin()->first.first - loop.NowMs();
    // An overdue deadline waits 0 ms. Longer waits are capped at 24 hours, which fits the int;
    // when that cap wakes the loop early, ProcessReady finds nothing due and arms the timer again.
    p.realTimer->start(static_cast<int>(std::clamp<long long>(wait, 0, 24LL * 3600 * 1000)));
}

// Takes the earliest timer whose deadline is at or before `until`.
bool PopDueTimer(EventLoop::Private& p, long long until, EventLoop::Task& callback, long long& deadline)
{
    if (p.timers.empty() || p.timers.begin()->first.first > until) {
        return false;
    }
    // The entry leaves both maps before its callback runs, so inside the callback the id is no
    // longer armed and CancelTimer returns false for it.
    auto first = p.timers.begin();
    deadline = first->first.first;
    callback = std::move(first->second.callback);
    p.timerKeys.erase(first->first.second);
    p.timers.erase(first);
    return true;
}

}  // namespace

// Negative delays count as 0. Ids keep growing, even across Reset, so a stale id does not match a
// later timer.
EventLoop::TimerId EventLoop::AddTimer(long long delayMs, Task callback, std::string owner)
{
    const TimerId id = d->nextTimerId++;
    const Private::TimerKey key{NowMs() + std::max(0LL, delayMs), id};
    d->timers.emplace(key, Private::TimerEntry{std::move(callback), std::move(owner)});
    d->timerKeys.emplace(id, key);
    // Only a new earliest deadline changes when the QTimer has to fire.
    if (d->timers.begin()->first == key) {
        ArmRealTimer(*this, *d);
    }
    return id;
}

bool EventLoop::CancelTimer(TimerId id)
{
    auto it = d->timerKeys.find(id);
    if (it == d->timerKeys.end()) {
        return false;
    }
    d->timers.erase(it->second);
    d->timerKeys.erase(it);
    ArmRealTimer(*this, *d);
    return true;
}

bool EventLoop::IsTimerArmed(TimerId id) const
{
    return d->timerKeys.count(id) != 0;
}

std::vector<EventLoop::ArmedTimer> EventLoop::ArmedTimers() const
{
    std::vector<ArmedTimer> out;
    for (const auto& [key, entry] : d->timers) {
        out.push_back(ArmedTimer{key.second, key.first, entry.owner});
    }
    return out;
}

bool EventLoop::NextTimerDue(long long& deadlineMs) const
{
    if (d->timers.empty()) {
        return false;
    }
    deadlineMs = d->timers.begin()->first.first;
    return true;
}

// --- Operations -------------------------------------------------------------------------------

EventLoop::OperationToken EventLoop::BeginOperation(const char* name)
{
    // An open operation keeps RunUntilIdle waiting until EndOperation receives this token, so the
    // two calls must be paired on each path.
    const OperationToken token = d->nextOperation++;
    d->operations.emplace(token, name ? name : "operation");
    return token;
}

void EventLoop::EndOperation(OperationToken token)
{
    d->operations.erase(token);
}

int EventLoop::GetOperationCount() const
{
    return static_cast<int>(d->operations.size());
}

// --- Dispatching ------------------------------------------------------------------------------

namespace {

void RunCallback(const EventLoop::Task& task)
{
    EventLoop::CallbackScope scope;
    RunGuarded(task);
}

// Normally dispatchDepth is 0, so nothing starts while a callback runs. RunNestedUntil called at
// depth 1 sets it to 1: work may start there (1 <= 1) but not inside the callbacks it runs (2 >
// 1).
bool CanDispatch(const EventLoop::Private& p)
{
    return p.callbackDepth <= p.dispatchDepth;
}

// Runs posted work until the queue is empty; false when it never empties.
bool DrainPosted(EventLoop::Private& p)
{
    EventLoop::Task task;
    for (long i = 0; i < DRAIN_LIMIT; ++i) {
        // Being held back counts as success, since the CallbackScope destructor requests another
        // wake for the remaining work.
        if (!CanDispatch(p) || !p.PopPosted(task)) {
            return true;
        }
        RunCallback(task);
    }
    std::fprintf(stderr, "[pal] posted work keeps posting itself; gave up draining the queue\n");
    return false;
}

bool HasQtApplication()
{
    return QCoreApplication::instance() != nullptr;
}

// Lets Qt deliver its pending events (sockets, its own timers) without waiting.
void PumpQt()
{
    if (HasQtApplication()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Waits up to one slice for Qt events (a socket, a post from another thread, a real timer).
void WaitForQt(long long maxMs)
{
    if (!HasQtApplication()) {
        return;
    }
    // WaitForMoreEvents blocks until something arrives, and this timer makes sure something does.
    // With 500 ms left the slice is 10 ms, with 4 ms left it is 4 ms.
    QTimer slice;
    slice.setSingleShot(true);
    slice.start(static_cast<int>(std::clamp<long long>(maxMs, 0, WAIT_SLICE_MS)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

void EventLoop::ProcessReady()
{
    {
        std::lock_guard<std::mutex> lock(d->postedMutex);
        // Cleared before the queue is read, so a post arriving from now on schedules its own wake.
        // Clearing it after the pass could leave such a post unnoticed.
        d->wakePending = false;
    }
    if (!CanDispatch(*d)) {
        return;  // rescheduled when the running callback returns
    }
    Task task;
    long long deadline = 0;
    // On virtual time, timers fire only inside AdvanceClock.
    for (int i = 0; i < DISPATCH_BATCH && CanDispatch(*d); ++i) {
        // The queue is tried first on each turn, so a timer fires only when no posted work is
        // waiting at that moment.
        if (d->PopPosted(task)) {
            RunCallback(task);
        } else if (!d->virtualTime && PopDueTimer(*d, NowMs(), task, deadline)) {
            RunCallback(task);
        } else {
            break;
        }
    }
    // Also covers timers still due when the batch ran out: their wait is 0, so Qt gets a turn
    // before they fire.
    ArmRealTimer(*this, *d);
    if (d->HasPosted()) {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(d->postedMutex);
            wake = !d->wakePending;
            d->wakePending = true;
        }
        if (wake) {
            ScheduleWake(*this, d->dispatcher);
        }
    }
}

// Fires timers due up to now + ms with the clock standing at their deadlines, including timers
// added on the way. Advancing 100 from 0 with a 30 ms timer that restarts itself fires at 30, 60
// and 90, then leaves the clock at 100. Returns false on real time, for negative ms, or when
// draining gave up.
bool EventLoop::AdvanceClock(long long ms)
{
    if (!d->virtualTime || ms < 0) {
        return false;
    }
    const long long target = d->virtualNow + ms;
    bool ok = DrainPosted(*d);
    Task task;
    long long deadline = 0;
    while (PopDueTimer(*d, target, task, deadline)) {
        // A timer already overdue when virtual time began has a negative deadline; the maximum
        // keeps it from turning the clock back.
        d->virtualNow = std::max(d->virtualNow, deadline);
        RunCallback(task);
        // DrainPosted stands first so that the queue is still drained after an earlier drain has
        // failed.
        ok = DrainPosted(*d) && ok;
    }
    d->virtualNow = target;
    return DrainPosted(*d) && ok;
}

namespace {

// A timer due later does not count as busy. On virtual time timers are ignored altogether, since
// waiting cannot make them fire.
bool IsIdle(EventLoop& loop, EventLoop::Private& p)
{
    long long deadline = 0;
    const bool timerDue = !p.virtualTime && loop.NextTimerDue(deadline) && deadline <= loop.NowMs();
    return !p.HasPosted() && p.operations.empty() && !timerDue;
}

void ReportBusy(EventLoop::Private& p, const char* what, long long limitMs)
{
    std::fprintf(stderr, "[pal] %s: still busy after %lld ms real time;", what, limitMs);
    if (p.HasPosted()) {
        std::fprintf(stderr, " posted work pending;");
    }
    for (const auto& [token, name] : p.operations) {
        std::fprintf(stderr, " in flight: %s (#%llu);", name.c_str(),
                     static_cast<unsigned long long>(token));
    }
    std::fprintf(stderr, "\n");
}

}  // namespace

namespace {

// Runs ready work and Qt events until done() holds, waiting in real time up to the limit.
bool PumpUntil(EventLoop& loop, EventLoop::Private& p, const std::function<bool()>& done,
               long long realLimitMs, const char* what)
{
    // The condition is tested before the limit, so a limit of 0 still gets one full pass. Without
    // a Qt application that pass is the only one, as there are no events to wait for.
    const long long end = RealMonotonicMs() + realLimitMs;
    for (;;) {
        loop.ProcessReady();
        PumpQt();
        if (!DrainPosted(p)) {
            return false;
        }
        if (done()) {
            return true;
        }
        const long long left = end - RealMonotonicMs();
        if (left <= 0 || !HasQtApplication()) {
            ReportBusy(p, what, realLimitMs);
            return false;
        }
        WaitForQt(left);
    }
}

}  // namespace

bool EventLoop::RunUntilIdle(long long realLimitMs)
{
    return PumpUntil(
        *this, *d,
        [this] {
            if (!IsIdle(*this, *d)) {
                return false;
            }
            // Qt may have queued events while our work ran; one more pass decides.
            PumpQt();
            return IsIdle(*this, *d);
        },
        realLimitMs, "RunUntilIdle");
}

bool EventLoop::RunUntil(const std::function<bool()>& done, long long realLimitMs)
{
    return PumpUntil(*this, *d, done, realLimitMs, "RunUntil (condition not met)");
}

// Lets a callback wait for a condition while other work runs beneath it, by raising dispatchDepth
// to the current depth. A negative limit means no time limit. The result tells whether done() held
// when the wait ended.
bool EventLoop::RunNestedUntil(const std::function<bool()>& done, long long realLimitMs)
{
    // Saved and put back instead of zeroed, because nested waits can stack.
    const int savedDepth = d->dispatchDepth;
    d->dispatchDepth = d->callbackDepth;
    const long long end = realLimitMs < 0 ? -1 : RealMonotonicMs() + realLimitMs;
    bool reached = false;
    for (;;) {
        ProcessReady();
        PumpQt();
        DrainPosted(*d);
        if (done()) {
            reached = true;
            break;
        }
        // Virtual time never moves by itself: with nothing left to run the condition cannot change.
        if (d->virtualTime && IsIdle(*this, *d)) {
            break;
        }
        if (!HasQtApplication() || (end >= 0 && RealMonotonicMs() >= end)) {
            break;
        }
        // With no limit on real time there is nothing to check between events, so this blocks
        // until Qt has one. Virtual time waits in slices so that idleness is tested again.
        if (end < 0 && !d->virtualTime) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        } else {
            WaitForQt(end < 0 ? WAIT_SLICE_MS : end - RealMonotonicMs());
        }
    }
    d->dispatchDepth = savedDepth;
    return reached;
}

int EventLoop::Run()
{
    if (!HasQtApplication()) {
        std::fprintf(stderr, "[pal] EventLoop::Run needs a Qt application object\n");
        return -1;
    }
    QEventLoop loop;
    d->runLoop = &loop;
    ArmRealTimer(*this, *d);
    // Gives work and timers that became ready before exec() a first pass.
    ScheduleWake(*this, d->dispatcher);
    const int code = loop.exec();
    // The QEventLoop lives in this stack frame, so the pointer must not outlast it. While it is
    // null, Quit does nothing.
    d->runLoop = nullptr;
    return code;
}

void EventLoop::Quit(int code)
{
    if (d->runLoop != nullptr) {
        d->runLoop->exit(code);
    }
}

// Drops pending work, deferred deleters included, without running it, and returns to real time
// counted from 0. The wake flag stays as it is: a wake already queued still arrives and clears it.
void EventLoop::Reset()
{
    {
        std::lock_guard<std::mutex> lock(d->postedMutex);
        d->posted.clear();
    }
    d->deferred.clear();
    d->timers.clear();
    d->timerKeys.clear();
    d->operations.clear();
    d->realTimer->stop();
    d->virtualTime = false;
    d->virtualNow = 0;
    d->virtualWallBase = 0;
    d->realStart = RealMonotonicMs();
}

}  // namespace pal::runtime
