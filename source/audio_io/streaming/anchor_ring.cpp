/*
 * Hands anchors from one producer thread to one consumer thread through a circular array, without
 * locks. The producer fills a cell, then publishes it by moving the write index; the consumer
 * copies a cell, then frees it by moving the read index. Both work from a cached copy of the
 * other's index and reload it when that copy reports a full or an empty ring.
 */
#include "audio_io/streaming/anchor_ring.h"

#include <new>

namespace {

constexpr std::size_t kCellsPerLine = 64 / sizeof(TReadAnchor);

} // namespace

// At least two cells, since one stays free to tell a full ring from an empty one.
TAnchorRing::TAnchorRing(int cells) : m_cells(qMax(2, cells))
{
    // One allocation, with room to start the cells on a cache line.
    m_storage.reset(new (std::nothrow) TReadAnchor[std::size_t(m_cells) + kCellsPerLine]);
    if (m_storage) {
        const auto address = reinterpret_cast<std::uintptr_t>(m_storage.get());
        // Rounds up to a multiple of 64: 0x1010 becomes 0x1040. The shift stays below 64 bytes,
        // which the extra cells cover.
        const std::uintptr_t aligned = (address + kLine - 1) & ~(std::uintptr_t(kLine) - 1);
        m_buffer = reinterpret_cast<TReadAnchor*>(aligned);
    }
}

TAnchorRing::~TAnchorRing() = default;

bool TAnchorRing::OfferIfJump(qint64 framesRead, qint64 position) noexcept
{
    // Both differences stay in range: the last anchor's one is at most that of kNoAnchor, which is the largest value.
    if (framesRead - position == m_last.framesRead - m_last.position)
        return false;
    Offer({framesRead, position});
    return true;
}

bool TAnchorRing::Offer(const TReadAnchor& anchor) noexcept
{
    m_last = anchor;
    if (!m_buffer)
        return false;
    const int write = m_writeIndex.load(std::memory_order_relaxed);
    const int next = write + 1 == m_cells ? 0 : write + 1;
    if (next == m_cachedReadIndex) {
        m_cachedReadIndex = m_readIndex.load(std::memory_order_acquire);
        if (next == m_cachedReadIndex)
            return false;
    }
    m_buffer[write] = anchor;
    m_writeIndex.store(next, std::memory_order_release);
    return true;
}

bool TAnchorRing::Take(TReadAnchor& anchor) noexcept
{
    const int read = m_readIndex.load(std::memory_order_relaxed);
    if (read == m_cachedWriteIndex) {
        m_cachedWriteIndex = m_writeIndex.load(std::memory_order_acquire);
        if (read == m_cachedWriteIndex)
            return false;
    }
    anchor = m_buffer[read];
    m_readIndex.store(read + 1 == m_cells ? 0 : read + 1, std::memory_order_release);
    return true;
}

int TAnchorRing::Count() const noexcept
{
    const int count = m_writeIndex.load(std::memory_order_acquire) - m_readIndex.load(std::memory_order_acquire);
    // Once the write index has wrapped it is the smaller one: with 5 cells, write 1 and read 4
    // give -3, so 2 anchors.
    return count < 0 ? count + m_cells : count;
}
