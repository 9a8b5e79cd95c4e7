/*
 * Checks how output blocks travel from a stream source to a simulated device, together with the
 * containers, the pool, the input side and the streaming log. writeFromSource() fills containers
 * from the pool and queues each full one in the output ring; dequeueForDevice() picks the block
 * for the current session or silence, and writeOutputPorts() copies it to the ports with fades,
 * gain and routing. The port tables have to be built before prepare(), and both before blocks are
 * written. TRamp's samples encode port, variant and position, so one value tells where a sample
 * came from.
 */
#include "audio_io/devices/mock_device.h"
#include "audio_io/ports/audio_stream_reader.h"
#include "audio_io/ports/port_buffer_exchange.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

// Packs frames above channels in one key, as the container constructor takes it. The channel count
// must not be negative, or its sign bits would overwrite the frames.
constexpr qint64 Shape(qint32 frames, qint32 channels)
{
    return (qint64(frames) << 32) | channels;
}

bool Aligned(const double* samples)
{
    return reinterpret_cast<std::uintptr_t>(samples) % 64 == 0;
}

/// Writes, on port p, buffer k, the value p * 1000 + k * 100 + frame position, or nothing on the ports it skips.
class TRamp : public IAudioStreamReader {
public:
    void SetReadContext(qint32, qint64, qint32) override {}
    void Advance(bool) override {}
    bool ReadPort(qint16 port, qint32 variant, qint64 position, bool, double* destination, qint32 frames, qint32,
                  qint32) override
    {
        // Noted before the skip check, so an empty list proves that the source was not asked at
        // all.
        requests.push_back(position);
        if (port == skippedPort)
            return false;
        // For example, port 1, variant 0, position 10 gives 1010.
        for (qint32 i = 0; i < frames; ++i)
            destination[i] = port * 1000 + variant * 100 + double(position + i);
        return true;
    }

    // The default of -1 matches no port, so every port is filled.
    qint32 skippedPort = -1;
    std::vector<qint64> requests;
};

/// An exchange over a simulated device of two inputs and two outputs, with blocks of `frames`.
struct TExchangeFixture {
    explicit TExchangeFixture(qint32 frames = 64, qint32 guard = 3, qint32 outputs = 2)
    {
        device.createPorts(2, outputs);
        // The tables come first because containers take their buffer layout from the exchange when
        // they are built.
        exchange.buildPortTables(device);
        exchange.prepare(frames, 48000, {frames, guard}, true);
    }

    // Declared before the exchange, so the device is destroyed after it and its ports outlive the
    // tables built from them.
    TMockKovioDevice device;
    TPortBufferExchange exchange;
};

TEST(PortBufferContainer, FourBuffersForMultiBufferPortsAllAligned)
{
    TMockKovioDevice device;
    device.createPorts(0, 2);
    TPortBufferExchange exchange;
    exchange.buildPortTables(device);
    // Must precede the container's construction, which decides there how many buffers each channel
    // gets.
    exchange.setMultiBufferPorts({1});
    TPortBufferContainer container(Shape(512, 3), &exchange, nullptr);
    ASSERT_EQ(container.channels.size(), 3);
    EXPECT_EQ(container.channels[0].size(), 1);
    EXPECT_EQ(container.channels[1].size(), 4);
    // Past the table's end the port is -1, which is no multi-buffer port.
    EXPECT_EQ(container.channels[2].size(), 1);
    for (const auto& channel : container.channels)
        for (const TPortBuffer& buffer : channel) {
            EXPECT_TRUE(Aligned(buffer.samples));
            EXPECT_EQ(buffer.frames, 512);
        }
    // An unfilled container starts with status 4 and position -1; the device tests below recognise
    // silence by that same position.
    EXPECT_EQ(container.status, 4);
    EXPECT_EQ(container.position, -1);
}

TEST(PortBufferContainerPool, PreparationAndGenerations)
{
    TPortBufferContainerPool pool;
    pool.Prepare(100, Shape(64, 2), 48000, nullptr);
    EXPECT_EQ(pool.lowStock, 20);
    EXPECT_EQ(pool.sharedCount(), 100);

    // The same shape with enough in stock makes nothing.
    pool.Prepare(100, Shape(64, 2), 48000, nullptr);
    EXPECT_EQ(pool.sharedCount(), 100);

    TRef<TPortBufferContainer> old = pool.takeOne();
    // Taking a container can also move stock to the calling thread's own stack, so only the sum of
    // both counts can be compared.
    const int stock = pool.sharedCount() + pool.localStack().count;
    pool.Prepare(3, Shape(32, 1), 48000, nullptr);
    EXPECT_EQ(pool.lowStock, 1);
    // A new shape starts a new generation, by which a container still in use is known to be
    // outdated when it is released.
    EXPECT_NE(old->generation, pool.Generation());
    const int afterPrepare = pool.sharedCount() + pool.localStack().count;
    old.reset(); // Of the old shape: freed, not pooled.
    EXPECT_EQ(pool.sharedCount() + pool.localStack().count, afterPrepare);
    EXPECT_GT(stock, 0);

    // A released container of the current generation comes back.
    TRef<TPortBufferContainer> fresh = pool.takeOne();
    const int before = pool.sharedCount() + pool.localStack().count;
    fresh.reset();
    EXPECT_EQ(pool.sharedCount() + pool.localStack().count, before + 1);
}

TEST(PortBufferContainerPool, EmptyPoolMakesContainersOnTheSpot)
{
    TPortBufferContainerPool pool;
    // One container is prepared but twenty are taken, on a thread with a local stack of its own,
    // so most have to be made during the take.
    pool.Prepare(1, Shape(16, 1), 48000, nullptr);
    std::vector<TRef<TPortBufferContainer>> taken;
    std::thread([&] {
        for (int i = 0; i < 20; ++i)
            taken.push_back(pool.takeOne());
    }).join();
    for (const auto& container : taken)
        ASSERT_TRUE(container);
    // Released on another thread than the taker's, and while the pool is cleared: freed.
    pool.disableCount.fetch_add(1);
    taken.clear();
    pool.disableCount.fetch_sub(1);
}

TEST(PortBufferExchange, PartialBlocksFillOneContainer)
{
    TExchangeFixture fixture;
    TPortBufferExchange& exchange = fixture.exchange;
    TRamp source;
    // The low byte is the session, here 5, and bit 8 marks a session start.
    const quint32 flags = 5 | (1u << 8) | (1u << 16);
    exchange.writeFromSource(source, 1000, 160, flags);
    // 160 frames fill the blocks at 1000 and 1064; the last 32 stay in a third container that
    // begins at 1128.
    EXPECT_EQ(exchange.outputRing.Count(), 2);
    EXPECT_EQ(exchange.fillPosition, 32);
    ASSERT_TRUE(exchange.fillContainer);
    EXPECT_EQ(exchange.fillContainer->position, 1128);

    // These 32 frames continue at 1160, just behind the part already filled, and complete the
    // third block.
    exchange.writeFromSource(source, 1160, 32, 5 | (0u << 8) | (1u << 16));
    EXPECT_EQ(exchange.outputRing.Count(), 3);

    qint32 statuses[3];
    for (qint32& status : statuses) {
        TRef<TPortBufferContainer> container = exchange.outputRing.Take();
        status = container->status;
        // Port 1 adds 1000, so the first block starts with 2000; a match shows that samples and
        // recorded position agree.
        EXPECT_EQ(container->channels[1][0].samples[0], 1000 + container->position);
    }
    // The block that opens the session has status 1, the next one of the same request 3.
    EXPECT_EQ(statuses[0], 1);
    EXPECT_EQ(statuses[1], 3);
    // The third container continued from a request without a session start.
    EXPECT_EQ(statuses[2], 0);
    EXPECT_EQ(source.requests.front(), 1000);
}

TEST(PortBufferExchange, NothingIsWrittenForNoFramesOrAfterStop)
{
    TExchangeFixture fixture;
    TRamp source;
    fixture.exchange.writeFromSource(source, 0, 0, 0);
    fixture.exchange.requestStop(true);
    fixture.exchange.writeFromSource(source, 0, 500, 0);
    EXPECT_TRUE(source.requests.empty());
    // The write returns before it takes a container, so nothing half filled is left over.
    EXPECT_FALSE(fixture.exchange.fillContainer);
}

TEST(PortBufferExchange, SilenceTest)
{
    std::vector<double> samples(200, 0.0);
    EXPECT_TRUE(IsSilentBuffer(samples.data(), 200));
    EXPECT_TRUE(IsSilentBuffer(nullptr, 10));
    // Negative zero equals 0.0 in a comparison but has its sign bit set, so the expected result
    // calls for a look at the bits.
    samples[150] = -0.0;
    EXPECT_FALSE(IsSilentBuffer(samples.data(), 200));
    // Restored so that the NaN is the only sample that is not zero.
    samples[150] = 0.0;
    samples[0] = std::nan("");
    EXPECT_FALSE(IsSilentBuffer(samples.data(), 200));
}

TEST(PortBufferExchange, SkippedPortsAreSilencedUnlessAlreadySilent)
{
    TExchangeFixture fixture;
    TRamp source;
    source.skippedPort = 0;
    TRef<TPortBufferContainer> container = fixture.exchange.pool.takeOne();
    // Old content of 7 shows that a port the source declines is overwritten with zeros.
    std::fill_n(container->channels[0][0].samples, 64, 7.0);
    // Placed as the container being filled, so the write uses it, while the test's own reference
    // keeps it readable after it is queued.
    fixture.exchange.fillContainer = container;
    fixture.exchange.writeFromSource(source, 0, 64, 1);
    EXPECT_EQ(container->channels[0][0].samples[10], 0.0);
    EXPECT_EQ(container->channels[1][0].samples[10], 1010.0);
}

TEST(PortBufferExchange, GuardBlocks)
{
    // Taken as milliseconds, 75 at 44100 Hz are 3307.5 frames. That is 6.46 blocks of 512, giving
    // 6, but only 1.6 blocks of 2048, where the result is held up at 3.
    EXPECT_EQ(TPortBufferExchange::ExpectedGuardBlocks(75, 44100, 512), 6);
    EXPECT_EQ(TPortBufferExchange::ExpectedGuardBlocks(75, 44100, 2048), 3);
}

TEST(PortBufferExchange, CollectedBlocksAreNeverOverwritten)
{
    TExchangeFixture fixture(64, 30);
    TPortBufferExchange& exchange = fixture.exchange;
    for (int i = 0; i < 25; ++i) {
        TRef<TPortBufferContainer> container = exchange.pool.takeOne();
        container->deviceCounter = i + 1;
        ASSERT_TRUE(exchange.liveInputRing.Push(container));
    }
    // One call moves all 25 waiting blocks to liveBlocks, oldest first, and advances
    // lastRecycledCounter to the newest.
    exchange.collectInputContainers();
    ASSERT_EQ(exchange.liveBlocks.size(), 25u);
    EXPECT_EQ(exchange.liveBlocks.front()->deviceCounter, 1);
    EXPECT_EQ(exchange.lastRecycledCounter, 25);
}

TEST(PortBufferExchange, AfterResetContainersAreFreed)
{
    TExchangeFixture fixture;
    TRef<TPortBufferContainer> container = fixture.exchange.pool.takeOne();
    fixture.exchange.reset();
    // Released after the reset, which leaves the pool's disableCount raised, so the container is
    // freed instead of returning to the stock.
    container.reset();
    EXPECT_EQ(fixture.exchange.pool.sharedCount(), 0);
    EXPECT_GT(fixture.exchange.pool.disableCount.load(), 0);
}

/// Plays one device block: dequeues, writes the ports and returns the first sample of output port 0.
struct TDeviceStep {
    double operator()(TPortBufferExchange& exchange, TMockKovioDevice& device)
    {
        qint32 consumed = 0;
        // The call reports the ramp and can clear the session, so both are members that carry over
        // to the next step.
        TRef<TPortBufferContainer> container = exchange.dequeueForDevice(++counter, session, consumed, ramp);
        exchange.writeOutputPorts(*container, ramp, map);
        // A position of -1 afterwards means that the step played silence.
        position = container->position;
        return device.port(1, 0)->buffer().sampleData()[0];
    }

    qint64 counter = 0;
    quint8 session = 0;
    qint32 ramp = 0;
    qint64 position = 0;
    // Null plays every channel on its own port at full gain.
    const Kovio::TSpeakerMap* map = nullptr;
};

void Queue(TPortBufferExchange& exchange, TRamp& source, qint64 position, quint8 session, qint32 blocks)
{
    // Each request is exactly one block long, so with nothing partly filled every pass queues one
    // block; at 480 frames, positions 0, 480, 960 and so on.
    for (qint32 i = 0; i < blocks; ++i)
        exchange.writeFromSource(source, position + i * exchange.blockSize, exchange.blockSize, session | (1u << 16));
}

TEST(PortBufferDeviceSide, NewSessionWaitsForTheGuardThenFadesIn)
{
    TExchangeFixture fixture(480, 3);
    TPortBufferExchange& exchange = fixture.exchange;
    exchange.fadeInRamp = true;
    TRamp source;
    TDeviceStep step;

    // Announced by the device thread's command handling.
    exchange.requestRegulation(1, 0);
    step.session = 1;
    // Two blocks are one short of the guard of three, so the first step has to play silence.
    Queue(exchange, source, 0, 1, 2);
    step(exchange, fixture.device);
    EXPECT_EQ(step.position, -1) << "silence while the guard fills";
    Queue(exchange, source, 960, 1, 1);
    step(exchange, fixture.device);
    // Playback begins at 0, so the blocks queued during the wait were kept and not consumed by the
    // silent step.
    EXPECT_EQ(step.position, 0);
    EXPECT_EQ(step.ramp, TPortBufferExchange::kFadeIn);
    // The ramp is 10 ms, 480 frames at 48 kHz: the first sample is 0, the last keeps its value.
    const double* out = fixture.device.port(1, 0)->buffer().sampleData();
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[479], 479.0);
    step(exchange, fixture.device);
    EXPECT_EQ(step.ramp, TPortBufferExchange::kPlain);
    EXPECT_EQ(out[0], 480.0);
}

TEST(PortBufferDeviceSide, StaleSessionsAreDroppedAndFadeOutSilences)
{
    TExchangeFixture fixture(480, 3);
    TPortBufferExchange& exchange = fixture.exchange;
    exchange.fadeOutRamp = true;
    TRamp source;
    TDeviceStep step;
    step.session = 2;
    // In state 1 blocks play at once, without waiting for the guard; two blocks of session 2 are
    // enough here.
    exchange.fadeState = 1;
    Queue(exchange, source, 0, 1, 1);
    Queue(exchange, source, 5000, 2, 2);
    step(exchange, fixture.device);
    // The block of session 1 is discarded within the same step, so no silent block is spent on it.
    EXPECT_EQ(step.position, 5000);

    // State 2 asks for a fade-out: the next block still plays, from 5480 at full level down to
    // zero on its last frame.
    exchange.fadeState = 2;
    step(exchange, fixture.device);
    EXPECT_EQ(step.ramp, TPortBufferExchange::kFadeOut);
    EXPECT_EQ(step.session, 0);
    const double* out = fixture.device.port(1, 0)->buffer().sampleData();
    EXPECT_EQ(out[479], 0.0);
    EXPECT_EQ(out[0], 5480.0);
    // The fade-out has set the step's session to 0, so this further block of session 2 must not be
    // heard.
    Queue(exchange, source, 6000, 2, 1);
    step(exchange, fixture.device);
    EXPECT_EQ(step.position, -1);
    EXPECT_EQ(out[0], 0.0);
}

TEST(PortBufferDeviceSide, EmptyRingPlaysSilence)
{
    TExchangeFixture fixture;
    TDeviceStep step;
    step.session = 1;
    // A leftover sample shows that an empty ring overwrites the port with zeros instead of leaving
    // the last block there.
    fixture.device.port(1, 0)->buffer().sampleData()[0] = 3.0;
    EXPECT_EQ(step(fixture.exchange, fixture.device), 0.0);
    EXPECT_EQ(step.position, -1);
}

TEST(PortBufferDeviceSide, SpeakerMapRedirectsGainsAndSilences)
{
    TExchangeFixture fixture(64, 3, 6);
    TPortBufferExchange& exchange = fixture.exchange;
    TRamp source;
    Queue(exchange, source, 0, 1, 1);
    Kovio::TSpeakerMap map;
    map.gain = 0.5;
    // Each pair leads from a source channel to an output port. Port 3 is sent to 5 and port 2 is
    // not listed, so outputs 2 and 3 fall silent.
    map.redirections = {{0, 0}, {1, 1}, {3, 5}};
    TDeviceStep step;
    step.session = 1;
    exchange.fadeState = 1;
    step.map = &map;
    step(exchange, fixture.device);
    auto first = [&](int port) { return fixture.device.port(1, port)->buffer().sampleData()[0]; };
    EXPECT_EQ(first(0), 0.0);
    // Port 1 starts at 1000 and the gain halves it.
    EXPECT_EQ(first(1), 500.0);
    EXPECT_EQ(first(5), 1500.0) << "port 3's channel, at half gain";
    EXPECT_EQ(first(3), 0.0);
    EXPECT_EQ(first(2), 0.0);

    // Bypassed: no routing, but the gain stays.
    map.bypass = true;
    Queue(exchange, source, 64, 1, 1);
    step(exchange, fixture.device);
    // Channel 3 is back on its own port: (3000 + 64) * 0.5 = 1532.
    EXPECT_EQ(first(3), 1532.0);
}

TEST(PortBufferDeviceSide, VariantChangeCrossFades)
{
    TMockKovioDevice device;
    device.createPorts(0, 1);
    TPortBufferExchange exchange;
    exchange.buildPortTables(device);
    // Set before prepare(), so that the pooled containers get the four buffers a change of variant
    // needs.
    exchange.setMultiBufferPorts({0});
    exchange.prepare(64, 48000, {64, 3}, true);
    TRamp source;
    Queue(exchange, source, 0, 1, 2);
    TDeviceStep step;
    step.session = 1;
    exchange.fadeState = 1;
    step(exchange, device);
    // The value 3 selects buffer 2. The change is spread over the next block: it starts on buffer
    // 0 at 64 and ends on buffer 2 at 200 + 127.
    exchange.listenVariant = 3;
    step(exchange, device);
    const double* out = device.port(1, 0)->buffer().sampleData();
    EXPECT_EQ(out[0], 64.0);                  // all of variant 0
    EXPECT_DOUBLE_EQ(out[63], 200.0 + 127.0); // all of variant 2
}

TEST(PortBufferDeviceSide, MonitorAndLoopbackPairs)
{
    TExchangeFixture fixture;
    TPortBufferExchange& exchange = fixture.exchange;
    std::fill_n(fixture.device.port(0, 1)->buffer().sampleData(), 64, 0.25);
    std::fill_n(fixture.device.port(1, 0)->buffer().sampleData(), 64, 1.0);
    // Input 1 is added to output 0, giving 1.0 + 0.25. The device has no input 9, and that pair
    // changes nothing.
    exchange.monitorPairs = {{1, 0}, {9, 0}};
    exchange.mixMonitorPairs();
    EXPECT_EQ(fixture.device.port(1, 0)->buffer().sampleData()[5], 1.25);

    // Output 0 is captured into input channel 1. Coming after the monitor mix, the capture
    // contains the monitored input too.
    exchange.loopbackPairs = {{0, 1}};
    TRef<TPortBufferContainer> container = exchange.pool.takeOne();
    exchange.captureLoopbackPairs(*container);
    EXPECT_EQ(container->channels[1][0].samples[5], 1.25);
}

TEST(MockDevice, PortsAndBuffers)
{
    TMockKovioDevice device;
    device.createPorts(32, 32);
    EXPECT_EQ(device.countPorts(0), 32);
    EXPECT_EQ(device.countPorts(1), 32);
    EXPECT_EQ(device.getPort(0, 0)->getName(), "Mock Input 1");
    EXPECT_EQ(device.getPort(1, 31)->getName(), "Mock Output 32");
    // Ports count from 0 while their names count from 1; an index past the end gives null.
    EXPECT_EQ(device.getPort(1, 32), nullptr);

    TMockPort& port = *device.port(0, 3);
    EXPECT_TRUE(port.isActive());
    EXPECT_EQ(port.buffer().size(), TMockPort::kFrames);
    port.activate(false);
    EXPECT_FALSE(port.isActive());
    // An inactive port has no sample memory, so its data pointer must be fetched again after each
    // activation.
    EXPECT_EQ(port.getBuffer()->sampleData(), nullptr);
    port.activate(true);
    EXPECT_TRUE(Aligned(port.getBuffer()->sampleData()));

    double* data = port.getBuffer()->sampleData();
    // A size within the capacity keeps the memory, while the larger one below makes the capacity
    // grow, after which the old pointer must not be used.
    port.buffer().setSize(16, 100);
    EXPECT_EQ(port.getBuffer()->sampleData(), data);
    port.buffer().setSize(16, 40000);
    EXPECT_EQ(port.buffer().capacity(), 40000);
}

} // namespace

namespace {

TEST(PortBufferContainerPool, LowStockAsksTheMainThreadForOneRefill)
{
    TPortBufferContainerPool pool;
    pool.Prepare(100, Shape(16, 1), 48000, nullptr);
    // Declared after the pool, so the containers are released while the pool still exists.
    std::vector<TRef<TPortBufferContainer>> taken;
    while (pool.sharedCount() > pool.lowStock)
        taken.push_back(pool.takeOne());
    // The stock is at the threshold of 20, and this take finds the request already made or makes
    // it; refillArmed stays off until the refill is collected.
    taken.push_back(pool.takeOne());
    EXPECT_FALSE(pool.refillArmed) << "one request per low-stock episode";
    // The refill is made by an event on the main thread, so nothing arrives until events are
    // processed here.
    QCoreApplication::processEvents();
    EXPECT_EQ(pool.refillCount(), 20);

    const int before = pool.sharedCount();
    taken.push_back(pool.takeOne());
    EXPECT_TRUE(pool.refillArmed);
    EXPECT_EQ(pool.refillCount(), 0);
    // The take collects the 20 refilled containers; the bound leaves room for the one taken and
    // five more that may leave the shared stock.
    EXPECT_GE(pool.sharedCount(), before + 20 - 1 - 5);
}

} // namespace

namespace {

TEST(StreamingLog, EntriesReadAsLines)
{
    TStreamingLogEntry entry(1234, 3, "Discard in Regul:");
    entry.value = 2;
    entry.hasValue = true;
    EXPECT_EQ(entry.ValueAsText(), "1234 / 3 : Discard in Regul: -> 2");
    // With both a value and a duration set, the line shows the duration, in nanoseconds scaled to
    // a fitting unit: 2,500,000 becomes 2.5 ms.
    entry.hasDuration = true;
    entry.duration = 2'500'000;
    EXPECT_EQ(entry.ValueAsText(), "1234 / 3 : Discard in Regul: -> 2.5 ms");
    // With neither of them the arrow is left out as well.
    EXPECT_EQ(TStreamingLogEntry(7, 0, "queue exhausted!").ValueAsText(), "7 / 0 : queue exhausted!");
    // Zero is written without a unit.
    EXPECT_EQ(StreamingDurationText(0), "0");
    EXPECT_EQ(StreamingDurationText(999), "999 ns");
}

} // namespace
