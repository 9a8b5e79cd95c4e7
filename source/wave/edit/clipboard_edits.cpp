/*
 * Fills the audio clipboard with a new wave built from a range of another wave, and cuts a
 * selection by copying it there before removing it. CopyWaveRangeToClipboard does the real work
 * for both the plain copy and the cut; the two selection functions only decide what range and
 * channels to pass. The cut wraps copy and removal in one transaction under the wave's mutex, so a
 * failure in either abandons the edit. The state shared with paste is TAudioClipboard, and the
 * system clipboard is replaced along with it.
 */
#include "wave/edit/clipboard_edits.h"

#include "app/sonarix_application.h"
#include "audio/markers/marker_sequence.h"
#include "documents/audio_clipboard.h"
#include "documents/audio_region.h"
#include "qtx/documents/doc_processing_ref.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/edit/wave_edit_support.h"

#include <QApplication>
#include <QClipboard>

#include <mutex>

namespace {

void ClearSystemClipboard()
{
    if (qApp)
        QApplication::clipboard()->clear(QClipboard::Clipboard);
}

void AnnounceClipboardChange()
{
    if (TSonarixApplication* application = qobject_cast<TSonarixApplication*>(qApp))
        emit application->signalUpdatedAudioClipboard();
}

// Both ends of the selection are inclusive, so start equal to end is one selected frame, and an
// end below start means that nothing is selected.
bool HasSelection(const TWave& wave)
{
    return wave.GetSelectedRange().end >= wave.GetSelectedRange().start;
}

} // namespace

void CopyWaveRangeToClipboard(TWave& source, bool setMontageEntry, const TWaveCopyRange& range)
{
    if (source.IsClipboard())
        return;
    // Cleared before the new text is known, so that an untitled source, or a region without
    // exchange text, does not leave the text of an earlier copy behind.
    ClearSystemClipboard();
    const bool empty = range.end < range.start;
    // An empty range becomes the whole source: with 1000 frames, first is 0 and last is 999. The
    // last frame is inclusive here, while the marker range below ends one past it.
    const int64_t first = empty ? 0 : range.start;
    const int64_t last = empty ? source.GetLength() - 1 : range.end;
    if (qApp && !source.IsUntitled()) {
        TAudioRegion region;
        region.start = first;
        region.end = last;
        region.channels = range.channels;
        region.isFullRange = first == 0 && last == source.GetLength() - 1;
        const QString text = TAudioRegion::ToExchangeXml(source.GetFileNames().first(), region);
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text, QClipboard::Clipboard);
    }
    const TRef<TWave> clipboard =
        TWave::Create(source, QCoreApplication::translate("QFile", "Clipboard"), true, {first, last, 0});
    clipboard->SetClipboard(true);
    PadChannelsWithSilence(*clipboard);
    TMarkerSequence& markers = clipboard->MutableMarkers();
    markers.Assign(TMarkerSequence(source.GetMarkers(), TFrameRange{first, last + 1}, 0, EMarkerIds::Renew));
    clipboard->SetSelectedChannels(range.channels ? range.channels : source.GetSamplePattern().channels.mask, false,
                                   false);
    // Published only after channels, markers and selection are set, so whoever fetches the
    // clipboard wave from here on finds it complete.
    TAudioClipboard::SetAudioDocument(clipboard);
    // TODO(montage): with setMontageEntry, make the montage clipboard an audio-range entry of the source and range.
    Q_UNUSED(setMontageEntry);
    TAudioClipboard::SpectralSelection().document.reset();
    AnnounceClipboardChange();
}

void CopyWaveSelection(TWave& wave)
{
    if (wave.IsClipboard() || !HasSelection(wave))
        return;
    const TDocProcessingRef hold(&wave);
    ClearSystemClipboard();
    CopyWaveRangeToClipboard(
        wave, true, {wave.GetSelectedRange().start, wave.GetSelectedRange().end, wave.GetEffectiveChannelMask()});
}

void CutWaveSelection(TWave& wave)
{
    if (wave.IsClipboard() || !HasSelection(wave) || !AcceptsChange(wave))
        return;
    ClearSystemClipboard();
    // Read before anything is edited, because the removal and the new cursor position below must
    // both work from the selection as it was at the start.
    const int64_t first = wave.GetSelectedRange().start;
    const int64_t last = wave.GetSelectedRange().end;
    const uint64_t channels = wave.GetEffectiveChannelMask();
    const std::lock_guard lock(wave.WaveMutex());
    // Declared after the lock, so it is destroyed first and the transaction ends while the mutex
    // is still held.
    TScopedWaveTransaction transaction(wave, kCutKind);
    try {
        // The copy has to come before the removal, since it reads the very frames that RemoveRange
        // takes out.
        CopyWaveRangeToClipboard(wave, true, {first, last, channels});
        // Every channel of the edit channels loses the range; the others are padded to the new length.
        wave.RemoveRange(first, last, channels);
        PadChannelsWithSilence(wave);
        PlaceCursorAfterRemoval(wave, channels, first);
    } catch (...) {
        transaction.Abandon();
        throw;
    }
    // TODO(montage): make the montage clipboard an audio-range entry of the clipboard wave.
    AnnounceClipboardChange();
}
