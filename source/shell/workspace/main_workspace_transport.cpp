// The workspace's commands of the transport bar: guided playback, navigation and the transport options.

#include "shell/workspace/main_workspace.h"

#include "meters/audio_meter_manager.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/documents/doc_view.h"
#include "qtx/windows/edit_area.h"
#include "shell/transport/transport_bar.h"
#include "shell/transport/transport_bar_ui.h"
#include "shell/transport/transport_widgets.h"
#include "wave/document/wave_notification_center.h"

namespace {

// The result can be null, so the commands test it before use. They answer a refresh first, so that
// the registry gets its reply even without a bar.
TTransportBar* Bar()
{
    return TTransportBar::Instance();
}

// The refresh branch of a command: true when the registry only asked for its state, which is then published.
bool Refreshed(const TActionRegistry* registry, bool enabled, uint8_t checked = TAction::kKeepChecked)
{
    // A null registry means a direct call, so the command runs.
    if (!registry)
        return false;
    // Set even when the command goes on to run, because a registry without an action to update
    // also passes here. The cast is needed since the commands receive the registry as const.
    const_cast<TActionRegistry*>(registry)->answered = true;
    TAction* action = registry->GetActionToUpdate();
    if (!action)
        return false;
    action->SetState(nullptr, nullptr, enabled, checked);
    return true;
}

// Choosing an anchor by hand also ends its automatic selection. The requested value is compared
// with m_playAnchor for equality, so at most one of the anchor commands shows as checked.
void SetAnchor(const TActionRegistry* registry, int value)
{
    TTransportBar* bar = Bar();
    // The arguments are evaluated before Refreshed runs, hence the null test inside the third one;
    // the last test then stops a real run without a bar.
    if (Refreshed(registry, bar != nullptr, bar && bar->Config().m_playAnchor == value) || !bar)
        return;
    TTransportConfig& config = bar->Config();
    const int old = config.m_playAnchor;
    config.m_playAnchor = value;
    bar->RefreshPresetTitle();
    // Choosing the current value again keeps the caches, but the broadcast below is still sent.
    if (old != value)
        bar->ForgetCaches();
    bar->_BroadcastPlaybackAnchor();
    // Cleared after the broadcast, so the title is refreshed a second time to take in the new
    // flag.
    config.m_autoPlayAnchor = false;
    bar->RefreshPresetTitle();
    TTransportBar::UpdateAnchorCommands();
}

// Works like SetAnchor for the range: a new value drops the caches, any choice is broadcast, and
// automatic range selection is switched off at the end.
void SetRange(const TActionRegistry* registry, int value)
{
    TTransportBar* bar = Bar();
    if (Refreshed(registry, bar != nullptr, bar && bar->Config().m_playRange == value) || !bar)
        return;
    TTransportConfig& config = bar->Config();
    const int old = config.m_playRange;
    config.m_playRange = value;
    TTransportBar::UpdatePlayRangeCommands();
    bar->RefreshPresetTitle();
    if (old != value)
        bar->ForgetCaches();
    bar->_BroadcastPlaybackRange();
    config.m_autoPlayRange = false;
    bar->RefreshPresetTitle();
}

// The member pointer lets one function serve several on/off options of the configuration. The
// published check mark is the value before any change, and a refresh returns before the inversion.
void ToggleFlag(const TActionRegistry* registry, bool TTransportConfig::*field)
{
    TTransportBar* bar = Bar();
    if (Refreshed(registry, bar != nullptr, bar && bar->Config().*field) || !bar)
        return;
    bar->Config().*field = !(bar->Config().*field);
    bar->RefreshPresetTitle();
}

// The registry also calls a plain slot to refresh its command; these commands only act when they are run.
bool IsRefresh(TActionRegistry* registry)
{
    // Unlike Refreshed, this publishes no state and marks the registry as answered only for a real
    // refresh. A null registry counts as a run.
    if (!registry || !registry->GetActionToUpdate())
        return false;
    registry->answered = true;
    return true;
}

// Inverts a display setting of the audio views and repaints the active one, which reads it when it paints.
void ToggleDisplay(const TActionRegistry* registry, bool& setting)
{
    // The setting comes in by reference, so the inversion below changes the stored value itself. A
    // refresh must return first, or merely asking for the state would flip it.
    if (Refreshed(registry, true, setting))
        return;
    setting = !setting;
    // The action that started the command is refreshed after the inversion, so that its check mark
    // shows the new value.
    if (registry)
        if (TAction* action =
                registry->GetExecutingAction() ? qobject_cast<TAction*>(registry->GetExecutingAction()) : nullptr)
            const_cast<TActionRegistry*>(registry)->RefreshAction(action);
    // TODO(montage): else the view of the active montage.
    if (TDocView* view = TWaveNotificationCenter::Instance().GetActiveView())
        view->update();
}

} // namespace

QWidget* TMainWorkspace::CreateTransportBar(QWidget* editArea)
{
    auto* bar = new TTransportBar(editArea);
    // The cast gives SetUp a null pointer when the widget is not a TEditArea.
    bar->SetUp(qobject_cast<TEditArea*>(editArea));
    return bar;
}

void TMainWorkspace::_ActPlayRange2()
{
    // This slot has no registry parameter and asks the workspace's own one. Without this test a
    // refresh of the command would start playback.
    if (IsRefresh(Registry()))
        return;
    if (TTransportBar* bar = Bar())
        bar->_PlayRange(false);
}

void TMainWorkspace::_ActPlayFromAnchor()
{
    if (IsRefresh(Registry()))
        return;
    if (TTransportBar* bar = Bar())
        bar->PlayFromAnchor(false, false);
}

void TMainWorkspace::_ActPlayTillAnchor()
{
    if (IsRefresh(Registry()))
        return;
    if (TTransportBar* bar = Bar())
        bar->_PlayTillAnchor(false);
}

void TMainWorkspace::_ActPrevAnchor(const TActionRegistry* registry)
{
    // Published as enabled even without a bar; running it then does nothing. The check mark is
    // left alone through the default argument.
    if (!Refreshed(registry, true) && Bar())
        Bar()->_PrevAnchor();
}

void TMainWorkspace::_ActNextAnchor(const TActionRegistry* registry)
{
    if (!Refreshed(registry, true) && Bar())
        Bar()->_NextAnchor();
}

namespace {

// A monitoring command: checked while its mode is chosen, also while the meters are frozen in it. True when it ran.
bool MonitorCommand(QObject* owner, const TActionRegistry* registry, EModeMonitoring mode)
{
    TAudioMeterManager* meters = TAudioMeterManager::Instance();
    // While frozen, the mode from before the freeze counts as current: frozen out of Playback, the
    // Playback command stays checked. Without a manager the mode is None and the command is
    // disabled.
    const EModeMonitoring current =
        meters ? (meters->Mode() == EModeMonitoring::Freeze ? meters->ModeBeforeFreeze() : meters->Mode())
               : EModeMonitoring::None;
    if (Refreshed(registry, meters != nullptr, current == mode) || !meters)
        return false;
    // Choosing a mode while the meters are frozen requests that mode in place of Freeze, even if
    // it is the one they were frozen in.
    meters->SetMonitoringMode(owner, mode, false);
    return true;
}

} // namespace

void TMainWorkspace::_ActMonitorPlayback(const TActionRegistry* registry)
{
    // A refresh returns false, so answering one does not set off another update of the meter
    // commands.
    if (MonitorCommand(this, registry, EModeMonitoring::Playback))
        UpdateMeterCommands();
}

void TMainWorkspace::_ActMonitorRecord(const TActionRegistry* registry)
{
    if (MonitorCommand(this, registry, EModeMonitoring::AudioInput))
        UpdateMeterCommands();
}

void TMainWorkspace::_ActMonitorFileRendering(const TActionRegistry* registry)
{
    if (MonitorCommand(this, registry, EModeMonitoring::FileRendering))
        UpdateMeterCommands();
}

void TMainWorkspace::_ActFreezeMeters(const TActionRegistry* registry)
{
    TAudioMeterManager* meters = TAudioMeterManager::Instance();
    const bool frozen = meters && meters->Mode() == EModeMonitoring::Freeze;
    if (Refreshed(registry, meters != nullptr, frozen) || !meters)
        return;
    // A toggle: from Playback the first run requests Freeze, and the next one requests Playback
    // again through ModeBeforeFreeze.
    meters->SetMonitoringMode(this, frozen ? meters->ModeBeforeFreeze() : EModeMonitoring::Freeze, false);
    UpdateMeterCommands();
}

void TMainWorkspace::_ActTogglePreRoll(const TActionRegistry* registry)
{
    if (!Refreshed(registry, true) && Bar())
        Bar()->TogglePreRoll();
}

void TMainWorkspace::_ActTogglePostRoll(const TActionRegistry* registry)
{
    if (!Refreshed(registry, true) && Bar())
        Bar()->TogglePostRoll();
}

void TMainWorkspace::_ActSkipMode(const TActionRegistry* registry)
{
    TTransportBar* bar = Bar();
    if (Refreshed(registry, bar != nullptr, bar && bar->Config().m_skipMode) || !bar)
        return;
    // The change goes through the bar's setter instead of being written into the configuration
    // here, unlike the options handled by ToggleFlag.
    bar->SetSkipMode(!bar->Config().m_skipMode);
}

void TMainWorkspace::_ActLoop(const TActionRegistry* registry)
{
    TTransportBar* bar = Bar();
    // The refresh comes first, so the command is reported as enabled even while a montage is being
    // recorded; a run is then ignored. No check mark is published.
    if (Refreshed(registry, true) || !bar || bar->IsRecordingMontage())
        return;
    bar->SetLoop(!bar->Config().m_loop);
}

void TMainWorkspace::_ActLoopPlayback()
{
    TTransportBar* bar = Bar();
    // IsRefresh stands first because it has to mark the registry as answered even when the bar is
    // missing or recording blocks the loop.
    if (IsRefresh(Registry()) || !bar || bar->IsRecordingMontage())
        return;
    bar->SetLoop(!bar->Config().m_loop);
}

void TMainWorkspace::_ActShowPlaybackRange(const TActionRegistry* registry)
{
    ToggleDisplay(registry, TransportSettings::ShowPlaybackRange());
}

void TMainWorkspace::_ActShowPlaybackAnchor(const TActionRegistry* registry)
{
    ToggleDisplay(registry, TransportSettings::ShowPlaybackAnchor());
}

void TMainWorkspace::_ActShowPlaybackRollTimes(const TActionRegistry* registry)
{
    ToggleDisplay(registry, TransportSettings::ShowPlaybackRollTimes());
}

void TMainWorkspace::_ActMoveCursorBack(const TActionRegistry* registry)
{
    ToggleFlag(registry, &TTransportConfig::m_moveCursorBack);
}

void TMainWorkspace::_ActAutoSelectAnchor(const TActionRegistry* registry)
{
    // Switches back on, or off, the flag that SetAnchor clears whenever an anchor is chosen by
    // hand.
    ToggleFlag(registry, &TTransportConfig::m_autoPlayAnchor);
}

void TMainWorkspace::_ActAutoSelectRange(const TActionRegistry* registry)
{
    ToggleFlag(registry, &TTransportConfig::m_autoPlayRange);
}

void TMainWorkspace::_ActToggleTransportExtension(const TActionRegistry* registry)
{
    if (Refreshed(registry, true) || !Bar())
        return;
    // The setting is only read here; the bar receives its inverse and carries out the change.
    Bar()->_ShowTransportExtension(!TransportSettings::ShowTransportExtension());
}

// TODO(montage): the envelope-point, clip and fade anchors and ranges, once montages exist.
void TMainWorkspace::_ActTranspAnchCursor(const TActionRegistry* registry)
{
    // The numbers passed by these commands are values of m_playAnchor. Changing one here alters
    // both what is stored and when the command shows as checked.
    SetAnchor(registry, 0);
}
void TMainWorkspace::_ActTranspAnchStartOfFile(const TActionRegistry* registry)
{
    SetAnchor(registry, 1);
}
void TMainWorkspace::_ActTranspAnchSelStart(const TActionRegistry* registry)
{
    SetAnchor(registry, 4);
}
void TMainWorkspace::_ActTranspAnchSelEnd(const TActionRegistry* registry)
{
    SetAnchor(registry, 8);
}
void TMainWorkspace::_ActTranspAnchAnyMarker(const TActionRegistry* registry)
{
    SetAnchor(registry, 16);
}
void TMainWorkspace::_ActTranspAnchRegionStart(const TActionRegistry* registry)
{
    SetAnchor(registry, 32);
}
void TMainWorkspace::_ActTranspAnchRegionEnd(const TActionRegistry* registry)
{
    SetAnchor(registry, 64);
}
void TMainWorkspace::_ActTranspRangeSel(const TActionRegistry* registry)
{
    // Range values are a separate set, kept in m_playRange: the 4 used for markers below has
    // nothing to do with anchor 4.
    SetRange(registry, 2);
}
void TMainWorkspace::_ActTranspRangeMarkers(const TActionRegistry* registry)
{
    SetRange(registry, 4);
}
