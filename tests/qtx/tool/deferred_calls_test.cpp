/*
 * These tests check calls that run later on the application's thread: single-shot timers, posted
 * slot calls and procedures that carry arguments. A recording target appends a letter for each
 * slot that runs, so one string shows both how often and in which order calls arrived. Nothing is
 * delivered until a test waits, which lets it arm several calls, or destroy their target, before
 * the first one can run.
 */
#include "qtx/application/application.h"
#include "qtx/tool/deferred/posted_call.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "support/waiting.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

class TTarget : public QObject {
    Q_OBJECT

public:
    QByteArray calls;
    std::function<void()> onA;

public slots:
    void _A()
    {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        calls += 'A';
        // The callback is taken out of onA before it runs, so it fires once. A callback that posts
        // _A again therefore ends after one more round, and it may set a new onA.
        if (onA)
            std::exchange(onA, {})();
    }
    void _B() { calls += 'B'; }
    void _Take(const TAsynchroProcedure& procedure)
    {
        // Writes the first argument, then "+" while the procedure's object still exists or "-"
        // once it is gone.
        calls += procedure.GetArguments().first().toByteArray() + (procedure.GetObject() ? "+" : "-");
    }
};

void Post(QObject& target, const char* member, int delayCode = kDelayQueued)
{
    TApplication::GetInstance()->PostCall(&target, member, delayCode);
}

/// Everything that was armed before with a shorter delay has run when this returns.
void LetShortDelaysPass()
{
    TTarget last;
    Post(last, "_B", DelayMs(40));
    ASSERT_TRUE(WaitUntil([&] { return !last.calls.isEmpty(); }));
}

TEST(SingleShotTimer, DelayCodesChooseIntervalAndPrecision)
{
    // From 1000 upwards a code is the interval plus 1000, so 3000 gives 2000 ms. Smaller codes
    // without a meaning of their own, such as 7, 999 and -5, give 0.
    constexpr std::pair<int, int> intervals[] = {{1, 0}, {2, 1},   {3, 10}, {4, 100},  {5, 1000},    {6, 2000},
                                                 {7, 0}, {999, 0}, {-5, 0}, {1000, 0}, {2000, 1000}, {3000, 2000}};
    TTarget target;
    for (const auto& [code, interval] : intervals) {
        // Each timer is destroyed at the end of its round, before events are processed, so no "A"
        // may ever show up in calls.
        const std::unique_ptr<TSingleShotTimer> timer(TSingleShotTimer::CallLater(&target, "_A", code));
        const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(timer.get());
        ASSERT_EQ(timers.size(), 1) << code;
        EXPECT_EQ(timers[0].interval, interval) << code;
        EXPECT_EQ(timers[0].timerType, interval >= 2000 ? Qt::CoarseTimer : Qt::PreciseTimer) << code;
    }
    EXPECT_EQ(TSingleShotTimer::CallLater(nullptr, "_A", kDelay1ms), nullptr);
    // A queued call needs no timer, hence the null result, but the call is still made: it is the
    // "B" expected at the end.
    EXPECT_EQ(TSingleShotTimer::CallLater(&target, "_B", kDelayQueued), nullptr);
    EXPECT_EQ(target.calls, "");

    LetShortDelaysPass();
    EXPECT_EQ(target.calls, "B");
}

TEST(SingleShotTimer, TheSlotMayDeleteItsOwnTimerToArmAnother)
{
    TTarget target;
    QPointer<TSingleShotTimer> timer = TSingleShotTimer::CallLater(&target, "_A", kDelay1ms);
    target.onA = [&] {
        // The timer is deleted while its own slot is still running. Its successor has to delete
        // itself after firing, or the wait below would not end.
        delete timer.data();
        timer = TSingleShotTimer::CallLater(&target, "_B", kDelay1ms);
    };
    EXPECT_TRUE(WaitUntil([&] { return target.calls == "AB" && !timer; }));
}

TEST(PostCall, EqualPendingRequestsCollapseAndKeepTheirOrder)
{
    TTarget target;
    TTarget other;
    // A's own repeat is posted while A runs, when that request is no longer pending. It is queued
    // behind the waiting B, which gives "ABA".
    target.onA = [&] { Post(target, "_A"); };
    for (const char* member : {"_A", "_B", "_A", "_B"})
        Post(target, member);
    Post(other, "_A");
    Post(other, "_A", kDelay10ms);
    Post(other, "_A", kDelay1ms);

    EXPECT_TRUE(WaitUntil([&] { return target.calls == "ABA" && other.calls == "AA"; }));
    // Waits once more, because a duplicate that was not collapsed could arrive after the expected
    // text was reached.
    LetShortDelaysPass();
    EXPECT_EQ(target.calls, "ABA");
    EXPECT_EQ(other.calls, "AA");
}

TEST(PostCall, ADestroyedTargetIsSkipped)
{
    auto target = std::make_unique<TTarget>();
    target->onA = [] { ADD_FAILURE(); };
    Post(*target, "_A");
    Post(*target, "_A", kDelay1ms);
    target.reset();
    LetShortDelaysPass();
}

TEST(PostCall, DelayedCallsFromAThreadWithoutEventLoopRun)
{
    struct TExecution : IAsynchroExecution {
        explicit TExecution(TTarget& target) : target(target) {}
        // The destructor adds "B", so "AB" proves that the execution ran once and was destroyed
        // afterwards.
        ~TExecution() override { target._B(); }
        void Execute() override { target._A(); }
        TTarget& target;
    };
    TTarget posted;
    TTarget timed;
    TTarget executed;
    // The thread has ended before the delays expire, so a timer bound to it could never fire. _A
    // also checks that it runs on the application's thread.
    std::thread([&] {
        Post(posted, "_A", kDelay10ms);
        TSingleShotTimer::CallLater(&timed, "_A", kDelay10ms);
        TApplication::GetInstance()->PostAsynchroExecution(std::make_unique<TExecution>(executed), kDelay10ms);
    }).join();
    EXPECT_TRUE(WaitUntil([&] { return posted.calls == "A" && timed.calls == "A" && executed.calls == "AB"; }));
}

TEST(PostCall, ASlotCanWaitForAWorkerThatPosts)
{
    TTarget target;
    // The slot blocks until the worker has posted. If a lock were held while slots run, and
    // posting needed it too, this would deadlock.
    target.onA = [&] { std::thread([&] { Post(target, "_B"); }).join(); };
    Post(target, "_A");
    EXPECT_TRUE(WaitUntil([&] { return target.calls == "AB"; }));
}

TEST(AsynchroProcedure, OutlivesItsObjectAndIsCancelledByDeletion)
{
    TTarget target;
    auto object = std::make_unique<QObject>();
    // No owner holds this procedure; it deletes itself after its call, which the QPointer reveals.
    const QPointer kept = new TAsynchroProcedure(&target, "_Take", object.get(), {"kept"});
    auto cancelled = std::make_unique<TAsynchroProcedure>(&target, "_Take", nullptr, QVariantList{"cancelled"});
    cancelled->Start(kDelay0ms);
    kept->Start(kDelay10ms);
    cancelled.reset();
    // The object dies before the 10 ms are over, so the procedure runs with a null object and
    // records "kept-".
    object.reset();

    EXPECT_TRUE(WaitUntil([&] { return !kept; }));
    EXPECT_EQ(target.calls, "kept-");
}

} // namespace

#include "deferred_calls_test.moc"
