/*
 * Keeps three shared thread pools, one for each of the kinds Normal, High and Highest, in a single
 * object made on first use. CreateStandardThreadPool fills a kind's slot, and
 * GetStandardThreadPool only looks it up, so a kind must be created before it can be found. The
 * slots are QPointers and turn null by themselves when a pool is destroyed.
 */
#include "base/threads/thread_pools.h"

#include <QCoreApplication>
#include <QObjectCleanupHandler>
#include <QPointer>

#include <mutex>

namespace {

struct TStandardPools {
    QPointer<TThreadPoolBase>* Find(EPoolKind kind)
    {
        switch (kind) {
        case EPoolKind::Normal: return &normal;
        case EPoolKind::High: return &high;
        case EPoolKind::Highest: return &highest;
        // Automatic has no slot: the getter resolves it to a real kind first, and creating it does
        // nothing.
        default: return nullptr;
        }
    }

    std::mutex mutex;
    QPointer<TThreadPoolBase> normal;
    QPointer<TThreadPoolBase> high;
    QPointer<TThreadPoolBase> highest;
    QObjectCleanupHandler parentless;
};

TStandardPools& StandardPools()
{
    static TStandardPools pools;
    return pools;
}

EPoolKind KindForCallingThread()
{
    switch (QThread::currentThread()->priority()) {
    case QThread::HighPriority: return EPoolKind::High;
    // A time-critical caller shares the Highest pool; low, idle and inherited priorities all end
    // up at Normal.
    case QThread::HighestPriority:
    case QThread::TimeCriticalPriority: return EPoolKind::Highest;
    default: return EPoolKind::Normal;
    }
}

} // namespace

TThreadPoolBase::TThreadPoolBase(QObject* parent, EPoolKind kind, EWorkerToolMode toolMode)
    : QThreadPool(parent), m_kind(kind), m_workerToolMode(toolMode)
{
}

QThread::Priority TThreadPoolBase::ThreadPriority() const
{
    switch (m_kind) {
    case EPoolKind::High: return QThread::HighPriority;
    case EPoolKind::Highest: return QThread::HighestPriority;
    default: return QThread::NormalPriority;
    }
}

TStandardThreadPool::TStandardThreadPool(QObject* parent, EPoolKind kind, int maximumThreads, EWorkerToolMode toolMode)
    : TThreadPoolBase(parent, kind, toolMode)
{
    // A negative maximum also leaves Qt's default in place.
    if (maximumThreads > 0)
        setMaxThreadCount(maximumThreads);
}

void CreateStandardThreadPool(EPoolKind kind)
{
    TStandardPools& pools = StandardPools();
    const std::lock_guard lock(pools.mutex);
    QPointer<TThreadPoolBase>* const pool = pools.Find(kind);
    // The slot is null again after its pool has died with the application object, so a later call
    // makes a new pool.
    if (!pool || *pool)
        return;
    *pool = new TStandardThreadPool(QCoreApplication::instance(), kind);
    if (!QCoreApplication::instance())
        pools.parentless.add(*pool);
}

TThreadPoolBase* GetStandardThreadPool(EPoolKind kind)
{
    const QPointer<TThreadPoolBase>* const pool =
        StandardPools().Find(kind == EPoolKind::Automatic ? KindForCallingThread() : kind);
    return pool ? pool->data() : nullptr;
}
