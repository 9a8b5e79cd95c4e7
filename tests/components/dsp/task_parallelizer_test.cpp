/*
 * Runs four tasks on a two-worker pool in both tool modes and records which tool each task
 * receives. The probe tool counts up on create and down on destroy, so a shared counter shows how
 * many are alive. The parallelizer needs its factories and a task count before create and run.
 */
#include "base/threads/thread_pools.h"
#include "components/dsp/tools/task_parallelizer.h"

#include <gtest/gtest.h>

using namespace Quillmark::DSP;

namespace {

struct TProbeTool : Tool::BaseDynamicTool {
    explicit TProbeTool(int& counter) : createdCount(counter) {}
    bool create() override
    {
        ++createdCount;
        return BaseDynamicTool::create();
    }
    bool destroy() override
    {
        --createdCount;
        return BaseDynamicTool::destroy();
    }

    int& createdCount;
};

} // namespace

TEST(TaskParallelizer, GivesEachTaskItsOwnToolIfThePoolSaysSo)
{
    for (const EWorkerToolMode mode : {EWorkerToolMode::None, EWorkerToolMode::PerWorker}) {
        TStandardThreadPool pool(nullptr, EPoolKind::Normal, 2, mode);
        std::vector<Tool::BaseDynamicTool*> received(4);
        // Outlives the parallelizer, because the tools hold a reference to it and count down when
        // they are destroyed.
        int createdCount = 0;
        {
            Dspx::TDspTaskParallelizer parallelizer(pool);
            parallelizer.setToolFactory([&] { return new TProbeTool(createdCount); });
            parallelizer.setTaskFactory([&](int) {
                // Each task writes only its own slot, so the vector needs no lock.
                return [&](int index, Tool::BaseDynamicTool* tool, Data::IDisplayProgress&) { received[index] = tool; };
            });
            for (const int count : {2, 4}) {
                parallelizer.setNumberOfTasks(count);
                EXPECT_FALSE(parallelizer.create());
                // Growing from 2 to 4 tasks gives 4 live tools, not 6.
                EXPECT_EQ(createdCount, count);
            }
            Data::NoDisplayProgress progress;
            parallelizer.run(progress);
        }
        EXPECT_EQ(createdCount, 0);
        const std::set distinct(received.begin(), received.end());
        EXPECT_EQ(distinct.size(), mode == EWorkerToolMode::PerWorker ? 4u : 1u);
        EXPECT_EQ(distinct.contains(nullptr), mode == EWorkerToolMode::None);
    }
}
