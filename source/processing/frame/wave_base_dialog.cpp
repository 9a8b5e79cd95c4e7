/*
 * Ties process dialogs to the wave in the active view and to the main workspace. The constructor
 * makes the connections: wave and selection changes go to the Apply check and to _TargetChanged,
 * and documents about to go away are filtered down to waves for WaveDestroyed. Time formatting is
 * handed to the workspace, and static helpers tell a dialog which wave to process and whether it
 * can.
 */
#include "processing/frame/wave_base_dialog.h"

#include "audio/values/wave_preferences.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/document.h"
#include "qtx/tool/window_activation.h"
#include "shell/workspace/main_workspace.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_view.h"

TWaveBaseDialog::TWaveBaseDialog(QWidget* parent, bool embedded)
    : TAudioObjectDialog(parent, embedded), m_embedded(embedded)
{
    if (!embedded) {
        setProperty("_cm_BackgroundStyle", 1);
        setAttribute(Qt::WA_DeleteOnClose);
    }
    // Connected before the return for embedded dialogs, because these too have to hear of a wave
    // that goes away.
    if (TDocManager* manager = TDocManager::GetInstance())
        connect(manager, &TDocManager::signalAboutToDestroyDocument, this, &TWaveBaseDialog::_DestroyedDocument);
    if (embedded)
        return;
    TWaveNotificationCenter& center = TWaveNotificationCenter::Instance();
    // For both signals the proxy is connected before the dialog's own slot, so Apply is evaluated
    // before a subclass reacts in _TargetChanged.
    connect(&center, &TWaveNotificationCenter::signalUpdatedWave, GetProxy(), &TDialogProxy::_CheckCanApply);
    connect(&center, &TWaveNotificationCenter::signalWaveSelectionChanged, GetProxy(), &TDialogProxy::_CheckCanApply);
    connect(&center, &TWaveNotificationCenter::signalUpdatedWave, this, &TWaveBaseDialog::_TargetChanged);
    connect(&center, &TWaveNotificationCenter::signalWaveSelectionChanged, this, &TWaveBaseDialog::_TargetChanged);
    // Passes the workspace's signal on through the dialog's own notifier, so controls listening to
    // the dialog follow a new format.
    if (TMainWorkspace* workspace = TMainWorkspace::Instance())
        connect(&workspace->TimeFormatNotifier(), &TTimeFormatNotifier::signalNewTimeFormat, &TimeFormatNotifier(),
                &TTimeFormatNotifier::signalNewTimeFormat);
}

bool TWaveBaseDialog::GetTimeFormat(TTimeFlags& format, TTimeContext& metrics)
{
    TMainWorkspace* workspace = TMainWorkspace::Instance();
    // On failure the format remembered from the last successful call stays in the members.
    if (!workspace || !workspace->GetTimeFormat(format, metrics))
        return false;
    m_timeFormat = format;
    m_timeMetrics = metrics;
    return true;
}

QString TWaveBaseDialog::LengthToText(int64_t samples)
{
    TMainWorkspace* workspace = TMainWorkspace::Instance();
    return workspace ? workspace->LengthToText(samples) : QString();
}

QString TWaveBaseDialog::PositionToText(int64_t position, bool addOffset)
{
    TMainWorkspace* workspace = TMainWorkspace::Instance();
    return workspace ? workspace->PositionToText(position, addOffset) : QString();
}

void TWaveBaseDialog::WaveDestroyed(TWave&) {}

void TWaveBaseDialog::_TargetChanged() {}

void TWaveBaseDialog::_DestroyedDocument(TDocument& document)
{
    if (document.GetFactory() && document.GetFactory()->GetKindName() == "Wave")
        if (auto* wave = qobject_cast<TWave*>(&document))
            WaveDestroyed(*wave);
}

TWave* TWaveBaseDialog::GetActiveWave()
{
    return TWaveNotificationCenter::Instance().GetActiveWave();
}

bool TWaveBaseDialog::CanProcessActiveWave()
{
    TWave* wave = GetActiveWave();
    if (!wave)
        return false;
    // A selection is enough by itself; the preference and the length count only when nothing is
    // selected.
    if (wave->GetSelectedRange().IsEmpty() && (!gWavePreferences.processAllIfNoSelection || wave->GetLength() < 1))
        return false;
    // The range to process is empty while the first view edits the spectrum.
    const TWaveCopyRange range = wave->GetRangeToProcess();
    // Both ends are inclusive: 5..5 is one frame, while 5..4 is empty.
    return range.end >= range.start;
}

int TWaveBaseDialog::ActiveChannelMode()
{
    // The cast of a missing view gives null, so having no view counts as mode 0.
    auto* view = qobject_cast<TWaveView*>(TWaveNotificationCenter::Instance().GetActiveView());
    return view && view->MainControl() && view->MainControl()->EditMode() == 1 ? 1 : 0;
}

void ShowProcessDialog(QWidget* dialog)
{
    // Shown first, since activation needs a visible window. A dialog that was already open takes
    // the same path and is brought forward.
    dialog->show();
    ActivateWindowOf(dialog);
}
