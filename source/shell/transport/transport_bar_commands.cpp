// The commands of the transport bar: play, stop, winding, the guided playback requests, the option slots and the
// anchor, range and navigation searches.

#include "shell/transport/transport_bar.h"

#include "plugins/builtin/pi_playback_speed_config.h"

#include "audio/markers/marker_sequence.h"
#include "audio/values/sample_pattern.h"
#include "audio/widgets/meters/processing_load_bar.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/playback/playback_control.h"
#include "audio_io/streaming/read_map.h"
#include "documents/audio_object.h"
#include "plugins/builtin/pi_playback_speed_config.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/menus/menu.h"
#include "qtx/presets/preset_box.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/painting/label_with_pixmap_background.h"
#include "shell/transport/roll_times_dialog.h"
#include "shell/transport/transport_bar_ui.h"
#include "shell/transport/transport_helpers.h"
#include "shell/transport/transport_widgets.h"
#include "shell/workspace/main_workspace.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimerEvent>

namespace {

// Largest qint32. The request builders store it as loopCount for a loop without end, and also as
// the neutral value when nothing is looped.
constexpr qint32 kEndless = 2147483647;

// A missing mediator counts as stopped, so callers may ask before any audio device has been set
// up.
bool PlaybackRuns()
{
    const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    return mediator && mediator->isPlaying();
}

// Runs a main window command by its key. Without a registry the call does nothing and the caller
// is not told.
void Trigger(const char* key)
{
    if (TActionRegistry* registry = TActionRegistry::MainWindowRegistry())
        registry->TriggerAction(TActionKey(key));
}

void ShowTemporaryMessage(const QString& text)
{
    // The slot is looked up by name at run time, so renaming it would not show up as a compile
    // error. The queued call returns at once and the message appears when the event loop next
    // runs; Qt keeps its own copy of the text until then.
    if (qApp)
        QMetaObject::invokeMethod(qApp, "_TempInfoMessage", Qt::QueuedConnection, Q_ARG(QString, text),
                                  Q_ARG(int, 2000));
}

} // namespace

TAudioObject* TTransportBar::FocusedAudioObject() const
{
    // TODO(montage): else the document of the focused montage view.
    return TWaveNotificationCenter::Instance().GetActiveWave();
}

// Falls back to the last active wave document when no document has the focus. Stop and the guided
// commands use this, so they still find a target then, while _Play and winding insist on the
// focused document.
TAudioObject* TTransportBar::CurrentAudioObject() const
{
    if (TAudioObject* focused = FocusedAudioObject())
        return focused;
    if (TMainWorkspace* workspace = TMainWorkspace::Instance())
        return qobject_cast<TAudioObject*>(workspace->GetLastActiveDocumentOfKind("Wave"));
    return nullptr;
}

// Tries three sources in order: the jog position, the running play position, then the edit cursor.
// A negative value from either of the first two means there is none, so 0 is a valid position and
// must not be treated as missing.
int64_t TTransportBar::CurrentPosition(TAudioObject& document)
{
    if (const int64_t jog = document.GetJogPosition(); jog >= 0)
        return jog;
    if (document.IsPlaying()) {
        if (TPlaybackControl* control = TPlaybackControl::Instance()) {
            const int64_t position = GetCurrentPlayPosition(*control);
            if (position >= 0)
                return position;
        }
    }
    return document.GetCursorPosition();
}

int64_t TTransportBar::RollSamples(const TAudioObject& document, bool post) const
{
    // The table of roll times holds three pre-roll entries followed by three post-roll entries. A
    // stored post-roll choice of 1 reads entry 3 + 1 = 4; a stray choice of 7 is clamped to 2 and
    // reads entry 5, so a bad preset cannot index outside its half.
    const int index = std::clamp(post ? m_config->m_postRollTime : m_config->m_preRollTime, 0, 2);
    return RollTimeToSamples(TransportSettings::RollTimes()[(post ? 3 : 0) + index],
                             document.GetSamplePattern().sampleRate);
}

void TTransportBar::ForgetCaches()
{
    // These values stand for nothing remembered: no anchor, a range whose end lies before its
    // start, and a null document id. Position 0 would not do for the anchor, since it is a real
    // position.
    m_lastTillAnchorPos = -1;
    m_lastRangeStart = 0;
    m_lastRangeEnd = -1;
    m_lastRangeStamp = QUuid();
}

// Hints

void TTransportBar::_BroadcastPlaybackHints()
{
    _BroadcastPlaybackRange();
    _BroadcastPlaybackAnchor();
}

void TTransportBar::_BroadcastPlaybackRange()
{
    // TODO(wave): hand the play range, its rolls and the skip range to the first view once the views draw them.
}

void TTransportBar::_BroadcastPlaybackAnchor()
{
    // TODO(wave): hand the play anchor and its rolls to the first view once the views draw them.
}

// Requests

bool TTransportBar::BuildPlayRangeRequest(TAudioObject& document, TPlaySettings& request)
{
    // An empty range fails before the request or the remembered range is touched, so the caller's
    // request keeps its old content when false is returned.
    const TFrameRange range = GetPlayRange(document);
    if (range.IsEmpty())
        return false;
    const TTransportConfig& c = *m_config;
    request = TPlaySettings();
    request.startKind = TPlaySettings::kStartAtRangeBegin;
    // A roll needs both its main switch and the switch for this kind of playback; otherwise its
    // length is 0, and the code below takes 0 to mean no roll.
    request.preRoll = c.m_preRoll && c.m_preRollForPlayRange ? RollSamples(document, false) : 0;
    request.postRoll = c.m_postRoll && c.m_postRollForPlayRange ? RollSamples(document, true) : 0;
    // Skipping the range needs something to play on both sides of it, so with one roll missing the
    // range is played normally although skip mode is on.
    const bool skip = c.m_skipMode && request.preRoll != 0 && request.postRoll != 0;
    // A loop uses end kind 8, or 9 when the range is skipped. The configured count includes the
    // first pass and the request's does not: 3 becomes 2, and 0 becomes kEndless. Without a loop
    // the end kind depends on whether a post-roll follows.
    if (c.m_loop) {
        request.endKind = 8 + (skip ? 1 : 0);
        request.loopCount = c.m_loopCount == 0 ? kEndless : c.m_loopCount - 1;
    } else {
        request.endKind = request.postRoll == 0 ? 1 : 0;
        request.loopCount = kEndless;
    }
    request.exclusionKind = skip ? TPlaySettings::kExcludeRange : TPlaySettings::kExcludeNothing;
    request.transportValue = c.m_speed;
    request.rangeBegin = range.start;
    // The range's end is its last sample, while the request wants the position after it. A range
    // from 100 to 199 is sent as 100 to 200, which is 100 samples.
    request.rangeEnd = range.end + 1;
    request.returnValue = 1;
    // Remembers the range with its inclusive end, unlike the request, together with the document
    // it belongs to. ForgetCaches resets all three values.
    m_lastRangeStart = range.start;
    m_lastRangeEnd = range.end;
    m_lastRangeStamp = document.GetId();
    return true;
}

bool TTransportBar::BuildPlayFromAnchorRequest(TAudioObject& document, TPlaySettings& request)
{
    // A negative anchor means that none could be determined; the request is then left as it was.
    const int64_t anchor = GetPlayAnchor(document);
    if (anchor < 0)
        return false;
    const TTransportConfig& c = *m_config;
    request = TPlaySettings();
    request.startKind = TPlaySettings::kStartAtRangeBegin;
    request.preRoll = c.m_preRoll && c.m_preRollForPlayFrom ? RollSamples(document, false) : 0;
    request.postRoll = c.m_postRoll && c.m_postRollForPlayFrom ? RollSamples(document, true) : 0;
    const bool rolls = request.preRoll != 0 || request.postRoll != 0;
    // Looping needs at least one roll here, because the anchor alone has no length to repeat. With
    // the loop on and both rolls 0, the end kind is 1 and the loop count stays endless, just as
    // with the loop off.
    request.endKind = c.m_loop && rolls ? 9 : (request.postRoll == 0 ? 1 : 0);
    request.loopCount = request.endKind == 9 && c.m_loopCount != 0 ? c.m_loopCount - 1 : kEndless;
    request.transportValue = c.m_speed;
    request.rangeBegin = anchor;
    // With a post-roll the range shrinks to a single point, begin and end both at the anchor, and
    // the rolls give it its length. Without one the end stays 0.
    request.rangeEnd = request.postRoll != 0 ? anchor : 0;
    request.returnValue = 2;
    return true;
}

// Builds playback that ends at the anchor. The loop setting is not consulted here, so the count is
// kEndless and the end kind depends on the post-roll alone.
bool TTransportBar::BuildPlayTillAnchorRequest(TAudioObject& document, TPlaySettings& request)
{
    const int64_t anchor = GetPlayAnchor(document);
    if (anchor < 0)
        return false;
    const TTransportConfig& c = *m_config;
    request = TPlaySettings();
    request.startKind = TPlaySettings::kStartAtRangeBegin;
    request.preRoll = c.m_preRoll && c.m_preRollForPlayTo ? RollSamples(document, false) : 0;
    request.postRoll = c.m_postRoll && c.m_postRollForPlayTo ? RollSamples(document, true) : 0;
    request.endKind = request.postRoll == 0 ? 1 : 0;
    request.loopCount = kEndless;
    request.transportValue = c.m_speed;
    const int64_t cursor = document.GetCursorPosition();
    // Picks the begin when the anchor is the end. With the pre-roll off and the anchor at 1000, a
    // cursor at 400 gives 400 to 1000. A cursor at 1500 lies behind the anchor, so without a
    // post-roll the begin moves one pre-roll length ahead of the anchor; a length of 44100 would
    // give -43100 and is held at 0.
    if (c.m_preRoll)
        request.rangeBegin = anchor;
    else if (cursor < anchor)
        request.rangeBegin = cursor;
    else if (c.m_postRoll && c.m_postRollForPlayTo)
        request.rangeBegin = anchor;
    else
        request.rangeBegin = std::max<int64_t>(0, anchor - RollSamples(document, false));
    request.rangeEnd = anchor;
    request.returnValue = 3;
    m_lastTillAnchorPos = anchor;
    return true;
}

// Play, stop and the guided commands

void TTransportBar::_Play()
{
    // Clears the replay command first, so that _PlayStopEvent does not later restart a guided
    // command in place of this plain playback.
    m_replayCommand = 0;
    TMainWorkspace* workspace = TMainWorkspace::Instance();
    // The focused widget may take over the play command. Only when it declines, or there is no
    // workspace, is the focused document started.
    if (!(workspace && workspace->DelegatePlayToFocusedWidget(QString(), 0))) {
        if (TAudioObject* document = FocusedAudioObject())
            GlobalStartPlayback(document, this, 0);
    }
    // A click has already checked the button. If nothing started, it must be released again or it
    // would show playback that is not running.
    if (!PlaybackRuns() && m_ui)
        m_ui->m_playButton->setChecked(false);
}

// The replay command is cleared before playback is stopped; otherwise _PlayStopEvent would see it
// and start the guided playback again shortly afterwards.
void TTransportBar::_Stop()
{
    // TODO(montage): with Control held while a montage is recorded, stop only that recording.
    m_replayCommand = 0;
    GlobalPlayStop(CurrentAudioObject());
    // With Control held, the mediator is additionally sent action 3, provided that a mediator
    // already exists.
    if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
        if (TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing())
            mediator->executePlaybackAction(3);
    }
}

void TTransportBar::_Record()
{
    // TODO(audio_io): hand the command to montage track recording, else open the recording dialog, once they exist.
    if (m_ui) {
        // Blocking the signals lets the button return to unchecked without its toggled signal
        // going out.
        const QSignalBlocker blocker(m_ui->m_recordButton);
        m_ui->m_recordButton->setChecked(false);
    }
}

// Shared path of the guided commands: 4 plays the range, 2 plays from the anchor, and any other
// number plays till the anchor. It stops what is running, builds the request, starts it and turns
// the button into a stop button. built is written only once a build has been tried, so the caller
// must initialise it.
void TTransportBar::RunGuided(int command, bool quiet, bool clicked, bool* built)
{
    // TODO(base): push the command's call-stack tag for its duration, once the tag stack exists.
    QAbstractButton* button = !m_ui          ? nullptr
                              : command == 4 ? static_cast<QAbstractButton*>(m_ui->m_playRangeButton)
                              : command == 2 ? m_ui->m_playFromAnchorButton
                                             : m_ui->m_playTillAnchorButton;
    // A quiet start from the anchor does not interrupt running playback. built stays untouched on
    // this way out, so PlayFromAnchor reports false.
    if (command == 2 && quiet && PlaybackRuns())
        return;
    // Must be read before StopPlayback, because the handling of a stop restores the play icons.
    // Only a real click honours the stop icon; the same command given without a click stops and
    // then starts anew.
    const bool stopIcon = clicked && button && button->property("_cm_StopIcon").toBool();
    StopPlayback();
    if (stopIcon)
        return;
    TAudioObject* document = CurrentAudioObject();
    if (!document)
        return;
    TPlaySettings request;
    const bool ok = command == 4   ? BuildPlayRangeRequest(*document, request)
                    : command == 2 ? BuildPlayFromAnchorRequest(*document, request)
                                   : BuildPlayTillAnchorRequest(*document, request);
    if (built)
        *built = ok;
    // A quiet caller gets no message when the range or anchor is missing. Playback has already
    // been stopped by this point and stays stopped.
    if (!ok) {
        if (!quiet)
            ShowTemporaryMessage(command == 4   ? tr("The playback range cannot be determined.")
                                 : command == 2 ? tr("The anchor for playback start cannot be determined.")
                                                : tr("The anchor for playback end cannot be determined."));
        return;
    }
    // Resets the icons before the start, so that a stop icon from an earlier guided command does
    // not remain beside the new one.
    RestorePlayIcons();
    document->startPlaybackSeq(request);
    // The stop icon is set only if playback really started. The property is what the next click is
    // tested against, so icon and property have to change together.
    if (PlaybackRuns() && button) {
        button->setIcon(GetNamedIcon("stop 16"));
        button->setProperty("_cm_StopIcon", true);
    }
    // The value -1 asks for the started command to be remembered. Any other value, such as the 0
    // left by _Play or _Stop, is kept, and then no replay follows from this start.
    if (m_replayCommand == -1)
        m_replayCommand = command;
}

// The flag tells RunGuided whether the button itself was clicked. The variant without an argument
// passes false and therefore never takes the stop icon as a request to stop.
void TTransportBar::_PlayRange(bool clicked)
{
    RunGuided(4, false, clicked, nullptr);
}

void TTransportBar::_PlayRange()
{
    _PlayRange(false);
}

void TTransportBar::_PlayRangeClicked()
{
    _PlayRange(true);
}

// Returns whether a request could be built, not whether sound is playing. False also covers a
// missing document, a click on the stop icon, and a quiet call during running playback.
bool TTransportBar::PlayFromAnchor(bool quiet, bool clicked)
{
    bool built = false;
    RunGuided(2, quiet, clicked, &built);
    return built;
}

void TTransportBar::_PlayFromAnchor(bool clicked)
{
    PlayFromAnchor(false, clicked);
}

void TTransportBar::_PlayFromAnchor()
{
    PlayFromAnchor(false, false);
}

void TTransportBar::_PlayFromAnchorClicked()
{
    PlayFromAnchor(false, true);
}

void TTransportBar::_PlayTillAnchor(bool clicked)
{
    RunGuided(3, false, clicked, nullptr);
}

void TTransportBar::_PlayTillAnchor()
{
    _PlayTillAnchor(false);
}

void TTransportBar::_PlayTillAnchorClicked()
{
    _PlayTillAnchor(true);
}

// The numbers are those kept in m_playOnSelect and m_replayCommand, so they must stay in step with
// RunGuided. Command 2 runs quietly: a preset or replay without an anchor shows no message. Values
// outside 1 to 4, including 0 and -1, do nothing.
void TTransportBar::RunPlayCommand(int command)
{
    switch (command) {
    case 1: _Play(); break;
    case 2: PlayFromAnchor(true, false); break;
    case 3: _PlayTillAnchor(false); break;
    case 4: _PlayRange(false); break;
    default: break;
    }
}

void TTransportBar::_GotoStart()
{
    if (FocusedAudioObject())
        Trigger("ActMoveCursorToStart");
}

void TTransportBar::_GotoEnd()
{
    if (FocusedAudioObject())
        Trigger("ActMoveCursorToEnd");
}

// Winding

void TTransportBar::_StartForward()
{
    if (!FocusedAudioObject())
        return;
    // With a navigation code set, the button jumps from anchor to anchor and no wind timer is
    // started.
    if (m_config->m_navigationAnchors != 0) {
        _NextAnchor();
        return;
    }
    // A repeated call while winding keeps the running timer. Starting another would overwrite the
    // first id, and that timer could then no longer be killed.
    if (!m_windTimer)
        m_windTimer = startTimer(100);
    TAudioObject* document = FocusedAudioObject();
    // The cursor is first brought to the position being played, so that winding starts from there
    // and not from where the cursor was left.
    if (document->IsPlaying())
        document->SetCursorPosition(CurrentPosition(*document), 0);
    // The direction has to be set before WindStep reads it. The direct call makes the first step
    // at once; the timer repeats it every 100 ms.
    m_windForward = true;
    WindStep();
}

// Mirror image of _StartForward. Both share m_windTimer, so changing direction while winding only
// flips m_windForward.
void TTransportBar::_StartRewind()
{
    if (!FocusedAudioObject())
        return;
    if (m_config->m_navigationAnchors != 0) {
        _PrevAnchor();
        return;
    }
    if (!m_windTimer)
        m_windTimer = startTimer(100);
    TAudioObject* document = FocusedAudioObject();
    if (document->IsPlaying())
        document->SetCursorPosition(CurrentPosition(*document), 0);
    m_windForward = false;
    WindStep();
}

void TTransportBar::WindStep()
{
    // The focus is tested again because the timer can fire after the document has lost it.
    if (!FocusedAudioObject())
        return;
    // The key is read at each step, so pressing Control during winding turns the next step into a
    // jump to the start or end.
    const bool control = QApplication::keyboardModifiers() & Qt::ControlModifier;
    if (control)
        Trigger(m_windForward ? "ActMoveCursorToEnd" : "ActMoveCursorToStart");
    else
        Trigger(m_windForward ? "ActMoveCursorRightBigStep" : "ActMoveCursorLeftBigStep");
}

// Ends winding. Steps move just the cursor, so running playback is moved to it here, once, and not
// at every step. With anchor navigation this relocation is left out. Calling it without a running
// timer is harmless.
void TTransportBar::_AfterRewindOrForward()
{
    if (m_windTimer)
        killTimer(m_windTimer);
    m_windTimer = 0;
    TAudioObject* document = FocusedAudioObject();
    if (m_config->m_navigationAnchors == 0 && document && document->IsPlaying())
        document->RelocatePlaybackTo(document->GetCursorPosition());
}

// Serves four timers by id. A cleared member is 0, which is not a valid timer id, so it matches no
// event.
void TTransportBar::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    if (id == m_windTimer) {
        WindStep();
    } else if (id == m_timeTimer) {
        RefreshTimeDisplay();
    } else if (id == m_replayTimer) {
        // Qt timers repeat, so this one is killed to fire once. Its id is cleared before the
        // command runs, because a stop event during the command may need to arm it again.
        killTimer(m_replayTimer);
        m_replayTimer = 0;
        RunPlayCommand(m_replayCommand);
    } else if (id == m_restoreTimer) {
        killTimer(m_restoreTimer);
        m_restoreTimer = 0;
        // If playback has started again in the meantime, the saved configuration is not put back
        // yet. The pending flag stays set, and the next stop event arms the timer once more.
        if (m_restorePending && !PlaybackRuns()) {
            m_config->AssignFrom(m_savedConfig);
            UpdateUiFromConfig();
            ForgetCaches();
            m_restorePending = false;
        }
    }
    QFrame::timerEvent(event);
}

// Brings the buttons in line with the playback state, then decides what follows a stop. Running
// playback returns early, so a replay or restore is armed only when nothing plays.
void TTransportBar::_PlayStopEvent()
{
    if (!m_ui)
        return;
    RestorePlayIcons();
    const bool running = PlaybackRuns();
    TAudioObject* playing = TAudioObject::GetPlayingAudioObject();
    // The play button gets colour 5 while a document that has a view, but not the focus, is
    // playing, and its usual colour 3 otherwise.
    const bool elsewhere = running && playing && playing->GetFirstView() && playing != FocusedAudioObject();
    m_ui->m_playButton->setProperty("_cm_GroupColor", elsewhere ? 5 : 3);
    m_ui->m_playButton->update();
    m_ui->m_playButton->setChecked(running);
    m_ui->m_recordButton->setChecked(m_recordingMontage);
    if (running)
        return;
    // A guided command waiting for replay goes first, after 100 ms; if no replay is armed here, a
    // pending preset restore follows after 200 ms. The timer ids are tested so that several stop
    // events in a row do not arm the same timer twice.
    if (m_replayCommand >= 2 && m_replayCommand <= 4 && !m_replayTimer)
        m_replayTimer = startTimer(100);
    else if (m_restorePending && !m_restoreTimer)
        m_restoreTimer = startTimer(200);
}

void TTransportBar::_OnNewFocusedDocument(TDocument*, TDocument* newDoc)
{
    if (m_editedDocument.data() != newDoc)
        m_editedDocument.clear();
    // Kind 0 stands for no document or one without a factory. The bar is set up anew only when the
    // kind changes, not for each switch between documents of the same kind.
    const int kind = newDoc && newDoc->GetFactory() ? newDoc->GetFactory()->GetKindId() : 0;
    if (kind != m_docKind)
        ConfigureForDocType(kind);
    m_anchorAtCursor = m_rangeAtCursor = true;
    // Queued, so the hints go out after this focus change has been handled. The play state is
    // refreshed directly, since the button's colour depends on which document has the focus.
    QMetaObject::invokeMethod(this, "_BroadcastPlaybackHints", Qt::QueuedConnection);
    _PlayStopEvent();
}

// Presets

void TTransportBar::_AboutToLoadPreset()
{
    // While a restore is pending, the current settings come from a temporary preset. Saving them
    // now would overwrite the user's own settings, so trying several presets in a row still leads
    // back to the first state.
    if (!m_restorePending)
        m_savedConfig.AssignFrom(*m_config);
}

void TTransportBar::_PresetUpdated()
{
    UpdateUiFromConfig();
    // A preset that starts playback may be temporary; one that does not is kept, so any restore
    // still waiting is cancelled.
    if (m_config->m_playOnSelect != 0) {
        RunPlayCommand(m_config->m_playOnSelect);
    } else {
        m_restorePending = false;
        if (m_restoreTimer)
            killTimer(m_restoreTimer);
        m_restoreTimer = 0;
    }
    // Runs after the play command, so a range or anchor remembered by the request it has just
    // built is dropped as well.
    ForgetCaches();
    if (m_config->m_playOnSelect != 0)
        m_restorePending = m_config->m_restoreOnStop;
}

// Options

void TTransportBar::_ShowTransportExtension(bool show)
{
    // The accessor hands out the stored setting itself. It is written even without a user
    // interface, and Ui_TransportBar::Build reads it for the initial state.
    TransportSettings::ShowTransportExtension() = show;
    if (!m_ui)
        return;
    m_ui->m_optionsPanel->setVisible(show);
    m_ui->m_playModePanel->setVisible(show);
    m_ui->m_presetBox->setVisible(show);
    m_ui->m_extendButton->setChecked(show);
}

void TTransportBar::_PrecedencePlaySelectedTimeRange()
{
    // The action has already changed its check mark, so its state is copied and not inverted.
    m_config->m_precedencePlaySelectedTimeRange = m_actPrecedencePlaySelectedTimeRange->isChecked();
    RefreshPresetTitle();
}

void TTransportBar::_AutoPlaySelected()
{
    m_config->m_autoPlay = m_actAutoPlaySelected->isChecked();
    RefreshPresetTitle();
}

void TTransportBar::_AutoSoloSelected()
{
    m_config->m_autoSolo = m_actAutoSoloSelected->isChecked();
    RefreshPresetTitle();
}

void TTransportBar::_PreRollSelected(bool on)
{
    m_config->m_preRoll = on;
    _BroadcastPlaybackHints();
    RefreshPresetTitle();
}

void TTransportBar::_PostRollSelected(bool on)
{
    m_config->m_postRoll = on;
    _BroadcastPlaybackHints();
    RefreshPresetTitle();
}

void TTransportBar::TogglePreRoll()
{
    if (!m_ui)
        return;
    // toggle() does not emit clicked, so the slot is called directly with the new state to bring
    // the configuration along.
    m_ui->m_preRollButton->toggle();
    _PreRollSelected(m_ui->m_preRollButton->isChecked());
}

void TTransportBar::TogglePostRoll()
{
    if (!m_ui)
        return;
    m_ui->m_postRollButton->toggle();
    _PostRollSelected(m_ui->m_postRollButton->isChecked());
}

void TTransportBar::_MoveCursorBackForLocalPlayback(bool on)
{
    m_config->m_moveCursorBackForLocalPlayback = on;
    m_actMoveCursorBack->setChecked(on);
    RefreshPresetTitle();
}

void TTransportBar::_JogAndShuttle()
{
    TAudioObject* document = FocusedAudioObject();
    if (document) {
        if (document->IsJogAndShuttleActive())
            document->deactivateJogAndShuttle();
        else
            document->activateJogAndShuttle();
        RefreshPresetTitle();
    } else if (m_ui) {
        m_ui->m_jogAndShuttleButton->setEnabled(false);
    }
    // Reads the state back from the document, so the button shows what is really active even if
    // switching had no effect.
    UpdateJogButton();
}

void TTransportBar::UpdateJogButton()
{
    if (!m_ui)
        return;
    const TAudioObject* document = FocusedAudioObject();
    // Keeps the check mark from emitting toggled, which could switch the mode a second time.
    const QSignalBlocker blocker(m_ui->m_jogAndShuttleButton);
    m_ui->m_jogAndShuttleButton->setChecked(document && document->IsJogAndShuttleActive());
    UpdateExtensionState();
}

// Keeps the extension open and its button locked while skip mode, a speed or jog is active, since
// their buttons sit in the part that would be hidden. When the last one ends, the button is
// released but the extension stays open.
void TTransportBar::UpdateExtensionState()
{
    // isHidden() is true only after an explicit hide, so this also works while the window itself
    // has not been shown yet.
    if (!m_ui || m_ui->m_extendButton->isHidden())
        return;
    const TAudioObject* document = FocusedAudioObject();
    const bool forced = m_ui->m_skipModeButton->isChecked() || m_ui->m_speedButton->isChecked() ||
                        (document && document->IsJogAndShuttleActive());
    if (forced) {
        _ShowTransportExtension(true);
        m_ui->m_extendButton->setEnabled(false);
    } else {
        m_ui->m_extendButton->setEnabled(true);
    }
}

// Generates one slot per roll switch, with the same body: store the flag, then announce the
// changed rolls. The slots themselves must still be declared in the class.
#define ROLL_FLAG_SLOT(name, field)                                                                                    \
    void TTransportBar::name(bool on)                                                                                  \
    {                                                                                                                  \
        m_config->field = on;                                                                                          \
        _BroadcastPlaybackHints();                                                                                     \
    }
ROLL_FLAG_SLOT(_PreRollForPlayFrom, m_preRollForPlayFrom)
ROLL_FLAG_SLOT(_PreRollForPlayTo, m_preRollForPlayTo)
ROLL_FLAG_SLOT(_PreRollForPlayRange, m_preRollForPlayRange)
ROLL_FLAG_SLOT(_PostRollForPlayFrom, m_postRollForPlayFrom)
ROLL_FLAG_SLOT(_PostRollForPlayTo, m_postRollForPlayTo)
ROLL_FLAG_SLOT(_PostRollForPlayRange, m_postRollForPlayRange)
#undef ROLL_FLAG_SLOT

void TTransportBar::_PreRollTime1()
{
    // The three slots pass index 0 to 2, the same range to which RollSamples clamps the stored
    // choice.
    SetPreRollTime(0);
}
void TTransportBar::_PreRollTime2()
{
    SetPreRollTime(1);
}
void TTransportBar::_PreRollTime3()
{
    SetPreRollTime(2);
}
void TTransportBar::_PostRollTime1()
{
    SetPostRollTime(0);
}
void TTransportBar::_PostRollTime2()
{
    SetPostRollTime(1);
}
void TTransportBar::_PostRollTime3()
{
    SetPostRollTime(2);
}

void TTransportBar::_EditRollTimes()
{
    TRollTimesDialog dialog(this);
    dialog.Exec();
}

void TTransportBar::_SpeedClicked(bool checked)
{
    // Releasing the button goes back to speed 0. Pressing it selects nothing yet: it is unchecked
    // again and the menu opens, and SetPlaybackSpeed checks it once a speed other than 0 is
    // chosen. Closing the menu without a choice leaves it unchecked.
    if (!checked) {
        SetPlaybackSpeed(0);
        return;
    }
    const QSignalBlocker blocker(m_ui->m_speedButton);
    m_ui->m_speedButton->setChecked(false);
    if (m_speedMenu)
        m_speedMenu->exec(m_ui->m_speedButton->mapToGlobal(QPoint(0, 0)));
}

void TTransportBar::BuildSpeedMenu()
{
    if (!m_speedMenu)
        m_speedMenu = new TMenu(0, this);
    // The menu object is reused and refilled, so pointers to it stay valid.
    m_speedMenu->clear();
    TActionRegistry* registry = TActionRegistry::MainWindowRegistry();
    if (!registry)
        return;
    QStringList keys{QStringLiteral("ActSpeedNormal")};
    for (int i = 1; i <= TAutoSetting_PlaybackSpeed::kCount; ++i)
        keys << QStringLiteral("ActSpeedPreset%1").arg(i);
    // Commands that are not registered are left out, so the menu can be shorter than the list of
    // keys.
    for (const QString& key : keys)
        if (TAction* action = registry->FindAction(TActionKey(key.toLatin1().constData())))
            m_speedMenu->addAction(action);
    m_speedMenu->addSeparator();
    if (TAction* action = registry->FindAction(TActionKey("ActEditSpeed")))
        m_speedMenu->addAction(action);
    TMenu* menu = m_speedMenu;
    connect(menu, &QMenu::aboutToShow, this, [registry, menu] {
        // Brings the state of the commands up to date just before the menu is shown. The cast
        // skips the separator, which is a plain QAction.
        for (QAction* action : menu->actions())
            if (auto* command = qobject_cast<TAction*>(action))
                registry->RefreshAction(command);
    });
}

void TTransportBar::SetPlaybackSpeed(int speedIndex)
{
    // Does nothing before the menu exists or when the index is unchanged. The value is an index,
    // not a factor; 0 means no speed is selected.
    if (!m_speedMenu || speedIndex == m_config->m_speed)
        return;
    m_config->m_speed = speedIndex;
    m_ui->m_speedButton->setChecked(speedIndex != 0);
    RefreshPresetTitle();
    UpdateExtensionState();
}

void TTransportBar::SetSkipMode(bool on)
{
    m_config->m_skipMode = on;
    // The button comes before UpdateExtensionState, which reads skip mode from the button and not
    // from the configuration.
    if (m_ui)
        m_ui->m_skipModeButton->setChecked(on);
    UpdateExtensionState();
    RefreshPresetTitle();
    if (TAudioObject* document = FocusedAudioObject())
        document->UpdatePlaybackReadMap();
    _BroadcastPlaybackHints();
}

void TTransportBar::SetNavigation(int code)
{
    // Code 0 means free winding; any other value makes the wind buttons jump between anchors.
    m_config->m_navigationAnchors = code;
    UpdateNavigationChecks();
    UpdateWrapAnchors();
}

void TTransportBar::_NavFree()
{
    SetNavigation(0);
}
void TTransportBar::_NavTimeSel()
{
    SetNavigation(12);
}
void TTransportBar::_NavMarkers()
{
    SetNavigation(16);
}
void TTransportBar::_NavRegionStart()
{
    SetNavigation(32);
}
void TTransportBar::_NavRegionEnd()
{
    SetNavigation(64);
}
void TTransportBar::_NavRegionStartEnd()
{
    // 96 is 32 + 64, the codes for region start and region end together.
    SetNavigation(96);
}
void TTransportBar::_NavPlaybackMarkers()
{
    SetNavigation(512);
}
void TTransportBar::_NavClipStart()
{
    SetNavigation(128);
}
void TTransportBar::_NavClipEnd()
{
    SetNavigation(256);
}
void TTransportBar::_NavClipStartEnd()
{
    // 384 is 128 + 256, so clip starts and clip ends are both included.
    SetNavigation(384);
}
void TTransportBar::_PlayLoopForever()
{
    // A count of 0 means without end. The other slots pass the total number of passes, so 2
    // becomes one repetition in BuildPlayRangeRequest.
    SetLoopCount(0);
}
void TTransportBar::_PlayTwice()
{
    SetLoopCount(2);
}
void TTransportBar::_Play3Times()
{
    SetLoopCount(3);
}
void TTransportBar::_Play4Times()
{
    SetLoopCount(4);
}
void TTransportBar::_Play5Times()
{
    SetLoopCount(5);
}

void TTransportBar::_WrapAnchorsSelected()
{
    m_config->m_wrapAnchors = !m_config->m_wrapAnchors;
    RefreshPresetTitle();
    UpdateWrapAnchors();
}

void TTransportBar::_LoopModeSelected(bool on)
{
    // The loop cannot be changed while a montage is recorded. An attempt to switch it on is undone
    // on the button without a signal, and the configuration keeps its value.
    if (m_recordingMontage) {
        if (on && m_ui) {
            const QSignalBlocker blocker(m_ui->m_loopButton);
            m_ui->m_loopButton->setChecked(false);
        }
        return;
    }
    m_config->m_loop = on;
    // TODO(integration): tell the remote-control layer that "LoopPlayback" changed.
    RefreshPresetTitle();
    TAudioObject* document = FocusedAudioObject();
    // The read map is rebuilt only if the focused document is the one playing; otherwise the new
    // setting takes effect when a request is next built.
    if (document && document == TAudioObject::GetPlayingAudioObject())
        document->UpdatePlaybackReadMap();
}

void TTransportBar::SetLoop(bool on)
{
    if (m_ui)
        m_ui->m_loopButton->setChecked(on);
    // Called directly as well, so the configuration follows even if there is no button or its
    // state did not change.
    _LoopModeSelected(on);
}

void TTransportBar::_UpdateTime() {}

TToolTipData TTransportBar::_ToolTipRequest(QWidget* widget, QHelpEvent*)
{
    TToolTipData data;
    if (!m_ui)
        return data;
    const char* key = nullptr;
    QString current;
    if (widget == m_ui->m_playRangeButton) {
        key = "ActPlayRange2";
        current = GetPlayRangeText(m_config->m_playRange);
    } else if (widget == m_ui->m_playFromAnchorButton || widget == m_ui->m_playTillAnchorButton) {
        key = widget == m_ui->m_playFromAnchorButton ? "ActPlayFromAnchor" : "ActPlayTillAnchor";
        current = GetPlayAnchorText(m_config->m_playAnchor);
    } else {
        // Other widgets get empty data. The two anchor buttons share one setting and differ only
        // in the command text.
        return data;
    }
    TActionRegistry* registry = TActionRegistry::MainWindowRegistry();
    const QString text = registry ? registry->GetActionTextAndIcon(TActionKey(key)).first : QString();
    data.text = text + "<br><br>" + tr("Current: <b>%1</b>").arg(current);
    return data;
}

// The context menu and the time-unit menu

void TTransportBar::mousePressEvent(QMouseEvent* event)
{
    // Queued, because the menu runs its own event loop, which should not start inside the handling
    // of the mouse press.
    if (event->button() == Qt::RightButton)
        QMetaObject::invokeMethod(this, "_MenuForUi0", Qt::QueuedConnection);
}

void TTransportBar::_MenuForUi0()
{
    if (!m_ui)
        return;
    TTransportBarSettings& settings = TTransportBarSettings::Get();
    TMenu menu(4, this);
    QAction* load = menu.addAction(tr("Audio-Processing Load"));
    load->setCheckable(true);
    load->setChecked(settings.audioProcessingLoadBarVisible);
    QAction* time = menu.addAction(tr("Timecode"));
    time->setCheckable(true);
    time->setChecked(settings.timeLabelVisible);
    menu.addSeparator();
    // TODO(app): the help entry "Help About the Transport Bar", once the help pages exist.
    const QAction* chosen = menu.exec(QCursor::pos());
    // exec() returns null when the menu is dismissed, which matches neither entry. The setting is
    // flipped and applied to the widget at once; BuildDisplays reads the same settings at start.
    if (chosen == load) {
        settings.audioProcessingLoadBarVisible = !settings.audioProcessingLoadBarVisible;
        m_ui->m_loadBar->setVisible(settings.audioProcessingLoadBarVisible);
    } else if (chosen == time) {
        settings.timeLabelVisible = !settings.timeLabelVisible;
        m_ui->m_timeDisplay->setVisible(settings.timeLabelVisible);
    }
}

bool TTransportBar::eventFilter(QObject* watched, QEvent* event)
{
    if (m_ui && watched == m_ui->m_timeDisplay && event->type() == QEvent::MouseButtonPress) {
        // Returning true ends the handling of the press, so a right click on the time display
        // opens this menu and not the bar's own.
        ShowTimeUnitMenu();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TTransportBar::ShowTimeUnitMenu()
{
    TMenu menu(4, this);
    const std::pair<QString, int> units[] = {{tr("Use Time Ruler Format"), -1},
                                             {tr("Timecode"), 2},
                                             {tr("Clock"), 1},
                                             {tr("Samples"), 3},
                                             {tr("Bars and Beats"), 4}};
    QList<QAction*> entries;
    // Each entry carries its unit code as data, so the order and the translated names can change
    // freely. Code -1, the ruler format, is set apart by a separator.
    for (const auto& [text, code] : units) {
        QAction* action = menu.addAction(text);
        action->setCheckable(true);
        action->setChecked(m_config->m_timeUnit == code);
        action->setData(code);
        entries.append(action);
        if (code == -1)
            menu.addSeparator();
    }
    // Dismissing the menu gives null and leaves the unit unchanged.
    if (const QAction* chosen = menu.exec(QCursor::pos())) {
        m_config->m_timeUnit = chosen->data().toInt();
        RefreshPresetTitle();
    }
}
