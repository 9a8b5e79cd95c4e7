#pragma once

#include "audio/values/pools/value_stack.h"

#include <QByteArray>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace MpMcObjectPool {

enum class EObjectCreationContext : int32_t { Stock = 1, LowStockCompensation = 2, Emergency = 3 };

} // namespace MpMcObjectPool

namespace LockFree {
namespace ValuePool {

void LogEvent(const char* event, const QByteArray& poolName);

/// Runs a function on the main thread when asked to, but not after Cancel, which waits for a run in progress.
class TRefillRequester {
public:
    explicit TRefillRequester(std::function<void()> refill);

    void Post() const;
    void Cancel();

private:
    struct TTarget;
    std::shared_ptr<TTarget> m_target;
};

} // namespace ValuePool

/// Ready-made values that any thread, the real-time one included, takes and gives back without waiting or allocating.
/// Each thread has a small stack of its own; behind those lies a central stock whose lock is only ever tried, and
/// which the main thread refills when it runs low. With nothing in reach a take creates its value on the spot.
///
/// The setters, reserve, clear and the destructor must not run while other threads use the pool.
template <class T>
class TValuePool {
public:
    using EContext = MpMcObjectPool::EObjectCreationContext;
    using TStack = ValuePool::TStack<T>;

    /// The values, and the empty nodes, that a thread's stack is brought back to.
    static constexpr int kPerThreadTarget = 5;

    explicit TValuePool(QByteArray name) : m_name(std::move(name)) {}
    ~TValuePool()
    {
        m_refill.Cancel();
        clear();
    }
    Q_DISABLE_COPY_MOVE(TValuePool)

    /// What the creator throws reaches the caller of the operation that needed the value.
    void setCreator(std::function<T(EContext)> creator) { m_creator = std::move(creator); }
    /// Called on the taking thread in place of a refill request, until the next reserve.
    void setLowStockHandler(std::function<void()> handler) { m_lowStockHandler = std::move(handler); }
    void setLogEmergencies(bool on) { m_logEmergencies = on; }

    /// Prepares stacks for threads that have not come yet.
    void createSpareStacks(int count);
    /// Fills the central stock up to the count. A refill is due when a fifth of that is left.
    void reserve(int count);
    void clear();

    T takeOne() { return takeOne(threadStack()); }
    T takeOne(TStack& own);
    /// Destroys the value when no node is free.
    void recycleOne(T value);
    /// A thread's first call locks and may allocate, so a real-time thread makes it before its work begins.
    TStack& threadStack();

    /// Builds the batch that the next take on a low stock adds to it. Main thread.
    void compensateLowStock();

private:
    struct TThreadEntry {
        TStack stack;
        Qt::HANDLE thread = nullptr;
        TThreadEntry* next = nullptr;
    };

    class TTryLock {
    public:
        explicit TTryLock(std::atomic_flag& flag) : m_flag(flag), m_held(!flag.test_and_set(std::memory_order_acquire))
        {
        }
        ~TTryLock()
        {
            if (m_held)
                m_flag.clear(std::memory_order_release);
        }
        explicit operator bool() const { return m_held; }

    private:
        std::atomic_flag& m_flag;
        const bool m_held;
    };

    std::unique_ptr<TThreadEntry> NewThreadEntry();
    TStack& RegisterThread(Qt::HANDLE thread);
    void HandleLowStock();

    const QByteArray m_name;
    std::function<T(EContext)> m_creator;
    std::function<void()> m_lowStockHandler;
    std::atomic<int> m_threshold = 0;
    bool m_logEmergencies = true;
    ValuePool::TRefillRequester m_refill{[this] { compensateLowStock(); }};

    // Entries are only ever added, at the front, so looking one up needs no lock.
    std::atomic<TThreadEntry*> m_threads = nullptr;
    std::mutex m_registrationMutex;
    std::vector<std::unique_ptr<TThreadEntry>> m_spares;

    TStack m_pending;
    std::mutex m_pendingMutex;
    std::atomic<bool> m_hasPending = false;

    TStack m_central;
    std::atomic_flag m_centralLock;
    bool m_armed = false;
};

template <class T>
void TValuePool<T>::createSpareStacks(int count)
{
    const std::lock_guard lock(m_registrationMutex);
    for (int i = 0; i < count; ++i)
        m_spares.push_back(NewThreadEntry());
}

template <class T>
void TValuePool<T>::reserve(int count)
{
    while (m_central.ValueCount() < count)
        m_central.Fill(m_creator(EContext::Stock), kPerThreadTarget);
    m_threshold = count / 5;
    m_armed = m_threshold > 0;
    m_lowStockHandler = nullptr;
}

template <class T>
void TValuePool<T>::clear()
{
    m_central.Clear();
    m_spares.clear();
    for (TThreadEntry* entry = m_threads.exchange(nullptr); entry;)
        delete std::exchange(entry, entry->next);
}

template <class T>
T TValuePool<T>::takeOne(TStack& own)
{
    if (const TTryLock lock{m_centralLock}) {
        if (m_central.ValueCount() <= m_threshold.load(std::memory_order_relaxed))
            HandleLowStock();
        if (m_central.ValueCount() > 0) {
            T value = m_central.Pop();
            own.Rebalance(m_central, kPerThreadTarget);
            return value;
        }
    }
    if (own.ValueCount() > 0)
        return own.Pop();

    if (m_logEmergencies)
        ValuePool::LogEvent("TValuePool::takeOne -> Emergency", m_name);
    return m_creator(EContext::Emergency);
}

template <class T>
void TValuePool<T>::recycleOne(T value)
{
    TStack& own = threadStack();
    if (own.ValueCount() < kPerThreadTarget && own.Push(value))
        return;

    if (const TTryLock lock{m_centralLock}) {
        const bool stored = m_central.Push(value);
        own.Rebalance(m_central, kPerThreadTarget);
        if (stored || m_central.Push(value))
            return;
    }
    own.Push(value);
}

template <class T>
auto TValuePool<T>::threadStack() -> TStack&
{
    const Qt::HANDLE thread = QThread::currentThreadId();
    for (TThreadEntry* entry = m_threads.load(std::memory_order_acquire); entry; entry = entry->next) {
        if (entry->thread == thread)
            return entry->stack;
    }
    return RegisterThread(thread);
}

template <class T>
void TValuePool<T>::compensateLowStock()
{
    ValuePool::LogEvent("TValuePool::compensateLowStock", m_name);
    TStack batch;
    for (int i = m_threshold; i > 0; --i)
        batch.Fill(m_creator(EContext::LowStockCompensation), 0);

    const std::lock_guard lock(m_pendingMutex);
    m_pending.Clear();
    m_pending.AppendValuesOf(batch);
    m_hasPending = m_pending.ValueCount() > 0;
}

template <class T>
auto TValuePool<T>::NewThreadEntry() -> std::unique_ptr<TThreadEntry>
{
    auto entry = std::make_unique<TThreadEntry>();
    for (int i = 0; i < kPerThreadTarget; ++i)
        entry->stack.Fill(m_creator(EContext::Stock), kPerThreadTarget);
    return entry;
}

template <class T>
auto TValuePool<T>::RegisterThread(Qt::HANDLE thread) -> TStack&
{
    const std::lock_guard lock(m_registrationMutex);
    if (m_spares.empty())
        m_spares.push_back(NewThreadEntry());
    TThreadEntry* entry = m_spares.back().release();
    m_spares.pop_back();

    entry->thread = thread;
    entry->next = m_threads.load(std::memory_order_relaxed);
    m_threads.store(entry, std::memory_order_release);
    return entry->stack;
}

template <class T>
void TValuePool<T>::HandleLowStock()
{
    if (m_hasPending) {
        // While the main thread still has its hands on the batch, a later take will fetch it.
        if (const std::unique_lock lock{m_pendingMutex, std::try_to_lock}) {
            m_central.AppendValuesOf(m_pending);
            m_hasPending = false;
            m_armed = true;
        }
    } else if (std::exchange(m_armed, false)) {
        if (m_lowStockHandler)
            m_lowStockHandler();
        else if (m_threshold > 0)
            m_refill.Post();
    }
}

} // namespace LockFree
