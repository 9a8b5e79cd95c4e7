/*
 * Runs one task per worker through a pool's task group. create() builds a runnable for each worker
 * from the task factory and the working objects from the tool factory; run() then sets the
 * runnables going, and each looks up its own object by its index. The count and both factories are
 * read only in create(), so they have to be set before it.
 */
#include "components/dsp/tools/task_parallelizer.h"

#include "base/threads/thread_pools.h"

using namespace Quillmark::DSP;

namespace Dspx {

// Holds a reference to the parallelizer, which must therefore stay at its address while its
// workers exist.
class TDspTaskParallelizer::TFunctionPointerTask final : public IRunnable {
public:
    TFunctionPointerTask(const TDspTaskParallelizer& owner, Tool::Task task, int index)
        : m_owner(owner), m_task(std::move(task)), m_index(index)
    {
    }

    void Run() override
    {
        Data::NoDisplayProgress progress;
        m_task(m_index, m_owner.ToolOf(m_index), progress);
    }

private:
    const TDspTaskParallelizer& m_owner;
    Tool::Task m_task;
    int m_index;
};

TDspTaskParallelizer::TDspTaskParallelizer(TThreadPoolBase& pool)
    : m_group(pool.Kind(), &pool), m_workerToolMode(pool.WorkerToolMode())
{
}

bool TDspTaskParallelizer::create()
{
    created = true;
    m_group.SetWorkerCount(m_workerCount);
    for (int index = 0; index < m_workerCount; ++index)
        m_group.SetWorker(index, std::make_unique<TFunctionPointerTask>(*this, m_taskFactory(index), index));

    m_group.CreateItems(m_workerCount, m_toolFactory,
                        [](void* tool) { Tool::destroyAndDeleteTool(static_cast<Tool::BaseDynamicTool*>(tool)); });
    bool failed = false;
    for (int index = 0; index < m_group.ItemCount(); ++index) {
        // True means failure. The |= does not short-circuit, so the objects after a failed one are
        // still created.
        if (auto* const tool = static_cast<Tool::BaseDynamicTool*>(m_group.Item(index)))
            failed |= tool->create();
    }
    return failed;
}

void TDspTaskParallelizer::run(Data::IDisplayProgress&)
{
    m_group.RunOnWorkers();
}

Tool::BaseDynamicTool* TDspTaskParallelizer::ToolOf(int workerIndex) const
{
    // In the other modes a task is handed null and has to cope with it.
    if (m_workerToolMode != EWorkerToolMode::PerWorker)
        return nullptr;
    return static_cast<Tool::BaseDynamicTool*>(m_group.Item(workerIndex));
}

} // namespace Dspx
