// The commands of the wave control that scroll to the edges of the file and the selection, fade, crossfade with the
// audio clipboard, and run the processes that need no dialog.

#include "base/core/exception.h"
#include "documents/audio_clipboard.h"
#include "processing/generators/silence_dialog.h"
#include "processing/level/gain_dialog.h"
#include "processing/resampling/sample_rate_dialog.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/dialogs/message_boxes.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"
#include "wave/edit/fades.h"
#include "wave/edit/sample_edits.h"
#include "wave/edit/wave_edit_support.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

/// The wave view that is active for the document, when it is a wave view of it.
TWaveView* ActiveWaveViewOf(const TWave& wave)
{
    // The cast gives null both when no view is active and when the active view is of another type.
    // The address comparison then rejects a view of another document, so callers have to be ready
    // for null.
    auto* view = qobject_cast<TWaveView*>(TWaveNotificationCenter::Instance().GetActiveView());
    return view && view->GetWave() == &wave ? view : nullptr;
}

/// Runs a fade of the range in its own transaction; a failure abandons the transaction and is shown.
void FadeInTransaction(QWidget* parent, TWave& wave, const TTransactionKind& kind, bool fadeOut, int shape,
                       int editMode, const TWaveCopyRange& range)
{
    // The inner handler runs while the transaction object still exists, which is what lets it be
    // abandoned. The rethrow then destroys the transaction before the outer handler shows the
    // message. An exception that is not a TException also abandons the transaction, but it travels
    // on to the caller.
    try {
        TScopedWaveTransaction transaction(wave, kind);
        try {
            FadeWaveRange(parent, wave, fadeOut, shape, editMode, range);
        } catch (...) {
            transaction.Abandon();
            throw;
        }
    } catch (const TException& exception) {
        ReportEditError(exception);
    }
}

} // namespace

void TWaveControl::ShowSelectAudioRangeMessage()
{
    ShowPassingMessage(QCoreApplication::translate("TWaveControl", "Please select an audio range."));
}

// The answer comes from the main control of the active view, not from this control, so an overview
// gives the same answer as the main view beside it. With another document's view in front it is
// false. The tool test is a numeric comparison and depends on the order of EWaveTool:
// SpectrumRectangle and the values after it count as spectral.
bool TWaveControl::SpectralEditingShown() const
{
    TWaveView* view = m_wave ? ActiveWaveViewOf(*m_wave) : nullptr;
    if (!view || !view->MainControl())
        return false;
    const EWaveDisplayType type = view->MainControl()->Scene()->GetDisplayType();
    return (type == EWaveDisplayType::Spectrogram || type == EWaveDisplayType::Wavelet) &&
           view->CurrentTool() >= int(EWaveTool::SpectrumRectangle);
}

// A wave cannot be crossfaded with itself, and an empty clipboard has nothing to give. The
// reference is held just for this check, so CrossfadeCommand fetches the clipboard document again.
bool TWaveControl::CanCrossfadeClipboard() const
{
    const TRef<TWave> clipboard = TAudioClipboard::AudioDocument();
    if (!m_wave || !clipboard || clipboard.get() == m_wave.get() || clipboard->GetLength() == 0)
        return false;
    return HasSelection() || HasRangeToProcess();
}

// Shared by the three scroll commands. The action counts as enabled only while the target lies
// outside the visible frames, because there is nothing to scroll to otherwise.
void TWaveControl::ScrollToTarget(const TActionRegistry* registry, bool enabled, frame_t target)
{
    const bool outside = enabled && (target < m_scene->FirstVisible() || target > m_scene->LastVisible());
    if (Updated(registry, outside) || !outside)
        return;
    // Centres the target in a view of unchanged width. With frames 1000 to 1999 visible and target
    // 5000, half the width is 500 and the view starts at 4500. Target 300 would give -200, which
    // is raised to 0.
    ScrollTo(std::max<frame_t>(0, target - (m_scene->LastVisible() - m_scene->FirstVisible() + 1) / 2), 0, true);
}

void TWaveControl::_ActScrollToEnd(const TActionRegistry* registry)
{
    // The target is the length itself, one past the last frame: a wave of 48000 frames scrolls to
    // 48000 and also counts as outside while 47999 is the last visible frame.
    ScrollToTarget(registry, m_wave != nullptr, m_wave ? m_wave->GetLength() : 0);
}

void TWaveControl::_ActScrollToSelectionStart(const TActionRegistry* registry)
{
    ScrollToTarget(registry, HasSelection(), HasSelection() ? m_wave->GetSelectedRange().start : 0);
}

void TWaveControl::_ActScrollToSelectionEnd(const TActionRegistry* registry)
{
    // The end of the selection is inclusive, so the edge is the frame after it: a selection of 100
    // to 199 scrolls to 200.
    ScrollToTarget(registry, HasSelection(), HasSelection() ? m_wave->GetSelectedRange().end + 1 : 0);
}

// Takes the direction of the fade from where the range lies instead of from the user: a range that
// starts at frame 0 fades in, one that reaches the last frame fades out.
void TWaveControl::_ActEasyFade(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !SpectralToolActive();
    if (Updated(registry, enabled) || !enabled)
        return;
    const int64_t length = m_wave->GetLength();
    if (length <= 0)
        return;
    const TWaveCopyRange range = m_wave->GetRangeToProcess();
    const bool fadeOut = range.start != 0;
    // In a wave of 1000 frames, 0 to 199 fades in and 800 to 999 fades out. 300 to 500 touches
    // neither edge and is refused, as is 0 to 999, which touches both and so leaves the direction
    // open. An empty range fails the first test.
    const bool allowed = range.end >= range.start && (fadeOut ? range.end >= length - 1 : range.end != length - 1);
    if (!allowed) {
        ShowErrorMessage(tr("To perform an \"Easy Fade\", you need to select the start or the end of the Audio File."));
        return;
    }
    // The edit mode is read from the main control, so the command acts alike when it is started in
    // the overview. Without an active view of this wave it is 0.
    const TWaveView* view = ActiveWaveViewOf(*m_wave);
    const int editMode = view && view->MainControl() ? view->MainControl()->EditMode() : 0;
    FadeInTransaction(this, *m_wave, kAudioFadedKind, fadeOut, -1, editMode, range);
    m_scene->update();
}

namespace {

/// The window that the process tool windows belong to.
QWidget* ProcessDialogParent(QWidget* fallback)
{
    // Before an application object or a main window exists, the window that contains the given
    // widget takes its place.
    const TGuiApplication* application = TGuiApplication::GetInstance();
    QWidget* mainWindow = application ? application->GetMainWindow() : nullptr;
    return mainWindow ? mainWindow : fallback->window();
}

} // namespace

void TWaveControl::_ActGain(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !SpectralToolActive();
    if (Updated(registry, enabled) || !enabled)
        return;
    OpenGainDialog(ProcessDialogParent(this), QStringLiteral("Gain"));
}

void TWaveControl::_ActSilence(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !SpectralToolActive();
    if (Updated(registry, enabled) || !enabled)
        return;
    ShowSilenceDialog(ProcessDialogParent(this), QStringLiteral("Silence"));
}

void TWaveControl::_ActConvertSampleRate(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !SpectralToolActive();
    if (Updated(registry, enabled) || !enabled)
        return;
    // The conversion gets the wave directly, unlike the gain and silence dialogs above, which
    // receive just a parent window and a name.
    RunSampleRateConversion(this, m_wave.get());
    m_scene->update();
}

// Unlike the easy fade, this accepts a range anywhere in the wave, since the direction is given by
// the caller. The edit mode is this control's own.
void TWaveControl::FadeCommand(const TActionRegistry* registry, bool fadeOut, int shape)
{
    const bool enabled = m_wave && !SpectralToolActive();
    if (Updated(registry, enabled) || !enabled)
        return;
    const TWaveCopyRange range = m_wave->GetRangeToProcess();
    // Bounds are inclusive, so a range of one frame has equal start and end, and an end below the
    // start means that there is nothing to process.
    if (range.end < range.start) {
        ShowSelectAudioRangeMessage();
        return;
    }
    FadeInTransaction(this, *m_wave, fadeOut ? kFadeOutKind : kFadeInKind, fadeOut, shape, m_editMode, range);
    m_scene->update();
}

// Does no crossfade itself but triggers the action whose key is stored on the button that was
// pressed. That needs the executing action, so a call without a registry does nothing.
void TWaveControl::_ActXFade(const TActionRegistry* registry)
{
    const bool enabled = CanCrossfadeClipboard() && !SpectralEditingShown();
    if (Updated(registry, enabled) || !enabled || !registry)
        return;
    // The button of the crossfade names the shape that it stands for.
    if (QAction* action = registry->GetExecutingAction()) {
        const QByteArray key = action->property("_cm_ActionKey").toByteArray();
        // The command's own key is left out because triggering it would lead straight back here.
        // The const_cast is needed because commands receive a const registry while triggering
        // changes it.
        if (!key.isEmpty() && key != "ActXFade")
            const_cast<TActionRegistry*>(registry)->TriggerAction(TActionKey(key.constData(), key.size()));
    }
}

void TWaveControl::CrossfadeCommand(const TActionRegistry* registry, int shape)
{
    const bool enabled = CanCrossfadeClipboard() && !SpectralEditingShown();
    if (Updated(registry, enabled) || !enabled)
        return;
    // This counted reference keeps the clipboard document alive during the question and the edit
    // below.
    const TRef<TWave> clipboard = TAudioClipboard::AudioDocument();
    const TWaveCopyRange range = m_wave->GetRangeToProcess();
    const int64_t available = clipboard->GetLength();
    // Both bounds are inclusive: a range of 100 to 599 needs 500 frames, so a clipboard of 499 is
    // refused. The length is checked before the sample rate question, so the user is not asked
    // about a paste that cannot happen.
    if (available < range.end - range.start + 1) {
        ShowErrorMessage(tr("The data you are about to paste is shorter than the selection it is to be crossfaded "
                            "with. This is not allowed. Please try again, with for example a smaller selection."));
        return;
    }
    if (!TWave::ConfirmPasteSampleRate(*m_wave, *clipboard))
        return;
    try {
        // The whole clipboard is handed over, from 0 to its last frame, even when it is longer
        // than the range.
        CrossfadePaste(this, *m_wave, shape, *clipboard, 0, available - 1, range.start, range.end, range.channels,
                       m_editMode);
    } catch (const TException& exception) {
        ReportEditError(exception);
    }
    m_scene->update();
}

void TWaveControl::_ActInvertPhase(const TActionRegistry* registry)
{
    // An existing range is part of the enabling condition, so no message for a missing selection
    // is needed here, in contrast to FadeCommand.
    const bool enabled = HasRangeToProcess() && !SpectralEditingShown();
    if (Updated(registry, enabled) || !enabled)
        return;
    try {
        InvertPhase(this, *m_wave, m_editMode, m_wave->GetRangeToProcess());
    } catch (const TException& exception) {
        ReportEditError(exception);
    }
    m_scene->update();
}

void TWaveControl::_ActReverseWave(const TActionRegistry* registry)
{
    const bool enabled = HasRangeToProcess() && !SpectralEditingShown();
    if (Updated(registry, enabled) || !enabled)
        return;
    // Tested after the enabled state is settled, so the action stays available in this mode and
    // the user learns why it does nothing. ReverseAudio takes no edit mode, whereas InvertPhase is
    // given one.
    if (m_editMode == 1) {
        ShowPassingMessage(tr("This tool can't be used in Mid/Side edit mode"));
        return;
    }
    try {
        ReverseAudio(this, *m_wave, m_wave->GetRangeToProcess());
    } catch (const TException& exception) {
        ReportEditError(exception);
    }
    m_scene->update();
}
