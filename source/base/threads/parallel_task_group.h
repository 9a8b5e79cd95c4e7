#pragma once

#include "base/threads/pool_kind.h"
#include "base/threads/runnable.h"

#include <functional>
#include <memory>
#include <vector>

class TThreadPoolBase;

/// The workers of one job, kept from run to run. A run puts all but the last on a pool, does the last on the calling
/// thread and returns when all have finished. One thread uses a group at a time.
class TParallelTaskGroup {
public:
    using TSetup = std::function<void(int index, IRunnable& worker)>;

    /// The kinds LowLatency and Spinning need a pool of that kind, which must outlive the runs. Without a pool the
    /// workers run on the calling thread.
    explicit TParallelTaskGroup(EPoolKind kind = EPoolKind::Automatic, TThreadPoolBase* pool = nullptr);
    ~TParallelTaskGroup();
    TParallelTaskGroup(const TParallelTaskGroup&) = delete;
    TParallelTaskGroup& operator=(const TParallelTaskGroup&) = delete;

    EPoolKind Kind() const { return m_kind; }
    void SetKind(EPoolKind kind, TThreadPoolBase* pool = nullptr);

    /// The pool that was given, or else the standard pool of the kind, which is then kept.
    TThreadPoolBase* Pool();

    /// Deletes the workers and leaves `count` empty places for SetWorker.
    void SetWorkerCount(int count);
    int WorkerCount() const { return static_cast<int>(m_workers.size()); }
    void SetWorker(int index, std::unique_ptr<IRunnable> worker) { m_workers[index] = std::move(worker); }
    void SetWorker(int index, std::function<void()> work);

    /// Replaces the items: objects, one for each worker, that the group keeps until it has deleted its workers.
    void CreateItems(int count, const std::function<void*()>& create, const std::function<void(void*)>& release);
    int ItemCount() const { return static_cast<int>(m_items.size()); }

    /// Null when there is no such item.
    void* Item(int index) const { return index >= 0 && index < ItemCount() ? m_items[index].get() : nullptr; }

    /// Calls `setup`, if given, for each worker in turn and then runs them; in index order on the calling thread when
    /// `parallel` is false. A worker's exception is rethrown here, once no worker is running any more.
    void RunOnWorkers(const TSetup& setup = {}, bool parallel = true);

private:
    class TDispatcher;

    EPoolKind m_kind;
    std::vector<std::shared_ptr<void>> m_items;
    std::vector<std::unique_ptr<IRunnable>> m_workers;
    std::unique_ptr<TDispatcher> m_dispatcher;
};
