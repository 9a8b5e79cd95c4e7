#include "audio_io/devices/kovio_processor.h"
#include "audio_io/devices/mock_device.h"
#include "audio_io/ports/audio_stream_reader.h"
#include "support/product/deviceless_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <thread>

// Counts the allocations of the threads that ask for it, so that a test sees whether the device thread allocates.
// The thread sanitizer brings its own allocation operators, so that there the count is not kept.

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SONARIX_NO_ALLOCATION_COUNT 1
#endif
#endif

namespace {

thread_local bool tCounting = false;
thread_local int tAllocations = 0;

} // namespace

#ifndef SONARIX_NO_ALLOCATION_COUNT
void* operator new(std::size_t size)
{
    if (tCounting)
        ++tAllocations;
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

#endif

namespace {

class TSine : public IAudioStreamReader {
public:
    void SetReadContext(qint32, qint64, qint32) override {}
    void Advance(bool) override {}
    bool ReadPort(qint16, qint32, qint64 position, bool, double* destination, qint32 frames, qint32, qint32) override
    {
        for (qint32 i = 0; i < frames; ++i)
            destination[i] = double((position + i) % 100) / 100;
        return true;
    }
};

TEST(RealTime, SteadyPlaybackAllocatesNothingOnTheDeviceThread)
{
#ifdef SONARIX_NO_ALLOCATION_COUNT
    GTEST_SKIP() << "allocations are not counted under the thread sanitizer";
#endif
    TMockKovioDevice device;
    device.createPorts(2, 2);
    TPortBufferExchange exchange;
    exchange.buildPortTables(device);
    exchange.prepare(128, 48000, {128, 3}, true);
    TDevicelessManager manager{true, 128};
    TKovioProcessor processor(exchange);
    processor.deviceManager = &manager;
    processor.doBeforeLaunchingThread();
    processor.clientReadyToProcess = 1;
    TInplaceAny session{TEventNewPlaySession{1}};
    processor.commandQueue.Push(session);

    std::thread producer([&] {
        TSine source;
        for (qint64 position = 0; !exchange.stopRequested; position += 128) {
            exchange.writeFromSource(source, position, 128, 1 | (1u << 16));
            exchange.liveBlocks.clear(); // what the readers of captured input would have trimmed
        }
    });
    int allocations = -1;
    std::thread deviceThread([&] {
        for (int i = 0; i < 50; ++i) // the first blocks set the thread up
            processor.process(0, 0);
        tCounting = true;
        for (int i = 0; i < 2000; ++i) {
            processor.process(0, 0);
            std::this_thread::yield();
        }
        tCounting = false;
        allocations = tAllocations;
    });
    deviceThread.join();
    exchange.requestStop(true);
    producer.join();
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(processor.BlockCounter(), 2000);
}

} // namespace
