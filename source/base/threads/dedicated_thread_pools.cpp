/*
 * Runs jobs on pool threads that are occupied for the pool's whole life, so that a job needs no
 * new start in the pool. Each thread serves one resident task, and HandOut offers jobs to these
 * tasks until each is accepted. The low-latency task sleeps on a condition and counts down a
 * shared counter after each job; the spinning task polls an atomic slot and clears the cell's job
 * pointer instead. Dispatching returns when the jobs are accepted, not when they are done.
 */
#include "base/threads/dedicated_thread_pools.h"

#include "base/core/host_system.h"
#include "base/logging/log.h"
#include "base/settings/experience_board.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

/// Occupies a thread of its pool until it is stopped.
class alignas(kCacheLineSize) TResidentPoolTask : public QRunnable {
public:
    bool HasEnded() const { return m_ended; }

private:
    virtual void Serve() = 0;

    void run() final
    {
        Serve();
        m_ended = true;
    }

    std::atomic<bool> m_ended = false;
};

class TLowLatencyPoolTask final : public TResidentPoolTask {
public:
    /// The lock is free only while the task is idle.
    bool TryToGive(IRunnable* job, std::atomic<int>& unfinished)
    {
        // Serve holds the mutex while a job runs, so a busy task refuses at once instead of
        // blocking the dispatcher. The test of m_job catches a job that was accepted but not yet
        // begun.
        const std::unique_lock lock(m_mutex, std::try_to_lock);
        if (!lock || m_job)
            return false;
        m_job = job;
        m_unfinished = &unfinished;
        m_condition.notify_one();
        return true;
    }

    void Stop()
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        m_condition.notify_one();
    }

    void Serve() override
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_condition.wait(lock, [this] { return m_job || m_stop; });
            // A job accepted before Stop is still run, because the task leaves only when none is
            // waiting.
            if (!m_job)
                return;
            m_job->Run();
            m_job = nullptr;
            // Counted down last: a caller that waits for zero may then discard the job and the
            // counter.
            --*m_unfinished;
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    IRunnable* m_job = nullptr;
    std::atomic<int>* m_unfinished = nullptr;
    bool m_stop = false;
};

class TSpinningThreadTask final : public TResidentPoolTask {
public:
    bool TryToGive(TJobCell& cell)
    {
        TJobCell* none = nullptr;
        // Succeeds only while the slot is empty. Serve empties it before it runs the job, so one
        // further cell can wait behind a running one.
        return m_cell.compare_exchange_strong(none, &cell);
    }

    void Stop() { m_stop = true; }

    void Serve() override
    {
        while (!m_stop) {
            if (TJobCell* const cell = m_cell.exchange(nullptr)) {
                cell->job.load()->Run();
                // Signals completion to whoever watches the cell, which is not touched again after
                // this.
                cell->job = nullptr;
            }
            QThread::usleep(1);
        }
    }

private:
    std::atomic<TJobCell*> m_cell = nullptr;
    std::atomic<bool> m_stop = false;
};

namespace {

int ThreadLimit()
{
    // An entry on the board replaces the number of physical cores as the limit.
    const auto maxCores = LookupExperienceBoard("maxcore");
    return maxCores ? maxCores->toInt() : QueryHardwareInfo().physicalCores;
}

template <class TTask>
void StartTasks(QThreadPool& pool, int requestedThreads, std::vector<std::unique_ptr<TTask>>& tasks)
{
    // A request of 0 or less keeps the pool's own thread count.
    if (const int count = std::min(requestedThreads, ThreadLimit()); count > 0)
        pool.setMaxThreadCount(count);
    // One task for each thread: a surplus task would wait in the queue without ever being served.
    for (int i = 0; i < pool.maxThreadCount(); ++i) {
        TTask& task = *tasks.emplace_back(std::make_unique<TTask>());
        // The vector owns the tasks, so the pool must not delete them.
        task.setAutoDelete(false);
        pool.start(&task);
    }
}

template <class TTask>
void StopTasks(QThreadPool& pool, const std::vector<std::unique_ptr<TTask>>& tasks)
{
    // All tasks are told to stop before the wait, since waitForDone returns only when every one
    // has ended.
    for (const auto& task : tasks)
        task->Stop();
    pool.waitForDone();
    for (const auto& task : tasks) {
        if (!task->HasEnded())
            LOG_FAILED_CHECK();
    }
}

/// Offers each job to the tasks in turn, going on from the task that took the previous one.
template <class TTasks, class TJobs, class TOffer>
void HandOut(const TTasks& tasks, TJobs jobs, TOffer offer)
{
    std::size_t next = 0;
    for (auto& job : jobs) {
        for (std::size_t attempts = 1; !offer(*tasks[next++ % tasks.size()], job); ++attempts) {
            // With 3 tasks the dispatcher pauses after 3, 6, 9 refusals, that is after each full
            // round. There must be at least one task, or the modulus would be zero.
            if (attempts % tasks.size() == 0)
                QThread::usleep(1);
        }
    }
}

} // namespace

TLowLatencyThreadPool::TLowLatencyThreadPool(QObject* parent, int requestedThreads)
    : TThreadPoolBase(parent, EPoolKind::LowLatency, EWorkerToolMode::PerWorker)
{
    StartTasks(*this, requestedThreads, m_tasks);
}

TLowLatencyThreadPool::~TLowLatencyThreadPool()
{
    // Must happen here, because m_tasks is destroyed before the base class and the threads still
    // run in those tasks.
    StopTasks(*this, m_tasks);
}

void DispatchToLowLatencyPool(TLowLatencyThreadPool& pool, std::span<IRunnable* const> jobs,
                              std::atomic<int>& unfinished)
{
    HandOut(pool.m_tasks, jobs,
            [&](TLowLatencyPoolTask& task, IRunnable* job) { return task.TryToGive(job, unfinished); });
}

TSpinningThreadPool::TSpinningThreadPool(QObject* parent, int requestedThreads)
    : TThreadPoolBase(parent, EPoolKind::Spinning, EWorkerToolMode::PerWorker)
{
    StartTasks(*this, requestedThreads, m_tasks);
}

TSpinningThreadPool::~TSpinningThreadPool()
{
    StopTasks(*this, m_tasks);
}

void DispatchToSpinningPool(TSpinningThreadPool& pool, std::span<TJobCell> cells)
{
    HandOut(pool.m_tasks, cells, [](TSpinningThreadTask& task, TJobCell& cell) { return task.TryToGive(cell); });
}
