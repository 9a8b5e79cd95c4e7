/*
 * Moves playback samples from a stream reader into block-sized containers and queues them for the
 * device thread. On the producer side, writeFromSource fills a container piece by piece, waits in
 * waitForDevice until the output ring has room, pushes the container, then collects those the
 * device has handed back. The port tables built from the device decide which container channel
 * carries which port, so they must exist before prepare sizes the pool. The two threads share the
 * rings, the atomic counters and the stop flag; the mutex serves only waiting and stopping.
 */
#include "audio_io/ports/port_buffer_exchange.h"

#include "audio_io/devices/device_interfaces.h"
#include "audio_io/devices/kovio_facade.h"
#include "audio_io/ports/audio_stream_reader.h"
#include "base/core/event_ids.h"
#include "base/logging/async_logger.h"
#include "base/logging/monitored_channels.h"
#include "base/time/stopwatch.h"
#include "qtx/application/log/product_log_categories.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The guard of the audio-connection option "agd", in milliseconds.
// TODO(audio_io): read "agd" from the audio-connection settings once they exist.
constexpr double kDefaultGuardMilliseconds = 75;

template <class TChannel>
TRef<TChannel> MakeChannel(const QLoggingCategory& category, const char* name)
{
    auto channel = MakeRef<TChannel>(category, name);
    // Without a logger the channel is still created and returned, merely unregistered, so callers
    // can use it either way.
    if (gAsyncLogger)
        gAsyncLogger->AddChannel(channel);
    return channel;
}

} // namespace

TPortBufferExchange::TPortBufferExchange()
{
    liveBlocks.reserve(120);
}

TPortBufferExchange::~TPortBufferExchange()
{
    // Members are destroyed in reverse order of declaration, so the pool would go before the rings
    // and liveBlocks. Dropping the containers here lets them be released while the pool still
    // exists.
    fillContainer.reset();
    outputRing.Rebuild(2);
    liveInputRing.Rebuild(2);
    while (!liveBlocks.empty())
        liveBlocks.pop_back();
}

TPortBufferExchange& TPortBufferExchange::Instance()
{
    static TPortBufferExchange exchange;
    return exchange;
}

// Rounds the guard time to whole blocks. 75 ms at 48000 Hz is 3600 frames: with 512-frame blocks
// that is 7.03, so 7; with 2048-frame blocks it rounds to 2 and is raised to 3. A block size of
// zero or less skips the division.
qint32 TPortBufferExchange::ExpectedGuardBlocks(double guardMilliseconds, qint32 rate, qint32 frames)
{
    if (frames <= 0)
        return 3;
    const double expected = std::round(guardMilliseconds / 1000.0 * rate / frames);
    return std::max(3, qint32(expected));
}

void TPortBufferExchange::setupChannels(qint32 frames, qint32 rate)
{
    if (rate <= 0)
        return;
    // guardBlocksChannel stands for the whole set: once it exists, later calls only refresh the
    // reference values below.
    if (!guardBlocksChannel) {
        warningsChannel = MakeRef<TWarningsChannel>(LogCategoryAudioStreamingTiming(), "Warnings",
                                                    kMonitoredChannelCapacity, ELogChannelKind::Text);
        stateChannel = MakeRef<TStreamingStateChannel>(LogCategoryAudioStreamingState(), "KovioMess",
                                                       kMonitoredChannelCapacity, ELogChannelKind::Text);
        if (gAsyncLogger) {
            gAsyncLogger->AddChannel(warningsChannel);
            gAsyncLogger->AddChannel(stateChannel);
        }
        guardBlocksChannel =
            MakeChannel<TFloatValueMonitoredChannel>(LogCategoryAudioStreamingTiming(), "Guard Blocks");
        liveInputQueueChannel =
            MakeChannel<TFloatValueMonitoredChannel>(LogCategoryAudioStreamingTiming(), "Live Input Queue");
        fileStageTimeChannel =
            MakeChannel<TTimeValueMonitoredChannel>(LogCategoryAudioStreamingTiming(), "a1: File Stage Time");
        processTimeChannel =
            MakeChannel<TTimeValueMonitoredChannel>(LogCategoryAudioStreamingTiming(), "a2: Process Time");
        blockingTimeChannel =
            MakeChannel<TTimeValueMonitoredChannel>(LogCategoryAudioStreamingTiming(), "a3: Blocking Time");
    }
    // The duration of one block, the yardstick for all three timing channels: 512 frames at 48000
    // Hz give 10,666,666 ns. The product needs 64 bits, since even three frames times a billion
    // overflow 32.
    const std::chrono::nanoseconds period(qint64(frames) * 1'000'000'000 / rate);
    fileStageTimeChannel->reference = processTimeChannel->reference = blockingTimeChannel->reference = period;
    const double expected = ExpectedGuardBlocks(kDefaultGuardMilliseconds, rate, frames);
    guardBlocksChannel->reference = liveInputQueueChannel->reference = expected;
}

void TPortBufferExchange::prepare(qint32 frames, qint32 rate, const TStreamPlan& plan, bool force)
{
    setupChannels(frames, rate);
    fillContainer.reset();
    fillPosition = 0;
    const qint32 channels = qint32(std::max(inputPorts.size(), outputPorts.size()));
    // The rings and the pool are rebuilt only when forced or when the channel count, block size or
    // guard changes; otherwise they are kept, and only the partly filled container is dropped
    // above.
    if (force || channels != maxChannels || frames != blockSize || plan.guardBlocks != guardBlocks) {
        guardBlocks = plan.guardBlocks;
        // Raised while the old containers are let go, so that they are freed instead of going back
        // to the pool, and lowered again before the pool is prepared for the new shape.
        pool.disableCount.fetch_add(1);
        outputRing.Rebuild(guardBlocks + 1);
        liveInputRing.Rebuild(guardBlocks + 1);
        liveBlocks.clear();
        liveBlocksConsumed = 0;
        pool.disableCount.fetch_sub(1);
        const qint64 shape = (qint64(frames) << 32) | quint32(channels);
        // About one second of blocks plus twice the guard: 48000 Hz, 512 frames and 7 guard blocks
        // give 93 + 14 = 107. The inner maximum prevents a division by zero, the outer one keeps
        // at least one block when a block lasts longer than a second.
        pool.Prepare(std::max(1, rate / std::max(1, frames)) + 2 * guardBlocks, shape, rate, this);
        blockSize = frames;
        sampleRate = rate;
        maxChannels = channels;
    }
    previousVariant = 0;
    processWatch.accumulated = 0;
    processWatch.running = false;
}

// Must run before prepare, which takes the channel count from the sizes of these tables. The
// entries keep raw pointers to the device's sample buffers, so the tables have to be rebuilt
// whenever those buffers change.
void TPortBufferExchange::buildPortTables(Quillmark::Kovio::IDevice& device)
{
    inputPorts.clear();
    outputPorts.clear();
    for (qint32 direction : {Quillmark::Kovio::kInput, Quillmark::Kovio::kOutput}) {
        TPortTable& table = direction == Quillmark::Kovio::kInput ? inputPorts : outputPorts;
        qint16 channel = 0;
        const qint32 count = device.countPorts(direction);
        for (qint16 i = 0; i < count; ++i) {
            Quillmark::Kovio::IPort* port = device.getPort(direction, i);
            if (!port || !port->isActive() || !port->getBuffer())
                continue;
            double* buffer = port->getBuffer()->sampleData();
            if (!buffer)
                continue;
            // The channel number advances only for usable ports, so channels stay dense: if port 1
            // of 0 to 3 is inactive, ports 0, 2 and 3 get channels 0, 1 and 2.
            const TPortEntry entry{buffer, i, channel++};
            auto place = std::lower_bound(table.begin(), table.end(), i,
                                          [](const TPortEntry& e, qint16 p) { return e.port < p; });
            if (place != table.end() && place->port == i)
                *place = entry;
            else
                table.insert(place, entry);
        }
    }
    // writtenPorts is not cleared: flags of current output ports are reset, while entries of ports
    // no longer in the table stay as they were. Sorted insertion keeps the binary search valid.
    for (const TPortEntry& entry : outputPorts) {
        auto place = std::lower_bound(writtenPorts.begin(), writtenPorts.end(), entry.port,
                                      [](const TWrittenPort& w, qint16 p) { return w.port < p; });
        if (place != writtenPorts.end() && place->port == entry.port)
            place->written = false;
        else
            writtenPorts.insert(place, {entry.port, false});
    }
}

void TPortBufferExchange::setMultiBufferPorts(const QVarLengthArray<qint16, 64>& ports)
{
    if (&ports != &multiBufferPorts) {
        multiBufferPorts = ports;
        // IsMultiBufferPort uses a binary search and relies on this order.
        std::sort(multiBufferPorts.begin(), multiBufferPorts.end());
    }
}

void TPortBufferExchange::setFixedVariantPorts(QVarLengthArray<TWrittenPort, 4>&& ports)
{
    fixedVariantPorts = std::move(ports);
    ports.clear();
}

void TPortBufferExchange::reset()
{
    // Unlike in prepare, the count is not lowered again. It goes up first so that it also covers
    // the containers dropped by the following lines.
    pool.disableCount.fetch_add(1);
    fillContainer.reset();
    inputPorts.clear();
    outputPorts.clear();
    fixedVariantPorts.clear();
    outputRing.Rebuild(2);
    liveInputRing.Rebuild(2);
    liveBlocks.clear();
    liveBlocksConsumed = 0;
    pool.clear();
}

qint16 TPortBufferExchange::OutputPortAt(int index) const
{
    return index >= 0 && index < outputPorts.size() ? outputPorts[index].port : qint16(-1);
}

bool TPortBufferExchange::IsMultiBufferPort(qint16 port) const
{
    return std::binary_search(multiBufferPorts.begin(), multiBufferPorts.end(), port);
}

// The result points into the table and is valid only until the table is next changed; null means
// the port has no entry.
const TPortEntry* TPortBufferExchange::FindPort(const TPortTable& table, qint16 port)
{
    auto place =
        std::lower_bound(table.begin(), table.end(), port, [](const TPortEntry& e, qint16 p) { return e.port < p; });
    return place != table.end() && place->port == port ? &*place : nullptr;
}

// Unpacks the flags: session in the lowest byte, status in the next, advance in bit 16, lastByte
// in the top byte. For example, 0x00010103 means session 3, status 1, advancing. A container
// already being filled keeps the position and lastByte of its first piece. Returns false when the
// pool yields no container.
bool TPortBufferExchange::ensureFillContainer(qint64 position, quint32 flags)
{
    if (fillContainer) {
        fillContainer->session = quint8(flags);
        fillContainer->advance = quint8((flags >> 16) & 1);
        // Status 1 or 2 sticks, so a later piece in the same block cannot overwrite it.
        if (fillContainer->status != 1 && fillContainer->status != 2)
            fillContainer->status = quint8(flags >> 8);
        return true;
    }
    fillContainer = pool.takeOne();
    if (!fillContainer)
        return false;
    fillContainer->session = quint8(flags);
    fillContainer->status = quint8(flags >> 8);
    fillContainer->advance = quint8((flags >> 16) & 1);
    fillContainer->lastByte = quint8(flags >> 24);
    fillContainer->position = position;
    return true;
}

// Cuts the request at block borders. With 512-frame blocks, 200 frames already filled and 1000
// requested, the pieces are 312, 512 and 176 frames: two containers are completed and the third
// waits for the next call.
void TPortBufferExchange::writeFromSource(IAudioStreamReader& source, qint64 position, qint32 frames, quint32 flags)
{
    if (frames < 1 || stopRequested)
        return;
    quint32 status = (flags >> 8) & 0xFF;
    const bool advance = (flags >> 16) & 1;
    qint32 done = 0;
    while (done < frames && !stopRequested) {
        const qint32 remaining = frames - done;
        // Without advance every piece reads from the same position; the source can still tell the
        // pieces apart by the done argument.
        const qint64 pos = advance ? position + done : position;
        if (!ensureFillContainer(pos, (flags & ~0xFF00u) | (status << 8)))
            return;
        const qint32 n = std::min(blockSize - fillPosition, remaining);
        for (const TPortEntry& entry : outputPorts) {
            if (entry.channel >= fillContainer->channels.size())
                continue;
            auto& channel = fillContainer->channels[entry.channel];
            for (int k = 0; k < channel.size(); ++k) {
                double* destination = channel[k].samples + fillPosition;
                // A failed read must not leave old samples in the container, so the piece is
                // zeroed unless it is silent already.
                if (!source.ReadPort(entry.port, k, pos, advance, destination, n, done, blockSize - fillPosition) &&
                    !IsSilentBuffer(destination, n))
                    std::memset(destination, 0, size_t(n) * sizeof(double));
            }
        }
        fillPosition += n;
        done += n;
        if (fillPosition == blockSize) {
            if (stopRequested)
                return;
            if (guardBlocksChannel && guardBlocksChannel->IsActive())
                guardBlocksChannel->AddEntry({double(outputRing.Count())});
            // Waiting comes before the push, so the ring has room. On a stop the full container is
            // not queued and stays in fillContainer until prepare or reset drops it or writing
            // resumes.
            if (waitForDevice(0))
                return;
            if (outputRing.Push(fillContainer))
                fillContainer.reset();
            fillPosition = 0;
            collectInputContainers();
            // Statuses 1 and 2 mark only the first block completed by a call; the blocks after it
            // carry 3 or 4.
            if (status == 1)
                status = 3;
            else if (status == 2)
                status = 4;
        }
    }
}

// Yields the time since the previous lap plus anything accumulated, then restarts the watch. The
// first lap is 0, as there is no earlier mark.
void TPortBufferExchange::Lap(TExchangeWatch& watch, qint64 now, qint64& lap)
{
    watch.last = now;
    if (watch.started) {
        lap = now - watch.mark + watch.accumulated;
    } else {
        lap = 0;
        watch.started = true;
    }
    watch.mark = now;
    watch.accumulated = 0;
    watch.running = true;
}

bool TPortBufferExchange::waitForDevice(qint32 mode)
{
    const qint64 now = ProcessClockNanoseconds();
    qint64 lap = 0;
    // This lap ends the processing time since the last wait; the second one below measures the
    // wait itself. Both run even with timing off, which keeps the marks current.
    Lap(processWatch, now, lap);
    const bool timing = fileStageTimeChannel && fileStageTimeChannel->IsActive();
    if (timing) {
        processTimeChannel->AddEntry({std::chrono::nanoseconds(lap)});
        if (fileStageWatch.running) {
            fileStageWatch.last = now;
            fileStageWatch.accumulated += now - fileStageWatch.mark;
            fileStageWatch.running = false;
        }
        fileStageTimeChannel->AddEntry({std::chrono::nanoseconds(fileStageWatch.accumulated)});
    }
    waitStart = now;
    if (!blockedWatch.running) {
        blockedWatch.last = blockedWatch.mark = now;
        blockedWatch.running = true;
    }
    {
        std::unique_lock lock(mutex);
        auto mustWait = [&] {
            if (stopRequested)
                return false;
            // If the last collected block had counter 41, the wait ends once the device publishes
            // 42.
            if (mode == 1)
                return deviceCounter.load() <= lastRecycledCounter;
            // One slot stays free: with 8 slots the producer waits at 7 queued containers.
            return outputRing.Count() >= outputRing.Slots() - 1;
        };
        while (mustWait()) {
            waiters.fetch_add(1);
            // The device thread never takes the mutex, so a wake-up can slip between the test and the wait: the
            // timeout bounds that to a block or so, after which the predicate is tested again.
            condition.wait_for(lock, std::chrono::milliseconds(5));
            waiters.fetch_sub(1);
        }
    }
    const bool stop = stopRequested;
    qint64 t = ProcessClockNanoseconds();
    if (blockedWatch.running) {
        blockedWatch.last = t;
        blockedWatch.accumulated += t - blockedWatch.mark;
        blockedWatch.running = false;
    } else {
        // Someone else has stopped the watch during the wait, so its last reading counts as the
        // end.
        t = blockedWatch.last;
    }
    waitStart = 0;
    Lap(processWatch, t, lap);
    if (timing) {
        blockingTimeChannel->AddEntry({std::chrono::nanoseconds(lap)});
        if (!fileStageWatch.running) {
            fileStageWatch.last = fileStageWatch.mark = t;
            fileStageWatch.running = true;
        }
    }
    return stop;
}

void TPortBufferExchange::collectInputContainers()
{
    if (liveInputQueueChannel && liveInputQueueChannel->IsActive())
        liveInputQueueChannel->AddEntry({double(liveInputRing.Count())});
    while (TRef<TPortBufferContainer> container = liveInputRing.Take()) {
        // Must be read before the container is moved away; mode 1 of waitForDevice compares
        // against it.
        lastRecycledCounter = container->deviceCounter;
        if (liveBlocks.size() == liveBlocks.capacity())
            liveBlocks.reserve(liveBlocks.size() + 11);
        liveBlocks.push_back(std::move(container));
    }
}

void TPortBufferExchange::requestStop(bool stop)
{
    {
        // Changing the flag under the mutex keeps a producer from missing the notification between
        // its test and its wait. Passing false lets the producer run again.
        std::lock_guard lock(mutex);
        stopRequested = stop;
    }
    condition.notify_all();
}

void TPortBufferExchange::publishDeviceCounter(qint64 counter)
{
    // The counter is stored before the wake-up so that a woken producer tests the new value.
    deviceCounter.store(counter);
    if (waiters.load() != 0)
        condition.notify_all();
}

void PostFadeOutRequest()
{
    qCInfo(LogCategoryAudioStreamingState) << "post FadeOutRequest";
    if (TKovioFacade* facade = TKovioFacade::Instance())
        facade->postToStreamingThread(TInplaceAny(EventId::FadeOutTransition_tag{}));
}

bool IsSilentBuffer(const double* samples, qint32 count)
{
    if (!samples || count <= 0)
        return true;
    // A cheap exit for most sounding buffers; written as a negation so that NaN also counts as
    // sound.
    if (!(samples[0] == 0.0))
        return false;
    quint64 bits = 0;
    qint32 i = 0;
    // Combines the bit patterns of 64 samples before each test, so 150 samples take two rounds and
    // leave 22 for the loop below. Comparing bits rather than values is what catches -0.0.
    for (; i + 64 <= count; i += 64) {
        for (qint32 k = 0; k < 64; ++k) {
            quint64 pattern;
            std::memcpy(&pattern, samples + i + k, sizeof(pattern));
            bits |= pattern;
        }
        if (bits)
            return false;
    }
    for (; i < count; ++i) {
        quint64 pattern;
        std::memcpy(&pattern, samples + i, sizeof(pattern));
        bits |= pattern;
    }
    return bits == 0;
}
