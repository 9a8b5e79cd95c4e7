#pragma once

#include "base/threads/abstract_thread_pool.h"

/// Work that is registered once and run whenever there is something to do.
class IPersistentTask {
public:
    virtual ~IPersistentTask() = default;

    /// Does the pending work. Never called on two threads at once.
    virtual void Run() = 0;
    /// Called with the executor's mutex held, so it must be cheap and must not block.
    virtual bool HasWork() const = 0;
};

/// Runs the tasks that have work, in turn, on its threads; without threads it runs none. It does not own the tasks.
/// Any thread.
class TAsyncPersistentTaskExecutor : public TAbstractThreadPool {
public:
    TAsyncPersistentTaskExecutor(QThread* ownerThread, EThreadPriority priority, const QByteArray& name,
                                 TThread::TObserver observer = {});
    ~TAsyncPersistentTaskExecutor() override;

    /// A task that already has work goes in front of the others.
    void AddTask(IPersistentTask* task, bool wake);
    /// Returns when the task is not running and never will again.
    void RemoveTask(IPersistentTask* task);
    /// To be called when a task has got work.
    void WakeOne();

protected:
    void WorkerBody() override;

private:
    std::vector<IPersistentTask*> m_tasks;
    std::vector<IPersistentTask*> m_running;
    std::vector<IPersistentTask*> m_leaving; ///< Removed while they were running.
    std::condition_variable m_runEnded;
};
