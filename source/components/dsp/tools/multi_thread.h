#pragma once

#include "components/dsp/tools/base_dynamic_tool.h"
#include "components/dsp/tools/display_progress.h"

#include <functional>
#include <memory>
#include <vector>

namespace Quillmark::DSP::Tool {

using Task = std::function<void(int taskIndex, BaseDynamicTool* tool, Data::IDisplayProgress& progress)>;
using TaskFactory = std::function<Task(int taskIndex)>;
/// Returns a new working object for one worker; the caller owns it.
using ToolFactory = std::function<BaseDynamicTool*()>;

/// Runs the numbered tasks into which a tool splits its work. create() obtains at least one working object and creates
/// it; run() calls every task once, each with a working object that no other task uses at that moment, and returns when
/// all have finished. The settings take effect at the next create().
class IMultiThread : public BaseDynamicTool {
public:
    virtual void setNumberOfTasks(int count) = 0;
    virtual void setTaskFactory(const TaskFactory& factory) = 0;
    virtual void setToolFactory(const ToolFactory& factory) = 0;
    virtual void run(Data::IDisplayProgress& progress) = 0;
};

/// Runs the tasks in order on the calling thread, all with the same working object.
class NoMultiThread : public IMultiThread {
public:
    /// Throws std::bad_function_call when a factory is missing.
    bool create() override;
    bool destroy() override;
    void reset() override;

    void setNumberOfTasks(int count) override { m_numberOfTasks = count; }
    void setTaskFactory(const TaskFactory& factory) override { m_taskFactory = factory; }
    void setToolFactory(const ToolFactory& factory) override { m_toolFactory = factory; }
    void run(Data::IDisplayProgress& progress) override;

private:
    int m_numberOfTasks = 0;
    std::vector<Task> m_tasks;
    TaskFactory m_taskFactory;
    ToolFactory m_toolFactory;
    std::unique_ptr<BaseDynamicTool> m_tool;
};

/// Returns a new runner; the caller owns it.
using MultiThreadFactory = std::function<IMultiThread*()>;

/// The MultiThreadFactory that tools start with: it makes a NoMultiThread.
IMultiThread* defaultMultiThreadFactory();

} // namespace Quillmark::DSP::Tool
