/*
 * Shares a list of registered tasks among worker threads. A worker takes the first task with work
 * out of m_tasks, runs it without the mutex and puts it back at the end, so that the others get
 * their turn. While it runs it is only in m_running, which keeps a second worker from picking it.
 */
#include "base/files/caches/persistent_task_executor.h"

#include "base/logging/log.h"

#include <algorithm>

TAsyncPersistentTaskExecutor::TAsyncPersistentTaskExecutor(QThread* ownerThread, EThreadPriority priority,
                                                           const QByteArray& name, TThread::TObserver observer)
    : TAbstractThreadPool(ownerThread, priority, name, std::move(observer))
{
}

TAsyncPersistentTaskExecutor::~TAsyncPersistentTaskExecutor()
{
    StopAndJoin();
}

void TAsyncPersistentTaskExecutor::AddTask(IPersistentTask* task, bool wake)
{
    if (!task)
        return;
    const std::lock_guard lock(m_mutex);
    m_tasks.insert(task->HasWork() ? m_tasks.begin() : m_tasks.end(), task);
    if (wake)
        m_workCondition.notify_one();
}

// A running task is marked as leaving, and its worker then drops it instead of putting it back.
// Calling this from the task's own Run would wait forever.
void TAsyncPersistentTaskExecutor::RemoveTask(IPersistentTask* task)
{
    std::unique_lock lock(m_mutex);
    std::erase(m_tasks, task);
    const auto isRunning = [&] { return std::ranges::count(m_running, task) > 0; };
    if (isRunning()) {
        m_leaving.push_back(task);
        m_runEnded.wait(lock, std::not_fn(isRunning));
    }
}

void TAsyncPersistentTaskExecutor::WakeOne()
{
    // Under the mutex, or a worker that has just found no work would sleep through the call.
    const std::lock_guard lock(m_mutex);
    m_workCondition.notify_one();
}

void TAsyncPersistentTaskExecutor::WorkerBody()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        const auto next = std::ranges::find_if(m_tasks, &IPersistentTask::HasWork);
        if (next == m_tasks.end()) {
            // The list is searched again after waking, so a wake-up without work does no harm.
            m_workCondition.wait(lock);
            continue;
        }
        IPersistentTask* const task = *next;
        m_tasks.erase(next);
        m_running.push_back(task);

        lock.unlock();
        // An escaping exception would leave the task in m_running, and RemoveTask would wait for
        // it without end.
        try {
            task->Run();
        } catch (...) {
            LOG_UNEXPECTED() << "a persistent task has failed";
        }
        lock.lock();

        std::erase(m_running, task);
        if (std::erase(m_leaving, task) > 0)
            m_runEnded.notify_all();
        else
            m_tasks.push_back(task);
    }
}
