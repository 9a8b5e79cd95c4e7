// The workspace's playback commands beyond the transport bar's own: render, record, speed, transport presets and
// how views scroll during playback.

#include "shell/workspace/main_workspace.h"

#include "audio/values/wave_preferences.h"
#include "plugins/builtin/pi_playback_speed_config.h"
#include "processing/master_section/ms_live_input_menu.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/presets/preset_box.h"
#include "qtx/presets/preset_load.h"
#include "shell/transport/playback_speed_dialog.h"
#include "shell/transport/transport_bar.h"
#include "shell/transport/transport_bar_ui.h"
#include "wave/document/wave_notification_center.h"

#include <QFileInfo>

void TMainWorkspace::_ActStartRender()
{
    // TODO(processing): start rendering the active wave or montage, through the ribbon's render handler or the
    // render task, once rendering exists.
    UpdateState(false);
}

void TMainWorkspace::_ActStartRenderRealTime()
{
    // TODO(processing): the same in real time, once rendering exists.
    UpdateState(false);
}

void TMainWorkspace::_ActRecord()
{
    // TODO(montage): the montage's track recording comes first.
    // TODO(audio_io): open the record window, once recording exists.
    UpdateState(false);
}

void TMainWorkspace::_ActRecordButton()
{
    _ActRecord();
}

void TMainWorkspace::_ActStandardRecordBox()
{
    // TODO(audio_io): open the record window, or start and stop recording while it is active.
    UpdateState(false);
}

void TMainWorkspace::_ActLiveInputAndRender()
{
    // The state pass only asks whether the command can run; it must not start the live input.
    if (UpdateState(false))
        return;
    ActivateLiveInputAndRender();
}

void TMainWorkspace::SelectSpeedPreset(int preset)
{
    TTransportBar* bar = TTransportBar::Instance();
    TActionRegistry* registry = Registry();
    if (preset > 0 && registry)
        if (auto* action = const_cast<QAction*>(registry->GetExecutingAction())) {
            const QString name = TAutoSetting_PlaybackSpeed::Instance().CopyForSelection(preset).name;
            action->setText(name.isEmpty() ? tr("Untitled") : name);
        }
    if (UpdateState(bar != nullptr, bar && bar->Config().m_speed == preset) || !bar)
        return;
    bar->SetPlaybackSpeed(preset);
}

void TMainWorkspace::_ActEditSpeed()
{
    TTransportBar* bar = TTransportBar::Instance();
    if (UpdateState(bar != nullptr) || !bar)
        return;
    const int index = EditPlaybackSpeedPresets(this, nullptr, bar->Config().m_speed);
    if (index >= 0)
        bar->SetPlaybackSpeed(index + 1);
}

void TMainWorkspace::MontageTransportChoice()
{
    // TODO(montage): the envelope-point, clip and fade anchors and ranges, once montages exist.
    UpdateState(false);
}

void TMainWorkspace::_ActApplyTransportPreset()
{
    TTransportBar* bar = TTransportBar::Instance();
    TActionRegistry* registry = Registry();
    if (UpdateState(bar != nullptr) || !bar || !registry)
        return;
    const QAction* action = registry->GetExecutingAction();
    const QString name = action ? action->data().toString() : QString();
    if (name.isEmpty() || !bar->Ui() || !bar->Ui()->m_presetBox)
        return;
    const TFileName file = bar->Config().MakePresetFilePath(TFileName(name));
    // A shortcut to a preset that was deleted since loads nothing.
    if (!QFileInfo::exists(file.ToQString()))
        return;
    bar->Ui()->m_presetBox->LoadPresetFile(file, true, kUserPreset, kLoadByUser | kLoadByCommand);
}

void TMainWorkspace::_ActStartLeadSequence()
{
    // TODO(audio_io): play from a position as a session whose id the lead-sequence map keeps, and
    // TODO(documents): the resume position of each audio document, so that a lead sequence can be started and
    // resumed.
    UpdateState(false);
}

void TMainWorkspace::_ActResumeLeadSequence()
{
    _ActStartLeadSequence();
}

namespace {

// The scroll mode that the commands show and change: that of audio files while an audio-file window is active.
// TODO(montage): the montage scroll mode when only a montage window is active.
EScrollOnPlay& ScrollModeInUse()
{
    return gWavePreferences.scrollOnPlay;
}

} // namespace

void TMainWorkspace::SetScrollMode(int mode)
{
    if (UpdateState(true, int(ScrollModeInUse()) == mode))
        return;
    ScrollModeInUse() = EScrollOnPlay(mode);
    UpdateScrollModeActions();
}

void TMainWorkspace::_ActViewFollowsCursor()
{
    if (UpdateState(true, ScrollModeInUse() == EScrollOnPlay::FollowCursor))
        return;
    // A second use of the command stops the view from following.
    ScrollModeInUse() =
        ScrollModeInUse() == EScrollOnPlay::FollowCursor ? EScrollOnPlay::Static : EScrollOnPlay::FollowCursor;
    UpdateScrollModeActions();
}

void TMainWorkspace::_ActScrollAudioAlways()
{
    if (UpdateState(true, ScrollModeInUse() == EScrollOnPlay::Scroll))
        return;
    // TODO(montage): with only a montage window active, first tell once that this mode needs much computing power.
    ScrollModeInUse() = ScrollModeInUse() == EScrollOnPlay::Scroll ? EScrollOnPlay::Static : EScrollOnPlay::Scroll;
    UpdateScrollModeActions();
}

void TMainWorkspace::UpdateScrollModeActions()
{
    if (TActionRegistry* registry = Registry())
        for (const char* key : {"ActImmobileView", "ActViewFollowsCursor", "ActScrollAudioAlways"})
            registry->UpdateAction(TActionKey(key));
}

void TMainWorkspace::MontageOptionCommand()
{
    // TODO(montage): the clip-list and group-selection options are settings of the montage window.
    UpdateState(false);
}

void TMainWorkspace::_ActCancelDefaultInsertAction()
{
    constexpr int kArmed = 14;
    const bool cancellable = m_defaultInsertAction != 0 && m_defaultInsertAction != kArmed;
    if (UpdateState(cancellable) || !cancellable)
        return;
    m_defaultInsertAction = 0;
    if (TActionRegistry* registry = Registry())
        registry->UpdateAction(TActionKey("ActCancelDefaultInsertAction"));
}

void TMainWorkspace::SetDefaultInsertAction(int value)
{
    if (value == m_defaultInsertAction)
        return;
    m_defaultInsertAction = value;
    if (TActionRegistry* registry = Registry())
        registry->UpdateAction(TActionKey("ActCancelDefaultInsertAction"));
}
