/*
 * Passes values from one producer to one consumer through a ring, without locking. Each side
 * advances only its own index and publishes it with a release store, which pairs with the other
 * side's acquire load. One slot stays free to tell full from empty, so four slots hold three
 * values.
 */
#include "audio_io/devices/streaming_events.h"

TStreamingQueue::TStreamingQueue(int slotCount)
    : m_slots(qMax(2, slotCount)), m_storage(std::make_unique<TInplaceAny[]>(size_t(m_slots)))
{
}

bool TStreamingQueue::Push(TInplaceAny& value) noexcept
{
    const int write = m_writeIndex.load(std::memory_order_relaxed);
    const int next = write + 1 == m_slots ? 0 : write + 1;
    if (next == m_cachedReadIndex) {
        m_cachedReadIndex = m_readIndex.load(std::memory_order_acquire);
        if (next == m_cachedReadIndex)
            return false;
    }
    m_storage[size_t(write)] = std::move(value);
    m_writeIndex.store(next, std::memory_order_release);
    return true;
}

bool TStreamingQueue::Pop(TInplaceAny& value) noexcept
{
    const int read = m_readIndex.load(std::memory_order_relaxed);
    if (read == m_cachedWriteIndex) {
        m_cachedWriteIndex = m_writeIndex.load(std::memory_order_acquire);
        if (read == m_cachedWriteIndex)
            return false;
    }
    value = std::move(m_storage[size_t(read)]);
    // The slot is emptied before the index moves on, as the producer may refill it right after
    // that store.
    m_storage[size_t(read)].Reset();
    m_readIndex.store(read + 1 == m_slots ? 0 : read + 1, std::memory_order_release);
    return true;
}

bool TStreamingQueue::IsEmpty() const noexcept
{
    return m_readIndex.load(std::memory_order_acquire) == m_writeIndex.load(std::memory_order_acquire);
}
