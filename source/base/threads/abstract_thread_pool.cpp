/*
 * Starts the worker threads of an executor and ends them again. setupThreads only ever adds
 * workers; Stop raises m_stop and wakes them, and StopAndJoin then waits until they have left
 * WorkerBody.
 */
#include "base/threads/abstract_thread_pool.h"

#include "base/core/host_system.h"

#include <algorithm>

TAbstractThreadPool::TAbstractThreadPool(QThread* ownerThread, EThreadPriority priority, const QByteArray& name,
                                         TThread::TObserver observer)
    : m_ownerThread(ownerThread), m_observer(std::move(observer)), m_priorityKind(priority), m_name(name)
{
}

TAbstractThreadPool::~TAbstractThreadPool()
{
    StopAndJoin();
}

void TAbstractThreadPool::setupThreads(int count)
{
    const int present = ThreadCount();
    if (count <= 0 && present > 0)
        return;
    const int limit = std::max(QueryHardwareInfo().physicalCores - 1, 1);
    // With 4 physical cores the limit is 3, so a request for 8 gives 3 workers.
    const int target = count > 0 ? std::min(count, limit) : limit;

    std::vector<TThread*> added;
    for (int index = present; index < target; ++index) {
        auto thread = std::make_unique<TThread>(m_name + "-#" + QByteArray::number(index + 1), m_observer);
        thread->SetBody(m_ownerThread, [this] { WorkerBody(); });
        added.push_back(thread.get());
        const std::lock_guard lock(m_mutex);
        m_threads.push_back(std::move(thread));
        m_threads.back()->Start(m_priorityKind);
    }
    for (TThread* thread : added) {
        // A thread that the system refused to create is not running, and would be awaited for ever.
        while (!thread->HasStarted() && thread->isRunning())
            QThread::usleep(50);
    }
}

int TAbstractThreadPool::ThreadCount() const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_threads.size());
}

void TAbstractThreadPool::Stop()
{
    {
        // Set under the lock, so that a worker between testing m_stop and going to sleep cannot
        // miss the wake-up.
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_workCondition.notify_all();
}

void TAbstractThreadPool::StopAndJoin()
{
    Stop();
    std::vector<std::unique_ptr<TThread>> threads;
    {
        const std::lock_guard lock(m_mutex);
        // Moved out so that the wait below runs without the mutex, which the workers need in order
        // to finish. A second call, such as the base destructor's, finds no threads left.
        threads.swap(m_threads);
    }
    // Each thread object waits for its thread as it is destroyed.
    threads.clear();
}
