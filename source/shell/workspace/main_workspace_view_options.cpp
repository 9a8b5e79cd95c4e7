// The workspace's commands for keeping undone versions, the online help and the shortcuts page, and the developer's
// dump commands.

#include "shell/workspace/main_workspace.h"

#include "base/undo/version_repository.h"
#include "qtx/controls/colors/color_editor_dialog.h"
#include "qtx/dialogs/capture/screen_capture.h"
#include "shell/workspace/audio_queue_monitor_window.h"
#include "shell/workspace/value_monitoring_window.h"
#include "shell/workspace/web_links.h"
#include "wave/document/wave_notification_center.h"

#include <QApplication>

namespace {

/// The keep-undone-versions flag of the kind of the last active editor; null without one.
bool* KeepUndoneFlagInUse()
{
    if (TWaveNotificationCenter::Instance().GetActiveView())
        return &gKeepUndoneRepositoryVersion;
    // TODO(montage): the montage history's flag when a montage view was active last.
    return nullptr;
}

constexpr int kOnlineHelpLink = 1614;
constexpr int kOptionsPage = 8;
constexpr int kShortcutsEntry = 14;

} // namespace

void TMainWorkspace::ShowOnlineHelp()
{
    OpenWebLink(kOnlineHelpLink);
}

void TMainWorkspace::_ActEditShortcuts()
{
    QWidget* backstage = GetBackstageView();
    if (UpdateState(HasBackstagePage(kOptionsPage)) || !backstage)
        return;
    QMetaObject::invokeMethod(backstage, "ShowBackstage", Q_ARG(int, kOptionsPage), Q_ARG(int, kShortcutsEntry));
}

void TMainWorkspace::_ActKeepUndoneVersions()
{
    bool* flag = KeepUndoneFlagInUse();
    if (UpdateState(flag != nullptr, flag && *flag) || !flag)
        return;
    *flag = !*flag;
}

void TMainWorkspace::_ActDumpWaveInternals()
{
    UpdateState(true);
}

void TMainWorkspace::_ActDumpMontageTree()
{
    UpdateState(true);
}

void TMainWorkspace::_ActGenerateNextObjectIds()
{
    UpdateState(true);
}

void TMainWorkspace::_ActDumpActiveEnvelopeInfo()
{
    UpdateState(true);
}

void TMainWorkspace::_ActAudioQueueMonitoring()
{
    ShowAudioQueueMonitorWindows();
}

void TMainWorkspace::_ActValueMonitoring()
{
    ShowValueMonitoringWindow();
}

void TMainWorkspace::_ActEditColors()
{
    if (UpdateState(true))
        return;
    ShowColorEditor(this);
}

void TMainWorkspace::_ActScreenCapture()
{
    if (UpdateState(true))
        return;
    QWidget* active = QApplication::activeWindow();
    CaptureWidgetPicture(this, active ? active : this);
}
