/*
 * Exercises an allocator that first uses a caller's buffer, then takes growing blocks from
 * upstream and returns them when destroyed. A counting resource shows how many blocks are out.
 */
#include "base/core/monotonic_allocator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct TCountingResource : std::pmr::memory_resource {
    void* do_allocate(size_t size, size_t alignment) override
    {
        ++blocks;
        return TDefMemoryResource::Instance().allocate(size, alignment);
    }
    void do_deallocate(void* block, size_t size, size_t alignment) override
    {
        --blocks;
        TDefMemoryResource::Instance().deallocate(block, size, alignment);
    }
    bool do_is_equal(const memory_resource&) const noexcept override { return false; }

    int blocks = 0;
};

TEST(MonotonicAllocator, AlignsGrowsGeometricallyAndReturnsItsBlocks)
{
    TCountingResource upstream;
    {
        std::byte initial[2];
        TMonotonicMemoryAllocator allocator(200, initial, &upstream);
        // Even an empty request uses up a byte, so the two addresses differ and the two-byte
        // buffer is then full.
        EXPECT_EQ(allocator.Allocate(0, 1), initial);
        EXPECT_EQ(allocator.Allocate(0, 1), initial + 1);
        EXPECT_EQ(upstream.blocks, 0);

        // The sizes add up to 500500 bytes, so staying below 16 blocks requires blocks that grow.
        for (size_t size = 1000; size > 0; --size) {
            void* memory = allocator.allocate(size, 64);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(memory) % 64, 0u);
            std::memset(memory, 0, size);
        }
        EXPECT_LT(upstream.blocks, 16);
        // So large a size must not wrap round when anything is added to it.
        EXPECT_THROW(allocator.Allocate(SIZE_MAX - 8, 8), std::bad_alloc);
    }
    EXPECT_EQ(upstream.blocks, 0);
}

} // namespace
