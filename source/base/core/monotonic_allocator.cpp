/*
 * Aligns and advances one pointer through the caller's buffer, then through blocks drawn from the
 * upstream; whatever is left of an area when a request does not fit is abandoned.
 */
#include "base/core/monotonic_allocator.h"

#include <algorithm>
#include <memory>

TMonotonicMemoryAllocator::TMonotonicMemoryAllocator(std::size_t firstBlockSize, std::span<std::byte> initialBuffer,
                                                     std::pmr::memory_resource* upstream)
    : m_current(initialBuffer.data()), m_remaining(initialBuffer.size()),
      m_blocks(firstBlockSize, EBlockGrowth::Fibonacci, upstream)
{
}

void* TMonotonicMemoryAllocator::Allocate(std::size_t size, std::size_t alignment)
{
    size = std::max<std::size_t>(size, 1);
    if (!std::align(alignment, size, m_current, m_remaining)) {
        // Covers the header and the worst padding, so the second std::align finds room: 100 bytes
        // at alignment 16 need 148 with a 32-byte header. A sum that wraps is refused.
        const std::size_t needed = size + alignment + sizeof(TUpstreamBlockList::THeader);
        if (needed < size)
            throw std::bad_alloc();
        const std::span<std::byte> block = AllocateUpstreamBlock(m_blocks, std::max(needed, m_blocks.nextSize));
        m_current = block.data();
        m_remaining = block.size();
        std::align(alignment, size, m_current, m_remaining);
    }

    void* const memory = m_current;
    m_current = static_cast<std::byte*>(m_current) + size;
    m_remaining -= size;
    return memory;
}
