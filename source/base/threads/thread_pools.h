#pragma once

#include "base/threads/pool_kind.h"

#include <QThread>
#include <QThreadPool>

/// A pool on which task groups run.
class TThreadPoolBase : public QThreadPool {
public:
    EPoolKind Kind() const { return m_kind; }
    EWorkerToolMode WorkerToolMode() const { return m_workerToolMode; }

    /// Qt's pools have no priority of their own, so each runnable gives this one to the thread it finds itself on.
    QThread::Priority ThreadPriority() const;

protected:
    TThreadPoolBase(QObject* parent, EPoolKind kind, EWorkerToolMode toolMode);

private:
    const EPoolKind m_kind;
    const EWorkerToolMode m_workerToolMode;
};

/// A pool whose threads sleep on a shared queue.
class TStandardThreadPool final : public TThreadPoolBase {
public:
    /// A maximum of 0 means one thread for each logical processor.
    TStandardThreadPool(QObject* parent, EPoolKind kind, int maximumThreads = 0,
                        EWorkerToolMode toolMode = EWorkerToolMode::None);
};

/// Creates the shared pool of kind Normal, High or Highest unless it exists. It lives as long as the application
/// object, or until exit when there is none.
void CreateStandardThreadPool(EPoolKind kind);

/// The shared pool of one of those kinds or of Automatic; null when it does not exist. Any thread.
TThreadPoolBase* GetStandardThreadPool(EPoolKind kind);
