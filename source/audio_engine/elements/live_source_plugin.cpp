/*
 * Feeds captured device audio into a queue as its source element. The constructor picks one of two
 * modes from the queue's context flags: in private mode a sink on the device side fills a ring
 * owned by the element, in shared mode the element reads the block list of the process-wide port
 * exchange. Inserting and preparing resolve the bus index into speakers, a channel map and a
 * format. The first ap_process after ap_prepareProcessing discards old input, and each call then
 * copies frames through the channel map. RequestStop ends waits in either mode.
 */
#include "audio_engine/elements/live_source_plugin.h"

#include "app/sonarix_application.h"
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_audio_queue_context.h"
#include "audio_engine/ae_audio_queue_interface.h"
#include "audio_engine/ae_builtin_keys.h"
#include "audio_engine/ae_engine_error.h"
#include "audio_engine/ae_plugin_reference.h"
#include "audio_engine/elements/live_input_settings.h"
#include "audio_engine/elements/live_source_opcodes.h"
#include "audio_io/connections/audio_connections_config.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/devices/kovio_facade.h"
#include "audio_io/devices/streaming_events.h"
#include "audio_io/ports/container_ring.h"
#include "audio_io/ports/port_buffer_exchange.h"
#include "qtx/application/log/product_log_categories.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace {

/// Hands every captured device block to its element's private ring; drops it while the element does not accept.
class TLiveSourcePluginSink final : public ILiveInputSink {
public:
    explicit TLiveSourcePluginSink(TLiveSourcePlugin::TPrivateInput* input) : m_input(input) {}
    void Receive(TRef<TPortBufferContainer> container) override;

    // Starts at 0, so blocks that arrive between registration and the first ap_process are
    // dropped; flushStaleInput opens the gate.
    std::atomic<qint32> accepting = 0;

private:
    TLiveSourcePlugin::TPrivateInput* m_input;
};

TPortBufferExchange& Exchange()
{
    return TPortBufferExchange::Instance();
}

TPluginReference* CreateFromGerm(const TPluginNodeGerm&, IAudioQueue* queue, quint64 serial)
{
    return TLiveSourcePlugin::CreateLiveSourceElement(queue, nullptr, serial);
}

// The initialiser runs for its side effect: it enters the creator during static initialisation,
// before any queue asks for a live source.
const bool kRegistered = [] {
    RegisterQueueElementKind(BuiltInKey(EBuiltInKey::LiveSource), &CreateFromGerm);
    return true;
}();

/// The speakers of the bus's channels ordered by port; of two channels on one port the first counts.
TSpeakerMap MakeRecordingBusSpeakerMap(const TRecordingBusInfo& bus)
{
    std::vector<TRecordingBusInfo::TChannel> channels(bus.channels.begin(), bus.channels.end());
    // The sort must be stable for the first channel on a port to win. Channels on ports 5, 3, 5
    // with speakers A, B, C sort to B, A, C, and C is then skipped as a repeat of port 5.
    std::stable_sort(channels.begin(), channels.end(), [](const auto& a, const auto& b) { return a.port < b.port; });
    std::vector<ESpeaker> speakers;
    for (size_t i = 0; i < channels.size(); ++i)
        if (i == 0 || channels[i].port != channels[i - 1].port)
            speakers.push_back(ESpeaker(channels[i].speaker));
    return TSpeakerMap(std::span<const ESpeaker>(speakers));
}

} // namespace

/// What private mode keeps: the sink, the ring it fills, the list being read and the event that wakes the reader.
struct TLiveSourcePlugin::TPrivateInput {
    TRef<TLiveSourcePluginSink> sink;
    TContainerRing ring{3};
    std::deque<TRef<TPortBufferContainer>> blocks;
    qint32 consumed = 0;
    std::mutex mutex;
    std::condition_variable condition;
    // Guarded by the mutex. It stays set until the reader clears it, so a signal sent while nobody
    // waits is not lost.
    bool signalled = false;

    void signal()
    {
        {
            std::lock_guard lock(mutex);
            // A signal still pending already lets the reader's wait condition pass, so repeated
            // deliveries cost no further wake-ups.
            if (signalled)
                return;
            signalled = true;
        }
        // Notifies after the lock is released, so the woken reader does not run straight into a
        // held mutex.
        condition.notify_all();
    }
};

void TLiveSourcePluginSink::Receive(TRef<TPortBufferContainer> container)
{
    if (accepting.load(std::memory_order_acquire) == 0)
        return;
    // A block the ring refuses is dropped instead of waited for, and brings no new data to wake
    // the reader for.
    if (!m_input->ring.Push(container))
        return;
    m_input->signal();
}

TRecordingBusInfo GetRecordingBusInfo(qint32 index)
{
    TRecordingBusInfo info;
    const QVector<TRecordingBus>& buses = TAudioConnectionsConfig::Current().recordingBuses;
    // The unsigned comparison rejects negative indices as well: -1 becomes 4294967295. The caller
    // then gets an info without channels, which the insert and prepare steps treat as "no live
    // input selected".
    if (quint32(index) >= quint32(buses.size()))
        return info;
    const TRecordingBus& bus = buses[index];
    for (const TChannelPortMap::TEntry& entry : bus.channels)
        info.channels.append({quint8(entry.channel), entry.port});
    info.name = bus.name;
    info.attribute = qint32(bus.layout);
    return info;
}

TLiveSourcePlugin::TLiveSourcePlugin(IAudioQueue* queue, const TOpcodesReference* initial, quint64 serial)
    : TAbstractSourcePlugin(BuiltInKey(EBuiltInKey::LiveSource), queue, 0, -1, serial)
{
    kind = EPluginKind::Source;
    m_opcodes = new TLiveSourceOpcodes;
    parameters = m_opcodes;
    // The queue side reaches the parameters through this link, so it has to point at the block
    // this element owns.
    reference.parameterLink = m_opcodes->Reference();
    if (initial)
        m_opcodes->CopyValuesFrom(initial);
    outputSampleRate = m_opcodes->sampleRate;

    // Zeroed first, so that without a queue the test below fails and the element works in shared
    // mode.
    std::array<quint8, 7> flags{};
    if (queue)
        queue->queueRequest(EAudioQueueRequest::GetContextFlags, flags.data());
    m_privateMode = flags[0] && flags[2] && flags[5] && !flags[6];
    if (m_privateMode) {
        m_input = std::make_unique<TPrivateInput>();
        // The sink keeps a plain pointer to the private input, so the input has to exist before
        // the sink and outlive its use of it.
        m_input->sink = TRef(new TLiveSourcePluginSink(m_input.get()));
        // Registration is posted to the streaming thread instead of being done here; the event
        // carries its own reference to the sink.
        if (TKovioFacade* facade = TKovioFacade::Instance())
            facade->postToStreamingThread(
                TInplaceAny(TEventRegisterLiveInputSink{TRef<ILiveInputSink>(m_input->sink)}));
    }
}

TLiveSourcePlugin::~TLiveSourcePlugin()
{
    if (m_input && m_input->sink) {
        // The device thread may still hold the sink: it must stop touching this element before the event lands.
        m_input->sink->accepting = 0;
        if (TKovioFacade* facade = TKovioFacade::Instance())
            facade->postToStreamingThread(TInplaceAny(TEventUnregisterLiveInputSink{m_input->sink.get()}));
    }
    // Both links are cleared before the block is deleted, because the base class destructor runs
    // after this body and would otherwise see dangling pointers.
    parameters = nullptr;
    reference.parameterLink = nullptr;
    delete m_opcodes;
}

TPluginReference* TLiveSourcePlugin::CreateLiveSourceElement(IAudioQueue* queue, TOpcodesReference* initial,
                                                             quint64 serial)
{
    return (new TLiveSourcePlugin(queue, initial, serial))->Reference();
}

qint32 TLiveSourcePlugin::busParameter() const
{
    return m_opcodes->busIndex;
}

// Turns each bus channel's port into the channel number used inside captured blocks. A port
// missing from the table adds no entry, so the map can be shorter than the bus; ap_process
// silences the output channels beyond its end.
void TLiveSourcePlugin::rebuildChannelMap(const TRecordingBusInfo& bus)
{
    m_channelMap.clear();
    const TPortTable& ports = Exchange().inputPorts;
    for (const TRecordingBusInfo::TChannel& channel : bus.channels)
        if (const TPortEntry* entry = TPortBufferExchange::FindPort(ports, channel.port))
            m_channelMap.append(entry->channel);
}

void TLiveSourcePlugin::rebuildUsage(const TRecordingBusInfo& bus)
{
    m_usagePorts.clear();
    for (const TRecordingBusInfo::TChannel& channel : bus.channels)
        m_usagePorts.append(channel.port);
    // Sorting brings equal ports together, which std::unique needs: 4, 2, 4 ends as 2, 4.
    std::sort(m_usagePorts.begin(), m_usagePorts.end());
    m_usagePorts.erase(std::unique(m_usagePorts.begin(), m_usagePorts.end()), m_usagePorts.end());
}

void TLiveSourcePlugin::applyBus(const TRecordingBusInfo& bus)
{
    speakerMap = MakeRecordingBusSpeakerMap(bus);
    // Remembered so that ap_setParameter notices a switch between two buses of equal width and
    // rate.
    m_appliedBus = busParameter();
    rebuildChannelMap(bus);
}

bool TLiveSourcePlugin::requestRebuild()
{
    // Marked before the request, so the flag is already up if the queue acts on it at once.
    // Without a queue the mark stays and the result is false.
    reinsertRequested = true;
    return queue && queue->queueRequest(EAudioQueueRequest::Rearrange) != 0;
}

void TLiveSourcePlugin::announceActivation()
{
    // The queued connection makes the signal run in the application object's own thread, whichever
    // thread calls this.
    if (auto* application = TSonarixApplication::GetInstance())
        QMetaObject::invokeMethod(application, &TSonarixApplication::signalLiveInputActivationChange,
                                  Qt::QueuedConnection);
    // TODO(processing): refresh the master section's live-input slot state once the slot has one to show.
}

qint32 TLiveSourcePlugin::ap_dispatch(qint32 command, void* data, qint32 value, void* extra)
{
    if (EPluginCommand(command) == EPluginCommand::RefreshChannelSelection) {
        outputSampleRate = m_opcodes->sampleRate;
        const TRecordingBusInfo bus = GetRecordingBusInfo(busParameter());
        // A bus without channels leaves the previous layout in place. The base class handles the
        // command afterwards in either case.
        if (!bus.channels.isEmpty()) {
            outputChannels = bus.channels.size();
            speakerMap = MakeRecordingBusSpeakerMap(bus);
            rebuildChannelMap(bus);
        }
    }
    return TAbstractSourcePlugin::ap_dispatch(command, data, value, extra);
}

qint32 TLiveSourcePlugin::ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap* offeredMap)
{
    const TRecordingBusInfo bus = GetRecordingBusInfo(busParameter());
    // Refused before anything is written, so the caller's format and this element's state stay as
    // they were.
    if (bus.channels.isEmpty())
        return NoLiveInputsSelected;
    // A source dictates the format: whatever rate, channel count and speaker map the caller offers
    // is overwritten with the bus's own, and the pointers may be null.
    outputSampleRate = m_opcodes->sampleRate;
    if (sampleRate)
        *sampleRate = outputSampleRate;
    if (LogCategorySampleRate().isInfoEnabled())
        qCInfo(LogCategorySampleRate, "TLiveSourcePlugin::ap_insertInQueue: %d Hz", outputSampleRate);
    outputChannels = bus.channels.size();
    if (channelCount)
        *channelCount = outputChannels;
    m_appliedBus = busParameter();
    speakerMap = MakeRecordingBusSpeakerMap(bus);
    if (offeredMap && !(*offeredMap == speakerMap))
        *offeredMap = speakerMap;
    rebuildChannelMap(bus);
    return 0;
}

void TLiveSourcePlugin::ap_setParameter(TOpcodesReference* block)
{
    qint32 rate = 0;
    {
        // The lock covers the values and everything derived from them, and ends before
        // requestRebuild, so the queue is not called with the settings mutex held.
        QMutexLocker lock(&settingsMutex);
        m_opcodes->CopyValuesFrom(block);
        const TRecordingBusInfo bus = GetRecordingBusInfo(busParameter());
        const qint32 count = bus.channels.size();
        rate = m_opcodes->sampleRate;
        // All three must match to stop here. Going from one stereo bus to another at the same rate
        // passes the first two tests but still needs a new channel map.
        if (count == outputChannels && rate == outputSampleRate && m_appliedBus == busParameter())
            return;
        inputChannels = outputChannels = count;
        speakerMap = MakeRecordingBusSpeakerMap(bus);
        m_appliedBus = busParameter();
        rebuildUsage(bus);
        rebuildChannelMap(bus);
    }
    outputSampleRate = rate;
    if (LogCategorySampleRate().isInfoEnabled())
        qCInfo(LogCategorySampleRate, "TLiveSourcePlugin::ap_setParameter: %d Hz", rate);
    // A bypassed element just keeps the new format and does not have the running chain rearranged.
    if (!bypassed)
        requestRebuild();
}

void TLiveSourcePlugin::ap_getParameter(TOpcodesReference* block)
{
    if (!block || !block->block)
        return;
    // Keeps the copied bus and rate from being a mix of two ap_setParameter calls.
    QMutexLocker lock(&settingsMutex);
    block->block->CopyValuesFrom(m_opcodes->Reference());
}

qint32 TLiveSourcePlugin::ap_prepareProcessing(TAudioQueueContext*)
{
    const TRecordingBusInfo bus = GetRecordingBusInfo(busParameter());
    if (bus.channels.isEmpty())
        return NoLiveInputsSelected;
    applyBus(bus);
    const qint32 rate = m_opcodes->sampleRate;
    // The settings may have moved on since the element was inserted. The neighbours in the chain
    // were set up for the old format, so the queue has to rearrange, and preparation fails if it
    // will not.
    if (bus.channels.size() != outputChannels || rate != outputSampleRate) {
        inputChannels = outputChannels = bus.channels.size();
        outputSampleRate = rate;
        if (!requestRebuild())
            return 1002;
    }
    m_started = false;
    m_blocksDelivered = 0;
    // The flush itself is left to the first ap_process, so input that arrives between preparing
    // and processing is discarded too.
    m_flushPending = true;
    m_stopRequested = false;
    rebuildUsage(bus);
    if (m_privateMode) {
        const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
        const qint32 n = mediator ? mediator->m_bufferedBlocks : 0;
        m_preRollTarget = n;
        // Leaves room beyond the pre-roll, at least two blocks: 8 buffered blocks give 8 + 4 = 12
        // and a ring built with 13, while 0 gives 0 + 2 = 2 and a ring built with 3. The ring must
        // be able to hold the pre-roll, or the wait in ap_process could not reach its target.
        const qint32 usable = n + std::max(n / 2, 2);
        m_input->ring.Rebuild(usable + 1);
        m_input->blocks.clear();
        m_input->consumed = 0;
        if (TAudioEngine* engine = TAudioEngine::Instance()) {
            // Lists the queue and its ports as live input for the engine; ap_afterProcessing takes
            // the entry out again.
            insertLiveInput(engine->liveInputs(), TLiveInputRecord{queue ? queue->queueId() : 0, m_usagePorts});
            announceActivation();
        }
    } else {
        // TODO(audio_io): record the live stream's pattern, rate and speed factor in the play session once it has
        // fields for them.
    }
    return 0;
}

void TLiveSourcePlugin::flushStaleInput()
{
    if (m_privateMode) {
        while (m_input->ring.Take()) {
        }
        m_input->blocks.clear();
        m_input->consumed = 0;
        // Opened last, after the old blocks are gone, so the first block accepted is also the
        // first one read.
        m_input->sink->accepting = 1;
    } else {
        TPortBufferExchange& exchange = Exchange();
        exchange.liveBlocks.clear();
        exchange.liveBlocksConsumed = 0;
        while (exchange.liveInputRing.Take()) {
        }
    }
}

void TLiveSourcePlugin::RequestStop()
{
    // Set before the signal, so a reader that wakes up finds it. Shared mode has no condition to
    // signal; readShared tests the flag when it runs out of blocks.
    m_stopRequested = true;
    if (m_input)
        m_input->signal();
}

qint32 TLiveSourcePlugin::ap_stopMediaStreaming()
{
    RequestStop();
    return 0;
}

TRef<ILiveInputSink> TLiveSourcePlugin::Sink() const
{
    return m_input ? TRef<ILiveInputSink>(m_input->sink) : TRef<ILiveInputSink>();
}

qint32 TLiveSourcePlugin::PendingContainers() const
{
    // Adds the blocks already moved to the reading list to those still in the ring. A partly read
    // front block counts as a whole one, and shared mode reports 0.
    return m_input ? qint32(m_input->blocks.size()) + m_input->ring.Count() : 0;
}

namespace {

/// Copies up to `frames` frames of one block, from its offset on, through the channel map to the channels from
/// their position `at` on; returns the frames copied.
qint32 CopyBlock(const TPortBufferContainer& block, qint32 offset, const QVarLengthArray<qint16, 64>& map,
                 double* const* channels, qint32 channelCount, qint32 at, qint32 frames)
{
    // An offset at or past the end of the block gives 0 frames instead of a negative count.
    const qint32 take = std::clamp(block.frames - offset, 0, frames);
    const qint32 mapped = std::min<qint32>(channelCount, map.size());
    for (qint32 c = 0; c < mapped; ++c) {
        const qint16 source = map[c];
        // A map entry the block has no data for becomes silence, so the output holds no leftovers
        // from an earlier pass.
        if (source >= 0 && source < block.channels.size() && !block.channels[source].isEmpty())
            std::memcpy(channels[c] + at, block.channels[source][0].samples + offset, size_t(take) * sizeof(double));
        else
            std::fill_n(channels[c] + at, take, 0.0);
    }
    return take;
}

} // namespace

qint32 TLiveSourcePlugin::readPrivate(double* const* channels, qint32 channelCount, qint32 frames)
{
    TPrivateInput& input = *m_input;
    {
        std::lock_guard lock(input.mutex);
        // Cleared before the ring is drained. A block pushed earlier is found by the drain, and
        // one pushed later raises the flag again, so neither can be slept through.
        input.signalled = false;
    }
    for (;;) {
        // Empties the ring completely before reading, which frees its places for the device side
        // as early as possible.
        if (TRef<TPortBufferContainer> container = input.ring.Take()) {
            input.blocks.push_back(std::move(container));
            continue;
        }
        if (!input.blocks.empty())
            break;
        std::unique_lock lock(input.mutex);
        // The condition guards against spurious wake-ups. A stop is looked at only here, so blocks
        // already in the list are still delivered after one.
        input.condition.wait(lock, [&] { return input.signalled || m_stopRequested; });
        input.signalled = false;
        if (m_stopRequested)
            return -1;
    }
    // Copying and consuming are separate passes. With two 256-frame blocks, 100 frames consumed
    // and 256 wanted, this takes 156 frames from the first and 100 from the second; the loop after
    // it drops the first block and leaves consumed at 100. Fewer frames than wanted are returned
    // when the list runs short.
    qint32 read = 0;
    qint32 offset = input.consumed;
    for (const TRef<TPortBufferContainer>& container : input.blocks) {
        if (read == frames)
            break;
        read += CopyBlock(*container, offset, m_channelMap, channels, channelCount, read, frames - read);
        offset = 0;
    }
    qint32 left = read;
    while (!input.blocks.empty() && left > 0) {
        const qint32 inBlock = input.blocks.front()->frames;
        const qint32 take = std::min(left, inBlock - input.consumed);
        input.consumed += take;
        left -= take;
        if (input.consumed < inBlock)
            break;
        input.blocks.pop_front();
        input.consumed = 0;
    }
    return read;
}

qint32 TLiveSourcePlugin::readShared(double* const* channels, qint32 channelCount, qint32 frames)
{
    TPortBufferExchange& exchange = Exchange();
    qint32 done = 0;
    while (done < frames) {
        auto& blocks = exchange.liveBlocks;
        size_t index = 0;
        // Blocks stay in the shared list after reading, so the position is kept as a device
        // counter instead of a list index. A negative stamp means nothing was read yet, and
        // reading starts at the oldest block.
        if (m_readStamp >= 0)
            while (index < blocks.size() && blocks[index]->deviceCounter < m_readStamp)
                ++index;
        // The expected block is gone and a later one follows, so the offset into the old one no
        // longer applies. With stamp 12, offset 100 and a list starting at 14, reading resumes at
        // frame 0 of block 14.
        if (index < blocks.size() && blocks[index]->deviceCounter != m_readStamp)
            m_readOffset = 0;
        if (index == blocks.size()) {
            // Unlike private mode, this keeps waiting until all the frames are there. A stop
            // abandons the call, along with frames already copied.
            if (m_stopRequested || exchange.waitForDevice(1))
                return -1;
            exchange.collectInputContainers();
            continue;
        }
        const TPortBufferContainer& block = *blocks[index];
        const qint32 offset = std::max(m_readOffset, 0);
        const qint32 read = CopyBlock(block, offset, m_channelMap, channels, channelCount, done, frames - done);
        done += read;
        // A finished block moves the stamp to the next counter value, so block 14 leaves 15; an
        // unfinished one keeps its counter and records how far reading got.
        if (offset + read >= block.frames) {
            m_readStamp = block.deviceCounter + 1;
            m_readOffset = 0;
        } else {
            m_readStamp = block.deviceCounter;
            m_readOffset = offset + read;
        }
    }
    return done;
}

void TLiveSourcePlugin::fadeInFirstBlock(double* const* channels, qint32 frames)
{
    if (m_blocksDelivered != 0 || outputChannels == 0)
        return;
    // The ramp lasts 20 ms, 960 frames at 48000 Hz, but no longer than the block: with 512 frames
    // it reaches full level at frame 511. Below two frames the divisor length - 1 would be zero.
    const qint32 length = std::min(qint32(std::lround(outputSampleRate * 20.0 * 0.001)), frames);
    if (length < 2)
        return;
    for (qint32 c = 0; c < outputChannels; ++c)
        for (qint32 j = 0; j < length; ++j)
            channels[c][j] *= std::clamp(float(double(j) / double(length - 1)), 0.0f, 1.0f);
}

qint32 TLiveSourcePlugin::ap_process(TAudioQueueBlock* block)
{
    const qint32 frames = block->requestedFrames;
    if (!m_started) {
        if (m_flushPending) {
            flushStaleInput();
            m_flushPending = false;
        }
        // Lets a reserve of blocks build up before the first read, so that a late delivery does
        // not starve the queue at once. The flush has to come first, since it empties the ring and
        // starts the sink accepting.
        if (m_privateMode)
            while (m_input->ring.Count() < m_preRollTarget) {
                // Stopping the queue must end this wait even when the device delivers nothing.
                if (m_stopRequested || Exchange().stopRequested)
                    return -2;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        m_started = true;
    }
    double* const* channels = block->outputBuffers ? block->outputBuffers : block->inputBuffers;
    const qint32 channelCount = std::max(outputChannels, 0);
    // The real-time thread allocates nothing: the channel pointers of the block are used as they are.
    const qint32 read =
        m_privateMode ? readPrivate(channels, channelCount, frames) : readShared(channels, channelCount, frames);
    if (read < 0)
        return -2;
    // The readers write only the channels the map covers, so the rest are silenced here.
    for (qint32 c = qint32(m_channelMap.size()); c < channelCount; ++c)
        std::fill_n(channels[c], frames, 0.0);
    if (!m_privateMode) {
        fadeInFirstBlock(channels, read);
        TPortBufferExchange& exchange = Exchange();
        // Lowers the shared mark to this element's stamp: a mark of 20 becomes 18 for stamp 18 and
        // stays 20 for stamp 25. A negative mark counts as unset.
        if (m_readStamp < 0 || exchange.liveBlocksEarliest < 0 || m_readStamp < exchange.liveBlocksEarliest)
            exchange.liveBlocksEarliest = m_readStamp;
    }
    if (block->frameCapacity >= read) {
        block->frames = read;
        // In this mode the request shrinks to what was actually read, which in private mode can be
        // less than was asked for.
        if (block->bufferMode == 1)
            block->requestedFrames = read;
    }
    ++m_blocksDelivered;
    return read;
}

qint32 TLiveSourcePlugin::ap_afterProcessing(bool, bool)
{
    // Shared mode made no entry in ap_prepareProcessing, so it has none to remove.
    if (!m_privateMode)
        return 0;
    if (TAudioEngine* engine = TAudioEngine::Instance())
        removeLiveInput(engine->liveInputs(), TLiveInputRecord{queue ? queue->queueId() : 0, {}});
    announceActivation();
    return 0;
}

void TLiveSourcePlugin::ap_bypassChanged(bool isBypassed)
{
    // The first call only records the state, as there is nothing to compare it with. Later calls
    // act on a real change alone, and private-mode elements leave the process-wide flag untouched.
    if (m_bypassStateKnown && isBypassed != m_bypassState && !m_privateMode) {
        liveInputActive = !isBypassed;
        announceActivation();
    }
    m_bypassState = isBypassed;
    m_bypassStateKnown = true;
}
