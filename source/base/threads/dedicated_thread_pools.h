#pragma once

#include "base/threads/runnable.h"
#include "base/threads/thread_pools.h"

#include <atomic>
#include <memory>
#include <span>
#include <vector>

// Pools that one process creates for itself when handing work over must be quick. Each thread stays occupied by one
// task for the pool's life and is given its jobs directly. The number of threads is limited to that of the physical
// cores, or to the experience-board value "maxcore"; a request of 0 means one for each logical processor.
// A job must not throw, and must not dispatch to the pool that it runs on.

class TLowLatencyPoolTask;
class TSpinningThreadTask;

constexpr std::size_t kCacheLineSize = 64;

/// Its threads sleep until they are given a job.
class TLowLatencyThreadPool final : public TThreadPoolBase {
public:
    TLowLatencyThreadPool(QObject* parent, int requestedThreads);
    ~TLowLatencyThreadPool() override;

private:
    friend void DispatchToLowLatencyPool(TLowLatencyThreadPool&, std::span<IRunnable* const>, std::atomic<int>&);

    std::vector<std::unique_ptr<TLowLatencyPoolTask>> m_tasks;
};

/// Returns when every job has a thread. Each job decrements `unfinished` when it has run.
void DispatchToLowLatencyPool(TLowLatencyThreadPool& pool, std::span<IRunnable* const> jobs,
                              std::atomic<int>& unfinished);

/// A job for a spinning pool, which clears the pointer when the job has run.
struct alignas(kCacheLineSize) TJobCell {
    std::atomic<IRunnable*> job = nullptr;
};

/// Its threads poll for jobs, and so keep their cores busy.
class TSpinningThreadPool final : public TThreadPoolBase {
public:
    TSpinningThreadPool(QObject* parent, int requestedThreads);
    ~TSpinningThreadPool() override;

private:
    friend void DispatchToSpinningPool(TSpinningThreadPool&, std::span<TJobCell>);

    std::vector<std::unique_ptr<TSpinningThreadTask>> m_tasks;
};

/// Returns when every cell has a thread.
void DispatchToSpinningPool(TSpinningThreadPool& pool, std::span<TJobCell> cells);
