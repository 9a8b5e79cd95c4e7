#pragma once

#include "audio/values/pools/value_pool.h"
#include "base/core/ref_counted.h"

#include <QByteArray>
#include <QMutex>
#include <QThread>
#include <QVarLengthArray>

#include <atomic>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <vector>

namespace LockFree {
namespace PointerPool {

/// A chain of pooled objects through their `next` links, owned by one thread (or spare). Destroying it deletes them.
template <class T>
struct alignas(64) TStack {
    TStack() = default;
    ~TStack() { Clear(); }
    Q_DISABLE_COPY_MOVE(TStack)

    void Push(T* object) noexcept
    {
        object->next = head;
        head = object;
        ++count;
    }
    T* Pop() noexcept
    {
        T* object = head;
        if (object) {
            head = object->next;
            object->next = nullptr;
            --count;
        }
        return object;
    }
    void Clear() noexcept
    {
        while (T* object = Pop())
            delete object;
    }

    T* head = nullptr;
    int count = 0;
};

/// Logs on "Log.Memory".
void LogPoolEvent(const char* event, const QByteArray& poolName);
/// Runs the function on the main thread later, or drops it when there is no application.
void PostToMainThread(std::function<void()> call);

} // namespace PointerPool

/// Ready-made objects that any thread, the real-time ones included, takes and gives back without waiting: each thread
/// has a small stack of its own; behind those lies a shared stack whose flag is only ever tried once, and which the
/// main thread refills when it runs low. With nothing in reach a take makes its object on the spot (an emergency).
/// Pooled objects have no references; T has a `next` link and its own reference count.
///
/// The factory, reserve, clear and the destructor run while no stream uses the pool.
template <class T>
class TPointerPool {
public:
    using EContext = MpMcObjectPool::EObjectCreationContext;
    using TStack = PointerPool::TStack<T>;

    explicit TPointerPool(QByteArray name) : m_name(std::move(name)) {}
    virtual ~TPointerPool() { clear(); }
    Q_DISABLE_COPY_MOVE(TPointerPool)

    /// Takes one object for the calling thread: from the shared stack if its flag is free and it holds any, else from
    /// the thread's own stack, else a new one.
    TRef<T> takeOne(TStack& stack);
    TRef<T> takeOne() { return takeOne(localStack()); }
    /// Keeps an object whose last reference went; false when the pool takes nothing back.
    bool giveBack(T* object);

    /// The calling thread's stack; the first call of a thread registers it, which locks and may allocate.
    TStack& localStack();
    std::shared_ptr<TStack> sharedLocalStack();

    /// Main thread: makes the refill that the next low take moves in.
    void compensateLowStock();
    void clear();

    /// While above 0 the pool takes nothing back.
    std::atomic<int> disableCount = 0;
    std::function<T*(EContext)> factory;
    /// Called on the taking thread in place of the main-thread refill.
    std::function<void(TPointerPool&, TStack&, int)> compensator;
    int lowStock = 0;
    bool refillArmed = false;
    bool logEmergency = true;
    int perThreadTarget = 5;

    const QByteArray& name() const { return m_name; }
    int sharedCount() const { return m_sharedCount; }
    int refillCount() const { return m_refillCount; }

protected:
    /// Puts a stack made ahead at the disposal of a thread that registers later.
    void addSpareStack(std::shared_ptr<TStack> stack);
    /// Pushes onto the shared stack; only while no stream runs.
    void pushShared(T* object) { m_shared.Push(object), m_sharedCount = m_shared.count; }

private:
    struct TThreadStack {
        Qt::HANDLE thread;
        std::shared_ptr<TStack> stack;
    };

    bool tryAcquire() noexcept
    {
        int expected = 0;
        return m_busy.compare_exchange_strong(expected, 1, std::memory_order_acquire);
    }
    void releaseBusy() noexcept { m_busy.store(0, std::memory_order_release); }
    void rebalance(TStack& stack);
    void requestRefill(TStack& stack);
    TStack* findStack(Qt::HANDLE thread) const;

    const QByteArray m_name;
    /// Requests carry a weak reference, so that one that arrives after the pool is gone does nothing.
    std::shared_ptr<TPointerPool> m_self{this, [](TPointerPool*) {}};
    QMutex m_refillMutex;
    std::vector<std::shared_ptr<TStack>> m_spareStacks;
    TStack m_refill;
    int m_refillCount = 0;
    std::atomic<int> m_refillReady = 0;
    TStack m_shared;
    int m_sharedCount = 0;
    QVarLengthArray<TThreadStack, 8> m_threadStacks;
    std::atomic<int> m_busy = 0;
    mutable std::shared_mutex m_stacksLock;
};

template <class T>
TRef<T> TPointerPool<T>::takeOne(TStack& stack)
{
    if (tryAcquire()) {
        if (m_shared.count <= lowStock)
            requestRefill(stack);
        if (T* object = m_shared.Pop()) {
            m_sharedCount = m_shared.count;
            rebalance(stack);
            releaseBusy();
            return TRef<T>(object);
        }
        releaseBusy();
    }
    if (T* object = stack.Pop())
        return TRef<T>(object);
    if (logEmergency)
        PointerPool::LogPoolEvent("TPointerPool::takeOne -> Emergency", m_name);
    if (!factory)
        throw std::bad_function_call();
    return TRef<T>(factory(EContext::Emergency));
}

template <class T>
void TPointerPool<T>::requestRefill(TStack& stack)
{
    if (m_refillReady.load(std::memory_order_acquire)) {
        QMutexLocker lock(&m_refillMutex);
        while (T* object = m_refill.Pop())
            m_shared.Push(object);
        m_sharedCount = m_shared.count;
        m_refillCount = 0;
        m_refillReady.store(0, std::memory_order_release);
        refillArmed = true;
    } else if (refillArmed) {
        if (compensator) {
            compensator(*this, stack, 1);
        } else if (lowStock > 0) {
            std::weak_ptr<TPointerPool> self = m_self;
            PointerPool::PostToMainThread([self] {
                if (auto pool = self.lock())
                    pool->compensateLowStock();
            });
        }
        refillArmed = false;
    }
}

template <class T>
void TPointerPool<T>::rebalance(TStack& stack)
{
    while (stack.count > perThreadTarget)
        m_shared.Push(stack.Pop());
    while (stack.count < perThreadTarget && m_shared.count > 0)
        stack.Push(m_shared.Pop());
    m_sharedCount = m_shared.count;
}

template <class T>
bool TPointerPool<T>::giveBack(T* object)
{
    if (disableCount.load(std::memory_order_acquire) > 0)
        return false;
    TStack& stack = localStack();
    if (stack.count < perThreadTarget || !tryAcquire()) {
        stack.Push(object);
        return true;
    }
    m_shared.Push(object);
    rebalance(stack);
    releaseBusy();
    return true;
}

template <class T>
typename TPointerPool<T>::TStack* TPointerPool<T>::findStack(Qt::HANDLE thread) const
{
    // Registration is rare and the table short, so a linear scan serves as well as a search.
    for (const TThreadStack& entry : m_threadStacks)
        if (entry.thread == thread)
            return entry.stack.get();
    return nullptr;
}

template <class T>
typename TPointerPool<T>::TStack& TPointerPool<T>::localStack()
{
    const Qt::HANDLE thread = QThread::currentThreadId();
    {
        std::shared_lock lock(m_stacksLock);
        if (TStack* stack = findStack(thread))
            return *stack;
    }
    return *sharedLocalStack();
}

template <class T>
std::shared_ptr<typename TPointerPool<T>::TStack> TPointerPool<T>::sharedLocalStack()
{
    const Qt::HANDLE thread = QThread::currentThreadId();
    std::unique_lock lock(m_stacksLock);
    for (const TThreadStack& entry : m_threadStacks)
        if (entry.thread == thread)
            return entry.stack;
    std::shared_ptr<TStack> stack;
    if (!m_spareStacks.empty()) {
        stack = std::move(m_spareStacks.back());
        m_spareStacks.pop_back();
    } else {
        stack = std::make_shared<TStack>();
        for (int i = 0; factory && i < perThreadTarget; ++i)
            stack->Push(factory(EContext::Stock));
    }
    m_threadStacks.append({thread, stack});
    return stack;
}

template <class T>
void TPointerPool<T>::addSpareStack(std::shared_ptr<TStack> stack)
{
    std::unique_lock lock(m_stacksLock);
    m_spareStacks.push_back(std::move(stack));
}

template <class T>
void TPointerPool<T>::compensateLowStock()
{
    PointerPool::LogPoolEvent("TPointerPool::compensateLowStock", m_name);
    TStack made;
    for (int i = 0; factory && i < lowStock; ++i)
        made.Push(factory(EContext::LowStockCompensation));
    QMutexLocker lock(&m_refillMutex);
    m_refill.Clear();
    while (T* object = made.Pop())
        m_refill.Push(object);
    m_refillCount = m_refill.count;
    m_refillReady.store(m_refillCount != 0, std::memory_order_release);
}

template <class T>
void TPointerPool<T>::clear()
{
    disableCount.fetch_add(1);
    while (!tryAcquire())
        QThread::yieldCurrentThread();
    m_shared.Clear();
    m_sharedCount = 0;
    releaseBusy();
    {
        std::unique_lock lock(m_stacksLock);
        m_threadStacks.clear();
        m_spareStacks.clear();
    }
    {
        QMutexLocker lock(&m_refillMutex);
        m_refill.Clear();
        m_refillCount = 0;
        m_refillReady.store(0);
    }
    disableCount.fetch_sub(1);
}

} // namespace LockFree
