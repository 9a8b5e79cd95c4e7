/*
 * Exercises the ways in which work reaches the main thread: the vital message queue, the master
 * timer and calls run in the thread of an object. The tests themselves run on the main thread and
 * pump its events, while short-lived threads play the other side. Most tests append one letter per
 * call to a string, so that order, repetition and omission show in a single comparison.
 */
#include "base/threads/event_pumping.h"
#include "base/threads/master_timer.h"
#include "base/threads/run_in_object_thread.h"
#include "base/threads/vital_messages.h"
#include "base/threads/wait_event.h"
#include "support/waiting.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct TCallMessage : TAbstractMainThreadVitalMessage {
    // Messages made with new keep the default and are given away. One that lives on the stack must
    // pass false, or it would be deleted by its receiver.
    explicit TCallMessage(std::function<void()> function, bool owned = true)
        : TAbstractMainThreadVitalMessage(owned), call(std::move(function))
    {
    }
    void Process() override { call(); }

    std::function<void()> call;
};

/// Serves the queue from the event loop, as the application object does.
class VitalMessages : public testing::Test, public QObject {
protected:
    // Qt drops the filter when this object is destroyed, so it ends with the test.
    VitalMessages() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override { return TMainThreadVitalMessages::HandleEvent(*event); }

    std::string order;
};

} // namespace

TEST_F(VitalMessages, AreHeldBackByTheLockAndNeverNest)
{
    TMainThreadVitalMessages::Lock();
    TMainThreadVitalMessages::Post(new TCallMessage([&] {
        // If this call nested, 'b' would run inside this message and come before 'a'.
        TMainThreadVitalMessages::ExecuteAll();
        order += 'a';
    }));
    TMainThreadVitalMessages::Post(new TCallMessage([&] { order += 'b'; }));
    // Sending from the main thread runs the message at once, even under the lock, while both
    // posted ones wait.
    TMainThreadVitalMessages::Send(new TCallMessage([&] { order += 's'; }));
    ProcessApplicationEvents();
    EXPECT_EQ(order, "s");

    // The unlocking is itself posted, so the held messages run only once the event loop turns
    // again.
    TMainThreadVitalMessages::PostUnlock();
    RunEventLoopUntil([&] { return order.size() == 3; }, 1);
    EXPECT_EQ(order, "sab");
}

TEST_F(VitalMessages, AWaitingSenderIsReleasedEvenByAFailure)
{
    // The sender is joined when the test ends. If the exception left its event unset, that join
    // would never return.
    const std::jthread sender([&] {
        TWaitEvent done;
        TCallMessage message([] { throw 1; }, false);
        message.SetDoneEvent(&done);
        TMainThreadVitalMessages::Send(&message);
        // The message lives on this stack, so the thread may not leave before it has been
        // processed.
        done.Wait();
    });
    const auto serve = [] {
        // The message may not have arrived yet, so the queue is served again and again. The
        // exception is the only way out of the loop.
        for (;;)
            TMainThreadVitalMessages::ExecuteAll();
    };
    EXPECT_THROW(serve(), int);
}

TEST(MasterTimer, KeyedCallbacksRunOnce)
{
    TMasterTimer timer;
    std::string calls;
    const auto schedule = [&](char name, qint64 delay, qint64 key, EScheduleMode mode) {
        timer.ScheduleOnce([&calls, name] { calls += name; }, delay, key, mode);
    };
    // An 'x' stands for a callback that must not run. This one is scheduled before the timer
    // starts.
    schedule('x', 0, 9, EScheduleMode::Always);
    timer.Start();
    schedule('a', 0, 1, EScheduleMode::KeepPending);
    schedule('x', 0, 1, EScheduleMode::KeepPending);
    schedule('x', 0, 2, EScheduleMode::KeepPending);
    // Replaces the pending callback of key 2, whereas the second callback for key 1 was refused
    // because 'a' was still pending.
    schedule('b', 3'600'000, 2, EScheduleMode::ReplacePending);
    // The temporary thread is joined at the end of this statement, so 'c' is in place before the
    // wait begins.
    std::jthread([&] { schedule('c', 0, 3, EScheduleMode::Always); });

    ASSERT_TRUE(WaitUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, "ac");
    // Stopping runs what is still pending, so 'b' does not wait for its hour.
    timer.Stop();
    EXPECT_EQ(calls, "acb");
}

TEST(MasterTimer, SlowPeriodsRestInFastTicksAndTicksDoNotNest)
{
    TMasterTimer timer;
    std::string calls;
    const auto fast = timer.Every10ms().observeWith([&] {
        calls += 'f';
        // A tick started from within a tick must do nothing, otherwise the letters would repeat.
        timer.Tick();
    });
    const auto middle = timer.Every50ms().observeWith([&] { calls += 'm'; });
    const auto slow = timer.Every100ms().observeWith([&] { calls += 's'; });

    ASSERT_TRUE(WaitUntil([&] { return timer.Now() >= 100; }));
    // By now all three periods are due, but a fast tick leaves the slow one for a full tick.
    timer.TickFastPeriods();
    EXPECT_EQ(std::exchange(calls, {}), "fm");

    // Waits until the middle period is due again, so the full tick finds work for all three.
    ASSERT_TRUE(WaitUntil([&] { return timer.Now() >= timer.LastTickEnd() + 50; }));
    QEvent tick(TMasterTimer::TickEventType());
    QCoreApplication::sendEvent(&timer, &tick);
    EXPECT_EQ(calls, "fms");
}

TEST(RunInObjectThread, RunsAtOnceOnTheObjectsThreadAndWaitsForItFromAnother)
{
    QObject object;
    const QThread* ran = nullptr;
    EXPECT_EQ(RunInObjectThread(&object,
                                [&] {
                                    ran = QThread::currentThread();
                                    return QVariant(1);
                                })
                  .toInt(),
              1);
    EXPECT_EQ(ran, QThread::currentThread()) << "no event loop was needed";

    std::atomic<bool> done = false;
    QVariant fromWorker;
    std::thread worker([&] {
        fromWorker = RunInObjectThread(&object, [&] {
            ran = QThread::currentThread();
            return QVariant(QStringLiteral("main"));
        });
        // Set after the result has been stored, so whoever sees it true can also read the result.
        done = true;
    });
    // The worker waits until this thread's event loop has run the call.
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(fromWorker.toString(), "main");
    EXPECT_EQ(ran, object.thread());
    EXPECT_THROW(RunInObjectThread(&object, {}), std::bad_function_call);
}
