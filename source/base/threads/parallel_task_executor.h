#pragma once

#include "base/threads/abstract_thread_pool.h"
#include "base/threads/runnable.h"

#include <exception>

/// Runs batches of tasks on its own workers, the last added first. One thread builds a batch and runs it, one batch at
/// a time. The tasks stay the caller's.
class TParallelTaskExecutor final : public TAbstractThreadPool {
public:
    /// Unnamed workers of normal priority, whose objects live on the application's thread.
    TParallelTaskExecutor();
    TParallelTaskExecutor(QThread* ownerThread, EThreadPriority priority, const QByteArray& name,
                          TThread::TObserver observer = {});
    ~TParallelTaskExecutor() override;

    /// No worker sees the task before RunAll.
    void AddTask(IRunnable* task) { m_batch.push_back(task); }
    int TaskCount() const { return static_cast<int>(m_batch.size()); }

    /// Returns when every task of the batch has run, and then rethrows the first exception that one of them threw.
    /// With `help` the calling thread takes tasks too. An executor without workers creates them first.
    void RunAll(bool help);

private:
    void WorkerBody() override;
    IRunnable* TakeTask();
    void RunTaken(IRunnable* task, std::unique_lock<std::mutex>& lock);

    std::vector<IRunnable*> m_batch; // the submitting thread's alone
    std::vector<IRunnable*> m_queue;
    std::condition_variable m_idleCondition;
    int m_runningCount = 0;
    std::exception_ptr m_failure;
};
