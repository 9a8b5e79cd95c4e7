/*
 * Feeds the playback queue with the samples of the document being played, from the input streamer
 * or, in jog mode, from the jog object. Insertion tells the queue the document's rate and
 * channels; preparation opens the streaming and cancels the pass if its format no longer matches.
 * Each block is then read, reduced to the selected channels, copied to the dry ring and labelled
 * with its document position. When the stream ends, silence follows for the length of the queue's
 * latency before the element reports the end. Live runs deliver silence without a position
 * throughout.
 */
#include "audio_engine/elements/playback_source_plugin.h"

#include "audio/values/channels/channel_layouts.h"
#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_audio_queue_context.h"
#include "audio_engine/ae_audio_queue_interface.h"
#include "audio_engine/ae_audio_queue_status.h"
#include "audio_engine/ae_engine_error.h"
#include "audio_engine/ae_plugin_reference.h"
#include "audio_io/playback/jog_and_shuttle.h"
#include "audio_io/playback/playback_control.h"
#include "audio_io/streaming/input_streamer.h"
#include "base/settings/auto_setting.h"
#include "components/dsp/buffers/channel_ring.h"
#include "documents/audio_object.h"
#include "qtx/documents/doc_manager.h"

#include <algorithm>
#include <cstring>

namespace {

/// What a block returns when the jog object's source failed.
constexpr qint32 kJogSourceFailed = -1012;

// The element constructed last is the current one. Writers hold the mutex, so that the
// destructor's comparison and reset are one step against a new constructor. Current() reads
// without the lock, and the pointer it returns does not keep the element alive.
std::atomic<TPlaybackSourcePlugin*> gCurrentSource = nullptr;
QMutex gCurrentSourceMutex;

// Stored by the setting below and used by ap_insertInQueue as the channel count when there is no
// document to ask.
qint32 gLastPlaybackChannels = 0;

/// The input channel count of the last successful preparation, from one run to the next.
class TAutoSetting_PlaybackInputPlugin final : public TAutoSetting {
public:
    TAutoSetting_PlaybackInputPlugin()
        : TAutoSetting(200, "PlaybackInputPlugin",
                       [](auto& stream) { stream.Field(gLastPlaybackChannels, "numChannelsLastPlaybackStart"); })
    {
    }
};

TAutoSetting_PlaybackInputPlugin gPlaybackInputSetting;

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

// Clears only the first count channels; a negative frame count clears nothing.
void Zero(double* const* channels, qint32 count, qint32 frames)
{
    for (qint32 c = 0; c < count; ++c)
        std::fill_n(channels[c], std::max(frames, 0), 0.0);
}

/// The open audio document of the id, or null.
TAudioObject* OpenAudioObject(const TQueueDocumentId& id)
{
    TDocManager* manager = TDocManager::GetInstance();
    const QUuid uuid(id.data1, id.data2, id.data3, id.data4[0], id.data4[1], id.data4[2], id.data4[3], id.data4[4],
                     id.data4[5], id.data4[6], id.data4[7]);
    // The cast also turns an open document of another kind into null, so callers need to check
    // only once.
    return manager ? dynamic_cast<TAudioObject*>(manager->GetDocument(uuid)) : nullptr;
}

TPluginReference* Create(const TPluginNodeGerm&, IAudioQueue* queue, quint64 serial)
{
    return (new TPlaybackSourcePlugin(queue, serial))->Reference();
}

const bool kRegistered = [] {
    RegisterQueueElementKind(TPlaybackSourcePlugin::Key(), &Create);
    return true;
}();

} // namespace

const TPluginKey& TPlaybackSourcePlugin::Key()
{
    return PlaybackSourceKey();
}

TPlaybackSourcePlugin::TPlaybackSourcePlugin(IAudioQueue* queue, quint64 serial)
    : TAbstractSourcePlugin(Key(), queue, 0, -1, serial)
{
    kind = EPluginKind::Source;
    m_storedPattern.channels.layout = EChannelLayout::None;
    QMutexLocker lock(&gCurrentSourceMutex);
    gCurrentSource = this;
}

TPlaybackSourcePlugin::~TPlaybackSourcePlugin()
{
    QMutexLocker lock(&gCurrentSourceMutex);
    // A newer element may already have taken the place; its entry must survive the end of an older
    // one.
    if (gCurrentSource == this)
        gCurrentSource = nullptr;
}

TPlaybackSourcePlugin* TPlaybackSourcePlugin::Current()
{
    return gCurrentSource.load();
}

qint32 TPlaybackSourcePlugin::LastPlaybackChannelCount()
{
    return gLastPlaybackChannels;
}

// The document held by playback control goes before the active one, so switching windows during
// playback does not change the source. The result is a plain pointer, which the callers here put
// into a TRef.
TAudioObject* TPlaybackSourcePlugin::FindDocument()
{
    if (TPlaybackControl* control = TPlaybackControl::Instance())
        if (control->document)
            return control->document.get();
    return GetActiveAudioObject();
}

qint32 TPlaybackSourcePlugin::ap_dispatch(qint32 command, void* data, qint32 value, void* extra)
{
    // The refresh comes first and the command still goes on to the base class, whose result is
    // returned.
    if (command == qint32(EPluginCommand::RefreshChannelSelection))
        refreshFromDocument();
    return TAbstractSourcePlugin::ap_dispatch(command, data, value, extra);
}

void TPlaybackSourcePlugin::refreshFromDocument()
{
    TRef<TAudioObject> document(FindDocument());
    if (!document)
        return;
    const TSamplePattern& pattern = document->GetSamplePattern();
    // The layout must be stored before rebuildSelectedChannels runs, since that method translates
    // speakers into channel indices with it.
    m_documentLayout = qint32(pattern.channels.layout);
    inputChannels = pattern.channels.count;
    outputSampleRate = inputSampleRate = pattern.sampleRate;
    if (!m_channelSelection.IsEmpty()) {
        outputChannels = 2;
        speakerMap = StereoMap();
    } else {
        outputChannels = pattern.channels.count;
        speakerMap = GetLayoutSpeakerMap(pattern.channels.layout);
        // A layout with a single speaker, whichever it is, is presented as the mono file map, the
        // form that the output element compares against.
        if (outputChannels <= 2 && speakerMap.GetCount() == 1)
            speakerMap = MonoFileMap();
    }
    rebuildSelectedChannels();
}

qint32 TPlaybackSourcePlugin::ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap* speakers)
{
    TRef<TAudioObject> document(FindDocument());
    if (document) {
        const TSamplePattern& pattern = document->GetSamplePattern();
        outputSampleRate = pattern.sampleRate;
        inputChannels = pattern.channels.count > 0 ? pattern.channels.count : 2;
        m_documentLayout = qint32(pattern.channels.layout);
        // The speakers that the chain's output carries: those of the document's layout.
        TSpeakerMap map = pattern.channels.GetSpeakerMap();
        // The map is passed on only if it names a speaker for every channel; otherwise the
        // caller's map stays as it came in.
        if (map.GetCount() == inputChannels)
            *speakers = map.GetCount() == 1 ? MonoFileMap() : map;
    } else {
        // Without a document the queue still needs a format: 44100 Hz and the last known channel
        // count, or 2 if none is known.
        outputSampleRate = 44100;
        inputChannels = gLastPlaybackChannels > 0 ? gLastPlaybackChannels : 2;
    }
    *sampleRate = outputSampleRate;
    if (!m_channelSelection.IsEmpty()) {
        *speakers = StereoMap();
        outputChannels = m_channelSelection.GetCount();
    } else {
        outputChannels = inputChannels;
    }
    *channelCount = outputChannels;
    rebuildSelectedChannels();
    return 0;
}

// Turns the selected speakers into channel indices of the document layout. Collecting them in a
// bit mask removes duplicates and sorts them: indices 2 and 0 give mask 5 and the list 0, 2.
// ap_process relies on this ascending order when it copies channels in place.
void TPlaybackSourcePlugin::rebuildSelectedChannels()
{
    m_selectedChannels.clear();
    if (m_channelSelection.IsEmpty())
        return;
    const TSpeakerMap layout = GetLayoutSpeakerMap(EChannelLayout(m_documentLayout));
    quint64 mask = 0;
    for (ESpeaker speaker : m_channelSelection) {
        const int index = layout.IndexOf(speaker);
        // A speaker that the layout lacks is left out. If none is found the list stays empty, and
        // ap_process then passes the document's channels through unselected.
        if (index >= 0 && index < 64)
            mask |= quint64(1) << index;
    }
    for (int bit = 0; bit < 64; ++bit)
        if (mask & (quint64(1) << bit))
            m_selectedChannels.append(quint8(bit));
}

qint32 TPlaybackSourcePlugin::ap_prepareProcessing(TAudioQueueContext* context)
{
    // A nested call is refused before the mutex is requested, so it returns instead of waiting for
    // the preparation that is under way. Every later return must lower the depth again, or all
    // further preparations would be cancelled.
    if (m_preparationDepth++ > 0) {
        --m_preparationDepth;
        return OperationCancelled;
    }
    QMutexLocker lock(&m_mutex);
    // A skip requested during an earlier run must not swallow the first block of this one.
    skipNextBlock = false;
    // A live run streams no document: the device keeps running for inputs and meters.
    m_live = context && context->action == 3;
    TRef<TAudioObject> document;
    TPlaybackControl* control = TPlaybackControl::Instance();
    // A live run or a context without a document id leaves the document null and still succeeds;
    // the blocks are then silent.
    if (!m_live && context && !context->documentId.IsNull()) {
        document = OpenAudioObject(context->documentId);
        if (!document) {
            --m_preparationDepth;
            return NoActiveAudioObject;
        }
    }
    TSamplePattern pattern = document ? document->GetSamplePattern() : TSamplePattern();
    if (control && document) {
        TSamplePattern format;
        if (!PreparePlaybackStreaming(*control, document.get(), control->mode, 0, 1.0, false, format)) {
            --m_preparationDepth;
            return OperationCancelled;
        }
        // The format prepared for streaming replaces the document's own pattern, because the
        // blocks will arrive in that format and the comparison below has to use it.
        pattern = format;
    }
    m_framesDelivered = 0;
    qint32 result = 0;
    if (document) {
        // The selection is taken out of the context and cleared there, so a second preparation
        // with the same context does not apply it again.
        if (context && !context->speakerMap.IsEmpty()) {
            m_channelSelection = context->speakerMap;
            context->speakerMap = TSpeakerMap();
        }
        m_documentLayout = qint32(pattern.channels.layout);
        rebuildSelectedChannels();
        // Compares with the values that the last insertion or refresh set. If the queue was built
        // for 48000 Hz and the stream now has 44100 Hz, this pass is cancelled and a rearrangement
        // requested.
        const bool unchanged = pattern.sampleRate == outputSampleRate && pattern.channels.count == inputChannels;
        if (!unchanged) {
            // The queue inserts this element again later, and so takes the new format; this pass cannot.
            reinsertRequested = true;
            if (queue)
                queue->queueRequest(EAudioQueueRequest::Rearrange);
            inputSampleRate = outputSampleRate;
            result = OperationCancelled;
        }
        m_storedPattern = pattern;
        m_storedSampleRate = pattern.sampleRate;
        gLastPlaybackChannels = inputChannels;
    }
    // -1 means that the tail is not yet known; the first block of the run replaces it with the
    // queue's latency.
    m_tailFramesLeft = -1;
    --m_preparationDepth;
    return result;
}

qint32 TPlaybackSourcePlugin::ap_resetCounters(void* startRecord)
{
    TAbstractSourcePlugin::ap_resetCounters(startRecord);
    // After the base class has reset its counters, the start record serves as the context of a
    // full preparation, with the same possible failures.
    return ap_prepareProcessing(static_cast<TAudioQueueContext*>(startRecord));
}

// Returns the number of frames read, 0 at the end of the stream or a negative value on failure.
// The position of the first frame goes to the caller through the reference, which keeps its
// initial value if no source sets it.
qint32 TPlaybackSourcePlugin::readDocument(TAudioQueueBlock& block, double* const* channels, qint32 frames,
                                           qint64& position)
{
    TPlaybackControl* control = TPlaybackControl::Instance();
    if (control && control->mode == kJogPlayMode) {
        // Jog and shuttle: every block comes from the scrubber, which knows no document position of its own here.
        position = 0;
        TAbstractJogAndShuttle* jog = control->jogObject;
        if (!jog)
            return -1;
        // The smallest limit wins: 1024 requested, 512 from the jog object and 256 from the
        // control give 256. A queueBlockFrames of 0 sets no limit.
        qint32 wanted = std::min(frames, jog->BlockFrames());
        if (control->queueBlockFrames > 0)
            wanted = std::min(wanted, control->queueBlockFrames);
        const qint32 read = jog->read(channels, wanted, control);
        // Translated into a code of its own, which ap_process hands on unchanged, while other
        // failures are merged there.
        if (read == TAbstractJogAndShuttle::kFailed)
            return kJogSourceFailed;
        return read;
    }
    TAbstractAudioInputStreamer* streamer = control ? control->inputStreamer.get() : nullptr;
    if (!streamer) {
        // Without a streamer the run goes on in silence. The position is left untouched, so the
        // negative start value from ap_process marks the block as having none.
        Zero(channels, inputChannels, frames);
        return frames;
    }
    TStreamBlock request;
    request.channels = channels;
    request.frames = frames;
    request.firstPosition = &position;
    // The read map that playback control sent last is taken over for this block.
    if (block.readMapSystem)
        request.newReadMap = std::move(block.readMapSystem);
    const int read = streamer->ReadBlock(request);
    if (read <= 0)
        return read < 0 ? -1 : 0;
    // Publishes the position after the last frame read: 512 frames from position 1000 store 1512.
    if (control)
        control->readPosition.store(position + read, std::memory_order_relaxed);
    return read;
}

// Readies the ring for a new run, provided both the ring and its reset flag have been set. Each
// pointer is loaded once, so that the check and the use concern the same object.
void TPlaybackSourcePlugin::prepareDryRing(qint32 frames)
{
    TChannelRing<double>* ring = dryRing.load();
    qint32* reset = dryRingReset.load();
    if (!ring || !reset)
        return;
    // The combiner allocated the ring at its preparation; only a new shape allocates here.
    if (ring->ChannelCount() != inputChannels || ring->Storage().Capacity() < frames)
        ring->Prepare(inputChannels, frames);
    else if (ring->Capacity() != frames)
        ring->SetCapacity(frames);
    // The ring is emptied before the flag is raised, because feedDryRing starts writing as soon as
    // it sees the flag.
    ring->Clear();
    *reset = 1;
}

void TPlaybackSourcePlugin::feedDryRing(double* const* channels, qint32 frames)
{
    TChannelRing<double>* ring = dryRing.load();
    qint32* reset = dryRingReset.load();
    // Writes only while the flag is raised and the shape still fits; a ring with another channel
    // count gets nothing until the next preparation.
    if (ring && reset && *reset && ring->ChannelCount() == inputChannels)
        ring->Write(channels, 0, frames, true);
}

qint32 TPlaybackSourcePlugin::ap_process(TAudioQueueBlock* block)
{
    // The exchange consumes the request, so exactly one block is skipped. The block itself is left
    // untouched.
    if (skipNextBlock.exchange(false))
        return -2;
    double* const* channels = block->outputBuffers ? block->outputBuffers : block->inputBuffers;
    const qint32 requested = block->requestedFrames;
    // First block of a run. The ring has to hold the latency plus one block: 1000 frames of
    // latency and 512 requested make 1512.
    if (m_tailFramesLeft == -1) {
        m_tailFramesLeft = qint32(queue ? queue->queueRequest(EAudioQueueRequest::GetLatency) : 0);
        prepareDryRing(m_tailFramesLeft + requested);
    }
    qint64 position = -2;
    qint32 result = 0;
    // While the queue streams live, after a media pass or instead of one, no document plays: the device keeps
    // running for the inputs and meters.
    if (m_live || block->status != MediaStreaming) {
        Zero(channels, std::max(inputChannels, outputChannels), requested);
        block->frames = requested;
        block->blockPosition = -1;
        return requested;
    }
    result = readDocument(*block, channels, requested, position);
    if (result > 0 && !m_selectedChannels.isEmpty()) {
        const qint32 n = m_selectedChannels.size();
        // The list is ascending without duplicates, so its entry i is at least i and no channel is
        // overwritten before it has been read. For the list 0, 2, channel 2 goes to channel 1.
        // Equal pointers are passed over because memcpy must not be given overlapping ranges.
        for (qint32 i = 0; i < n; ++i)
            if (channels[i] != channels[m_selectedChannels[i]])
                std::memcpy(channels[i], channels[m_selectedChannels[i]], size_t(result) * sizeof(double));
        // The channels behind the selection still hold document samples and would otherwise be
        // heard further down the chain.
        for (qint32 c = n; c < inputChannels; ++c)
            std::fill_n(channels[c], result, 0.0);
    }
    // Fed after the selection, so the ring holds the same channels that go into the chain, and
    // without the silent tail.
    if (result > 0)
        feedDryRing(channels, result);
    block->blockPosition = position;
    if (block->chainPosition < 0)
        block->chainPosition = position;
    // Pairs the frames delivered before this block with its document position, so it has to come
    // before m_framesDelivered is raised.
    if (queue)
        queue->appendHistory(qint64(m_framesDelivered), position);
    // Only the jog code and -3 go out unchanged; every other negative result becomes -1.
    if (result < 0) {
        block->frames = 0;
        if (result == kJogSourceFailed)
            return result;
        return result == -3 ? -3 : -1;
    }
    if (result > 0) {
        m_framesDelivered += quint64(result);
        block->feedMeterManager = true;
    } else {
        // The stream has ended. With a latency of 1000 and blocks of 512, the tail delivers 512
        // and then 488 frames, and the following call returns -1.
        if (m_tailFramesLeft <= 0) {
            block->frames = 0;
            return -1;
        }
        // Silence after the stream, so that the tails of the effects reach the output.
        const qint32 n = std::min(requested, m_tailFramesLeft);
        Zero(channels, std::max(inputChannels, outputChannels), requested);
        m_tailFramesLeft -= n;
        result = n;
        block->blockPosition = -1;
    }
    if (block->frameCapacity >= result)
        block->frames = result;
    return result;
}

// The control expects success rather than failure, hence the inverted flag.
qint32 TPlaybackSourcePlugin::ap_afterProcessing(bool, bool runFailed)
{
    // A live pass streams no document: the session that may wait for the next pass is not its own.
    if (!m_reconnecting && !m_live)
        if (TPlaybackControl* control = TPlaybackControl::Instance())
            ::afterProcessingPass(*control, !runFailed);
    return 0;
}

qint32 TPlaybackSourcePlugin::ap_stopMediaStreaming()
{
    if (TPlaybackControl* control = TPlaybackControl::Instance())
        onStopMediaStreaming(*control);
    return 0;
}

void TPlaybackSourcePlugin::ap_setSourceSpeakerMap(const TSpeakerMap& selection)
{
    if (selection == m_channelSelection)
        return;
    m_channelSelection = selection;
    // ap_process looks only at m_selectedChannels, so a change of the selection takes effect
    // through this rebuild.
    rebuildSelectedChannels();
    m_reconnecting = true;
    // TODO(plugins): set the context's busy byte and ask the queue to rebuild itself for the selection.
    m_reconnecting = false;
}

// An empty selection empties the index list, and the document's channels pass through again. The
// channel counts given to the queue stay as they are until the next insertion or refresh.
void TPlaybackSourcePlugin::ap_clearSourceSpeakerMap()
{
    m_channelSelection = TSpeakerMap();
    rebuildSelectedChannels();
}
