/*
 * Passes the blocks of the playback queue on to the device side and decides which frames carry a
 * document position. A preparation, run directly or through a counter reset, settles the speaker
 * map, checks connection, channels and device rate, and only then empties the port buffer exchange
 * and resets the patch bay's streams. ap_process then measures the load, works off the start skip,
 * writes the main bus stream, lets the exchange read from the bay and advances the bay last. The
 * state of the previous block is kept to tell the start or end of a stream from its continuation.
 */
#include "audio_engine/elements/playback_output_plugin.h"

#include "audio/values/channels/channel_layouts.h"
#include "audio/values/sample_pattern.h"
#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_audio_queue_context.h"
#include "audio_engine/ae_audio_queue_interface.h"
#include "audio_engine/ae_audio_queue_status.h"
#include "audio_engine/ae_engine_error.h"
#include "audio_engine/ae_plugin_reference.h"
#include "audio_engine/ae_spsc_queue.h"
#include "audio_io/connections/audio_connections_config.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/devices/kovio_facade.h"
#include "audio_io/ports/port_buffer_exchange.h"
#include "audio_io/streaming/patch_bay.h"
#include "base/time/stopwatch.h"
#include "qtx/application/log/product_log_categories.h"

#include <QCoreApplication>
#include <QThread>

#include <array>

namespace {

// Carries the load values from measureLoad to TakeProcessingLoad. The push ignores its result, so
// a value that finds no room is dropped and the queue thread goes on.
LockFree::TSpScBoundedQueue<double>& LoadRing()
{
    static LockFree::TSpScBoundedQueue<double> ring(64);
    return ring;
}

const TSpeakerMap& StereoMap()
{
    static const TSpeakerMap map{ESpeaker::L, ESpeaker::R};
    return map;
}

const TSpeakerMap& MonoFileMap()
{
    static const TSpeakerMap map{ESpeaker::Mono};
    return map;
}

TPluginReference* Create(const TPluginNodeGerm&, IAudioQueue* queue, quint64 serial)
{
    return (new TPlaybackOutputPlugin(queue, serial))->Reference();
}

// The variable exists only for its initializer, which registers the factory during static
// initialization, before a queue asks for this element by its key.
const bool kRegistered = [] {
    RegisterQueueElementKind(TPlaybackOutputPlugin::Key(), &Create);
    return true;
}();

/// The dither-test switch of the master section window.
std::atomic<bool> gDitherTesting = false;

} // namespace

const TPluginKey& TPlaybackOutputPlugin::Key()
{
    return PlaybackOutputKey();
}

TPlaybackOutputPlugin::TPlaybackOutputPlugin(IAudioQueue* queue, quint64 serial)
    : TAbstractSinkPlugin(Key(), queue, 0, -1, serial)
{
    kind = EPluginKind::Sink;
}

bool TPlaybackOutputPlugin::TakeProcessingLoad(double& value)
{
    return LoadRing().pop(value);
}

qint32 TPlaybackOutputPlugin::ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap* speakers)
{
    outputSampleRate = *sampleRate;
    // The element works in place, so both counts are the same. ap_process later clamps its channel
    // index to inputChannels, which may be smaller than the speaker count.
    inputChannels = outputChannels = *channelCount;
    speakerMap = *speakers;
    if (LogCategorySampleRate().isInfoEnabled())
        qCInfo(LogCategorySampleRate, "TPlaybackOutputPlugin::ap_insertInQueue: %d Hz", *sampleRate);
    return 0;
}

qint32 TPlaybackOutputPlugin::ap_getLatency()
{
    const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    // Frames waiting on the device side: a block size of 512 with 3 buffered blocks gives 1536.
    // Without a mediator nothing is buffered yet, hence 0.
    return mediator ? mediator->m_lastKnownBrixBlockSize * mediator->m_bufferedBlocks : 0;
}

qint32 TPlaybackOutputPlugin::ap_prepareProcessing(TAudioQueueContext* context)
{
    return prepareMediaStreaming(context);
}

qint32 TPlaybackOutputPlugin::ap_resetCounters(void* startRecord)
{
    TAbstractSinkPlugin::ap_resetCounters(startRecord);
    return prepareMediaStreaming(static_cast<const TAudioQueueContext*>(startRecord));
}

qint32 TPlaybackOutputPlugin::prepareMediaStreaming(const TAudioQueueContext*)
{
    if (!queue)
        return OperationCancelled;
    // A mono file plays as mono only if the main bus has a port for that speaker; otherwise the
    // map becomes stereo while inputChannels stays 1. The choice is stored in speakerMap because
    // both the pattern below and ap_process depend on it.
    if (speakerMap == MonoFileMap()) {
        const TPlaybackBus* main = TAudioConnectionsConfig::Current().FindPlaybackBus(MainPlaybackBusToken);
        speakerMap = main && main->channels.PortOf(ESpeaker::Mono) >= 0 ? MonoFileMap() : StereoMap();
    }
    m_framesWritten = 0;
    m_startSkip = 0;
    m_startSkipArmed = false;

    TSamplePattern pattern;
    const int count = speakerMap.GetCount();
    pattern.channels.count = count;
    // Sets one bit per channel: 2 channels give binary 11. A shift of a 64-bit value by 64 is
    // undefined in C++, so full width is handled separately.
    pattern.channels.mask = count >= 64 ? ~quint64(0) : (quint64(1) << count) - 1;
    pattern.channels.layout = LayoutFromSpeakerMap(speakerMap);
    pattern.sampleRate = outputSampleRate;
    // TODO(processing): skip the preparation while the master section rebuilds the playback chain.
    const TAudioConnectionsConfig& connections = TAudioConnectionsConfig::Current();
    if (!connections.PreparePlaybackConnection(pattern))
        return UnsupportedOutputChannels;
    // The question about missing ports can only be asked where windows live. The user chose not to play, which is
    // no error to report.
    if (QThread::currentThread() == QCoreApplication::instance()->thread() &&
        !ConfirmPlaybackChannels(connections, pattern.channels))
        return SilentFailure;

    TKovioFacade* facade = TKovioFacade::Instance();
    // Without a facade the rate counts as 0, which differs from every real queue rate and so ends
    // in SampleRateChangeNeeded.
    const int deviceRate = facade ? facade->activeSampleRate() : 0;
    if (deviceRate != outputSampleRate) {
        if (LogCategorySampleRate().isInfoEnabled())
            qCInfo(LogCategorySampleRate,
                   "TPlaybackOutputPlugin::prepareMediaStreaming -> SampleRateChangeNeeded %d / %d", deviceRate,
                   outputSampleRate);
        return SampleRateChangeNeeded;
    }
    TPortBufferExchange& exchange = TPortBufferExchange::Instance();
    // Reached only after all checks have passed; a refused start leaves the live blocks and the
    // streams as they were.
    exchange.liveBlocks.clear();
    exchange.liveBlocksConsumed = 0;
    TPatchBay::Instance().ResetStreams();
    m_previousStreamState = 0;
    return 0;
}

// Takes the time between two calls, less the time recorded in blockedWatch, as the busy time of a
// block and sums it over windows of about a tenth of a second.
void TPlaybackOutputPlugin::measureLoad(qint32 frames)
{
    TPortBufferExchange& exchange = TPortBufferExchange::Instance();
    const qint64 now = ProcessClockNanoseconds();
    // m_framesWritten is 0 only until the first frames of a run are handed on. That first block,
    // and any empty one, has no usable predecessor and restarts the window below.
    if (frames > 0 && m_framesWritten != 0) {
        m_currentBlockTime = now;
        qint64 elapsed = 0;
        if (m_hasPreviousTime)
            elapsed = now - m_previousBlockTime + m_pendingTime;
        m_hasPreviousTime = true;
        m_previousBlockTime = now;
        m_pendingTime = 0;
        m_measuring = true;
        const qint64 busy = elapsed - exchange.blockedWatch.accumulated;
        exchange.blockedWatch.accumulated = 0;
        exchange.blockedWatch.running = false;
        m_windowBusyTime += busy;
        m_windowFrames += frames;
        if (m_windowLength > 0 && m_windowFrames >= m_windowLength) {
            // Busy seconds divided by the duration of the window's frames. At 48000 Hz the window
            // is 4800 frames; ten blocks of 512 close it at 5120, and 32 ms of busy time gives
            // 0.032 * 48000 / 5120 = 0.3.
            double load = double(m_windowBusyTime) / 1e9 * outputSampleRate / m_windowFrames;
            (void)LoadRing().tryPush(load);
            m_windowBusyTime = 0;
            m_windowFrames = 0;
        }
        return;
    }
    exchange.blockedWatch.accumulated = 0;
    exchange.blockedWatch.running = false;
    m_previousBlockTime = m_currentBlockTime = now;
    m_pendingTime = 0;
    m_measuring = m_hasPreviousTime = true;
    m_windowBusyTime = 0;
    m_windowFrames = 0;
    m_windowLength = outputSampleRate / 10;
}

qint32 TPlaybackOutputPlugin::ap_process(TAudioQueueBlock* block)
{
    double* const* channels = block->outputBuffers ? block->outputBuffers : block->inputBuffers;
    const qint32 n = block->frames;
    // Truncates each sample to a 16-bit step and amplifies the result, so that the lowest bits
    // become audible: 0.001 becomes 32 steps and then 0.25. The samples are overwritten in place.
    if (gDitherTesting.load(std::memory_order_relaxed) && n > 0)
        for (qint32 c = 0; c < inputChannels; ++c)
            for (qint32 i = 0; i < n; ++i)
                channels[c][i] = double(qint64(channels[c][i] * 32768.0)) * 0.0078125;

    measureLoad(n);
    TPortBufferExchange& exchange = TPortBufferExchange::Instance();
    if (exchange.liveBlocksEarliest < 0) {
        // Drops the oldest blocks from the front until no more than guardBlocks remain. The test
        // for empty ends the loop even if guardBlocks is negative.
        while (qint32(exchange.liveBlocks.size()) > exchange.guardBlocks && !exchange.liveBlocks.empty())
            exchange.liveBlocks.erase(exchange.liveBlocks.begin());
        exchange.liveBlocksConsumed = 0;
    }

    const quint8 session = queue ? queue->playSession() : quint8(0);
    const qint32 state = block->status == MediaStreaming ? 2 : 3;
    qint32 status = 0;
    bool advance = false;
    if (state == 2) {
        // Status 1 marks the first streaming block and 3 a following one; outside the stream 2
        // marks the change and 4 the continuation.
        status = m_previousStreamState == 2 ? 3 : 1;
        advance = block->blockPosition >= 0;
    } else {
        status = state == m_previousStreamState ? 4 : 2;
    }

    const bool positioned = block->blockPosition >= 0;
    qint32 offset = 0;
    qint32 count = n;
    qint64 position = -1;
    if (!positioned || n == 0) {
        // Frames without a position count against the latency in advance, so the skip may turn
        // negative. With 512 such frames and a latency of 700, only 188 remain to be skipped.
        m_startSkip -= n;
        advance = false;
        if (n == 0)
            count = 0;
    } else {
        // The latency is added once per run, at the first block with a position, on top of what
        // unpositioned frames have already taken off.
        if (!m_startSkipArmed) {
            m_startSkipArmed = true;
            m_startSkip += qint32(queue ? queue->queueRequest(EAudioQueueRequest::GetLatency) : 0);
        }
        if (m_startSkip == 0 || m_startSkip - n == 0) {
            m_startSkip = std::max(0, m_startSkip - n);
            position = block->blockPosition;
        } else if (m_startSkip - n > 0) {
            m_startSkip -= n;
            advance = false;
        } else {
            // The skip ends inside this block. With 188 left and 512 frames, 324 are written from
            // offset 188. A negative skip makes rest larger than n, so the minimum keeps the whole
            // block at offset 0.
            const qint32 rest = n - m_startSkip;
            m_startSkip = 0;
            count = std::min(n, rest);
            offset = n - count;
            position = block->blockPosition;
        }
    }

    TPatchBay& bay = TPatchBay::Instance();
    if (count > 0) {
        if (TOutputAudioStream* stream = bay.FindStream(MainPlaybackBusToken)) {
            // A mono file reaches both sides of a stereo output.
            std::array<const double*, 64> sources{};
            const int speakers = std::min(speakerMap.GetCount(), 64);
            // Clamping the index repeats the last input channel for surplus speakers: with one
            // channel and a stereo map, both sides read channel 0.
            for (int c = 0; c < speakers; ++c)
                sources[size_t(c)] = channels[std::min(c, std::max(inputChannels - 1, 0))];
            stream->Write(sources.data(), speakerMap, offset, count, advance, position, session, false);
        }
    }
    // The read context must match the block just written, because the exchange is given the bay to
    // read from in the next step. It is set even if no main stream was found.
    bay.SetReadContext(0, position, count);
    // Packs the session into bits 0 to 7, the status into bits 8 to 15 and the advance flag into
    // bit 16. Session 5, status 3 and advance give 0x10305.
    const quint32 flags = quint32(session) | (quint32(status) << 8) | (advance ? 1u << 16 : 0u);
    exchange.writeFromSource(bay, position, count, flags);
    bay.Advance(advance);
    // A block without a position clears the state, so the next streaming block is reported as a
    // start again.
    m_previousStreamState = positioned ? state : 0;
    m_framesWritten += count;
    return count > 0 ? count : n;
}
