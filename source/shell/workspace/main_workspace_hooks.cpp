// The window-level hooks of the main workspace: focus, activation, the blink timer, show and resize events, the
// general layout's restore and the names of the control windows.

#include "shell/workspace/main_workspace.h"

#include "documents/audio_object_widget.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/windows/rename_control_windows_dialog.h"
#include "qtx/windows/window_manager.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QResizeEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimerEvent>

namespace {

// Made by the first show event of the process, whatever window shows it.
bool gStopConnectionsMade = false;

} // namespace

void TMainWorkspace::_SetBestFocus()
{
    // TODO(montage): the editing surface of the current montage window comes first.
    // TODO(wave): then the editing widget of the current audio-file view's main control; TODO(batch): then the main
    // widget of the current batch view.
    if (TDocView* view = ActiveView())
        view->setFocus(Qt::OtherFocusReason);
}

void TMainWorkspace::ActivationChanged(bool active)
{
    TAppMainWindow::ActivationChanged(active);
    TActionRegistry* registry = Registry();
    const QPointer<TAction> action = registry ? registry->FindAction(TActionKey("ActActivateMainWindow")) : nullptr;
    if (!action)
        return;
    const QSignalBlocker blocker(action.data());
    action->setChecked(active);
}

void TMainWorkspace::KeyReleased(int key)
{
    if (key == Qt::Key_Alt)
        m_lastEditedList.clear();
}

void TMainWorkspace::showEvent(QShowEvent* event)
{
    TAppMainWindow::showEvent(event);
    if (gStopConnectionsMade)
        return;
    gStopConnectionsMade = true;
    // TODO(audio_io): refresh "ActStop" when the device mediator reports that playback started or stopped.
    if (TActionRegistry* registry = Registry())
        connect(registry, &TActionRegistry::signalActiveDocChange, registry, [] {
            if (TMainWorkspace* workspace = TMainWorkspace::Instance())
                workspace->UpdateStopAction();
        });
}

void TMainWorkspace::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_blinkTimerId) {
        // TODO(montage): without a current wave, the current montage's editor blinks.
        TDocument* document = TWaveNotificationCenter::Instance().GetActiveWave();
        TDocView* view = document ? document->GetFirstView() : nullptr;
        if (auto* editor = dynamic_cast<TAudioObjectWidget*>(view)) {
            // An indicator that warns blinks with a period of two ticks.
            m_blinkCounter = m_blinkCounter == 0 ? 1 : 0;
            editor->UpdateMasterSectionButton(m_blinkCounter == 0);
        }
    }
    TAppMainWindow::timerEvent(event);
}

void TMainWorkspace::resizeEvent(QResizeEvent* event)
{
    TAppMainWindow::resizeEvent(event);
    // TODO(qtx): with the window's size synchronisation on, compare the native window's size a second later.
}

void TMainWorkspace::OnGeneralLayoutRestored()
{
    if (!m_layoutRestoredOnce) {
        m_layoutRestoredOnce = true;
        _SetBestFocus();
    }
    if (TActionRegistry* registry = Registry())
        registry->UpdateAction(TActionKey("ActToggleFloatingMeters"));
}

void TMainWorkspace::_ActRenameControlWindows()
{
    if (UpdateState(TWindowManager::Instance() != nullptr))
        return;
    RunRenameControlWindowsDialog(TWindowManager::Instance());
}

void TMainWorkspace::_UpdatedControlWindowNames()
{
    // TODO(qtx): name "ActControlWindow1" to "ActControlWindow4" after the window manager's control windows, once
    // it keeps their names.
}
