/*
 * Checks the controllers that suspend, resume and cancel worker threads, the model that lists
 * them, the queue of thread tasks and the window with its commands. A worker calls CheckPoint
 * between its steps; there it is held while suspended and learns of a cancel. The model is shared
 * by the whole process and takes rows in and out through the main thread's event loop, so tests
 * wait for row counts rather than reading them at once. Each test has to end its workers and leave
 * the model empty for the next.
 */
#include "base/time/stopwatch.h"
#include "qtx/application/application.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/tool/background_tasks/background_task_window.h"
#include "qtx/tool/background_tasks/test_tasks.h"
#include "qtx/tool/background_tasks/thread_controller.h"
#include "qtx/tool/background_tasks/thread_controller_model.h"
#include "qtx/tool/item_views/item_command_roles.h"
#include "support/waiting.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>

namespace {

/// A controller whose progress the test sets.
class TFakeController final : public TAbstractThreadController {
public:
    // The attention flag decides whether the model shows the task as a row, and owner ties tasks
    // of one document together.
    explicit TFakeController(const QString& name, bool attention = true, QObject* owner = nullptr)
        : TAbstractThreadController(owner, name, attention, false)
    {
    }
    double GetProgress() const override { return progress; }
    // Atomic, because the test may set it while another thread asks for the progress.
    std::atomic<double> progress = 0;
};

/// A worker that counts checkpoints until it is cancelled or reaches its total.
class TCountingThread final : public TThread {
public:
    explicit TCountingThread(int total) : TThread("Counting"), total(total) {}
    // Waits here and not in a base class, since Execute uses the members of this class, which are
    // gone once this destructor has finished. A worker that was not cancelled first keeps the
    // destructor waiting until its total is reached.
    ~TCountingThread() override { wait(); }

    // Has to be set before Start, because Execute uses it without a check for null.
    TAbstractThreadControllerPtr controller;
    std::atomic<int> count = 0;
    const int total;

protected:
    int Execute() override
    {
        while (count < total) {
            // May block for as long as the task is suspended. The cancel is looked at right
            // afterwards, so a worker woken by it leaves without counting another step.
            controller->CheckPoint();
            if (controller->IsCancelled())
                break;
            ++count;
            QThread::msleep(1);
        }
        return 0;
    }
};

// Needs a running TGuiApplication, whose one model is used by all tests here.
TThreadControllerModel& Registry()
{
    return *TGuiApplication::GetInstance()->GetThreadControllerModel();
}

/// Registers a controller for a new worker, as clients do, and starts the worker.
std::unique_ptr<TCountingThread> StartWorker(const QString& name, int total, bool attention = true,
                                             QObject* owner = nullptr)
{
    // The controller is stored, registered under the thread's id and attached before the start, so
    // the worker finds everything in place at its first checkpoint.
    auto thread = std::make_unique<TCountingThread>(total);
    thread->controller = MakeThreadControllerPtr(new TFakeController(name, attention, owner));
    Registry().RegisterController(TTaskSessionId(thread->UniqueId()), thread->controller);
    thread->controller->AttachThread(thread.get());
    thread->Start(EThreadPriority::Normal);
    return thread;
}

// Cancels before waiting; the other way round the wait would last for the worker's full count. The
// row in the model may still be there on return, so callers wait for it separately.
void EndWorker(std::unique_ptr<TCountingThread>& thread)
{
    Registry().CancelController(thread->controller);
    thread->wait();
    thread.reset();
}

TEST(ThreadController, NameDetailAndHomeThread)
{
    TAbstractThreadControllerPtr controller;
    // A QObject belongs to the thread that creates it, and that thread has already ended after
    // join. MakeThreadControllerPtr has to move the controller to the application's thread, or its
    // queued signals and calls would never be delivered.
    std::thread([&] { controller = MakeThreadControllerPtr(new TFakeController("Saving")); }).join();
    EXPECT_EQ(controller->thread(), qApp->thread());

    QSignalSpy renamed(controller.get(), &TAbstractThreadController::signalNewName);
    // An empty detail changes nothing and must not send a signal.
    controller->SetNameDetail({});
    EXPECT_EQ(controller->GetName(), "Saving");
    EXPECT_EQ(renamed.count(), 0);
    controller->SetNameDetail("a.wav");
    controller->SetNameDetail("b.wav");
    // A new detail replaces the old one instead of being added to it, and each of the two changes
    // sends one signal.
    EXPECT_EQ(controller->GetName(), "Saving (b.wav)");
    EXPECT_EQ(renamed.count(), 2);
}

TEST(ThreadController, SuspendResumeAndCancelReachTheWorker)
{
    // A million steps of at least 1 ms take more than 16 minutes, so the worker cannot finish by
    // itself during the test.
    auto thread = StartWorker("Counter", 1'000'000);
    ASSERT_TRUE(WaitUntil([&] { return thread->count > 0; }));

    Registry().ChangeRunState(TThreadControllerModel::kToggle, thread->controller, false);
    EXPECT_FALSE(thread->controller->IsRunning());
    // Gives the worker time to end the step it was in when the suspension came. One further count
    // is still allowed below, in case it had passed its checkpoint but not yet counted.
    QThread::msleep(20);
    const int suspendedAt = thread->count;
    QThread::msleep(50);
    EXPECT_LE(thread->count - suspendedAt, 1);

    Registry().ChangeRunState(TThreadControllerModel::kToggle, thread->controller, false);
    // Five more steps than at the suspension cannot come from a leftover step, so the worker is
    // truly running again.
    ASSERT_TRUE(WaitUntil([&] { return thread->count > suspendedAt + 5; }));

    // A cancel also wakes a suspended worker.
    Registry().ChangeRunState(TThreadControllerModel::kSuspend, thread->controller, false);
    Registry().CancelController(thread->controller);
    EXPECT_TRUE(thread->wait(10'000));
    EXPECT_TRUE(thread->controller->IsCancelled());
    // A cancelled task can no longer be resumed or suspended.
    Registry().ChangeRunState(TThreadControllerModel::kSuspend, thread->controller, false);
    // The thread has ended by now, so IsRunning tells that the task is not suspended, not that a
    // thread is at work. The cancel lifted the suspension and the later request had no effect.
    EXPECT_TRUE(thread->controller->IsRunning());
    thread.reset();
    ASSERT_TRUE(WaitUntil([] { return Registry().VisibleCount() == 0; }));
}

TEST(ThreadController, RelaxedPriorityWaitsForQuietAndCancelWakesIt)
{
    TFakeController controller("Relaxed");
    controller.SetPriority(TAbstractThreadController::kRelaxed);
    // Measures one checkpoint in a thread of its own, as a worker would call it, and returns the
    // milliseconds including start and join of that thread.
    const auto checkPointTakes = [&] {
        QElapsedTimer timer;
        timer.start();
        std::thread([&] { controller.CheckPoint(); }).join();
        return timer.elapsed();
    };
    // Without user activity for a second the checkpoint passes at once.
    QTest::qWait(1100);
    EXPECT_LT(checkPointTakes(), 500);

    // Right after a key press it waits for quiet; a cancel ends the wait at once.
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Sent to the QWindow and not to the widget, so the key takes the way of real input through
    // the application, where activity is noted.
    QTest::keyClick(window.windowHandle(), Qt::Key_A);
    // Makes sure that the key press was counted. The process clock is converted from nanoseconds
    // to the milliseconds of the activity time, and 500 ms of delay are allowed.
    ASSERT_GT(TGuiApplication::GetInstance()->GetLastActivityTime(), ProcessClockNanoseconds() / 1'000'000 - 500);
    std::atomic<bool> passed = false;
    std::thread worker([&] {
        controller.CheckPoint();
        passed = true;
    });
    // Well below the second of quiet that the checkpoint wants, so the worker must still be held.
    QThread::msleep(200);
    EXPECT_FALSE(passed);
    QElapsedTimer timer;
    timer.start();
    // Sets the event directly, since this controller was never registered with the model.
    controller.CancelEvent().Set(true);
    worker.join();
    EXPECT_LT(timer.elapsed(), 500);
    // Once cancelled, the controller no longer waits at a checkpoint, however recent the last
    // activity is.
    EXPECT_LT(checkPointTakes(), 500);
}

TEST(ThreadControllerModel, VisibleAndHiddenRegistrationAndRemoval)
{
    QSignalSpy some(&Registry(), &TThreadControllerModel::signalSomeBackgroundTasks);
    QSignalSpy none(&Registry(), &TThreadControllerModel::signalNoMoreBackgroundTasks);

    auto hidden = StartWorker("Hidden", 1'000'000, false);
    EXPECT_EQ(Registry().rowCount(), 0);
    // An odd start value, so that a position of 0 proves that the call has written it.
    int pos = -7;
    EXPECT_EQ(Registry().FindController(TTaskSessionId(hidden->UniqueId()), &pos), hidden->controller);
    EXPECT_EQ(pos, 0);

    std::unique_ptr<TCountingThread> visible;
    // Registers from a second thread, whose call must not touch the rows directly. Joining it
    // without running the event loop makes the moment before the queued registration visible.
    std::thread([&] { visible = StartWorker("Visible", 1'000'000); }).join();
    // The row appears only when the main thread has run the queued registration.
    EXPECT_EQ(Registry().rowCount(), 0);
    ASSERT_TRUE(WaitUntil([] { return Registry().rowCount() == 1; }));
    // One signal for the visible task alone; the hidden one registered earlier did not send any.
    EXPECT_EQ(some.count(), 1);
    EXPECT_EQ(Registry().data(Registry().index(0, 0), Qt::DisplayRole).toString(), "Visible");

    QStringList names;
    EXPECT_TRUE(Registry().CollectTaskNames(&names));
    // Visible tasks are named first, although the hidden one was registered before. Both keep the
    // application from quitting.
    EXPECT_EQ(names, QStringList({"Visible", "Hidden"}));
    EXPECT_FALSE(TApplication::GetInstance()->CanQuit(false));

    EndWorker(visible);
    ASSERT_TRUE(WaitUntil([] { return Registry().rowCount() == 0; }));
    // Sent when the last visible task has gone, even though the hidden one is still running.
    EXPECT_EQ(none.count(), 1);
    EndWorker(hidden);
    // CollectTaskNames returns false when no task is left, which here also covers the hidden one
    // that has no row to wait for.
    ASSERT_TRUE(WaitUntil([] {
        return !Registry().FindController(0) && [] {
            QStringList left;
            return !Registry().CollectTaskNames(&left);
        }();
    }));
    EXPECT_TRUE(TApplication::GetInstance()->CanQuit(false));
    // An unknown id gives -1, which cannot be mistaken for the progress of a real task.
    EXPECT_EQ(GetTaskProgress(12345), -1);
}

// No thread is attached, so nothing would ever report an end for this controller. It has to count
// as finished, or it would stay in the model.
TEST(ThreadControllerModel, NeverAttachedControllerCountsAsEnded)
{
    auto controller = MakeThreadControllerPtr(new TFakeController("Orphan", false));
    Registry().RegisterController(1, controller);
    Registry().RemoveFinishedControllers();
    EXPECT_FALSE(Registry().FindController(1));
}

TEST(ThreadControllerModel, PropagatedToggleSteersTheWholeDocument)
{
    // Serves as the common owner of two tasks, while the third has none. It is declared before the
    // workers and so is destroyed after them.
    QObject document;
    auto first = StartWorker("First", 1'000'000, true, &document);
    auto second = StartWorker("Second", 1'000'000, true, &document);
    auto other = StartWorker("Other", 1'000'000);
    ASSERT_TRUE(WaitUntil([] { return Registry().rowCount() == 3; }));

    Registry().ChangeRunState(TThreadControllerModel::kToggle, first->controller, true);
    EXPECT_FALSE(first->controller->IsRunning());
    EXPECT_FALSE(second->controller->IsRunning());
    EXPECT_TRUE(other->controller->IsRunning());
    // The toggle goes through the other task of the document this time and resumes the first as
    // well, so either one can steer the group.
    Registry().ChangeRunState(TThreadControllerModel::kToggle, second->controller, true);
    EXPECT_TRUE(first->controller->IsRunning());

    EndWorker(first);
    EndWorker(second);
    EndWorker(other);
    ASSERT_TRUE(WaitUntil([] { return Registry().rowCount() == 0; }));
}

TEST(ThreadControllerModel, TableTextsAndDeleteCancels)
{
    auto thread = StartWorker("Shown", 1'000'000);
    ASSERT_TRUE(WaitUntil([] { return Registry().rowCount() == 1; }));
    // The cast is valid because StartWorker creates TFakeController objects only.
    auto* controller = static_cast<TFakeController*>(thread->controller.get());
    const auto text = [](int column) { return Registry().data(Registry().index(0, column), Qt::DisplayRole); };

    // The progress is a fraction: 0.5 reads as 50.00 % in column 4 and stays a raw number in
    // column 5. At 1 the text changes to Finishing, as the worker has not ended yet.
    controller->progress = 0.5;
    EXPECT_EQ(text(1).toString(), "Normal");
    EXPECT_EQ(text(4).toString(), "50.00 %");
    EXPECT_DOUBLE_EQ(text(5).toDouble(), 0.5);
    controller->SetPriority(TAbstractThreadController::kRelaxed);
    EXPECT_EQ(text(1).toString(), "Lowest Priority");
    Registry().ChangeRunState(TThreadControllerModel::kSuspend, thread->controller, false);
    // A suspension hides the priority in column 1, which was Lowest Priority just before.
    EXPECT_EQ(text(1).toString(), "Suspended");
    controller->progress = 1;
    EXPECT_EQ(text(4).toString(), "Finishing");
    EXPECT_EQ(Registry().headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "Progress %");
    EXPECT_EQ(Registry().flags(Registry().index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);

    EXPECT_FALSE(Registry().setData(Registry().index(0, 0), {}, Qt::EditRole));
    // The model takes a delete as a cancel. The row stays and shows Cancelled... until the worker
    // has ended and the main thread removes it.
    EXPECT_TRUE(Registry().setData(Registry().index(0, 0), {}, ItemDeleteRole));
    EXPECT_EQ(text(1).toString(), "Cancelled...");
    EXPECT_TRUE(thread->wait(10'000));
    thread.reset();
    ASSERT_TRUE(WaitUntil([] { return Registry().rowCount() == 0; }));
}

/// A queued task that runs until the test lets it end.
class TGatedTask final : public TThreadTask {
public:
    explicit TGatedTask(std::atomic<int>& started) : m_started(started) {}
    // Does the same registration and attachment as StartWorker, with attention off so that these
    // tasks add no rows.
    TAbstractThreadControllerPtr CreateController() override
    {
        auto controller = MakeThreadControllerPtr(new TFakeController("Gated", false));
        Registry().RegisterController(TTaskSessionId(UniqueId()), controller);
        controller->AttachThread(this);
        return controller;
    }
    // One event for all tasks. It stays set once the test releases it, so tasks that start later
    // pass straight through.
    static inline TWaitEvent release;

protected:
    int Execute() override
    {
        // Counted before the task blocks, so the test can tell how many were started while none
        // has ended.
        ++m_started;
        GetController()->CheckPoint();
        release.Wait();
        return 0;
    }

private:
    // Belongs to the test, which therefore has to wait for the last task before it returns.
    std::atomic<int>& m_started;
};

TEST(ThreadTask, AtMostThreeRunAtOnce)
{
    std::atomic<int> started = 0;
    for (int i = 0; i < 5; ++i)
        TThreadTask::Enqueue(new TGatedTask(started));
    // The gate is closed, so the first three tasks hold their places and the other two remain
    // queued.
    ASSERT_TRUE(WaitUntil([&] { return started == 3; }));
    EXPECT_EQ(RunningThreadTaskCount(), 3);
    EXPECT_EQ(QueuedThreadTaskCount(), 2);

    TGatedTask::release.Set(true);
    // Five started tasks do not yet mean five ended ones, so the running count has to fall to 0 as
    // well.
    ASSERT_TRUE(WaitUntil([&] { return started == 5 && RunningThreadTaskCount() == 0; }));
    EXPECT_EQ(QueuedThreadTaskCount(), 0);
    ASSERT_TRUE(WaitUntil([] {
        QStringList names;
        return !Registry().CollectTaskNames(&names);
    }));
}

TEST(BackgroundTaskWindow, CommandsFollowTheCurrentTask)
{
    TBackgroundTaskWindow window;
    window.show();
    // Text and state of an action follow the tasks only when it is refreshed, so each lookup
    // refreshes it first.
    const auto action = [&](const char* key) {
        TAction* found = window.GetRegistry()->FindAction(key);
        window.GetRegistry()->RefreshAction(found);
        return found;
    };
    // With no task at all nothing is running, so the command reads Resume All, but it is disabled.
    EXPECT_EQ(action("ActPauseAllTasks")->text(), "Resume All");
    EXPECT_FALSE(action("ActPauseAllTasks")->isEnabled());
    EXPECT_FALSE(action("ActPauseTask")->isEnabled());
    EXPECT_FALSE(action("ActCancelTask")->isEnabled());

    QObject document;
    auto first = StartWorker("First", 1'000'000, true, &document);
    auto second = StartWorker("Second", 1'000'000, true, &document);
    ASSERT_TRUE(WaitUntil([] { return Registry().rowCount() == 2; }));
    // The commands for a single task act on the current row, here the first task.
    window.GetView()->setCurrentIndex(Registry().index(0, 0));
    EXPECT_EQ(action("ActPauseAllTasks")->text(), "Suspend All");
    EXPECT_EQ(action("ActPauseTask")->text(), "Suspend");
    EXPECT_TRUE(action("ActNormalPriorityTask")->isChecked());

    // Pausing one task pauses the other tasks of its document.
    action("ActPauseTask")->trigger();
    EXPECT_FALSE(first->controller->IsRunning());
    EXPECT_FALSE(second->controller->IsRunning());
    EXPECT_EQ(action("ActPauseTask")->text(), "Resume");
    EXPECT_TRUE(action("ActPauseTask")->isChecked());

    // Any priority resumes the task; the menu's "Low Priority" is the lowest level.
    action("ActRelaxedPriorityTask")->trigger();
    EXPECT_EQ(first->controller->GetPriority(), TAbstractThreadController::kRelaxed);
    EXPECT_TRUE(first->controller->IsRunning());
    EXPECT_TRUE(action("ActRelaxedPriorityTask")->isChecked());
    EXPECT_EQ(Registry().data(Registry().index(0, 1), Qt::DisplayRole).toString(), "Lowest Priority");

    // The first task is running again, so the command suspends. Once everything is suspended, the
    // same command resumes, the second task included.
    action("ActPauseAllTasks")->trigger();
    EXPECT_FALSE(first->controller->IsRunning());
    EXPECT_EQ(action("ActPauseAllTasks")->text(), "Resume All");
    action("ActPauseAllTasks")->trigger();
    EXPECT_TRUE(second->controller->IsRunning());

    action("ActCancelTask")->trigger();
    EXPECT_TRUE(first->controller->IsCancelled());
    // The cancelled task is still the current row, but it cannot be cancelled twice.
    EXPECT_FALSE(action("ActCancelTask")->isEnabled());
    EXPECT_TRUE(first->wait(10'000));
    EndWorker(second);
    first.reset();
    ASSERT_TRUE(WaitUntil([] { return Registry().rowCount() == 0; }));
}

TEST(BackgroundTaskWindow, ProgressBarPaintsOnlyAStartedTask)
{
    QStandardItemModel model(1, 1);
    TProgressBarDelegate delegate;
    // Paints the bar on a transparent image and counts the covered pixels in row 10, the middle of
    // 20. The count stands for the length of the bar, and the painter is ended before the pixels
    // are read.
    const auto paintedPixels = [&](double progress) {
        model.setData(model.index(0, 0), progress);
        QImage image(200, 20, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        delegate.paint(&painter, option, model.index(0, 0));
        painter.end();
        int painted = 0;
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, 10)) != 0;
        return painted;
    };
    EXPECT_EQ(paintedPixels(0), 0);
    const int half = paintedPixels(0.5);
    EXPECT_GT(half, 0);
    // Full progress covers more than half, so the unfilled part of the bar is left unpainted.
    EXPECT_GT(paintedPixels(1), half);
}

TEST(TestThreadController, TwentyVisibleTasksRepeatTheirLengthsAndEndWhenCancelled)
{
    // Long enough that no task ends during the test by itself.
    StartTestTasks(20000);
    ASSERT_TRUE(WaitUntil([] { return Registry().rowCount() == 20; }));
    QStringList names;
    Registry().CollectTaskNames(&names);
    EXPECT_TRUE(names.first().startsWith("TestTask 0 - "));
    for (const QString& name : names) {
        // Takes the part after the separator, which is the task's length. For an argument of 20000
        // the lengths lie from 20000 up to, but not including, 40000.
        const int total = name.section(" - ", 1).toInt();
        EXPECT_GE(total, 20000);
        EXPECT_LT(total, 40000);
    }
    // The lengths repeat from batch to batch.
    StartTestTasks(20000);
    ASSERT_TRUE(WaitUntil([] { return Registry().rowCount() == 40; }));
    QStringList both;
    Registry().CollectTaskNames(&both);
    // The second batch follows the first in the list, so the names from index 20 on must equal
    // those of the first batch, lengths included.
    EXPECT_EQ(both.mid(20), names);
    EXPECT_FALSE(TApplication::GetInstance()->CanQuit(false));

    // A cancel leaves its row in place until the main thread's event loop removes it. No events
    // run inside this loop, so the row numbers stay valid up to 39.
    for (int row = 0; row < 40; ++row)
        Registry().CancelController(Registry().GetVisibleController(row));
    ASSERT_TRUE(WaitUntil([] { return Registry().rowCount() == 0; }));
    EXPECT_TRUE(TApplication::GetInstance()->CanQuit(false));
}

} // namespace
