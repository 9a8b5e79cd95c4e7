/*
 * Builds one working object and a list of tasks in create(), then lets run() pass that object to
 * each task in turn.
 */
#include "components/dsp/tools/multi_thread.h"

namespace Quillmark::DSP::Tool {

bool NoMultiThread::create()
{
    created = true;
    m_tool.reset(m_toolFactory());
    // A factory that returns null counts as a failure.
    const bool failed = !m_tool || m_tool->create();
    m_tasks.clear();
    // The task list is built even when the working object failed.
    for (int index = 0; index < m_numberOfTasks; ++index)
        m_tasks.push_back(m_taskFactory(index));
    return failed;
}

bool NoMultiThread::destroy()
{
    const bool failed = m_tool && m_tool->destroy();
    m_tool.reset();
    m_tasks.clear();
    return failed || IMultiThread::destroy();
}

void NoMultiThread::reset()
{
    if (m_tool)
        m_tool->reset();
}

void NoMultiThread::run(Data::IDisplayProgress& progress)
{
    // After destroy() the list is empty, so this does nothing.
    for (size_t index = 0; index < m_tasks.size(); ++index)
        m_tasks[index](int(index), m_tool.get(), progress);
}

IMultiThread* defaultMultiThreadFactory()
{
    return new NoMultiThread;
}

} // namespace Quillmark::DSP::Tool
