/*
 * Hands container references from one thread to another through a circular array without locks.
 * Push fills a slot before it publishes the write index with release order, and Peek acquires that
 * index before it reads the slot; Take empties the slot before it publishes the read index in the
 * same way. Rebuilding and destruction drain the ring through Take, so they act as the consumer.
 */
#include "audio_io/ports/container_ring.h"

TContainerRing::TContainerRing(int slotCount)
{
    Allocate(slotCount);
}

TContainerRing::~TContainerRing()
{
    while (Take()) {
    }
}

void TContainerRing::Allocate(int slotCount)
{
    // One slot stays empty to tell full from empty, so a single slot could never hold anything.
    m_slots = qMax(2, slotCount);
    m_storage = std::make_unique<TRef<TPortBufferContainer>[]>(size_t(m_slots));
    m_writeIndex = m_readIndex = 0;
    m_cachedReadIndex = m_cachedWriteIndex = 0;
}

void TContainerRing::Rebuild(int slotCount)
{
    while (Take()) {
    }
    Allocate(slotCount);
}

int TContainerRing::Count() const noexcept
{
    const int count = m_writeIndex.load(std::memory_order_acquire) - m_readIndex.load(std::memory_order_acquire);
    // After a wrap the difference is negative: write 1 and read 6 in 8 slots give -5 + 8 = 3.
    return count < 0 ? count + m_slots : count;
}

bool TContainerRing::Push(TRef<TPortBufferContainer>& container) noexcept
{
    const int write = m_writeIndex.load(std::memory_order_relaxed);
    const int next = write + 1 == m_slots ? 0 : write + 1;
    // A stale copy can only make the ring look fuller than it is, so the shared index is reloaded
    // just then.
    if (next == m_cachedReadIndex) {
        m_cachedReadIndex = m_readIndex.load(std::memory_order_acquire);
        if (next == m_cachedReadIndex)
            return false;
    }
    m_storage[size_t(write)] = std::move(container);
    m_writeIndex.store(next, std::memory_order_release);
    return true;
}

TPortBufferContainer* TContainerRing::Peek() noexcept
{
    const int read = m_readIndex.load(std::memory_order_relaxed);
    if (read == m_cachedWriteIndex) {
        m_cachedWriteIndex = m_writeIndex.load(std::memory_order_acquire);
        if (read == m_cachedWriteIndex)
            return nullptr;
    }
    return m_storage[size_t(read)].get();
}

TRef<TPortBufferContainer> TContainerRing::Take() noexcept
{
    if (!Peek())
        return {};
    const int read = m_readIndex.load(std::memory_order_relaxed);
    TRef<TPortBufferContainer> container = std::move(m_storage[size_t(read)]);
    m_readIndex.store(read + 1 == m_slots ? 0 : read + 1, std::memory_order_release);
    return container;
}
