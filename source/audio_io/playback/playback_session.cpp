/*
 * Starts, stops and relocates play sessions around the one shared TPlaybackControl. A user command
 * becomes a TPlaybackRequest for a document, and the document comes back through StartPlaySession,
 * which stops what is running, fills the control and triggers the audio device mediator. On the
 * queue's thread PreparePlaybackStreaming then makes the document's streamer, onStopMediaStreaming
 * posts the stop message to the main thread, and afterProcessingPass drops the document and the
 * streamer. The order matters: the control must be complete before the trigger, and the stop step
 * reads the document that the last step clears.
 */
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_engine/ae_audio_queue_context.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/connections/buffer_transfer_maps.h"
#include "audio_io/connections/dialogs/audio_connections_dialog.h"
#include "audio_io/playback/playback_control.h"
#include "audio_io/streaming/input_streamer.h"
#include "base/threads/call_stack_tag_scope.h"
#include "base/threads/event_pumping.h"
#include "base/threads/tag_types.h"
#include "base/threads/vital_messages.h"
#include "base/time/stopwatch.h"
#include "documents/audio_object.h"
#include "documents/audio_object_ranges.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/log/product_log_categories.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "wave/document/wave.h"

#include <QtDebug>

// Starting, stopping and moving play sessions, and the steps that the playback queue runs at the ends of a pass.

namespace {

// A null document, or one without a factory, is simply not a wave; callers need no null check of
// their own.
bool IsWave(const TAudioObject* document)
{
    return document && document->GetFactory() && document->GetFactory()->GetKindId() == TAudioObject::kWaveKindId;
}

bool IsMontage(const TAudioObject* document)
{
    return document && document->GetFactory() && document->GetFactory()->GetKindId() == TAudioObject::kMontageKindId;
}

// Tests bits 0 and 1 of the session mode. kJogPlayMode (3) plays a document; kJogWarmUpMode (12,
// binary 1100) and the offline mode 16 have both bits clear and do not.
bool PlaysDocument(qint32 mode)
{
    return (mode & 3) != 0;
}

/// Whether the document is still open: registered with the document manager under its id.
TAudioObject* OpenDocument(const QUuid& id)
{
    // Null when there is no manager, when the id is not registered, and when the registered
    // document is not an audio object.
    TDocManager* manager = TDocManager::GetInstance();
    return manager ? dynamic_cast<TAudioObject*>(manager->GetDocument(id)) : nullptr;
}

// Without an application object the answer is false, so the stop paths then act as in normal
// running.
bool Quitting()
{
    const TGuiApplication* application = TGuiApplication::GetInstance();
    return application && application->IsClosingOrQuitting();
}

// Copies the QUuid field by field into the queue's own id type, including the eight bytes of
// data4, so that equal ids stay equal.
TQueueDocumentId QueueIdOf(const QUuid& id)
{
    TQueueDocumentId result;
    result.data1 = id.data1;
    result.data2 = id.data2;
    result.data3 = id.data3;
    std::copy(std::begin(id.data4), std::end(id.data4), result.data4.begin());
    return result;
}

void RequestPlayback(TAudioObject& document, const TPlaybackRequest& request)
{
    document.StartPlayback(request);
}

// Carries the stop data by value from the queue's thread to the main thread, so that the control
// may already describe another session when Process() runs.
class TStopPlaybackMessage final : public TAbstractMainThreadVitalMessage {
public:
    explicit TStopPlaybackMessage(TMessStopPlayback message) : m_message(std::move(message)) {}
    void Process() override { m_message.Execute(); }

private:
    TMessStopPlayback m_message;
};

} // namespace

void TMessStopPlayback::Execute() const
{
    if (Quitting())
        return;
    // The lookup goes by id although the message holds a reference: the reference keeps the object
    // alive, but only a registered document counts as open. Note that the handler takes flagB
    // before flagA.
    if (TAudioObject* open = OpenDocument(documentId))
        open->OnPlaybackStopped(returnPosition, stopPosition, restarting, true, flagB != 0, flagA != 0);
}

void GlobalStartPlayback(TAudioObject* document, QWidget*, FPlayRangeOptions options)
{
    // The device belongs to the connections page while it is open.
    if (TAudioConnectionsDialog::IsOpen())
        return;
    ProcessApplicationEvents("void GlobalStartPlayback(TAudioObject *, QWidget *, FPlayRangeOptions)", 2,
                             QEventLoop::ExcludeUserInputEvents);
    if (options & kPlayAtMouse) {
        // TODO(processing): only while the live source's exclusive flag is clear.
        TAudioObject* under = nullptr;
        int64_t position = 0;
        // With no document under the pointer the function falls through and treats the request as
        // one for the document passed in.
        if (GetAudioPositionUnderMouse(under, position) && under) {
            TPlaybackRequest request;
            request.kind = TPlaybackRequest::kFromPosition;
            request.position = std::max<int64_t>(position, 0);
            request.view = nullptr;
            request.moveCursor = request.userCommand = true;
            RequestPlayback(*under, request);
            // TODO(shell): select the document in the file groups view when it is not the one asked for.
            return;
        }
    }
    if (!IsWave(document) && !IsMontage(document))
        return;
    TPlaybackRequest request;
    request.moveCursor = request.userCommand = true;
    bool ranged = false;
    if (options & kPlayRange) {
        const TFrameRange range = document->GetPlayRangeForStart(options);
        // Both ends of the range belong to it: 100 to 199 gives a length of 100. A range that
        // starts after its end, such as 0 to -1, counts as none and playback starts from the
        // cursor.
        if (range.start <= range.end && !(range.start == 0 && range.end == -1)) {
            request.kind = TPlaybackRequest::kRange;
            request.position = range.start;
            request.length = range.end - range.start + 1;
            ranged = true;
        }
    }
    if (!ranged) {
        request.kind = TPlaybackRequest::kFromCursor;
        request.position = -1;
        request.length = 0;
    }
    RequestPlayback(*document, request);
}

void GlobalPlayStop(TAudioObject* document)
{
    // A document that is no longer registered is treated as if none had been given, so no stop
    // handler is called on it below.
    if (document && !OpenDocument(document->GetId()))
        document = nullptr;
    // TODO(processing): switch the master section's active live source off instead, or tell the user to stop
    // recording first ("You must stop recording before using this function.").
    TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    if (mediator && mediator->isPlaying()) {
        StopPlayback();
        if (mediator->m_recordingMontage)
            return;
        ProcessApplicationEvents("void GlobalPlayStop(TAudioObject *)", 2, QEventLoop::ExcludeUserInputEvents);
        return;
    }
    // Nothing is playing here, so no stop message will come from the queue. The handler is called
    // directly, with return position 0 and no stop position, and only for the active document.
    if (document && document == GetActiveAudioObject())
        document->OnPlaybackStopped(0, -1, false, false, false, false);
}

bool StopPlayback()
{
    TPlaybackControl* control = TPlaybackControl::Instance();
    // Jog and shuttle is switched off before the playing test, so it ends even when the device is
    // not playing.
    if (control && control->jogDocument)
        control->jogDocument->deactivateJogAndShuttle();
    TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    if (!mediator || !mediator->isPlaying())
        return true;
    if (mediator->m_recordingMontage) {
        qCInfo(LogCategoryRecording) << "StopPlayback() while montageBeingRecorded";
        // TODO(montage): ask the montage to stop its recording tasks, and keep playing while they end.
    }
    // TODO(processing): a non-bypassed "Time Stretch" element of the playback queue fades out and suspends.
    qint32 action = 3;
    // A session without a document does not count as viewless. Action 2 needs a control whose mode
    // plays a document, a program that is not quitting, and no document that has lost its last
    // view; otherwise action 3 stays.
    const bool viewless = control && control->document && !control->document->GetFirstView();
    if (!viewless && !Quitting() && control && PlaysDocument(control->mode))
        action = 2;
    mediator->executePlaybackAction(action);
    return true;
}

void StartPlaySession(TPlaybackControl& control, TPlayStartRequest& request)
{
    // TODO(audio_io): do nothing while the audio connections dialog is open.
    control.lastPlayStart = ProcessClockNanoseconds();
    control.flagA = request.flagA;
    control.flagB = request.flagB;
    control.finishing = false;
    TAudioDeviceMediator& mediator = TAudioDeviceMediator::Instance();
    // Worked out before StopPlayback(), which may end the very session that is compared here. It
    // is true only when the same document is already playing.
    const bool restarting =
        control.document && mediator.isPlayingDocument(control.document.get()) && control.document == request.document;
    // Set ahead of the stop, because onStopMediaStreaming copies `restarting` into the stop
    // message and then clears it.
    control.restarting = control.restartingAtStart = restarting;
    StopPlayback();
    // -1 means no position known. Without this reset the new session could report the last
    // position of the previous one.
    control.cachedPosition = -1;

    TRef<TAudioObject> document = request.document;
    // A mode that plays no document drops the one in the request; a mode that does play one falls
    // back to the active document.
    if (!PlaysDocument(request.mode))
        document.reset();
    else if (!document)
        document = GetActiveAudioObject();
    control.document = document;
    // TODO(processing): decide the master section's automatic post-input state for a restart in another view.

    if (document) {
        qint64 start = request.startPosition;
        // A negative start is resolved in two steps: the position heard now if the document is
        // still playing, then the cursor.
        if (start < 0 && mediator.isPlayingDocument(document.get()))
            start = GetCurrentPlayPosition(control);
        if (start < 0)
            start = document->GetCursorPosition();
        control.startPosition = start;
        // Without a return position of its own the session returns to where it began: start 48000
        // with return -1 gives 48000 for both.
        control.returnPosition = request.returnPosition >= 0 ? request.returnPosition : start;
        // Has to precede the trigger, since PreparePlaybackStreaming reads the settings back from
        // the control when it makes the streamer.
        RememberPlaySettings(control, *document, request.playSettings);
    } else {
        control.startPosition = control.returnPosition = 0;
    }
    // Stands as the stream format when no document plays; otherwise PreparePlaybackStreaming
    // replaces it with the document's own sample pattern.
    control.streamFormat = request.pattern;
    control.mode = request.mode;
    control.userData = request.userData;
    control.shortValue = request.shortValue;
    control.smallValue = request.smallValue;

    TAudioQueueContext context;
    context.realTime = true;
    if (document)
        context.documentId = QueueIdOf(document->GetId());
    context.startValue = request.mode;
    context.requestOptions = request.contextInteger;
    context.speed = 1.0;
    // The speed selection of the transport: 0 leaves the skipper and the time stretch out of the chain.
    if (document)
        context.speedProcessing = request.playSettings.transportValue;
    context.timeMetrics = TPxnTimeMetrics();
    // The cast gives null for a montage and for a missing document, so channel muting and the mono
    // mode apply to waves only.
    if (auto* wave = dynamic_cast<TWave*>(document.get())) {
        const quint64 all = wave->GetSamplePattern().channels.mask;
        quint64 muted = 0;
        // The mask names the channels to silence. An explicit mask wins and is taken as it is.
        // Next comes the selection: with channels 11 and selection 01 the muted mask is 10. The
        // wave's own mutes come last, and are ignored when they would silence every channel.
        if (request.explicitMask)
            muted = *request.explicitMask;
        else if (request.selectedChannelsOnly && !request.wholeFile && (wave->GetSelectedChannels() & all))
            muted = all & ~wave->GetSelectedChannels();
        else if ((all & ~wave->GetMutedChannels()) != 0)
            muted = wave->GetMutedChannels() & all;
        context.mutedChannels = muted;
        if (request.explicitMonoMode)
            context.channelMode = *request.explicitMonoMode;
    }
    // For ordinary media playback this replaces the context integer stored above; live sources and
    // the live stream keep that integer.
    if (!request.liveSource && request.streamingSource == EStreamingSource::Media)
        context.requestOptions = request.requestValue;
    // Comes last because the queue's steps read the control, which must be filled by then.
    mediator.triggerPlayback(context, request.streamingSource, request.completion);
}

qint64 RelocatePlayback(TPlaybackControl& control, qint64 position)
{
    TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    // A refused move returns the position unchanged, so a caller may get its negative value back.
    if (!PlaysDocument(control.mode) || !control.document || (mediator && mediator->m_recordingMontage))
        return position;
    if (control.finishing || !control.inputStreamer)
        return position;
    TReadMapSystem& map = control.inputStreamer->ReadMap();
    // With a first segment that begins at 1000 a negative position becomes 1000; with no map or no
    // segments it becomes 0. This is read before the stop, while the streamer still exists.
    if (position < 0)
        position = map.map && !map.map->segments.empty() ? map.map->segments.front().begin : 0;
    // The old anchors pair device frames with positions from before the jump, and would map the
    // clock to the wrong place afterwards.
    control.ResizeAnchors(50, true);
    // Keeps the document alive across the stop, since afterProcessingPass clears the control's own
    // reference.
    TRef<TAudioObject> document = control.document;
    control.restarting = true;
    StopPlayback();
    TPlaybackRequest request;
    request.kind = TPlaybackRequest::kFromCursor;
    request.position = position;
    request.moveCursor = true;
    document->StartPlayback(request);
    // TODO(montage): queue a stop-and-locate on the transport slave for a montage.
    return position;
}

void ScheduleReplayAfterComponentRestart()
{
    TPlaybackControl* control = TPlaybackControl::Instance();
    TAudioObject* document = GetActiveAudioObject();
    if (!control || !document || control->replayPending)
        return;
    // Merges repeated calls: three component restarts before the event loop runs again lead to one
    // replay.
    control->replayPending = true;
    QPointer<TAudioObject> guard(document);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard] {
            // The document may be deleted before the queued call runs, in which case the guard is
            // null and nothing is replayed. The control is looked up again for the same reason,
            // and the flag is cleared in either case so that later requests get through.
            if (guard) {
                qCInfo(LogCategoryTemp) << "*** Replay after audio object RestartPxnComponent";
                guard->RestartPlaybackAfter({});
            }
            if (TPlaybackControl* current = TPlaybackControl::Instance())
                current->replayPending = false;
        },
        Qt::QueuedConnection);
}

// Joins path, id and numbers with dashes. Only the first file name counts, and a document without
// one is told apart by its id. Empty parts keep their dash: a null document with 0, 99 and 1 gives
// "--0-99-1".
QString MakePlayItemKey(const TAudioObject* document, qint64 begin, qint64 end, qint32 flags)
{
    const QString path =
        document && document->HasFileNames() ? document->GetFileNames().first().ToQString() : QString();
    const QString id = document ? document->GetId().toString() : QString();
    return QStringList{path, id, QString::number(begin), QString::number(end), QString::number(flags)}.join('-');
}

// Has one field less than the key with flags: a null document with 0 and 99 gives "--0-99".
QString MakePlayItemKey(const TAudioObject* document, qint64 first, qint64 second)
{
    const QString path =
        document && document->HasFileNames() ? document->GetFileNames().first().ToQString() : QString();
    const QString id = document ? document->GetId().toString() : QString();
    return QStringList{path, id, QString::number(first), QString::number(second)}.join('-');
}

QString MakePlayItemKey(const TFileName& file, qint64 number)
{
    return QStringList{file.ToQString(), QString::number(number)}.join('-');
}

bool PreparePlaybackStreaming(TPlaybackControl& control, TAudioObject* document, qint32 mode, quint8,
                              double masterScale, bool keepExistingStreamer, TSamplePattern& format)
{
    // When an existing streamer is kept, nothing in the control changes and only the stream format
    // is answered.
    if (!(keepExistingStreamer && control.inputStreamer)) {
        control.mode = mode;
        control.inputStreamer.reset();
        control.finishing = false;
        control.masterScale = masterScale;
        if (const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing())
            control.queueBlockFrames = mediator->m_queueBlockFrames;
        if (PlaysDocument(mode) && document) {
            try {
                control.document = document;
                // A reference for the length of this block, so that the document outlives the
                // creation of its streamer even if the control lets go of it.
                TRef<TAudioObject> held(document);
                const TPlaySettings settings = control.PlaySettingsOf(*document);
                releaseBufferTransferMap(document->GetId());
                std::shared_ptr<TAbstractAudioInputStreamer> streamer;
                document->CreateInputStreamer(streamer, settings);
                // The control and the document are handed the same streamer.
                control.inputStreamer = streamer;
                document->SetInputStreamer(streamer);
                control.streamFormat = document->GetSamplePattern();
                // Anchors, device time and read position belong to the previous stream and start
                // anew with this one.
                control.ResizeAnchors(50, true);
                control.ForgetDeviceTime();
                control.readPosition = 0;
                // TODO(montage): hand the read map to the transport slave and start the armed recordings.
            } catch (...) {
                // An exception leaves neither document nor streamer in the control, so a failed
                // preparation cannot pass for a running session.
                control.document.reset();
                control.inputStreamer.reset();
                return false;
            }
        }
    }
    // Also reached without a document: such a session succeeds with no streamer, in the format set
    // by StartPlaySession.
    format = control.streamFormat;
    return true;
}

void onStopMediaStreaming(TPlaybackControl& control)
{
    // During a tagged restart no stop message is posted, so the document's stop handler does not
    // run for it.
    if (IsCallStackTagActive<kRestartingPlayback_tag>()) {
        control.restarting = false;
        return;
    }
    if (!control.document)
        return;
    // TODO(montage): warn once and complete the recording tasks that a montage still runs.
    TMessStopPlayback message;
    message.document = control.document;
    message.documentId = control.document->GetId();
    message.returnPosition = control.returnPosition;
    const qint64 read = control.readPosition.load();
    const qint64 cached = control.cachedPosition.load();
    // The read position counts only above 0, its value after preparation. Read 0 and cached 4800
    // give 4800; with read 0 and cached -1 the cursor is used.
    message.stopPosition = read > 0 ? read : cached >= 0 ? cached : control.document->GetCursorPosition();
    message.flagA = control.flagA;
    message.flagB = control.flagB;
    message.restarting = control.restarting;
    TMainThreadVitalMessages::Post(new TStopPlaybackMessage(std::move(message)));
    // Cleared only after the message has taken its copy, so that the flag does not carry over to a
    // later stop.
    control.restarting = false;
    // TODO(disc): clear the CD track list's playing flag.
}

void afterProcessingPass(TPlaybackControl& control, bool success)
{
    // While this is set RelocatePlayback leaves the session alone, as its document and streamer
    // are being taken away.
    control.finishing = true;
    if (control.document) {
        TAudioObject* document = control.document.get();
        // The extra reference keeps the object valid while the control's own is dropped; `success`
        // then decides which release call follows.
        document->AddReference();
        control.document.reset();
        if (success)
            document->ReleaseIfUnused();
        else
            document->ReleaseReference();
    }
    control.inputStreamer.reset();
    control.finishing = false;
    // The marker holds for one session: 1 goes back to 255 (none) when the pass ends.
    if (control.masterSectionMarker == 1) {
        control.masterSectionMarker = 255;
        // TODO(processing): have the master section decide its automatic post-input state again.
    }
}
