/*
 * Draws big blocks from an upstream and cuts them into equal elements. Each block begins with a
 * header that links it to the one drawn before, so the list can return them all without a separate
 * table. The pool serves freed elements first, then the uncut rest of the newest block, and only
 * then draws another, whose size follows the growth mode.
 */
#include "base/core/memory_resources.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace {

constexpr std::size_t kBlockAlignment = 16;
constexpr std::size_t kSmallestBlock = 96;
constexpr std::size_t kBlockGranularity = 64;
constexpr std::size_t kHeaderSize = sizeof(TUpstreamBlockList::THeader);

constexpr std::size_t RoundUp(std::size_t value, std::size_t step)
{
    return (value + step - 1) / step * step;
}

// Returns the first Fibonacci number above `size`: 1000 gives 1597, since 987 is not above it. The
// cap ends the loop before the sum can wrap.
std::size_t FibonacciAbove(std::size_t size)
{
    constexpr std::size_t kLargest = 7540113804746346429;
    std::size_t previous = 0;
    std::size_t current = 1;
    while (current <= size && current < kLargest)
        current += std::exchange(previous, current);
    return current;
}

// The next block is at least as big as the one just drawn; 1000 bytes in Fibonacci mode lead to
// 1597, rounded up to 1600.
std::size_t SizeAfter(const TUpstreamBlockList& blocks, std::size_t size)
{
    std::size_t next = blocks.nextSize;
    if (blocks.growth == EBlockGrowth::Doubling)
        next *= 2;
    else if (blocks.growth == EBlockGrowth::Fibonacci)
        next = FibonacciAbove(size);
    return RoundUp(std::max({next, size, kSmallestBlock}), kBlockGranularity);
}

} // namespace

TDefMemoryResource& TDefMemoryResource::Instance() noexcept
{
    // Never destroyed, because static pools give their blocks back at exit.
    alignas(TDefMemoryResource) static std::byte storage[sizeof(TDefMemoryResource)];
    static auto* const instance = new (storage) TDefMemoryResource;
    return *instance;
}

void* TDefMemoryResource::do_allocate(std::size_t size, std::size_t alignment)
{
    void* pointer = nullptr;
    // posix_memalign may return null for zero bytes, so at least one is requested.
    if (posix_memalign(&pointer, std::max(alignment, kBlockAlignment), std::max<std::size_t>(size, 1)) != 0)
        throw std::bad_alloc();
    return pointer;
}

void TDefMemoryResource::do_deallocate(void* pointer, std::size_t, std::size_t)
{
    std::free(pointer);
}

TUpstreamBlockList::TUpstreamBlockList(std::size_t firstSize, EBlockGrowth growthMode,
                                       std::pmr::memory_resource* source)
    : upstream(source), nextSize(firstSize), growth(growthMode)
{
}

TUpstreamBlockList::~TUpstreamBlockList()
{
    ReleaseAll();
}

void TUpstreamBlockList::ReleaseAll() noexcept
{
    while (head) {
        // Copied out, because the header lies inside the block being freed.
        const THeader block = *head;
        head = block.next;
        upstream->deallocate(block.address, block.size, block.alignment);
    }
}

std::span<std::byte> AllocateUpstreamBlock(TUpstreamBlockList& blocks, std::size_t size)
{
    size = std::max(size, kHeaderSize);
    void* block = blocks.upstream->allocate(size, kBlockAlignment);
    if (!block)
        throw std::bad_alloc();
    blocks.head = new (block) TUpstreamBlockList::THeader{blocks.head, block, size, kBlockAlignment};
    blocks.nextSize = SizeAfter(blocks, size);
    return {static_cast<std::byte*>(block) + kHeaderSize, size - kHeaderSize};
}

// An element has room for the free list's link, and its size is a multiple of the alignment so
// that neighbours stay aligned: 20 bytes at alignment 16 become 32.
TMemoryBlockPool::TMemoryBlockPool(std::size_t elementSize, std::size_t alignment, std::size_t firstBlockSize,
                                   EBlockGrowth growth, std::pmr::memory_resource* upstream)
    : m_alignment(alignment), m_elementSize(RoundUp(std::max(elementSize, sizeof(void*)), alignment)),
      m_blocks(std::max(firstBlockSize, kHeaderSize + m_alignment + m_elementSize), growth, upstream)
{
}

void* TMemoryBlockPool::do_allocate(std::size_t, std::size_t)
{
    if (void* element = m_freeList) {
        std::memcpy(&m_freeList, element, sizeof m_freeList);
        return element;
    }
    if (m_nextFree == m_end)
        CarveBlock();
    return std::exchange(m_nextFree, m_nextFree + m_elementSize);
}

void TMemoryBlockPool::do_deallocate(void* element, std::size_t, std::size_t)
{
    if (!element)
        return;
    // While free, an element stores the link to the next free one in its first bytes, overwriting
    // what was there.
    std::memcpy(element, &m_freeList, sizeof m_freeList);
    m_freeList = element;
}

void TMemoryBlockPool::CarveBlock()
{
    const std::span<std::byte> area = AllocateUpstreamBlock(m_blocks, m_blocks.nextSize);
    void* start = area.data();
    std::size_t room = area.size();
    // Room counts only from the first aligned address. With a 32-byte header, 1024 bytes leave
    // 992, which hold 20 elements of 48 bytes.
    std::align(m_alignment, m_elementSize, start, room);

    const std::size_t count = room / m_elementSize;
    m_nextFree = static_cast<std::byte*>(start);
    m_end = m_nextFree + count * m_elementSize;
    m_carved += count;
}
