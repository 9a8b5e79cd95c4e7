/*
 * Checks the low-level core types by the traces they leave: reference counts, upstream memory
 * requests, addresses and signals. Shared pointers act as witnesses, their use count telling how
 * many holders are alive. The pool test puts a recording memory resource under the pool and reads
 * its tallies after the pool has gone. Inner scopes set the moment of destruction, so whatever a
 * destructor reports to must be declared outside them.
 */
#include "base/core/event_ids.h"
#include "base/core/inplace_any.h"
#include "base/core/memory_resources.h"
#include "base/core/object_lifetime.h"
#include "base/core/ref_counted.h"

#include <gtest/gtest.h>

namespace {

// Copying the object also copies its witness, so the use count of that pointer shows how many
// TShared objects live.
struct TShared : TRefCounted<TAtomicReferenceCounter> {
    std::shared_ptr<int> witness;
    TRef<TShared> next;
};

// Passes requests on to the default resource while logging their sizes in order and keeping a
// balance of bytes. The balance returns to zero only if blocks come back with the sizes they were
// requested with.
class TRecordingResource : public std::pmr::memory_resource {
public:
    std::vector<size_t> requests;
    size_t outstanding = 0;

private:
    void* do_allocate(size_t size, size_t alignment) override
    {
        requests.push_back(size);
        outstanding += size;
        return TDefMemoryResource::Instance().allocate(size, alignment);
    }

    void do_deallocate(void* pointer, size_t size, size_t alignment) override
    {
        outstanding -= size;
        TDefMemoryResource::Instance().deallocate(pointer, size, alignment);
    }

    // Each instance keeps its own tallies, so it equals only itself.
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
};

} // namespace

TEST(TypeId, TypesAreRegisteredBeforeTheirFirstUse)
{
    // Find runs before any call of Of in this test, so a nonzero answer means that the id already
    // existed.
    const qint64 found = TTypeId::Find(typeid(EventId::CondemnThread_tag));
    EXPECT_NE(found, 0);
    EXPECT_EQ(found, TTypeId::Of<EventId::CondemnThread_tag>());
    EXPECT_NE(found, TTypeId::Of<EventId::CancelProcessing_tag>());
    EXPECT_GT(NextUniqueId(), found);
    // An unregistered type gives 0, which is why a valid id must differ from 0.
    EXPECT_EQ(TTypeId::Find(typeid(void)), 0);
}

TEST(RefCounted, TheLastReferenceDeletesAndACopyStartsAfresh)
{
    const auto witness = std::make_shared<int>();
    TRef<TShared> first = MakeRef<TShared>();
    first->witness = witness;
    // The copy is made before next is assigned, so its own next is null. Its count must start
    // anew: carrying over the source's 1 would give 2 here.
    first->next = MakeRef<TShared>(*first);
    EXPECT_EQ(first->next->ReferenceCount(), 1);

    TRef<const TShared> second = first;
    EXPECT_EQ(first->ReferenceCount(), 2);
    second = nullptr;
    // The source of this assignment lives inside the object that it deletes, so the new reference
    // must be secured before the old one is dropped. Afterwards the local witness and the copy's
    // remain, hence 2.
    first = first->next;
    EXPECT_EQ(witness.use_count(), 2);
    first.reset();
    EXPECT_EQ(witness.use_count(), 1);
}

TEST(InplaceAny, CopiesMovesAndChecksTheType)
{
    const auto value = std::make_shared<int>(7);
    TInplaceAny original(value);
    TInplaceAny copy = original;
    const TInplaceAny moved = std::move(original);
    EXPECT_FALSE(original.HasValue());
    // The holders are value, copy and moved; the emptied original no longer counts.
    EXPECT_EQ(value.use_count(), 3);
    EXPECT_EQ(moved.Get<std::shared_ptr<int>>(), value);
    EXPECT_THROW(moved.Get<double>(), std::bad_any_cast);

    // Storing a double must destroy the shared pointer held so far, which takes the count from 3
    // to 2.
    copy = TInplaceAny(1.5);
    EXPECT_EQ(value.use_count(), 2);
    EXPECT_EQ(*copy.GetIf<double>(), 1.5);
}

TEST(MemoryBlockPool, BlocksGrowByTheirModeAndAllGoBack)
{
    // The first size is also the constructor's argument and must reach upstream unrounded: Fixed
    // asks for 1000 and then for 1024 each time.
    const struct {
        EBlockGrowth growth;
        std::vector<size_t> sizes;
    } cases[] = {{EBlockGrowth::Fibonacci, {4144, 4224, 6784, 11008, 17728}},
                 {EBlockGrowth::Doubling, {1000, 2048, 4096}},
                 {EBlockGrowth::Fixed, {1000, 1024, 1024}}};
    for (const auto& [growth, sizes] : cases) {
        TRecordingResource upstream;
        {
            TMemoryBlockPool pool(112, 8, sizes.front(), growth, &upstream);
            // Elements are overwritten in full and never given back, so the pool can't rely on
            // notes kept inside them to find its blocks when it is destroyed.
            while (upstream.requests.size() < sizes.size())
                std::memset(pool.allocate(112), 0xFF, 112);
        }
        EXPECT_EQ(upstream.requests, sizes);
        EXPECT_EQ(upstream.outstanding, 0u);
    }
}

TEST(MemoryBlockPool, ElementsAreAlignedAndReusedLastInFirstOut)
{
    // The initial size of 16 is smaller than one element of 100 bytes, yet allocation has to work.
    TMemoryBlockPool pool(100, 64, 16, EBlockGrowth::Fixed);
    void* const first = pool.allocate(1);
    void* const second = pool.allocate(1);
    // Both remainders are unsigned, so their sum is 0 only if both addresses are aligned.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 64 + reinterpret_cast<uintptr_t>(second) % 64, 0u);
    pool.deallocate(first, 1);
    pool.deallocate(second, 1);
    // The element freed last comes back first.
    EXPECT_EQ(pool.allocate(1), second);
    EXPECT_EQ(pool.allocate(1), first);
}

TEST(DestructorOfObjects, DeletesInReverseOrderAndClearsTheVariables)
{
    std::string order;
    auto* first = new QObject;
    auto* second = new QObject;
    QObject::connect(first, &QObject::destroyed, [&] { order += '1'; });
    QObject::connect(second, &QObject::destroyed, [&] { order += '2'; });
    {
        TDestructorOfObjects destructor;
        // The variable itself is registered, since it is null afterwards; it must therefore
        // outlive the destructor object.
        destructor.addStatic(first);
        destructor.addStatic(second);
    }
    EXPECT_EQ(order, "21");
    EXPECT_FALSE(first || second);
}
