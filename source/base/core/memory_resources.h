#pragma once

#include <cstddef>
#include <memory_resource>
#include <span>

/// The C heap as a memory resource: the upstream of the pools. Any thread. Throws std::bad_alloc when it is exhausted.
class TDefMemoryResource final : public std::pmr::memory_resource {
public:
    /// Usable from the first static initialiser to the last static destructor.
    static TDefMemoryResource& Instance() noexcept;

private:
    void* do_allocate(std::size_t size, std::size_t alignment) override;
    void do_deallocate(void* pointer, std::size_t size, std::size_t alignment) override;
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
};

enum class EBlockGrowth : unsigned char { Fixed = 0, Fibonacci = 2, Doubling = 3 };

/// The big blocks that a pooled resource has drawn from its upstream. They go back when the list is destroyed.
struct TUpstreamBlockList {
    /// The start of every block.
    struct THeader {
        THeader* next;
        void* address;
        std::size_t size;
        std::size_t alignment;
    };

    TUpstreamBlockList(std::size_t firstSize, EBlockGrowth growthMode,
                       std::pmr::memory_resource* source = &TDefMemoryResource::Instance());
    TUpstreamBlockList(const TUpstreamBlockList&) = delete;
    TUpstreamBlockList& operator=(const TUpstreamBlockList&) = delete;
    ~TUpstreamBlockList();

    /// Gives every block back to the upstream.
    void ReleaseAll() noexcept;

    THeader* head = nullptr; ///< The newest block.
    std::pmr::memory_resource* upstream;
    std::size_t nextSize; ///< Of the next block to request, header included.
    EBlockGrowth growth;
};

/// Adds a block of `size` bytes, header included, advances the list's next size and returns the usable area, which is
/// aligned to 16 bytes. Throws std::bad_alloc.
std::span<std::byte> AllocateUpstreamBlock(TUpstreamBlockList& blocks, std::size_t size);

/// Hands out elements of one size in constant time, whatever size is asked for. It shrinks only when it is destroyed.
/// Not locked: an owner that shares it between threads guards it.
class TMemoryBlockPool final : public std::pmr::memory_resource {
public:
    TMemoryBlockPool(std::size_t elementSize, std::size_t alignment, std::size_t firstBlockSize, EBlockGrowth growth,
                     std::pmr::memory_resource* upstream = &TDefMemoryResource::Instance());

    /// How many elements the blocks drawn so far can hold.
    std::size_t CarvedCount() const { return m_carved; }

private:
    void* do_allocate(std::size_t size, std::size_t alignment) override;
    void do_deallocate(void* element, std::size_t size, std::size_t alignment) override;
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
    void CarveBlock();

    std::byte* m_nextFree = nullptr;
    std::byte* m_end = nullptr;
    void* m_freeList = nullptr;
    std::size_t m_alignment;
    std::size_t m_elementSize;
    std::size_t m_carved = 0;
    TUpstreamBlockList m_blocks;
};
