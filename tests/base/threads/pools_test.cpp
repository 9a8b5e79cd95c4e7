/*
 * Runs small counting tasks through task groups, the shared pools, the task executor and the
 * dedicated pools. The common pattern is to register work, run it, and read plain counters right
 * after the call returns. That works only because a run does not return before its workers are
 * done. Failures are provoked too, to show that the exception reaches the caller and that the same
 * object can be used again.
 */
#include "base/core/host_system.h"
#include "base/settings/experience_board.h"
#include "base/threads/dedicated_thread_pools.h"
#include "base/threads/parallel_task_executor.h"
#include "base/threads/parallel_task_group.h"

#include <gtest/gtest.h>

namespace {

struct TCountingTask : IRunnable {
    void Run() override
    {
        // Counted before the throw, so a failed run counts as well. The counter is not atomic: a
        // task must not run twice at the same time, nor be read during a run.
        ++runs;
        thread = std::this_thread::get_id();
        if (fails)
            throw std::runtime_error("failed");
    }

    int runs = 0;
    bool fails = false;
    std::thread::id thread;
};

std::unique_ptr<TThreadPoolBase> MakePool(EPoolKind kind)
{
    if (kind == EPoolKind::LowLatency)
        return std::make_unique<TLowLatencyThreadPool>(nullptr, 2);
    if (kind == EPoolKind::Spinning)
        return std::make_unique<TSpinningThreadPool>(nullptr, 2);
    // Kinds without a pool class of their own, None included, get a standard pool. Like the others
    // it has two threads.
    return std::make_unique<TStandardThreadPool>(nullptr, kind, 2);
}

} // namespace

TEST(TaskGroup, EveryKindRunsEachWorkerOncePerRun)
{
    for (const EPoolKind kind : {EPoolKind::None, EPoolKind::High, EPoolKind::LowLatency, EPoolKind::Spinning}) {
        const auto pool = MakePool(kind);
        TParallelTaskGroup group(kind, pool.get());
        // The same group is resized each time. Zero covers a run without workers, and seven is
        // more than the two threads of the pool.
        for (const int count : {0, 1, 7}) {
            std::vector<TCountingTask> tasks(count);
            group.SetWorkerCount(count);
            // The vector is not resized after this, so the references held by the workers stay
            // valid for all runs.
            for (int i = 0; i < count; ++i)
                group.SetWorker(i, [&task = tasks[i]] { task.Run(); });
            for (int run = 0; run < 20; ++run)
                group.RunOnWorkers();
            for (const TCountingTask& task : tasks)
                EXPECT_EQ(task.runs, 20);
            // Without tasks there is no front or back element to look at.
            if (count == 0)
                continue;
            // The last worker runs on the calling thread, which thus helps instead of only
            // waiting.
            EXPECT_EQ(tasks.back().thread, std::this_thread::get_id());

            tasks.front().fails = true;
            EXPECT_THROW(group.RunOnWorkers(), std::runtime_error);
            tasks.front().fails = false;
            EXPECT_NO_THROW(group.RunOnWorkers());
        }
    }
}

TEST(TaskGroup, WorkersRunAtTheSameTime)
{
    for (const EPoolKind kind : {EPoolKind::Normal, EPoolKind::LowLatency, EPoolKind::Spinning}) {
        const auto pool = MakePool(kind);
        TParallelTaskGroup group(kind, pool.get());
        std::atomic<int> arrived = 0;
        group.SetWorkerCount(2);
        for (int i = 0; i < 2; ++i) {
            group.SetWorker(i, [&] {
                // Each worker waits for the other to arrive. Run one after the other, the first
                // would spin forever.
                for (++arrived; arrived < 2;)
                    std::this_thread::yield();
            });
        }
        group.RunOnWorkers();
    }
}

TEST(TaskGroup, NestedGroupsDoNotStarveTheirPool)
{
    TStandardThreadPool pool(nullptr, EPoolKind::Normal, 1);
    std::atomic<int> leaves = 0;
    const auto runThree = [&](const std::function<void()>& work) {
        TParallelTaskGroup group(EPoolKind::Normal, &pool);
        group.SetWorkerCount(3);
        for (int i = 0; i < 3; ++i)
            group.SetWorker(i, work);
        group.RunOnWorkers();
    };
    // Outer workers occupy the only pool thread while waiting for inner groups that need the same
    // pool. This ends only if waiting threads take on work themselves. The count is 20 * 3 * 3 =
    // 180.
    for (int run = 0; run < 20; ++run)
        runThree([&] { runThree([&] { ++leaves; }); });
    EXPECT_EQ(leaves, 180);
}

TEST(StandardPools, AreMadeOnceAndChosenByPriority)
{
    CreateStandardThreadPool(EPoolKind::High);
    TThreadPoolBase* const high = GetStandardThreadPool(EPoolKind::High);
    ASSERT_NE(high, nullptr);
    // The second call must keep the existing pool, which the comparison inside the thread
    // confirms.
    CreateStandardThreadPool(EPoolKind::High);
    {
        TThread thread("Urgent");
        thread.SetBody(nullptr, [&] { EXPECT_EQ(GetStandardThreadPool(EPoolKind::Automatic), high); });
        // The automatic kind is resolved from the priority of the asking thread, so the question
        // has to be put from a thread started with high priority.
        thread.Start(EThreadPriority::High);
    }
    EXPECT_EQ(GetStandardThreadPool(EPoolKind::Spinning), nullptr);
    // Deleting a standard pool also takes it out of the registry, so the next lookup gives null
    // and not a dangling pointer.
    delete high;
    EXPECT_EQ(GetStandardThreadPool(EPoolKind::High), nullptr);
}

TEST(TaskExecutor, LeavesACoreFreeButHasAWorker)
{
    TParallelTaskExecutor executor;
    executor.setupThreads(1);
    executor.setupThreads(0);
    EXPECT_EQ(executor.ThreadCount(), 1);
    executor.setupThreads(1000);
    // One physical core is left free, but at least one worker remains: 8 cores allow 7 workers, a
    // single core still 1.
    EXPECT_EQ(executor.ThreadCount(), std::max(QueryHardwareInfo().physicalCores - 1, 1));
}

TEST(TaskExecutor, ReturnsOnlyWhenTheWholeBatchHasRun)
{
    TParallelTaskExecutor executor;
    std::vector<TCountingTask> tasks(5);
    const auto runBatch = [&](bool help) {
        // Adding only queues the task, and RunAll starts the batch. The tasks stay owned by the
        // vector and must outlive the call.
        for (TCountingTask& task : tasks)
            executor.AddTask(&task);
        executor.RunAll(help);
    };
    for (int batch = 1; batch <= 200; ++batch) {
        runBatch(batch % 2 == 0);
        for (const TCountingTask& task : tasks)
            ASSERT_EQ(task.runs, batch);
    }
    // Batch 200 is even, so the caller helped, and the last task ran on its thread.
    EXPECT_EQ(tasks.back().thread, std::this_thread::get_id());

    tasks[2].fails = true;
    EXPECT_THROW(runBatch(false), std::runtime_error);
    tasks[2].fails = false;
    executor.Stop();
    runBatch(false);
    // 200 batches, the failed one and the one after Stop make 202. Neither the failure nor the
    // stop loses or repeats a task.
    EXPECT_EQ(tasks[0].runs, 202);
}

TEST(DedicatedPools, TheExperienceBoardLimitsTheirThreads)
{
    // Text that is not a number falls back to the ideal thread count. The 8 threads asked for
    // decide neither case.
    for (const auto& [limit, expected] : {std::pair{"2", 2}, {"many", QThread::idealThreadCount()}}) {
        // Puts the former entries back at the end of each round, so later tests do not see this
        // limit.
        const QScopedValueRollback entries(ExperienceBoard().entries, {{"maxcore", limit}});
        EXPECT_EQ(TLowLatencyThreadPool(nullptr, 8).maxThreadCount(), expected);
    }
}
