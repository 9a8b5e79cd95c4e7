#pragma once

#include "base/core/memory_resources.h"

/// Memory for the containers of one short-lived batch: it is handed out by advancing a pointer and only given back when
/// the allocator is destroyed. One thread. Throws std::bad_alloc.
class TMonotonicMemoryAllocator final : public std::pmr::memory_resource {
public:
    /// `initialBuffer` is used up first and stays the caller's.
    explicit TMonotonicMemoryAllocator(std::size_t firstBlockSize, std::span<std::byte> initialBuffer = {},
                                       std::pmr::memory_resource* upstream = &TDefMemoryResource::Instance());

    /// As allocate, without the virtual call.
    void* Allocate(std::size_t size, std::size_t alignment);

private:
    void* do_allocate(std::size_t size, std::size_t alignment) override { return Allocate(size, alignment); }
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }

    void* m_current;
    std::size_t m_remaining;
    TUpstreamBlockList m_blocks;
};
