/*
 * Runs a set of workers side by side on one of three kinds of pool, with the calling thread doing
 * the last one. RunOnWorkers prepares the workers and either loops over them or passes them to the
 * dispatcher, which wraps each in a reusable job. The actual type of the pool decides how jobs are
 * handed over and how their end is awaited. Jobs catch exceptions, so that the caller rethrows
 * only after all jobs have finished.
 */
#include "base/threads/parallel_task_group.h"

#include "base/threads/dedicated_thread_pools.h"

#include <QPointer>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace {

class TFunctionWorker final : public IRunnable {
public:
    explicit TFunctionWorker(std::function<void()> work) : m_work(std::move(work)) {}

    void Run() override { m_work(); }

private:
    std::function<void()> m_work;
};

/// Counts the jobs that a standard pool has yet to finish.
class TCountdown {
public:
    void Set(int count)
    {
        const std::lock_guard lock(m_mutex);
        m_count = count;
    }

    void CountDown()
    {
        // Notifying inside the lock keeps the waiter from returning before the notification is
        // done.
        const std::lock_guard lock(m_mutex);
        if (--m_count == 0)
            m_condition.notify_one();
    }

    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_condition.wait(lock, [this] { return m_count == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    int m_count = 0;
};

/// Carries a worker to any kind of pool, and its exception back.
class TJob final : public IRunnable, public QRunnable {
public:
    // The jobs live in the dispatcher and are started again in each run, so Qt's pool must not
    // delete them.
    explicit TJob(TCountdown& countdown) : m_countdown(countdown) { setAutoDelete(false); }

    void Load(IRunnable* worker, QThread::Priority priority)
    {
        m_failure = nullptr;
        m_priority = priority;
        m_worker = worker;
    }

    const std::exception_ptr& Failure() const { return m_failure; }

    // The entry for the dedicated pools and for the calling thread. It does not touch the
    // countdown, unlike run(), which Qt's pool calls.
    void Run() override { RunWorker(m_worker); }

    void run() override
    {
        IRunnable* const worker = m_worker;
        if (QThread* const thread = QThread::currentThread(); thread->priority() != m_priority)
            thread->setPriority(m_priority);
        RunWorker(worker);
        // Comes after the failure is stored, because the waiting thread reads it without a lock
        // once the count is 0.
        m_countdown.CountDown();
    }

private:
    void RunWorker(IRunnable* worker)
    {
        try {
            // An empty place counts as a job that has finished.
            if (worker)
                worker->Run();
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    // Stored last and loaded first: it publishes the job in a way that the thread sanitizer can see, which the locks
    // inside Qt's pool do not.
    std::atomic<IRunnable*> m_worker = nullptr;
    TCountdown& m_countdown;
    QThread::Priority m_priority = QThread::NormalPriority;
    std::exception_ptr m_failure;
};

} // namespace

/// All that a parallel run needs, allocated once so that a run allocates nothing.
class TParallelTaskGroup::TDispatcher {
public:
    void Resize(int workerCount)
    {
        m_pooledJobs.clear();
        m_jobs.clear();
        // A deque does not move its elements when it grows at the end, so the pointers stay valid.
        // With 4 workers there are 4 jobs, of which 3 are pooled and get a cell each.
        for (int i = 0; i < workerCount; ++i)
            m_pooledJobs.push_back(&m_jobs.emplace_back(m_countdown));
        if (workerCount > 0)
            m_pooledJobs.pop_back();
        // Cells hold atomics and cannot be moved, so a whole new vector replaces the old one.
        m_cells = std::vector<TJobCell>(m_pooledJobs.size());
    }

    // Needs at least one worker and as many jobs as workers; SetWorkerCount keeps the two numbers
    // equal.
    void Run(const std::vector<std::unique_ptr<IRunnable>>& workers)
    {
        for (std::size_t i = 0; i < workers.size(); ++i)
            m_jobs[i].Load(workers[i].get(), pool->ThreadPriority());

        if (auto* const spinning = dynamic_cast<TSpinningThreadPool*>(pool.data()))
            RunOn(*spinning);
        else if (auto* const lowLatency = dynamic_cast<TLowLatencyThreadPool*>(pool.data()))
            RunOn(*lowLatency);
        else
            RunOnStandardPool(*pool);

        // The lowest index wins, not the earliest failure: if workers 1 and 3 throw, the caller
        // gets the exception of 1.
        for (const TJob& job : m_jobs) {
            if (job.Failure())
                std::rethrow_exception(job.Failure());
        }
    }

    QPointer<TThreadPoolBase> pool;

private:
    void RunOn(TSpinningThreadPool& spinning)
    {
        for (std::size_t i = 0; i < m_cells.size(); ++i)
            m_cells[i].job = m_pooledJobs[i];
        DispatchToSpinningPool(spinning, m_cells);
        // An exception of this worker is stored in its job, so it cannot skip the wait below while
        // other threads still use the cells and workers.
        m_jobs.back().Run();
        while (std::ranges::any_of(m_cells, [](const TJobCell& cell) { return cell.job != nullptr; }))
            QThread::usleep(1);
    }

    void RunOn(TLowLatencyThreadPool& lowLatency)
    {
        // Set before the dispatch, since a job may finish and decrement it at once.
        m_unfinished = static_cast<int>(m_pooledJobs.size());
        DispatchToLowLatencyPool(lowLatency, m_pooledJobs, m_unfinished);
        m_jobs.back().Run();
        while (m_unfinished != 0)
            QThread::usleep(1);
    }

    void RunOnStandardPool(QThreadPool& standard)
    {
        const int pooledCount = static_cast<int>(m_pooledJobs.size());
        m_countdown.Set(pooledCount);
        for (int i = 0; i < pooledCount; ++i)
            standard.start(&m_jobs[i]);
        m_jobs.back().Run();

        // Jobs that still wait for a thread are taken back. Otherwise groups that run inside the workers of another
        // group could fill the pool and wait for each other.
        for (int i = 0; i < pooledCount; ++i) {
            // Succeeds only for a job that no thread has started. It then runs through Run(),
            // which does not count down, so that is done here. If 2 of 3 pooled jobs have started,
            // the third runs here.
            if (standard.tryTake(&m_jobs[i])) {
                m_jobs[i].Run();
                m_countdown.CountDown();
            }
        }
        m_countdown.Wait();
    }

    TCountdown m_countdown;
    std::deque<TJob> m_jobs;
    std::vector<IRunnable*> m_pooledJobs; // all but the last
    std::vector<TJobCell> m_cells;
    // On a cache line of its own, so that the decrements do not slow access to the members before
    // it.
    alignas(kCacheLineSize) std::atomic<int> m_unfinished = 0;
};

TParallelTaskGroup::TParallelTaskGroup(EPoolKind kind, TThreadPoolBase* pool)
    : m_kind(kind), m_dispatcher(std::make_unique<TDispatcher>())
{
    m_dispatcher->pool = pool;
}

TParallelTaskGroup::~TParallelTaskGroup() = default;

void TParallelTaskGroup::SetKind(EPoolKind kind, TThreadPoolBase* pool)
{
    m_kind = kind;
    // Without a pool this drops the one kept so far, and the next Pool() looks one up for the new
    // kind.
    m_dispatcher->pool = pool;
}

TThreadPoolBase* TParallelTaskGroup::Pool()
{
    // Also true when the pool has been deleted meanwhile, because the QPointer is then null.
    if (!m_dispatcher->pool)
        m_dispatcher->pool = GetStandardThreadPool(m_kind);
    return m_dispatcher->pool;
}

void TParallelTaskGroup::SetWorkerCount(int count)
{
    // Without the clear, resizing would keep earlier workers in their places.
    m_workers.clear();
    m_workers.resize(std::max(count, 0));
    m_dispatcher->Resize(WorkerCount());
}

void TParallelTaskGroup::SetWorker(int index, std::function<void()> work)
{
    SetWorker(index, std::make_unique<TFunctionWorker>(std::move(work)));
}

void TParallelTaskGroup::CreateItems(int count, const std::function<void*()>& create,
                                     const std::function<void(void*)>& release)
{
    // Pointers obtained from Item() before this call are no longer valid after it.
    m_items.clear();
    for (int i = 0; i < count; ++i) {
        m_items.emplace_back(create(), [release](void* item) {
            // A shared_ptr calls its deleter even for a null pointer, so an item that could not be
            // created must be skipped here.
            if (item && release)
                release(item);
        });
    }
}

void TParallelTaskGroup::RunOnWorkers(const TSetup& setup, bool parallel)
{
    // All setup calls are made on the calling thread before the first worker starts. Empty places
    // are passed over but keep their index.
    for (int i = 0; setup && i < WorkerCount(); ++i) {
        if (m_workers[i])
            setup(i, *m_workers[i]);
    }

    // The pool is asked for last, so that a serial run or a single worker never looks one up.
    if (parallel && m_kind != EPoolKind::None && WorkerCount() > 1 && Pool()) {
        m_dispatcher->Run(m_workers);
        return;
    }
    // Here an exception leaves at once and later workers do not run, whereas in a parallel run the
    // others still do.
    for (const std::unique_ptr<IRunnable>& worker : m_workers) {
        if (worker)
            worker->Run();
    }
}
