// The commands of the wave control that move audio through the audio clipboard, remove or keep ranges, and step
// through the versions of the document.

#include "audio/values/memorized_times.h"
#include "audio_io/playback/playback_control.h"
#include "base/core/exception.h"
#include "documents/audio_clipboard.h"
#include "qtx/commands/action_registry.h"
#include "qtx/dialogs/message_boxes.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/edit/audio_process_misc.h"
#include "wave/edit/clipboard_edits.h"
#include "wave/edit/paste_into_wave.h"
#include "wave/edit/recover_audio.h"
#include "wave/edit/remove_range.h"
#include "wave/edit/sample_edits.h"
#include "wave/edit/wave_edit_support.h"
#include "wave/editor/paste_mix_dialog.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"
#include "wave/panels/wave_history_model.h"

#include <QApplication>
#include <QInputDialog>

namespace {

// Shared by all wave controls in the process, and offered as the preset the next time several
// copies are pasted.
int gLastNumberOfCopies = 2;

const TVersionRepository& History(const TWave& wave)
{
    return wave.VersionControl().Repository();
}

/// The first selected row of the history, when it is not the current version; -1 otherwise.
int OtherSelectedVersion(TWave& wave)
{
    // A row number is compared directly with a version index, so the history model has to list
    // versions in repository order.
    const int selected = WaveHistoryModel(wave)->SelectedRow();
    return selected >= 0 && selected != History(wave).CurrentIndex() ? selected : -1;
}

/// Runs an edit of the document and shows what it throws.
template <typename TEdit>
void Reported(TEdit edit)
{
    // Other exception types pass through to the caller.
    try {
        edit();
    } catch (const TException& exception) {
        ReportEditError(exception);
    }
}

} // namespace

// Also false without a wave, so a condition that tests this first may dereference m_wave after it.
bool TWaveControl::HasSelection() const
{
    return m_wave && !m_wave->GetSelectedRange().IsEmpty();
}

bool TWaveControl::HasRangeToProcess() const
{
    if (!m_wave)
        return false;
    const TWaveCopyRange range = m_wave->GetRangeToProcess();
    // Both ends are inclusive, so equal ends still mean one frame to process.
    return range.end >= range.start;
}

bool TWaveControl::CanPasteAudio() const
{
    return m_wave && !SpectralToolActive() && !m_wave->IsLocked() && TAudioClipboard::CanPaste();
}

// The range is in frames at the rate it was memorized with, not at this wave's rate. A caller that
// needs to convert passes sampleRate to receive it; null skips that.
TFrameRange TWaveControl::MemorizedRange(int* sampleRate)
{
    const TMemorizedTimes& times = MemorizedTimes();
    if (sampleRate)
        *sampleRate = int(times.rangeSampleRate);
    return {times.first, times.last};
}

int TWaveControl::LastNumberOfCopies()
{
    return gLastNumberOfCopies;
}

void TWaveControl::_ActCutWave(const TActionRegistry* registry)
{
    const bool enabled = !SpectralToolActive() && HasSelection() && !m_wave->IsLocked();
    if (Updated(registry, enabled) || !enabled)
        return;
    // Errors are caught inside Reported, so the scene is repainted even after a failed cut.
    Reported([this] { CutWaveSelection(*m_wave); });
    m_scene->update();
}

// Unlike cutting, this does not require a selection to be enabled, but a locked wave disables it
// as well.
void TWaveControl::_ActCopyWave(const TActionRegistry* registry)
{
    // TODO(wave): with a spectral tool, copy the spectral selection once spectral editing exists.
    const bool enabled = m_wave && !SpectralToolActive() && !m_wave->IsLocked();
    if (Updated(registry, enabled) || !enabled)
        return;
    Reported([this] { CopyWaveSelection(*m_wave); });
}

void TWaveControl::_ActPasteWave(const TActionRegistry* registry)
{
    // TODO(wave): a spectral region on the clipboard, or the copy-from-cursor mode of a spectral display, pastes
    // spectrally through "ActSpmPasteDispatcher" once spectral editing exists.
    PasteCommand(registry, 0);
}

void TWaveControl::_ActPasteOverwrite(const TActionRegistry* registry)
{
    PasteCommand(registry, Overwrite);
}

void TWaveControl::_ActPasteAppend(const TActionRegistry* registry)
{
    PasteCommand(registry, Append);
}

void TWaveControl::_ActPastePrepend(const TActionRegistry* registry)
{
    PasteCommand(registry, Prepend);
}

// Shared by the four simple paste commands. A mode of 0 is the plain paste, and one copy is pasted
// in every mode.
void TWaveControl::PasteCommand(const TActionRegistry* registry, uint32_t mode)
{
    const bool enabled = CanPasteAudio();
    if (Updated(registry, enabled) || !enabled)
        return;
    Reported([this, mode] { PasteClipboard(*m_wave, mode, 1); });
    RevealCurrentPosition();
    m_scene->update();
}

void TWaveControl::_ActPasteMultipleCopies(const TActionRegistry* registry)
{
    const bool enabled = CanPasteAudio();
    if (Updated(registry, enabled) || !enabled)
        return;
    // This has to come before AudioDocument is read, since the import may be what supplies the
    // audio for it.
    if (!TAudioClipboard::ImportForeignAudio())
        return;
    const TRef<TWave> clipboard = TAudioClipboard::AudioDocument();
    if (!clipboard || !TWave::ConfirmPasteSampleRate(*m_wave, *clipboard))
        return;
    bool accepted = false;
    // The dialog allows 0, which is then treated like cancelling and does not become the next
    // preset.
    const int copies = QInputDialog::getInt(this, tr("Paste Multiple Copies"), tr("Number of Copies"),
                                            gLastNumberOfCopies, 0, 1000, 1, &accepted);
    if (!accepted || copies == 0)
        return;
    // Stored before pasting, so the number is remembered even if the paste fails.
    gLastNumberOfCopies = copies;
    Reported([this, copies] { PasteClipboard(*m_wave, 0, copies); });
    RevealCurrentPosition();
    m_scene->update();
}

// Mixes the whole clipboard into the wave. The order matters: the wave and the sample rate are
// checked before the dialog opens, and the transaction starts after the dialog is accepted, so
// cancelling changes neither the settings nor the document.
void TWaveControl::_ActPasteMix(const TActionRegistry* registry)
{
    const TRef<TWave> clipboard = TAudioClipboard::AudioDocument();
    const bool enabled =
        m_wave && !SpectralToolActive() && !m_wave->IsLocked() && clipboard && clipboard->GetLength() != 0;
    if (Updated(registry, enabled) || !enabled)
        return;
    if (!AcceptsChange(*m_wave) || !TWave::ConfirmPasteSampleRate(*m_wave, *clipboard))
        return;
    try {
        TPasteMixDialog dialog(this);
        // A reference to the stored settings, not a copy: Store below writes straight into them,
        // and they stay changed even if the mixing then fails.
        TPasteMixSettings& values = TAutoSetting_AudioProcessMisc::Values();
        dialog.Load(values);
        if (dialog.Exec() != 1)
            return;
        TScopedWaveTransaction transaction(*m_wave, kAudioMixedInKind);
        try {
            dialog.Store(values);
            // The start of the selection comes first, then the jog position. A negative value
            // means no position yet, so the play position is tried during playback, and finally
            // the edit cursor.
            int64_t position = HasSelection() ? m_wave->GetSelectedRange().start : m_wave->GetJogPosition();
            if (position < 0 && m_wave->IsPlaying())
                if (TPlaybackControl* control = TPlaybackControl::Instance())
                    position = GetCurrentPlayPosition(*control);
            if (position < 0)
                position = m_wave->GetCursorPosition();
            // Inverting the phase is done through the sign of the gain: 0.5 becomes -0.5, and no
            // separate pass over the samples is needed.
            const float destinationGain = values.invertDest ? -values.mixDestGain : values.mixDestGain;
            const float clipboardGain = values.invertClipboard ? -values.mixClipboardGain : values.mixClipboardGain;
            MixIntoWave(this, *m_wave, position, m_wave->GetEffectiveChannelMask(),
                        clipboard->VersionControl().CurrentHandle(), true, destinationGain, clipboardGain, 0,
                        clipboard->GetLength() - 1, clipboard->GetEffectiveChannelMask());
        } catch (...) {
            // The transaction has to be abandoned while it is still in scope, before its
            // destructor runs. The rethrown exception then reaches the outer handler, which shows
            // it.
            transaction.Abandon();
            throw;
        }
    } catch (const TException& exception) {
        ReportEditError(exception);
    }
    m_scene->update();
}

void TWaveControl::_ActTrimWave(const TActionRegistry* registry)
{
    // Without a wave the range 0 to -1 stands for an empty selection. Trimming to the whole file
    // would remove nothing, so 0 to 999 of 1000 frames disables the command.
    const TFrameRange selection = m_wave ? m_wave->GetSelectedRange() : TFrameRange{0, -1};
    const bool enabled =
        !SpectralToolActive() && HasSelection() && (selection.start != 0 || selection.end != m_wave->GetLength() - 1);
    if (Updated(registry, enabled) || !enabled)
        return;
    TrimWave(*m_wave, m_editMode);
    RevealCurrentPosition();
    m_scene->update();
}

void TWaveControl::_ActRemoveWaveRange(const TActionRegistry* registry)
{
    const bool enabled = !SpectralToolActive() && HasSelection();
    if (Updated(registry, enabled) || !enabled)
        return;
    RemoveWaveSelection(*m_wave, m_editMode);
    m_scene->update();
}

void TWaveControl::_ActSmoothRemoveWaveRange(const TActionRegistry* registry)
{
    const bool enabled = !SpectralToolActive() && HasSelection();
    if (Updated(registry, enabled) || !enabled)
        return;
    SmoothRemoveWaveSelection(*m_wave, m_editMode);
    m_scene->update();
}

void TWaveControl::_ActFastMute(const TActionRegistry* registry)
{
    const bool enabled = !SpectralToolActive() && HasSelection();
    if (Updated(registry, enabled) || !enabled)
        return;
    SilenceSelection(this, *m_wave, m_editMode);
    m_scene->update();
}

void TWaveControl::_ActSwapChannels(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !SpectralEditingShown() && m_wave->IsStereoPairToProcess();
    if (Updated(registry, enabled) || !enabled)
        return;
    // Tested after the availability, so the command stays enabled in this mode and explains why it
    // does nothing.
    if (m_editMode == 1) {
        ShowPassingMessage(tr("This tool can't be used in Mid/Side edit mode"));
        return;
    }
    SwapStereoChannelsOfSelection(*m_wave);
    m_scene->update();
}

void TWaveControl::_ActWaveNudgeLeft(const TActionRegistry* registry)
{
    const bool enabled = HasSelection();
    if (Updated(registry, enabled) || !enabled)
        return;
    Reported([this] { m_scene->NudgeSelection(false); });
    m_scene->update();
}

void TWaveControl::_ActWaveNudgeRight(const TActionRegistry* registry)
{
    const bool enabled = HasSelection();
    if (Updated(registry, enabled) || !enabled)
        return;
    Reported([this] { m_scene->NudgeSelection(true); });
    m_scene->update();
}

// Works on the selected range if there is one; otherwise the cursor has to stand on the start or
// the end of the audio, and RecoverAtWaveBound takes over from that bound.
void TWaveControl::_ActRecoverCurrentEdit(const TActionRegistry* registry)
{
    if (Updated(registry, m_wave != nullptr) || !m_wave)
        return;
    const uint64_t channels = m_wave->GetEffectiveChannelMask();
    if (HasSelection()) {
        const TFrameRange selection = m_wave->GetSelectedRange();
        Reported([this, selection, channels] {
            RecoverWaveRange(*m_wave, {selection.start, selection.end, channels});
        });
    } else {
        const int64_t cursor = m_wave->GetCursorPosition();
        // value(0) yields a null reference if there are no segment lists, and the length then
        // counts as 0. The end is taken from the first list alone.
        const TAudioSegmentListRef& first = m_wave->Content().segmentLists.value(0);
        const int64_t end = first ? first->GetLength() : 0;
        // With 48000 frames, cursors at 0 and 48000 pass and 24000 brings the message. If the
        // content is empty, 0 is the one accepted position.
        if (cursor != 0 && (end == 0 || cursor != end)) {
            ShowInformationMessage(tr("To perform this function, you must select a time range around an existing "
                                      "edit region, or the edit cursor must be located on any bound of the audio "
                                      "file."),
                                   {}, this);
            return;
        }
        Reported([this, cursor, channels] { RecoverAtWaveBound(*m_wave, cursor, channels); });
    }
    m_scene->update();
}

void TWaveControl::_ActCopyCursorPosition(const TActionRegistry* registry)
{
    const bool enabled = m_wave != nullptr;
    if (Updated(registry, enabled) || !enabled)
        return;
    TMemorizedTimes& times = MemorizedTimes();
    times.position = m_wave->GetCursorPosition();
    // The position is a frame number and needs its rate to be placed correctly in a wave with
    // another one.
    times.positionSampleRate = m_wave->GetSamplePattern().sampleRate;
}

void TWaveControl::_ActCopySelectionLength(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !SpectralToolActive();
    if (Updated(registry, enabled) || !enabled)
        return;
    // Without a selection the whole file is memorized.
    TFrameRange range = m_wave->GetSelectedRange();
    // An empty file gives 0 to -1, which is again an empty range.
    if (range.IsEmpty())
        range = {0, m_wave->GetLength() - 1};
    TMemorizedTimes& times = MemorizedTimes();
    times.first = range.start;
    times.last = range.end;
    times.rangeSampleRate = m_wave->GetSamplePattern().sampleRate;
}

void TWaveControl::_ActUndo(const TActionRegistry* registry)
{
    // Index 0 is the oldest version, with nothing before it to return to.
    const bool enabled = m_wave && History(*m_wave).CurrentIndex() > 0;
    if (Updated(registry, enabled) || !enabled)
        return;
    m_wave->MutableVersionControl().Repository().Undo();
    m_scene->update();
}

void TWaveControl::_ActRedo(const TActionRegistry* registry)
{
    const TVersionRepository* history = m_wave ? &History(*m_wave) : nullptr;
    // An index of -1 is accepted too and allows a redo as soon as one version exists. With three
    // versions, index 2 is the last and leaves nothing to redo.
    const bool enabled = history && history->CurrentIndex() >= -1 && history->CurrentIndex() < history->Count() - 1;
    if (Updated(registry, enabled) || !enabled)
        return;
    m_wave->MutableVersionControl().Repository().Redo();
    m_scene->update();
}

void TWaveControl::_ActRestoreSelectedVersion(const TActionRegistry* registry)
{
    // Restoring the current version would have no effect, so selecting its row leaves the command
    // disabled.
    const bool enabled = m_wave && OtherSelectedVersion(*m_wave) >= 0;
    if (Updated(registry, enabled) || !enabled)
        return;
    WaveHistoryModel(*m_wave)->RestoreSelectedVersion();
    m_scene->update();
}

void TWaveControl::_ActDeleteSelectedVersion(const TActionRegistry* registry)
{
    const bool enabled = m_wave && OtherSelectedVersion(*m_wave) >= 0;
    if (Updated(registry, enabled) || !enabled)
        return;
    // The condition rules out the current version, so the displayed audio stays as it is and the
    // scene is not repainted here.
    WaveHistoryModel(*m_wave)->DeleteSelectedVersion();
}

void TWaveControl::_ActClearHistory(const TActionRegistry* registry)
{
    // A single remaining version leaves nothing to clear.
    const bool enabled = m_wave && History(*m_wave).Count() > 1;
    if (Updated(registry, enabled) || !enabled)
        return;
    WaveHistoryModel(*m_wave)->ClearHistory();
}
