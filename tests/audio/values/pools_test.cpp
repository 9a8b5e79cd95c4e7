/*
 * Tests where values come from once a pool runs low, and that pooled buffers come back reset and
 * are not shared between threads. The counting pool stamps each value with the context it was
 * created in, so a test can tell from a taken value which stock it belongs to. Refills arrive
 * through posted Qt events, so a test calls sendPostedEvents before it counts them.
 */
#include "audio/values/pools/audio_buffer_pool.h"
#include "audio/values/pools/value_pool.h"

#include <latch>
#include <thread>

namespace {

using EContext = MpMcObjectPool::EObjectCreationContext;

/// Each value tells why it was created.
struct TCountingPool : LockFree::TValuePool<std::unique_ptr<EContext>> {
    // The creator holds a reference to the map, so the map must outlive the pool.
    explicit TCountingPool(std::map<EContext, int>& created) : TValuePool("test")
    {
        setCreator([&created](EContext context) {
            ++created[context];
            return std::make_unique<EContext>(context);
        });
    }

    // Returns how many values came out before the first one of the given context, which is itself
    // taken and dropped. The limit of 1000 ends the loop when none turns up.
    int TakeUntil(EContext context)
    {
        int before = 0;
        while (*takeOne() != context && before < 1000)
            ++before;
        return before;
    }
};

TEST(ValuePool, LowStockIsRefilledOnceAndBehindWhatIsLeft)
{
    std::map<EContext, int> created;
    TCountingPool pool(created);
    pool.reserve(100);
    for (int i = 0; i < 90; ++i)
        pool.takeOne();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(created[EContext::LowStockCompensation], 20);

    // Ten of the 100 reserved values are left and come out ahead of the refill. This call also
    // takes the first refill value, which leaves 19 for the next one.
    EXPECT_EQ(pool.TakeUntil(EContext::LowStockCompensation), 10);
    EXPECT_EQ(pool.TakeUntil(EContext::Emergency), 19 + TCountingPool::kPerThreadTarget);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(created[EContext::LowStockCompensation], 40);
}

TEST(ValuePool, NoRefillForATinyReserveOrADeadPool)
{
    std::map<EContext, int> created;
    TCountingPool tiny(created);
    tiny.reserve(4);
    EXPECT_EQ(tiny.TakeUntil(EContext::Emergency), 4 + TCountingPool::kPerThreadTarget);
    {
        // This pool is destroyed before the posted events are delivered, so a refill it asked for
        // must not be made.
        TCountingPool dead(created);
        dead.reserve(10);
        dead.TakeUntil(EContext::Emergency);
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(created[EContext::LowStockCompensation], 0);
}

TEST(ValuePool, ValuesThatComeBackAreUsedAgain)
{
    std::map<EContext, int> created;
    TCountingPool pool(created);
    pool.reserve(50);
    for (int round = 0; round < 100; ++round) {
        std::vector<std::unique_ptr<EContext>> held;
        for (int i = 0; i < 30; ++i)
            held.push_back(pool.takeOne());
        // Values are returned on a thread that ends at once, yet the main thread must get them
        // again: 3000 takes from a reserve of 50 without an emergency value.
        std::thread([&] {
            for (auto& value : held)
                pool.recycleOne(std::move(value));
        }).join();
    }
    EXPECT_EQ(created[EContext::Emergency], 0);
}

TEST(AudioBufferPool, BuffersAreAssembledAnew)
{
    TAudioBufferPool pool("test", 256);
    pool.Reserve(10);
    for (int channels : {8, 2, 0, 70, 1}) {
        const TRef<TPooledAudioBuffer> buffer = pool.TakeBuffer(channels);
        ASSERT_EQ(buffer->ChannelCount(), channels);
        EXPECT_EQ(buffer->FrameCount(), 256);
        EXPECT_EQ(buffer->framesWritten + buffer->framesRead + buffer->userValue, 0);
        for (int channel = 0; channel < channels; ++channel)
            EXPECT_EQ(uintptr_t(buffer->Channels()[channel]) % 64, 0u);
        // A reused buffer that was not reset fails the sum check in a later round.
        buffer->framesWritten = buffer->framesRead = buffer->userValue = 1;
    }
}

TEST(AudioBufferPool, ThreadsNeverShareAChannel)
{
    constexpr int kThreads = 10;
    constexpr int kFrames = 32;
    TAudioBufferPool pool("test", kFrames);
    pool.Reserve(20);

    std::atomic<int> faults = 0;
    std::latch start(kThreads);
    const auto work = [&](int thread) {
        start.arrive_and_wait();
        std::array<TRef<TPooledAudioBuffer>, 4> held;
        for (int round = 0; round < 5000; ++round) {
            TRef<TPooledAudioBuffer>& buffer = held[round % held.size()];
            // This thread filled the slot with its own number four rounds ago, so a different
            // sample means that another thread wrote to the channel. In the first four rounds the
            // slot is still null.
            for (int channel = 0; buffer && channel < buffer->ChannelCount(); ++channel)
                faults +=
                    std::count(buffer->Channels()[channel], buffer->Channels()[channel] + kFrames, thread) != kFrames;
            buffer = pool.TakeBuffer(1 + round % 3);
            for (int channel = 0; channel < buffer->ChannelCount(); ++channel)
                std::fill_n(buffer->Channels()[channel], kFrames, thread);
        }
    };
    {
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < kThreads; ++thread)
            threads.emplace_back(work, thread);
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(faults, 0);
}

} // namespace
