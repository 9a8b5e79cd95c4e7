#pragma once

#include "base/threads/thread.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

/// Base of the executors: named worker threads that share one mutex and one condition and all run WorkerBody.
/// A subclass calls StopAndJoin in its destructor, because the workers use its members.
class TAbstractThreadPool {
public:
    virtual ~TAbstractThreadPool();
    Q_DISABLE_COPY_MOVE(TAbstractThreadPool)

    /// Adds workers until there are `count`, and returns when they run. One processor core is left free, but there is
    /// always at least one worker. A count of 0 fills a pool that is still empty up to that limit.
    void setupThreads(int count);

    int ThreadCount() const;

    /// Asks the workers to end after what they are doing, without waiting for them. This is final.
    void Stop();

protected:
    /// The thread objects are moved to `ownerThread`, if given. They are called "<name>-#1" and so on.
    TAbstractThreadPool(QThread* ownerThread, EThreadPriority priority, const QByteArray& name,
                        TThread::TObserver observer = {});

    /// Runs on every worker until m_stop is set.
    virtual void WorkerBody() = 0;

    void StopAndJoin();

    /// Guards m_stop and the subclass's queues.
    mutable std::mutex m_mutex;
    std::condition_variable m_workCondition;
    bool m_stop = false;

private:
    std::vector<std::unique_ptr<TThread>> m_threads;
    QThread* const m_ownerThread;
    const TThread::TObserver m_observer;
    const EThreadPriority m_priorityKind;
    const QByteArray m_name;
};
