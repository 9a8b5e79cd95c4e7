/*
 * Hands a batch of tasks to worker threads and waits for it to finish. AddTask fills a list that
 * needs no lock, and RunAll swaps it into the shared queue under the mutex. Workers, and the
 * caller if it helps, take tasks from there until none is left.
 */
#include "base/threads/parallel_task_executor.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t kUsualBatchSize = 32;

QThread* ApplicationThread()
{
    return QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr;
}

} // namespace

TParallelTaskExecutor::TParallelTaskExecutor() : TParallelTaskExecutor(ApplicationThread(), EThreadPriority::Normal, {})
{
}

TParallelTaskExecutor::TParallelTaskExecutor(QThread* ownerThread, EThreadPriority priority, const QByteArray& name,
                                             TThread::TObserver observer)
    : TAbstractThreadPool(ownerThread, priority, name, std::move(observer))
{
    m_batch.reserve(kUsualBatchSize);
    m_queue.reserve(kUsualBatchSize);
}

TParallelTaskExecutor::~TParallelTaskExecutor()
{
    // The workers use members of this class, so they must have ended before these are destroyed.
    StopAndJoin();
}

void TParallelTaskExecutor::RunAll(bool help)
{
    if (m_batch.empty())
        return;
    const int forWorkers = TaskCount() - (help ? 1 : 0);
    // The first batch decides the number of workers: 5 tasks with help ask for 4. A larger batch
    // later uses the same workers, and its surplus waits in the queue.
    if (ThreadCount() == 0)
        setupThreads(forWorkers);
    const int toWake = std::min(forWorkers, ThreadCount());

    std::unique_lock lock(m_mutex);
    // The queue is empty between batches, so the swap also leaves an empty list for the next one,
    // with its capacity kept.
    m_queue.swap(m_batch);
    for (int i = 0; i < toWake; ++i)
        m_workCondition.notify_one();

    // The workers of a stopped executor take nothing any more.
    while ((help || m_stop) && !m_queue.empty())
        RunTaken(TakeTask(), lock);
    m_idleCondition.wait(lock, [this] { return m_queue.empty() && m_runningCount == 0; });

    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void TParallelTaskExecutor::WorkerBody()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_workCondition.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        // Only a stop wakes a worker with an empty queue. Tasks still queued at a stop are run
        // first.
        if (m_queue.empty())
            return;
        RunTaken(TakeTask(), lock);
    }
}

// Needs the mutex. Removing and counting the task in one locked step keeps RunAll from seeing an
// empty queue and nothing running too early.
IRunnable* TParallelTaskExecutor::TakeTask()
{
    IRunnable* const task = m_queue.back();
    m_queue.pop_back();
    ++m_runningCount;
    return task;
}

void TParallelTaskExecutor::RunTaken(IRunnable* task, std::unique_lock<std::mutex>& lock)
{
    std::exception_ptr failure;
    lock.unlock();
    try {
        task->Run();
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();

    // Only the first failure to be recorded is kept, and the remaining tasks still run.
    if (!m_failure)
        m_failure = std::move(failure);
    if (--m_runningCount == 0 && m_queue.empty())
        m_idleCondition.notify_one();
}
