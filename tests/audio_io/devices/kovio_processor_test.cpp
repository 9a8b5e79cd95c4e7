/*
 * Steps the device processor by hand, one process call per block, against a mock device with two
 * inputs and two outputs. Commands go in through the queue and take effect in a later process
 * call, so the tests post first and then process. Audio travels from a source through the port
 * exchange to the output ports, while input ports are captured for the live sinks and the
 * exchange. Only the latency test uses a second thread, because the measurement waits for blocks
 * that someone else must process.
 */
#include "audio_io/devices/kovio_processor.h"
#include "audio_io/devices/mock_device.h"
#include "audio_io/ports/audio_stream_reader.h"
#include "base/core/event_ids.h"
#include "support/product/deviceless_manager.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

namespace {

// Makes each sample tell where it came from: the port number plus the frame position divided by
// 1000.
class TConstant : public IAudioStreamReader {
public:
    void SetReadContext(qint32, qint64, qint32) override {}
    void Advance(bool) override {}
    bool ReadPort(qint16 port, qint32, qint64 position, bool, double* destination, qint32 frames, qint32,
                  qint32) override
    {
        for (qint32 i = 0; i < frames; ++i)
            destination[i] = double(position + i) / 1000 + port;
        return true;
    }
};

class TCountingSink : public ILiveInputSink {
public:
    void Receive(TRef<TPortBufferContainer> container) override
    {
        // Read while the container is still held by the parameter, so the count includes the
        // reference passed to this call.
        references = container->ReferenceCount();
        ++received;
    }
    int received = 0;
    int references = 0;
};

struct TProcessorFixture {
    TProcessorFixture()
    {
        // The order matters: the ports must exist before the tables are built from them, and the
        // ready flag comes last because process does nothing without it.
        device.createPorts(2, 2);
        exchange.buildPortTables(device);
        exchange.prepare(256, 48000, {256, 3}, true);
        processor.deviceManager = &manager;
        processor.doBeforeLaunchingThread();
        processor.clientReadyToProcess = 1;
    }

    void Post(TInplaceAny command) { processor.commandQueue.Push(command); }

    TMockKovioDevice device;
    TPortBufferExchange exchange;
    TDevicelessManager manager{true, 256};
    // Declared after the exchange it refers to, so it is created later and destroyed earlier.
    TKovioProcessor processor{exchange};
};

TEST(KovioProcessor, NothingHappensUntilTheClientIsReady)
{
    TProcessorFixture fixture;
    fixture.processor.clientReadyToProcess = 0;
    fixture.processor.process(0, 0);
    // A block size still at 0 shows that process returned before taking over the manager's 256
    // frames.
    EXPECT_EQ(fixture.processor.BlockSize(), 0);
    fixture.processor.clientReadyToProcess = 1;
    fixture.processor.pausedForSettings = true;
    fixture.processor.process(0, 0);
    EXPECT_EQ(fixture.processor.BlockSize(), 0);
}

TEST(KovioProcessor, LateBlockSizeChangeIsAnEmergencyThatIsNeverLost)
{
    TProcessorFixture fixture;
    TKovioProcessor& processor = fixture.processor;
    processor.process(0, 0);
    EXPECT_EQ(processor.BlockSize(), 256);

    // A full return queue would drop the event: the flag still reports the emergency.
    for (int i = 0; i < TKovioProcessor::kQueueSlots - 1; ++i) {
        TInplaceAny filler{TEventDropOutPotential{}};
        ASSERT_TRUE(processor.returnQueue.Push(filler));
    }
    // The exchange was prepared for 256 frames, so a manager that now reports 128 triggers the
    // emergency.
    fixture.manager.blockSize = 128;
    processor.process(0, 0);
    EXPECT_TRUE(processor.InEmergency());
    const qint64 counter = processor.BlockCounter();
    // Going back to the right size does not end the emergency: the block counter stands still
    // until the next launch. Taking the stop request clears it, so the second call returns false.
    fixture.manager.blockSize = 256;
    processor.process(0, 0);
    EXPECT_EQ(processor.BlockCounter(), counter);
    EXPECT_TRUE(processor.TakeEmergencyStop());
    EXPECT_FALSE(processor.TakeEmergencyStop());

    processor.doBeforeLaunchingThread();
    processor.clientReadyToProcess = 1;
    EXPECT_FALSE(processor.InEmergency());
}

TEST(KovioProcessor, PlaysTheSessionAndPublishesThePosition)
{
    TProcessorFixture fixture;
    TKovioProcessor& processor = fixture.processor;
    TPortBufferExchange& exchange = fixture.exchange;
    auto sink = MakeRef<TCountingSink>();
    fixture.Post(TInplaceAny(TEventRegisterLiveInputSink{sink}));
    fixture.Post(TInplaceAny(TEventNewPlaySession{1}));
    processor.process(0, 0);
    EXPECT_EQ(processor.CurrentSession(), 1);

    TConstant source;
    // Queues three blocks of 256 frames starting at position 10000. The last frame of the first
    // block on port 1 is therefore 1 + 10255 / 1000 = 11.255.
    exchange.writeFromSource(source, 10000, 3 * 256, 1 | (1u << 8) | (1u << 16));
    std::fill_n(fixture.device.port(0, 1)->buffer().sampleData(), 256, 0.5);
    processor.process(0, 1000);
    const double* out = fixture.device.port(1, 1)->buffer().sampleData();
    EXPECT_DOUBLE_EQ(out[255], 1 + 10.255);
    // One container came from the call that registered the sink and one from this call.
    EXPECT_EQ(sink->received, 2);
    // The only sink gets the processor's own reference, beside the live input ring's.
    EXPECT_EQ(sink->references, 2);

    // The stamp moves from 1000 to 1256, which gives the delta of 256, and the position advances
    // by one block from 10000 to 10256.
    processor.process(0, 1256);
    const TPlayPositionRecord record = processor.PlayPosition();
    EXPECT_EQ(record.position, 10256);
    EXPECT_EQ(record.stampDelta, 256);
    EXPECT_EQ(exchange.deviceCounter.load(), processor.BlockCounter());

    exchange.collectInputContainers();
    ASSERT_GE(exchange.liveBlocks.size(), 2u);
    // Index 1 is the block of the second process call, the first to run after input port 1 was
    // filled with 0.5.
    const TPortBufferContainer& captured = *exchange.liveBlocks[1];
    EXPECT_EQ(captured.status, 3);
    EXPECT_EQ(captured.channels[1][0].samples[7], 0.5);
}

TEST(KovioProcessor, SinkListGrowsAndIgnoresUnknownSinks)
{
    TProcessorFixture fixture;
    std::vector<TRef<TCountingSink>> sinks;
    for (int i = 0; i < 11; ++i) {
        sinks.push_back(MakeRef<TCountingSink>());
        fixture.Post(TInplaceAny(TEventRegisterLiveInputSink{sinks.back()}));
        // Processes after the 5th and 10th sink; the call after the loop takes in the 11th.
        if (i % 5 == 4)
            fixture.processor.process(0, 0);
    }
    fixture.processor.process(0, 0);
    EXPECT_EQ(fixture.processor.SinkCount(), 11);
    EXPECT_EQ(fixture.processor.SinkCapacity(), 16);
    // This sink was never registered, so its removal changes nothing and the count drops by one
    // only, from 11 to 10.
    TCountingSink stranger;
    fixture.Post(TInplaceAny(TEventUnregisterLiveInputSink{&stranger}));
    fixture.Post(TInplaceAny(TEventUnregisterLiveInputSink{sinks[3].get()}));
    fixture.processor.process(0, 0);
    EXPECT_EQ(fixture.processor.SinkCount(), 10);
}

TEST(KovioProcessor, NewSessionWaitsForAPlayedBlockAfterFadeOut)
{
    TProcessorFixture fixture;
    TKovioProcessor& processor = fixture.processor;
    fixture.Post(TInplaceAny(TEventNewPlaySession{1}));
    processor.process(0, 0);
    fixture.Post(TInplaceAny(EventId::FadeOutTransition_tag{}));
    fixture.Post(TInplaceAny(TEventNewPlaySession{2}));
    processor.process(0, 0);
    // The fade-out is due and no container has played since: the new session waits one block.
    EXPECT_EQ(processor.CurrentSession(), 1);
    processor.process(0, 0);
    EXPECT_EQ(processor.CurrentSession(), 2);
}

TEST(KovioProcessor, LatencyOfAnExternalLoop)
{
    TProcessorFixture fixture;
    TKovioProcessor& processor = fixture.processor;
    processor.process(0, 0);
    // A loop from output port 0 to input port 1. What a block writes reaches the inputs of the next one at the
    // earliest, and 612 frames later the pulse is found at index 100 of the third block that listens.
    std::deque<double> line(612, 0.0);
    std::atomic<bool> done = false;
    std::thread device([&] {
        while (!done) {
            processor.process(0, 0);
            const double* out = fixture.device.port(1, 0)->buffer().sampleData();
            double* in = fixture.device.port(0, 1)->buffer().sampleData();
            for (int i = 0; i < 256; ++i) {
                line.push_back(out[i]);
                in[i] = line.front();
                line.pop_front();
            }
        }
    });
    // Ports 7 and 5 do not exist on this device, and the measurement still succeeds through output
    // 0 and input 1. At 48000 Hz, 612 frames are 612 / 48 = 12.75 milliseconds.
    const double milliseconds = processor.measureExternalFxLatency({0, 7}, {5, 1});
    // The thread is stopped and joined before the processor is used again from here.
    done = true;
    device.join();
    EXPECT_DOUBLE_EQ(milliseconds, 12.75);
    // Without a send port there is nothing to measure: the call returns -1 although no thread is
    // processing blocks any more.
    EXPECT_EQ(processor.measureExternalFxLatency({}, {1}), -1);
}

} // namespace
