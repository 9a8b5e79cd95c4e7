#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <new>
#include <thread>
#include <utility>

namespace LockFree {

/// A ring of a fixed number of cells for exactly one producer thread and one consumer thread; a ring of n cells holds
/// n - 1 values. Neither side locks or allocates once the ring exists, so the real-time side may use either end. Each
/// index sits on a cache line of its own, and each side keeps a copy of the other's index that it reloads only when
/// the ring looks full or empty.
template <class T>
class alignas(64) TSpScBoundedQueue {
public:
    explicit TSpScBoundedQueue(int capacity) : m_capacity(qMax(capacity, 2)), m_cells(new T[m_capacity]) {}
    ~TSpScBoundedQueue()
    {
        T value;
        while (pop(value))
            value = T();
    }
    Q_DISABLE_COPY_MOVE(TSpScBoundedQueue)

    static std::shared_ptr<TSpScBoundedQueue> Create(int capacity)
    {
        return std::make_shared<TSpScBoundedQueue>(capacity);
    }

    int capacity() const { return m_capacity; }

    /// Producer. Waits, spinning, while the ring is full; the value is left empty.
    void push(T&& value)
    {
        const int next = advance(m_writeIndex.load(std::memory_order_relaxed));
        while (next == m_cachedReadIndex) {
            m_cachedReadIndex = m_readIndex.load(std::memory_order_acquire);
            if (next == m_cachedReadIndex)
                std::this_thread::yield();
        }
        store(std::move(value), next);
    }

    /// Producer. Leaves the value with the caller and answers false when the ring is still full after one look.
    bool tryPush(T& value)
    {
        const int next = advance(m_writeIndex.load(std::memory_order_relaxed));
        if (next == m_cachedReadIndex) {
            m_cachedReadIndex = m_readIndex.load(std::memory_order_acquire);
            if (next == m_cachedReadIndex)
                return false;
        }
        store(std::move(value), next);
        return true;
    }

    /// Consumer. Moves the oldest value out; false when the ring is empty.
    bool pop(T& value)
    {
        const int read = m_readIndex.load(std::memory_order_relaxed);
        if (read == m_cachedWriteIndex) {
            m_cachedWriteIndex = m_writeIndex.load(std::memory_order_acquire);
            if (read == m_cachedWriteIndex)
                return false;
        }
        value = std::move(m_cells[read]);
        m_cells[read] = T();
        m_readIndex.store(advance(read), std::memory_order_release);
        return true;
    }

private:
    int advance(int index) const { return index + 1 == m_capacity ? 0 : index + 1; }

    void store(T&& value, int next)
    {
        m_cells[m_writeIndex.load(std::memory_order_relaxed)] = std::move(value);
        value = T();
        m_writeIndex.store(next, std::memory_order_release);
    }

    const int m_capacity;
    const std::unique_ptr<T[]> m_cells;
    alignas(64) std::atomic<int> m_writeIndex = 0;
    alignas(64) int m_cachedReadIndex = 0;
    alignas(64) std::atomic<int> m_readIndex = 0;
    alignas(64) int m_cachedWriteIndex = 0;
};

} // namespace LockFree
