#pragma once

#include "base/threads/parallel_task_group.h"
#include "components/dsp/tools/multi_thread.h"

namespace Dspx {

/// Runs the tasks of a DSP tool side by side on a pool, the last of them on the calling thread. Each task gets a
/// working object of its own if the pool's worker tool mode says so, and none otherwise. The tasks report no progress.
/// One thread uses it at a time.
class TDspTaskParallelizer final : public Quillmark::DSP::Tool::IMultiThread {
public:
    /// The pool must outlive the runs.
    explicit TDspTaskParallelizer(TThreadPoolBase& pool);

    /// Replaces the tasks and the working objects. Throws std::bad_function_call when a factory is missing.
    bool create() override;

    void setNumberOfTasks(int count) override { m_workerCount = count; }
    void setTaskFactory(const Quillmark::DSP::Tool::TaskFactory& factory) override { m_taskFactory = factory; }
    void setToolFactory(const Quillmark::DSP::Tool::ToolFactory& factory) override { m_toolFactory = factory; }
    void run(Quillmark::DSP::Data::IDisplayProgress& progress) override;

private:
    class TFunctionPointerTask;

    Quillmark::DSP::Tool::BaseDynamicTool* ToolOf(int workerIndex) const;

    TParallelTaskGroup m_group;
    Quillmark::DSP::Tool::TaskFactory m_taskFactory;
    Quillmark::DSP::Tool::ToolFactory m_toolFactory;
    int m_workerCount = 0;
    const EWorkerToolMode m_workerToolMode;
};

} // namespace Dspx
