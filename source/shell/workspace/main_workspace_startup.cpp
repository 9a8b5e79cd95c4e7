// How the main workspace takes part in the start of the program, in layout changes, and in the end of a playback.

#include "shell/workspace/main_workspace.h"
#include "shell/workspace/numpad_shortcuts.h"
#include "wave/document/wave_notification_center.h"

#include "audio_io/connections/audio_device_mediator.h"
#include "base/logging/log_scope.h"
#include "base/threads/event_pumping.h"
#include "meters/audio_meter_manager.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/run_modes.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/docking/content.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/document.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/windows/edit_area.h"
#include "qtx/windows/window_layout_config.h"
#include "qtx/windows/window_manager.h"
#include "shell/startup/startup_dialog.h"
#include "shell/transport/transport_bar.h"
#include "shell/workspace/audio_queue_monitor_window.h"
#include "shell/workspace/tool_windows.h"
#include "shell/workspace/value_monitoring_window.h"

#include <QPointer>
#include <QTimer>

namespace {

// How long after a playback stops the documents that changed during it are drawn again.
constexpr int kRefreshAfterPlaybackMs = 250;

} // namespace

void TMainWorkspace::InitApplicationWindow()
{
    const TLogScope scope(LogCategoryStartup(), "TMainWorkspace::InitApplicationWindow()");
    InstallNumPadShortcuts(this);
    // The time displays that follow the application's format learn of each newly active editor.
    connect(&TWaveNotificationCenter::Instance(), &TWaveNotificationCenter::signalNewActiveWave, this, [this] {
        TTimeFlags format = 0;
        TTimeContext metrics;
        if (GetTimeFormat(format, metrics))
            emit TimeFormatNotifier().signalNewTimeFormat(format, metrics);
    });
}

void TMainWorkspace::RunStartupDialog(TStartupSetup* setup, bool* remember, bool* cancelled)
{
    if (setup && remember && cancelled)
        ExecStartupDialog(*setup, *remember, *cancelled);
}

void TMainWorkspace::ExecStartupDialog(TStartupSetup& setup, bool& useAsDefault, bool& cancelled)
{
    TStartupDialog::Run(setup, this, useAsDefault, cancelled);
}

void TMainWorkspace::DoBeforeRestoreLayout()
{
    const TLogScope scope(LogCategoryStartup(), "TMainWorkspace::DoBeforeRestoreLayout");
    if (TAudioMeterManager* meters = TAudioMeterManager::Instance())
        meters->SetMonitoringMode(this, EModeMonitoring::Playback, true);
    UpdateMeterCommands();
    FindToolPanelByName("MasterSectionWindow");
    const QList<QByteArray> names = ContentRegistry().keys();
    for (const QByteArray& name : names)
        if (name != "ProjectWindow")
            FindToolPanelByName(name);
    ConnectMeterWindows();
    if (TActionRegistry* registry = Registry()) {
        registry->ConnectAllActions();
        connect(&TAudioDeviceMediator::Instance(), &TAudioDeviceMediator::signalJogAndShuttleChange, this, [this] {
            if (TActionRegistry* actions = Registry())
                actions->UpdateAction(TActionKey("ActJogAndShuttle"));
            if (TTransportBar* bar = TTransportBar::Instance())
                bar->UpdateJogButton();
        });
        if (TAction* testing = registry->FindAction(TActionKey("ActAcceptanceTesting")))
            testing->setVisible(!testerName.isEmpty());
    }
    ProcessApplicationEvents("virtual void TMainWorkspace::DoBeforeRestoreLayout()", 10,
                             QEventLoop::ExcludeUserInputEvents);
}

void TMainWorkspace::ApplyFactoryDefaultLayout()
{
    if (!LoadFactoryWindowLayout("def")) {
        // Without the built-in layout the arrangement is the edit area alone, in the centre of the dock site.
        TDockSite* site = DockSite();
        if (site && m_editArea && !m_editArea->parentWidget())
            site->DockSpace()->DockCenter(m_editArea);
    }
    OnLayoutApplied(true);
}

void TMainWorkspace::doAfterRestoreLayout()
{
    const TLogScope scope(LogCategoryStartup(), "TMainWorkspace::doAfterRestoreLayout");
    TAppMainWindow::doAfterRestoreLayout();
    UpdateMeterCommands();
    if (TActionRegistry* registry = Registry()) {
        registry->_updateAllActions();
        registry->UpdateCheckableActions(this);
    }
    // TODO(integration): unless "NoExchange" is set, announce the exchange channel to the companion workstations.
    auto* application = TGuiApplication::GetInstance();
    if (application && !IsLayoutRestored())
        emit application->signalGeneralWindowLayoutEnded();
    // TODO(audio): offer to recover the recordings that a crash left in the audio-file log.
    if (RunsWithUserInterface()) {
        // TODO(audio_io): start the live services of the device mediator.
        // TODO(integration): open the MIDI inputs of the remote-control devices and connect the enabled ones.
    }
    emit signalAfterRestoreLayout();
    ProcessApplicationEvents("virtual void TMainWorkspace::doAfterRestoreLayout()", 1,
                             QEventLoop::ExcludeUserInputEvents);
    // TODO(processing): let the master section reload its last preset, outside one-shot and service runs.
    if (application)
        TSingleShotTimer::CallLater(application, "_processPendingCommandLine", kDelayQueued);
    // TODO(acceptance): set up the acceptance tests requested for this run.
    if (application)
        application->SetRunOnceOk();
    if (application && application->IsDeveloperUi()) {
        ReopenValueMonitoringWindow();
        ReopenAudioQueueMonitorWindows();
    }
    // TODO(qtx): tell the user about unexpected errors of the last session.
}

void TMainWorkspace::QuitWithoutQuestions()
{
    CloseValueMonitoringWindow();
    CloseAudioQueueMonitorWindows();
    if (m_editArea)
        m_editArea->deleteLater();
    m_editArea = nullptr;
    TAppMainWindow::QuitWithoutQuestions();
}

void TMainWorkspace::OnLayoutApplied(bool reset)
{
    if (m_editArea)
        m_editArea->InstantiateActiveProjectTabGroups(nullptr, {}, reset);
    FindToolPanelByName("ProjectWindow");
    if (TActionRegistry* registry = Registry())
        registry->ConnectAllActions();
}

void TMainWorkspace::_RestoredGeneralWindowLayout()
{
    TAppMainWindow::_RestoredGeneralWindowLayout();
    OnGeneralLayoutRestored();
}

void TMainWorkspace::_PlayStopChange()
{
    UpdateStopAction();
}

void TMainWorkspace::_OnPlaybackStop(int playSessionId, qint64 lastPlayPos)
{
    // TODO(processing): tell the master section that a playback stopped, with its usage set from "MSPlay".
    const QPointer<TMainWorkspace> self(this);
    QTimer::singleShot(kRefreshAfterPlaybackMs, this, [self] {
        if (self)
            self->RefreshDocumentsAfterPlayback();
    });
    const auto found = m_leadSequences.constFind(playSessionId);
    if (found == m_leadSequences.constEnd() || found.value().isNull())
        return;
    const QUuid documentId = found.value();
    // The sessions that a lead sequence ran before this one end with it.
    for (int id = playSessionId; id > playSessionId - 4; --id)
        m_leadSequences.remove(id);
    Q_UNUSED(documentId)
    Q_UNUSED(lastPlayPos)
    // TODO(documents): keep lastPlayPos as the resume position of the lead sequence of the audio object that has
    // this id.
}

void TMainWorkspace::_ActLayoutDefault()
{
    if (UpdateState(m_editArea != nullptr))
        return;
    ApplyFactoryDefaultLayout();
}

void TMainWorkspace::_ActLayoutNoToolWindow()
{
    TDockSite* site = DockSite();
    if (UpdateState(site && m_editArea))
        return;
    if (!site || !m_editArea)
        return;
    {
        // Rebuilding empties the dock site; the tool windows live on, so that their commands can show them again.
        const TScopedInitEnd_RestoreWindowLayout scope(true);
        site->DockSpace()->DockCenter(m_editArea);
    }
    OnLayoutApplied(false);
}
