/*
 * Feeds captured blocks to a live source element and checks the samples, formats and errors that
 * come out. The queue's context flags choose between two paths: in private mode blocks arrive
 * through the element's sink while ap_process waits on another thread, and in shared mode it reads
 * the live blocks kept by the port exchange. Either way the element is inserted, then prepared,
 * then processed, and the first processed block throws away stale input. The bus configuration and
 * the exchange are global, so the fixture sets them up anew for each test.
 */
#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_audio_queue_interface.h"
#include "audio_engine/ae_engine_error.h"
#include "audio_engine/elements/live_source_opcodes.h"
#include "audio_engine/elements/live_source_plugin.h"
#include "audio_io/connections/audio_connections_config.h"
#include "audio_io/devices/streaming_events.h"
#include "audio_io/ports/port_buffer_exchange.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace {

/// A queue that answers only its context flags and counts rebuild requests.
class TFlagsQueue final : public IAudioQueue {
public:
    explicit TFlagsQueue(std::array<quint8, 7> contextFlags) : flags(contextFlags) {}
    // Answers 1 to any request, even one it ignores. For the context flags, data must have room
    // for seven bytes.
    qint64 queueRequest(EAudioQueueRequest request, void* data, qint64) override
    {
        if (request == EAudioQueueRequest::GetContextFlags) {
            std::copy(flags.begin(), flags.end(), static_cast<quint8*>(data));
            return 1;
        }
        if (request == EAudioQueueRequest::Rearrange)
            ++rebuilds;
        return 1;
    }
    QByteArray logPrefix() const override { return "RQ1"; }
    qint64 queueId() const override { return 7; }
    void* spontaneousPipelines() override { return nullptr; }
    bool pushSpontaneousBlock(void*) override { return false; }
    bool pushDeletePipeline(qint64) override { return false; }
    bool registerBusPointer(qint64, void*) override { return false; }
    bool hasError() const override { return false; }
    EAudioQueueStatus status() const override { return EAudioQueueStatus(0); }
    bool holdFlag() const override { return false; }
    void addToCounter(qint32) override {}
    void setStreamValue(qint32) override {}
    void clearStreamFlag() override {}
    qint32 counterValue() const override { return 0; }
    quint8 playSession() const override { return 0; }
    void appendHistory(qint64, qint64) override {}
    THistoryPair findHistory(qint64) const override { return {}; }

    std::array<quint8, 7> flags;
    // A rise means the element asked for the chain to be arranged again.
    int rebuilds = 0;
};

// These flags put the element in private mode and those below in shared mode; the two sets differ
// at indexes 2 and 5.
constexpr std::array<quint8, 7> kRenderingFlags{1, 0, 1, 0, 0, 1, 0};
constexpr std::array<quint8, 7> kPlaybackFlags{1, 0, 0, 0, 0, 0, 0};

/// Four frames; container channel c holds (c + 1) * (frame + 1), negated for odd channels.
TRef<TPortBufferContainer> MakeContainer(qint64 counter)
{
    // The format is packed into one number, with 4 frames in the upper 32 bits and 2 channels in
    // the lower. The cast comes before the shift because a 32-bit integer can't be shifted that
    // far.
    TRef<TPortBufferContainer> container(new TPortBufferContainer((qint64(4) << 32) | 2, nullptr, nullptr));
    container->deviceCounter = counter;
    // Channel 0 becomes 1, 2, 3, 4 and channel 1 becomes -2, -4, -6, -8, so a sample shows both
    // its channel and its frame.
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < 4; ++j)
            container->channels[c][0].samples[j] = (c % 2 ? -1.0 : 1.0) * (c + 1) * (j + 1);
    return container;
}

class LiveSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One stereo bus on ports 3 and 4, which the device carries in container channels 1 and 0.
        TRecordingBus bus;
        bus.token = 1000;
        bus.name = QStringLiteral("Main");
        bus.channels.Assign(ESpeaker::L, 3);
        bus.channels.Assign(ESpeaker::R, 4);
        config().recordingBuses = {bus};
        TPortBufferExchange& exchange = TPortBufferExchange::Instance();
        // The exchange is one object for the whole process, so ports, blocks and a stop request
        // from an earlier test must be cleared.
        exchange.inputPorts.clear();
        // Port order and container order are crossed, so code that mixes up the two numberings
        // gives swapped channels.
        exchange.inputPorts.append({nullptr, 3, 1});
        exchange.inputPorts.append({nullptr, 4, 0});
        exchange.liveBlocks.clear();
        exchange.liveBlocksEarliest = -1;
        exchange.requestStop(false);
    }
    void TearDown() override { config().recordingBuses.clear(); }
    static TAudioConnectionsConfig& config() { return TAudioConnectionsConfig::Current(); }

    static TLiveSourceOpcodes Parameters(qint32 bus, qint32 rate)
    {
        TLiveSourceOpcodes block;
        block.SetValue(TLiveSourceOpcodes::Bus, bus);
        block.SetValue(TLiveSourceOpcodes::SampleRate, rate);
        return block;
    }
};

TEST_F(LiveSourceTest, PrivateModePassesTheBusChannelsOfEachCapturedBlock)
{
    TFlagsQueue queue(kRenderingFlags);
    TLiveSourceOpcodes initial = Parameters(0, 48000);
    TLiveSourcePlugin element(&queue, initial.Reference(), 1);
    ASSERT_TRUE(element.IsPrivateMode());
    qint32 rate = 0, channels = 0;
    TSpeakerMap map;
    // Insertion fills in the format: the rate comes from the parameters, the channel count and
    // speakers from the bus.
    ASSERT_EQ(element.ap_insertInQueue(&rate, &channels, &map), 0);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(map, (TSpeakerMap{ESpeaker::L, ESpeaker::R}));
    ASSERT_EQ(element.ap_prepareProcessing(nullptr), 0);
    // These are port numbers, not container channels.
    EXPECT_EQ(element.UsagePorts(), (QVarLengthArray<qint16, 64>{3, 4}));

    TAudioQueueBlock block(48000, 4, 2, 1);
    block.SizeBuffers(2, 4, EBufferClear::All);
    block.requestedFrames = 4;
    // A value ap_process does not return in this test, so it means that the reader is still
    // waiting.
    std::atomic<qint32> result = -100;
    // The call blocks until input arrives, so it needs its own thread while this one delivers.
    std::thread reader([&] { result = element.ap_process(&block); });
    // The sink accepts once the first block has flushed stale input; until then what it receives is dropped.
    const TRef<ILiveInputSink> sink = element.Sink();
    // Delivery is repeated because the test can't see when the flush is over, and a single
    // container could be dropped by it.
    while (result == -100) {
        sink->Receive(MakeContainer(1));
        std::this_thread::yield();
    }
    reader.join();
    ASSERT_EQ(result, 4);
    // Without separate output buffers the result stands in the input buffers.
    double* const* out = block.outputBuffers ? block.outputBuffers : block.inputBuffers;
    for (int j = 0; j < 4; ++j) {
        // Left is port 3, which is container channel 1, hence the doubled and negated values;
        // right is port 4 on channel 0.
        EXPECT_EQ(out[0][j], -2.0 * (j + 1)) << j;
        EXPECT_EQ(out[1][j], 1.0 * (j + 1)) << j;
    }
}

TEST_F(LiveSourceTest, StoppingEndsTheWaitForASilentInput)
{
    TFlagsQueue queue(kRenderingFlags);
    TLiveSourcePlugin element(&queue, nullptr, 1);
    // The format results are optional, so null pointers are accepted.
    ASSERT_EQ(element.ap_insertInQueue(nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(element.ap_prepareProcessing(nullptr), 0);
    TAudioQueueBlock block(44100, 4, 2, 1);
    block.SizeBuffers(2, 4, EBufferClear::All);
    block.requestedFrames = 4;
    std::atomic<qint32> result = -100;
    std::thread reader([&] { result = element.ap_process(&block); });
    // May run before the reader has begun to wait. The request has to last, or the reader would
    // then wait without end.
    element.RequestStop();
    reader.join();
    // The same code as for a stopped exchange, and distinct from any frame count.
    EXPECT_EQ(result, -2);
}

TEST_F(LiveSourceTest, SharedModeReadsTheLiveBlocksAndFadesTheFirstBlockIn)
{
    TFlagsQueue queue(kPlaybackFlags);
    // The low rate makes the fade short enough to check frame by frame.
    TLiveSourceOpcodes initial = Parameters(0, 100);
    TLiveSourcePlugin element(&queue, initial.Reference(), 1);
    ASSERT_FALSE(element.IsPrivateMode());
    ASSERT_EQ(element.ap_insertInQueue(nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(element.ap_prepareProcessing(nullptr), 0);
    // Eight frames need both four-frame containers, so the test also covers the step from one to
    // the next.
    TAudioQueueBlock block(100, 8, 2, 1);
    block.SizeBuffers(2, 8, EBufferClear::All);
    block.requestedFrames = 8;
    // The first block flushes and then waits for the device; a stopped exchange ends that wait.
    TPortBufferExchange& exchange = TPortBufferExchange::Instance();
    exchange.requestStop(true);
    EXPECT_EQ(element.ap_process(&block), -2);
    exchange.requestStop(false);

    // Added only after the flush, which would otherwise have discarded them.
    exchange.liveBlocks = {MakeContainer(5), MakeContainer(6)};
    ASSERT_EQ(element.ap_process(&block), 8);
    double* const* out = block.outputBuffers ? block.outputBuffers : block.inputBuffers;
    // 20 ms at 100 Hz is two frames: gains 0 and 1.
    EXPECT_EQ(out[0][0], 0.0);
    // The second frame of container channel 1 is -4 and already has full gain.
    EXPECT_EQ(out[0][1], -4.0);
    // Frame 5 is the second frame of the second container, so the right channel reads 2 again.
    EXPECT_EQ(out[1][5], 2.0);
    EXPECT_EQ(out[1][7], 4.0);
    // Blocks 5 and 6 are used up, so 7 is the earliest block still wanted.
    EXPECT_EQ(exchange.liveBlocksEarliest, 7);
}

TEST_F(LiveSourceTest, MissingBusFailsAndParameterChangesRebuildOnlyWhenTheFormatChanges)
{
    TFlagsQueue queue(kPlaybackFlags);
    TLiveSourcePlugin element(&queue, nullptr, 1);
    TLiveSourceOpcodes block = Parameters(0, 44100);
    element.ap_setParameter(block.Reference());
    // Taken after the first call, so it does not matter whether that call asked for a rebuild.
    const int before = queue.rebuilds;
    element.ap_setParameter(block.Reference());
    EXPECT_EQ(queue.rebuilds, before);
    // A new rate changes the format that later elements see, so this one does need a rebuild.
    block.SetValue(TLiveSourceOpcodes::SampleRate, 96000);
    element.ap_setParameter(block.Reference());
    EXPECT_EQ(queue.rebuilds, before + 1);
    EXPECT_EQ(element.outputSampleRate, 96000);

    // Index 1 lies past the only bus and -1 selects none. Setting either is accepted; the error
    // comes from insertion, and again from preparation.
    for (const qint32 bus : {1, -1}) {
        block.SetValue(TLiveSourceOpcodes::Bus, bus);
        element.ap_setParameter(block.Reference());
        EXPECT_EQ(element.ap_insertInQueue(nullptr, nullptr, nullptr), NoLiveInputsSelected) << bus;
        EXPECT_EQ(element.ap_prepareProcessing(nullptr), NoLiveInputsSelected) << bus;
    }
}

TEST_F(LiveSourceTest, ABusChannelWithoutAPortGivesNoChannelAndRepeatedPortsCountOnce)
{
    TRecordingBus& bus = config().recordingBuses[0];
    bus.channels.Clear();
    // Left and right share port 4, and the centre uses port 9, which the exchange does not list.
    bus.channels.Assign(ESpeaker::L, 4);
    bus.channels.Assign(ESpeaker::R, 4);
    bus.channels.Assign(ESpeaker::C, 9);
    TFlagsQueue queue(kPlaybackFlags);
    TLiveSourcePlugin element(&queue, nullptr, 1);
    TSpeakerMap map;
    ASSERT_EQ(element.ap_insertInQueue(nullptr, nullptr, &map), 0);
    // Both entries are the container channel of port 4; port 9 adds none.
    EXPECT_EQ(element.ChannelMap(), (QVarLengthArray<qint16, 64>{0, 0}));
    EXPECT_EQ(map, (TSpeakerMap{ESpeaker::L, ESpeaker::C}));
    ASSERT_EQ(element.ap_prepareProcessing(nullptr), 0);
    // Each port is named once, and port 9 is included although it delivers nothing.
    EXPECT_EQ(element.UsagePorts(), (QVarLengthArray<qint16, 64>{4, 9}));
}

TEST_F(LiveSourceTest, ParameterBlockValuesTextsAndDescriptions)
{
    TLiveSourceOpcodes block;
    EXPECT_STREQ(block.GetKeyName(1), "SampleRate");
    // Index 2 is one past the last parameter. Such an index gives a null name, an empty text or
    // false, so callers can probe it.
    EXPECT_EQ(block.GetKeyName(2), nullptr);
    EXPECT_TRUE(block.GetDisplayName(2).isEmpty());
    EXPECT_FALSE(block.IsParameterActive(-1));
    // Fractions are cut towards zero: 2.9 becomes 2 and -1.5 becomes -1.
    block.SetValue(0, 2.9);
    block.SetValue(1, -1.5);
    EXPECT_EQ(block.busIndex, 2);
    EXPECT_EQ(block.sampleRate, -1);
    // This is 2^24 + 1, one more than a float can hold exactly, so the value read back is one
    // lower.
    block.SetValue(1, 16777217);
    EXPECT_EQ(block.GetValue(1), 16777216.0);
    block.SetValue(1, 96000);
    char text[12] = {};
    block.GetData(1, text, sizeof text);
    EXPECT_STREQ(text, "96000");

    TLiveSourceOpcodes other;
    other.SetValue(0, 0);
    // Bus 2 is replaced by 0, and only the receiving block is marked as changed.
    block.CopyValuesFrom(other.Reference());
    EXPECT_TRUE(block.IsChanged(0));
    EXPECT_FALSE(other.IsChanged(0));

    // With no bus defined the list still has one entry, whose value -1 is also the parameter's
    // maximum.
    config().recordingBuses.clear();
    const auto texts = block.GetValueList(0);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].first, -1.0);
    EXPECT_EQ(texts[0].second, QStringLiteral("No Audio Bus Defined"));
    TParameterInfo info;
    block.GetParameterInfo(0, &info);
    EXPECT_EQ(info.maximum, -1.0);
    // A new block starts at bus 0 even while no bus exists, so the index must be checked against
    // the configuration when it is used.
    EXPECT_EQ(TLiveSourceOpcodes().busIndex, 0);
}

} // namespace
