#include "documents/audio_object.h"

#include "audio_engine/ae_audio_engine.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/playback/jog_and_shuttle.h"
#include "audio_io/playback/jog_and_shuttle_actions.h"
#include "audio_io/playback/playback_control.h"
#include "shell/transport/transport_bar.h"
#include "shell/transport/transport_helpers.h"

#include "audio/markers/marker_sequence.h"
#include "audio/values/sample_pattern.h"
#include "audio/variables/file_output_target.h"
#include "base/logging/log.h"

#include <QPointer>

bool gMarkersFollowPlayback = true;

namespace {

/// Where marker navigation starts: the jog position while jog is on, the play position while the document plays,
/// else the cursor.
int64_t NavigationReference(TAudioObject& document)
{
    if (document.IsJogAndShuttleActive()) {
        const int64_t jog = document.GetJogPosition();
        return jog >= 0 ? jog : document.GetCursorPosition();
    }
    if (document.IsPlaying())
        if (TPlaybackControl* control = TPlaybackControl::Instance()) {
            const int64_t played = GetCurrentPlayPosition(*control);
            if (played >= 0)
                return played;
        }
    return document.GetCursorPosition();
}

QPointer<TAudioObject> gPlayingAudioObject;
QPointer<TAudioObject> gMetadataDocument;

const int kAudioObjectTypes = [] {
    qRegisterMetaType<TAudioObject*>("TAudioObject*");
    qRegisterMetaType<BUserAction>("BUserAction");
    return 0;
}();

} // namespace

TAudioObject::TAudioObject(TDocFactory* factory, const QVector<TFileName>* fileNames, const QString& untitledBaseName)
    : TDocument(factory, fileNames, untitledBaseName)
{
    RegisterExternalEditMetaTypes();
}

TAudioObject::TAudioObject(const TAudioObject& source) : TDocument(source)
{
    // TODO(processing): copy the master-section chain stored with the source, once the master section exists.
}

TAudioObject::~TAudioObject()
{
    m_positionListeners.clear();
    while (!m_editedFileMonitors.empty())
        m_editedFileMonitors.pop_back();
    StopWatchingEditedSegments();
}

TAudioObject* TAudioObject::GetPlayingAudioObject()
{
    return gPlayingAudioObject.data();
}

void TAudioObject::SetPlayingAudioObject(TAudioObject* document)
{
    gPlayingAudioObject = document;
}

TAudioObject* TAudioObject::GetMetadataDocument()
{
    return gMetadataDocument.data();
}

void TAudioObject::SetMetadataDocument(TAudioObject* document)
{
    gMetadataDocument = document;
}

bool TAudioObject::PlayOrStop()
{
    const bool playing = IsPlaying();
    StopPlayback();
    if (!playing) {
        TPlaybackRequest request;
        request.moveCursor = request.userCommand = true;
        StartPlayback(request);
    }
    return true;
}

void TAudioObject::StopDocumentPlayback()
{
    StopPlayback();
}

bool TAudioObject::IsPlaying()
{
    const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    return mediator && mediator->isPlayingDocument(this);
}

void TAudioObject::StopUsing()
{
    TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    if (!mediator || !mediator->isStreamingDocument(this))
        return;
    StopPlayback();
    mediator->executePlaybackAction(3);
}

void TAudioObject::UpdateReferenceTrackMonitoring()
{
    // TODO(montage): the process-wide reference-track monitoring state, which the montage sets from its tracks.
}

bool TAudioObject::startPlaybackSeq(const TPlaySettings&)
{
    LOG_NO_GO_ZONE_ONCE() << "ao_startPlaybackSeq";
    return false;
}

QString TAudioObject::GetTitle(int flags, bool onlyWhenNamed) const
{
    if (onlyWhenNamed && !HasFileNames())
        return {};
    return GetDisplayName(flags | 2);
}

bool TAudioObject::StoreMasterSectionPreset(QWidget*, EMasterSectionPresetContext)
{
    // TODO(processing): let the master section's chain prepare a store, keep a deep copy and emit
    // signalStoredMasterSectionPreset. Without a master section nothing can be stored.
    return false;
}

bool TAudioObject::RestoreMasterSectionPreset()
{
    // TODO(processing): hand the stored chain to the master section's preset box.
    return false;
}

void TAudioObject::RelocatePlaybackTo(int64_t position)
{
    if (!IsPlaying())
        return;
    if (TPlaybackControl* control = TPlaybackControl::Instance())
        RelocatePlayback(*control, position);
}

void TAudioObject::RestartPlaybackAfter(const std::function<void()>& change)
{
    // Without playback of this document the change is not applied.
    if (!IsPlaying())
        return;
    // TODO(audio_io): run the change under the playback queue's lock and restart playback at the current position.
    change();
}

// Routing

bool TAudioObject::SetMasterSectionRouting(int routing)
{
    if (routing == m_masterSectionRouting)
        return false;
    ApplyMasterSectionRouting(routing);
    return true;
}

void TAudioObject::_toggleMasterSectionRouting()
{
    ApplyMasterSectionRouting(m_masterSectionRouting == kMasterSectionRouted ? kMasterSectionBypassed
                                                                             : kMasterSectionRouted);
}

void TAudioObject::ApplyMasterSectionRouting(int routing)
{
    const int old = m_masterSectionRouting;
    m_masterSectionRouting = routing;
    // TODO(audio_io): store silently while the playback queue is busy with another document.
    emit signalNewMasterSectionRouting();
    if ((old == kMasterSectionRoutingOff || routing == kMasterSectionRoutingOff) && IsPlaying()) {
        // TODO(app): have the application stop and play again on the next turn of the event loop.
    }
}

// Restart position and cursor return

void TAudioObject::setRestartPositionGuessedFromUserActions(int64_t position, int kind)
{
    // TODO(audio_io): honour the call-stack tags that bypass the guess and that mark a range selection by the user.
    if (IsPlaying()) {
        m_restartPosition = position;
        m_restartPositionKind = kind;
        return;
    }
    if (m_restartPosition >= 0)
        ResetRestartPosition();
}

void TAudioObject::ResetRestartPosition()
{
    m_restartPosition = -1;
    m_restartPositionKind = kRestartNone;
}

int64_t TAudioObject::ReplacedByCursorGuess(int64_t position) const
{
    return m_restartPositionKind == kRestartFromCursor && m_restartPosition >= 0 ? m_restartPosition : position;
}

bool TAudioObject::ReturnToStartApplies() const
{
    return ReturnsToStartAfterStop(const_cast<TAudioObject&>(*this));
}

void TAudioObject::OnPlaybackStopped(int64_t start, int64_t stop, bool restarting, bool, bool forceReturn,
                                     bool noReturn)
{
    if (noReturn || restarting)
        return;
    // TODO(shell): do nothing while the transport bar is in one of its anchor-based play states.
    if (forceReturn || ReturnToStartApplies()) {
        const int64_t position = ReplacedByCursorGuess(start);
        m_cursorReturnPosition = position;
        m_lastPlaybackStart = position;
        return;
    }
    if (stop >= 0) {
        m_cursorReturnPosition = ReplacedByCursorGuess(stop);
        m_lastPlaybackStart = start;
        return;
    }
    // The stop command while nothing plays: back to where playback last started, else to the last Playback Start
    // marker or the selection start before the cursor.
    if (m_lastPlaybackStart >= 0 && m_lastPlaybackStart < m_cursorReturnPosition) {
        m_cursorReturnPosition = m_lastPlaybackStart;
        return;
    }
    int64_t target = 0;
    const TFoundMarker marker =
        GetMarkers().FindPrevious(m_cursorReturnPosition, GetMarkerKindMask(), KindMask(EMarkerType::kPlaybackStart));
    if (marker)
        target = marker.marker->Position();
    const TFrameRange& selection = GetSelectedRange();
    if (!selection.IsEmpty() && selection.start < m_cursorReturnPosition)
        target = std::max<int64_t>(target, selection.start);
    m_cursorReturnPosition = target;
}

// Playback position

void TAudioObject::AddPositionListener(QObject* receiver, std::function<void(int64_t)> callable)
{
    if (!callable) {
        LOG_NO_GO_ZONE();
        return;
    }
    m_positionListeners.append({receiver, std::move(callable)});
}

void TAudioObject::RemovePositionListeners(QObject* receiver)
{
    QVarLengthArray<TPositionListener, 2> kept;
    for (TPositionListener& listener : m_positionListeners) {
        if (listener.receiver && listener.receiver != receiver)
            kept.append(std::move(listener));
    }
    m_positionListeners = std::move(kept);
}

void TAudioObject::OnPlaybackPosition(int64_t position)
{
    // A callable may add or remove listeners: call those of a snapshot.
    const auto listeners = m_positionListeners;
    for (const TPositionListener& listener : listeners) {
        if (listener.receiver)
            listener.callable(position);
    }
    // TODO(montage): also while "cdTracksFollowPlayback" is on.
    if (!gMarkersFollowPlayback)
        return;
    const TAudioObject* playing = GetPlayingAudioObject();
    const TMarkerSequence& markers = playing ? playing->GetMarkers() : GetMarkers();
    const TFoundMarker found = markers.FindLastUpTo(position, GetMarkerKindMask());
    if (found && found.marker->Id() != m_lastPassedMarkerId) {
        m_lastPassedMarkerId = found.marker->Id();
        OnPlaybackMarkerChanged(m_lastPassedMarkerId);
    }
}

// Ranges and navigation

TFrameRange TAudioObject::GetPlayRangeForStart(int flags) const
{
    const int64_t length = GetLength();
    const int64_t cursor = GetCursorPosition();
    const bool rolls = (flags & 0x6) != 0;
    TFrameRange range = GetSelectedRange();
    if (range.IsEmpty())
        range = GetMarkers().RangeAround(cursor, length - 1, GetMarkerKindMask());
    const auto isWhole = [length](const TFrameRange& r) { return r.start == 0 && r.end == length - 1; };
    if (range.IsEmpty()) {
        if (!rolls)
            return {0, -1};
        range = {cursor, cursor};
    } else if (rolls && isWhole(range)) {
        range = {cursor, cursor};
    }
    if (isWhole(range))
        return {0, -1};
    const int64_t preRoll = GetPreRollLength(this);
    const int64_t postRoll = GetPostRollLength(this);
    if (flags & 0x2)
        range.start = std::max<int64_t>(0, range.start - preRoll);
    if (flags & 0x4)
        range.end = std::min<int64_t>(length - 1, range.end + postRoll);
    return range;
}

void TAudioObject::UpdatePlaybackReadMap()
{
    TPlaybackControl* control = TPlaybackControl::Instance();
    if (!IsPlaying() || !control)
        return;
    // A guided playback of the transport bar follows the range or anchor as it is now.
    TPlaySettings settings = control->PlaySettingsOf(*this);
    TTransportBar* bar = TTransportBar::Instance();
    bool rebuilt = false;
    if (bar && settings.returnValue == 1)
        rebuilt = bar->BuildPlayRangeRequest(*this, settings);
    else if (bar && settings.returnValue == 2)
        rebuilt = bar->BuildPlayFromAnchorRequest(*this, settings);
    else if (bar && settings.returnValue == 3)
        rebuilt = bar->BuildPlayTillAnchorRequest(*this, settings);
    UpdateReadMapSystem(*control, rebuilt ? &settings : nullptr);
}

TMarkerNavigation TAudioObject::GoToPreviousMarker(TMarkerKinds kinds)
{
    const bool playing = IsPlaying() && !IsJogAndShuttleActive();
    int64_t reference = NavigationReference(*this);
    if (playing)
        reference = std::max<int64_t>(0, reference - GetSamplePattern().sampleRate);
    const TFoundMarker found = GetMarkers().FindPrevious(reference, GetMarkerKindMask(), kinds);
    if (!found)
        return {};
    if (playing) {
        RelocatePlaybackTo(found.marker->Position());
        return {found.index, found.marker.get()};
    }
    SetCursorPosition(found.marker->Position(), 1);
    EnsurePositionVisible(found.marker->Position(), 0);
    return {found.index, found.marker.get()};
}

TMarkerNavigation TAudioObject::GoToNextMarker(TMarkerKinds kinds)
{
    const bool playing = IsPlaying() && !IsJogAndShuttleActive();
    const int64_t reference = NavigationReference(*this);
    const TFoundMarker found = GetMarkers().FindNext(reference, GetMarkerKindMask(), kinds);
    if (!found)
        return {};
    if (playing) {
        RelocatePlaybackTo(found.marker->Position());
        return {found.index, found.marker.get()};
    }
    SetCursorPosition(found.marker->Position(), 1);
    EnsurePositionVisible(found.marker->Position(), 0);
    return {found.index, found.marker.get()};
}

// Jog and shuttle

int64_t TAudioObject::GetJogPosition() const
{
    if (!m_jogAndShuttle)
        return -1;
    return m_jogAndShuttle->audiblePosition >= 0 ? m_jogAndShuttle->audiblePosition : m_jogAndShuttle->position;
}

std::unique_ptr<TAudioViewAgent> TAudioObject::CreateJogViewAgent()
{
    return nullptr;
}

void TAudioObject::activateJogAndShuttle()
{
    // TODO(processing): do nothing while the recorder records or live input is monitored.
    TAudioEngine* engine = TAudioEngine::Instance();
    if (engine && !engine->liveInputs().empty())
        return;
    TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    if (mediator && mediator->m_recordingMontage)
        return;
    StopPlayback();
    InstallJogResamplingHooks();
    TPlaybackControl* control = TPlaybackControl::Instance();
    if (!control)
        return;
    QPointer<TAudioObject> guard(this);
    auto completion = [guard](bool started) {
        if (started && guard) {
            QMetaObject::invokeMethod(
                guard.data(),
                [guard] {
                    if (guard)
                        guard->completeJogActivation();
                },
                Qt::QueuedConnection);
            return;
        }
        emit TAudioDeviceMediator::Instance().signalJogAndShuttleChange();
    };
    // The warm-up starts the device with the playback queue running, so that the scrubbing starts at once.
    TPlayStartRequest warmUp;
    warmUp.document = GetActiveAudioObject();
    warmUp.mode = kJogWarmUpMode;
    warmUp.completion = completion;
    try {
        StartPlaySession(*control, warmUp);
    } catch (...) {
        completion(false);
    }
}

void TAudioObject::completeJogActivation()
{
    if (m_jogAndShuttle)
        return;
    TPlaybackControl* control = TPlaybackControl::Instance();
    if (!control)
        return;
    if (TTransportBar* bar = TTransportBar::Instance())
        bar->Config().m_speed = 0;
    TAbstractJogAndShuttle* jog = CreateJogAndShuttle();
    if (!jog) {
        emit TAudioDeviceMediator::Instance().signalJogAndShuttleChange();
        return;
    }
    jog->createStreamer();
    m_jogAndShuttle = jog;
    if (TAbstractJogAndShuttle* previous = std::exchange(control->jogObject, nullptr))
        previous->stopOutput();
    control->jogObject = jog;
    control->ResizeAnchors(200, true);
    TPlayStartRequest request;
    request.document = TRef<TAudioObject>(this);
    request.pattern = GetSamplePattern();
    request.playSettings = control->PlaySettingsOf(*this);
    request.mode = kJogPlayMode;
    request.startPosition = GetCursorPosition();
    StartPlaySession(*control, request);
    control->jogDocument = this;
    m_events.PublishEvent(0, 1, double(GetCursorPosition()));
    emit TAudioDeviceMediator::Instance().signalJogAndShuttleChange();
}

void TAudioObject::deactivateJogAndShuttle()
{
    if (!m_jogAndShuttle)
        return;
    TAbstractJogAndShuttle* jog = m_jogAndShuttle;
    const qint64 position = jog->position;
    if (TPlaybackControl* control = TPlaybackControl::Instance()) {
        control->jogDocument = nullptr;
        if (control->jogObject) {
            control->jogObject->stopOutput();
            control->jogObject = nullptr;
        }
        control->ResizeAnchors(50, true);
    }
    if (TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing())
        mediator->executePlaybackAction(3);
    m_jogAndShuttle = nullptr;
    delete jog;
    EndJogAndShuttleAction();
    m_events.PublishEvent(0, 0, double(position));
    emit TAudioDeviceMediator::Instance().signalJogAndShuttleChange();
}

// Remote control

void TAudioObject::SetParameterValue(const QByteArray& key, int steps, double speed)
{
    if (key != "MoveCursor")
        return;
    // TODO(wave): have the first view, when it is an audio window, move its cursor by the steps at the speed.
    Q_UNUSED(steps);
    Q_UNUSED(speed);
}

void TAudioObject::TriggerParameter(const QByteArray& key, double value)
{
    if (key == "ActivateJog") {
        if (IsJogAndShuttleActive())
            deactivateJogAndShuttle();
        else
            activateJogAndShuttle();
    }
    if (TTransportBar* bar = TTransportBar::Instance()) {
        if (key == "GotoPrevAnchor")
            bar->_PrevAnchor();
        else if (key == "GotoNextAnchor")
            bar->_NextAnchor();
    }
    // TODO(shell): "CursorForwards" and "CursorBackwards" wind the transport while the remote control's key is held.
    Q_UNUSED(value);
}

int TAudioObject::GetParameterState(const QByteArray& key) const
{
    if (key == "ActivateJog")
        return IsJogAndShuttleActive() ? 1 : 0;
    return -1;
}

void TAudioObject::FillOutputTarget(TFileOutputTarget& target) const
{
    target.sampleRate = GetSamplePattern().sampleRate;
}
