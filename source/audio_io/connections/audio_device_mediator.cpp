/*
 * Brings a document or a live source to the audio device by way of the engine's playback queue.
 * triggerPlayback runs the steps in the order they depend on: ensure a device, get the queue,
 * refit it to the document's format, bring the device to the rate, start the queue. Signals from
 * the device facade keep m_deviceState, the block size and the buffering figures up to date, and
 * status changes of the queue pass through onQueueStatus. Playing needs both a device in state 2
 * and a queue that streams media.
 */
#include "audio_io/connections/audio_device_mediator.h"

#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_engine/ae_audio_queue_context.h"
#include "audio_engine/elements/playback_source_plugin.h"
#include "audio_io/connections/audio_connections_config.h"
#include "audio_io/devices/kovio_facade.h"
#include "audio_io/devices/kovio_system.h"
#include "audio_io/ports/port_buffer_exchange.h"
#include "audio_io/streaming/patch_bay.h"
#include "base/core/exception.h"
#include "base/texts/frequency_texts.h"
#include "documents/audio_object.h"
#include "processing/master_section/ms_master_section.h"
#include "qtx/application/log/product_log_categories.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/style/cursors/wait_cursor.h"

#include <QCoreApplication>

#include <cmath>

namespace {

TAudioDeviceMediator* gMediator = nullptr;

// TODO(audio_io): the key "agd" of the audio connections.
constexpr double kGuardMilliseconds = 75;

// Either of the two low bits is enough: modes 1, 2 and 3 pass, 4 does not.
bool PlaysDocument(qint32 mode)
{
    return (mode & 3) != 0;
}

TQueueDocumentId QueueIdOf(const QUuid& id)
{
    TQueueDocumentId result;
    result.data1 = id.data1;
    result.data2 = id.data2;
    result.data3 = id.data3;
    std::copy(std::begin(id.data4), std::end(id.data4), result.data4.begin());
    return result;
}

} // namespace

// Derives the queue's block length, a power of two, and the number of device blocks that span the
// guard time. At 44100 Hz, 512 frames and 75 ms the length is 512 and 6.46 rounds to 6 blocks. At
// 48000 Hz and 64 frames the minimum of 240 becomes 256, and 56.25 gives 56 blocks. A device block
// of 8192 at 44100 Hz meets both limits: 4096 frames and 3 blocks. A rate or block size of zero
// gives zero for both results.
void ComputeQueueBuffering(qint32 sampleRate, qint32 blockSize, double guardMilliseconds, qint32& queueBlockFrames,
                           qint32& bufferedBlocks)
{
    if (sampleRate == 0 || blockSize == 0) {
        queueBlockFrames = bufferedBlocks = 0;
        return;
    }
    const qint32 b = std::max(std::max(128, sampleRate / 200), blockSize);
    qint32 frames = 1;
    while (frames < b)
        frames *= 2;
    queueBlockFrames = std::min(frames, 4096);
    const double blocks = double(sampleRate) * (guardMilliseconds / 1000.0) / blockSize;
    bufferedBlocks = std::max(3, qint32(blocks >= 0 ? blocks + 0.5 : blocks - 0.5));
}

TAudioDeviceMediator::TAudioDeviceMediator()
{
    CreateKovioSystem();
    if (TKovioFacade* facade = TKovioFacade::Instance()) {
        connect(facade, &TKovioFacade::signalStateChange, this, &TAudioDeviceMediator::onDeviceState);
        connect(facade, &TKovioFacade::signalDeviceReset, this, &TAudioDeviceMediator::onDeviceReset);
    }
}

void TAudioDeviceMediator::onDeviceReset()
{
    // The device no longer takes blocks: the playback queue rests until playback is asked for again.
    m_deviceState = 1;
    executePlaybackAction(3);
    // executePlaybackAction publishes nothing when there is no queue, so the reset reports the
    // status itself, with 0 in that case.
    onQueueStatus(m_playbackQueue ? m_playbackQueue->status() : 0);
}

TAudioDeviceMediator::~TAudioDeviceMediator()
{
    if (gMediator == this)
        gMediator = nullptr;
}

TAudioDeviceMediator& TAudioDeviceMediator::Instance()
{
    if (!gMediator)
        gMediator = new TAudioDeviceMediator();
    return *gMediator;
}

TAudioDeviceMediator* TAudioDeviceMediator::Existing()
{
    return gMediator;
}

void TAudioDeviceMediator::Destroy()
{
    // The pointer is cleared before the object dies, so Existing gives null during destruction.
    delete std::exchange(gMediator, nullptr);
}

// A block size of 0 puts the device in state 1 but keeps the last known size, so the buffering
// figures remain usable. A rate of 0 or less likewise leaves the previous one.
void TAudioDeviceMediator::onDeviceState(int blockSize, int sampleRate)
{
    if (blockSize != 0) {
        m_deviceState = 2;
        if (blockSize != m_lastKnownBrixBlockSize) {
            m_lastKnownBrixBlockSize = blockSize;
            qCInfo(LogCategoryAudioStreaming, "m_lastKnownBrixBlockSize %d", blockSize);
        }
    } else {
        m_deviceState = 1;
    }
    if (sampleRate > 0)
        m_activeSampleRate = sampleRate;
    ComputeQueueBuffering(m_activeSampleRate, m_lastKnownBrixBlockSize, kGuardMilliseconds, m_queueBlockFrames,
                          m_bufferedBlocks);
}

// Passes on the status at each call, but emits the start or stop signal on a change alone. The
// test goes through isPlaying, so a device that left state 2 counts as stopped whatever the status
// says.
void TAudioDeviceMediator::onQueueStatus(qint32 status)
{
    m_playbackQueueStatus = status;
    emit signalPlaybackQueueNewStatus(status);
    const bool playing = isPlaying();
    if (playing != m_wasPlaying) {
        m_wasPlaying = playing;
        emit signalPlaybackStartOrStopped(playing);
    }
}

bool TAudioDeviceMediator::isPlaying() const
{
    // The queue's own status: it changes on its thread before its signal reaches this one.
    return m_deviceState == 2 && m_playbackQueue && m_playbackQueue->status() == MediaStreaming;
}

bool TAudioDeviceMediator::isPlayingDocument(const TAudioObject* document) const
{
    return isPlaying() && document && m_playbackQueue &&
           m_playbackQueue->context().documentId == QueueIdOf(document->GetId());
}

// Wider than isPlayingDocument: live streaming counts too when the queue's context carries a
// document id.
bool TAudioDeviceMediator::isStreamingDocument(const TAudioObject* document) const
{
    if (m_deviceState != 2 || !document || !m_playbackQueue)
        return false;
    const TQueueDocumentId& id = m_playbackQueue->context().documentId;
    const qint32 status = m_playbackQueue->status();
    if (status == MediaStreaming || (status == LiveStreaming && !id.IsNull()))
        return id == QueueIdOf(document->GetId());
    return false;
}

// The queue is fetched and connected once; without the early return a second connection would
// report each status twice. A failure leaves the pointer null, so the next call tries again.
TAudioQueueThread* TAudioDeviceMediator::ensurePlaybackQueue()
{
    if (m_playbackQueue)
        return m_playbackQueue;
    TAudioEngine* engine = TAudioEngine::Instance();
    if (!engine)
        return nullptr;
    // The master section lays out the playback queue, through which every playback passes.
    TMasterSection::createInstance();
    m_playbackQueue = engine->playbackQueue();
    if (!m_playbackQueue)
        return nullptr;
    // With this as the context object the lambda runs on this object's thread, even when the queue
    // emits from its own.
    connect(m_playbackQueue, &TAudioQueueThread::signalNewStatus, this,
            [this](EAudioQueueStatus status) { onQueueStatus(status); });
    m_playbackQueueStatus = m_playbackQueue->status();
    return m_playbackQueue;
}

TPluginReference* TAudioDeviceMediator::playbackSource() const
{
    if (m_playbackQueue)
        for (const TPluginNode& node : m_playbackQueue->elements())
            if (node.element->key == TPlaybackSourcePlugin::Key())
                return node.element;
    return nullptr;
}

// Compares just the rate and the channel count. A queue without a source element does not fit.
bool TAudioDeviceMediator::queueFitsFormat(const TSamplePattern& format) const
{
    const TPluginReference* source = playbackSource();
    return source && source->element->outputSampleRate == format.sampleRate &&
           source->element->inputChannels == format.channels.count;
}

void TAudioDeviceMediator::adaptPlaybackQueue()
{
    // The source takes the document's format when it is inserted again, and hands it down the chain.
    if (TPluginReference* source = playbackSource()) {
        source->element->reinsertRequested = true;
        m_playbackQueue->rearrangeQueue();
    }
}

// Action 1 asks for media streaming, 2 for live streaming, and other values, such as 3, for
// suspension. The reached status is published at once, and the result is true only when it is the
// expected one.
bool TAudioDeviceMediator::executePlaybackAction(qint32 action, const TAudioQueueContext* context)
{
    if (!m_playbackQueue)
        return false;
    const EAudioQueueStatus expected = action == 1 ? MediaStreaming : action == 2 ? LiveStreaming : Suspended;
    const EAudioQueueStatus reached = m_playbackQueue->executeAction(action, context);
    onQueueStatus(reached);
    return reached == expected;
}

// A device already at the rate is left alone. Otherwise the queue is suspended and the callback
// stopped before the rate changes, and neither is started again here, also when the device
// refuses; startDeviceAt restarts the callback after success.
bool TAudioDeviceMediator::sync_changeSampleRate(int sampleRate)
{
    TKovioFacade* facade = TKovioFacade::Instance();
    if (!facade)
        return false;
    if (facade->activeSampleRate() == sampleRate)
        return true;
    qCInfo(LogCategorySampleRate, "Call async_setSampleRate from triggerPlayback (active sr: %d)",
           facade->activeSampleRate());
    const TWaitCursor busy;
    executePlaybackAction(3);
    facade->stopProcessCallback(false);
    // TODO(audio_io): ask for the rate on a pool thread and wait for the device's answer message, as long as the
    // connections' rate timeout says, instead of taking the device's answer at once.
    if (!facade->canSampleRate(sampleRate)) {
        ShowWarningMessage(
            QCoreApplication::translate(
                "TAudioDeviceMediator",
                "The audio device output could not be set to this sample rate: %1\n\nSome of the possible "
                "causes:<ul>\n<li>The device does not support this sample rate</li><li>The sample rate of the device "
                "is set to be unchangeable</li><li>The sample clock of the device is set to depend on an external "
                "sync source</li></ul>\nCheck the settings in the control panel of the device.")
                .arg(FrequencyToQString(sampleRate)));
        return false;
    }
    return facade->setKovioSampleRate(sampleRate) && facade->activeSampleRate() == sampleRate;
}

// The patch bay is rebuilt when the callback is started here, with the rate then in force. A
// callback that is already running keeps its present routing.
bool TAudioDeviceMediator::startDeviceAt(qint32 sampleRate)
{
    TKovioFacade* facade = TKovioFacade::Instance();
    if (!facade || !sync_changeSampleRate(sampleRate))
        return false;
    TKovioSystem* system = TKovioSystem::Instance();
    if (!(system && system->isProcessStarted())) {
        if (!facade->startProcessCallback(false))
            return false;
        TPatchBay::Instance().Rebuild(TAudioConnectionsConfig::Current(), facade->activeSampleRate());
    }
    return true;
}

void TAudioDeviceMediator::triggerPlayback(const TAudioQueueContext& context, EStreamingSource source,
                                           std::function<void(bool)> done)
{
    qCInfo(LogCategoryAudioStreaming) << "TAudioDeviceMediator::triggerPlayback";
    TPlaybackControl* control = TPlaybackControl::Instance();
    // Holds the document through the call, because suspending the queue releases the reference in
    // control.
    const TRef<TAudioObject> document(control ? control->document.get() : nullptr);
    if (source == EStreamingSource::Media && !document && control && PlaysDocument(control->mode))
        return;
    TKovioFacade* facade = TKovioFacade::Instance();
    if (!facade || !facade->ensureActiveAudioDevice()) {
        TException::ThrowUnless(
            true, QCoreApplication::translate("Audio", "The audio connections are not valid. Check the <b>Audio "
                                                       "Connections</b> dialog."));
        return;
    }
    const TSamplePattern format = document ? document->GetSamplePattern() : TSamplePattern();
    const qint32 rate = format.sampleRate > 0 ? format.sampleRate : 44100;
    bool ok = ensurePlaybackQueue() != nullptr;
    if (ok && document && !queueFitsFormat(format)) {
        executePlaybackAction(3);
        // Ending the previous pass released the session's document, which the new pass streams.
        control->document = document;
        adaptPlaybackQueue();
    }
    ok = ok && startDeviceAt(rate);
    // The size arrives through onDeviceState. While it is 0, ComputeQueueBuffering gives a queue
    // block length of 0, which would leave the queue without a usable default.
    if (ok && m_lastKnownBrixBlockSize == 0) {
        qCWarning(LogCategoryAudioStreaming) << "triggerPlayback -> BrixBlockSize == 0!!!";
        return;
    }
    if (ok) {
        // The context is const, so the default block length goes into a copy. It is read after
        // startDeviceAt because a device that starts can change m_queueBlockFrames.
        TAudioQueueContext copy = context;
        if (copy.blockSize == 0)
            copy.blockSize = m_queueBlockFrames;
        ok = executePlaybackAction(source == EStreamingSource::Media ? 1 : 2, &copy);
    }
    if (done)
        done(ok);
}
