/*
 * Tells a wave's observers what became different when a restored version replaced its content. The
 * caller saves the old content, selection and marker ids, makes the new content current, and then
 * calls AnnounceVersionSwitch, which compares the two states part by part and signals the
 * differences. Marker changes take a path of their own through AnnounceMarkerChange.
 */
#include "audio/markers/marker_sequence.h"
#include "qtx/documents/doc_view.h"
#include "wave/document/wave.h"
#include "wave/panels/sample_attributes_control.h"

namespace {

// The first channel stands for the wave; no channels or a null first list count as length 0.
int64_t LengthOf(const TChannelSegmentLists& lists)
{
    return lists.isEmpty() || !lists.first() ? 0 : lists.first()->GetLength();
}

bool MarkersDiffer(const TMarkerSequence& first, const TMarkerSequence& second)
{
    if (first.Count() != second.Count())
        return true;
    // Markers are compared by index, so the same markers in another order count as a difference.
    for (int i = 0; i < first.Count(); ++i) {
        const TMarker& a = first.At(i);
        const TMarker& b = second.At(i);
        if (&a != &b && !(a == b))
            return true;
    }
    return false;
}

} // namespace

void TWave::AnnounceVersionSwitch(const TWaveReadContext& previous, const TWaveSelectionState& previousSelection,
                                  const QVector<TMarkerId>& previousMarkerSelection,
                                  const TRef<TAbstractViewSnapshot>& snapshot, const TRestoreExtras* extras)
{
    const TWaveReadContext& current = Content();
    if (current.pattern.channels.layout != previous.pattern.channels.layout)
        emit signalChannelLayoutChange();
    if (!HaveSameAudio(current.segmentLists, previous.segmentLists)) {
        UpdateEditMarks();
        emit signalPossibleStyleSwitch();
        SendUpdateHint(0, 0, 1);
        // Audio that changed at equal length, say 48000 frames before and after, gets the redraw
        // hint but no size signal.
        if (LengthOf(current.segmentLists) != LengthOf(previous.segmentLists))
            emit signalNewSize();
    }
    // Only the range's two ends are compared; other parts of the selection state do not cause this
    // signal.
    if (m_selectedRange.start != previousSelection.start || m_selectedRange.end != previousSelection.end)
        emit signalUpdatedSelectedRange(this, false);
    emit signalDataChanged();

    const bool markersChanged = MarkersDiffer(*current.markers, *previous.markers);
    // A change of the marker selection alone also takes this path.
    if (markersChanged || m_markerSelection.Ids() != previousMarkerSelection)
        AnnounceMarkerChange();
    // Without extras, or with routing 5, the master section stays as it is; 0 sets mode 1 and
    // other values set mode 2.
    if (extras && extras->routing != 5)
        SetMasterSectionRouting(extras->routing == 0 ? 1 : 2);
    const bool musicDiffers = bool(current.musicInfo) != bool(previous.musicInfo) ||
                              (current.musicInfo && current.musicInfo != previous.musicInfo);
    if (musicDiffers)
        if (TSampleAttributesControl* window = TSampleAttributesControl::Instance())
            window->UpdateFromWave();
    // TODO(audio): drop the cached ISRC and announce the metadata change when the chunk data differs, once the
    // content keeps the file's chunks.
    // TODO(wave): apply the snapshot to the first view's wave control with the selection and cursor flags (all of
    // them under "UndoRedoWithSnapshot2", never the cursor while the wave plays), once the wave views exist.
    Q_UNUSED(snapshot);
    const int oldRate = previous.pattern.sampleRate;
    const int newRate = current.pattern.sampleRate;
    if (oldRate != newRate) {
        emit signalUpdatedSampleRate();
        // The cursor keeps its time, not its frame: frame 88200 at 44100 Hz becomes 96000 at 48000
        // Hz. Multiplying first avoids losing the fraction of the rates, and an old rate of 0 must
        // not be divided by.
        if (oldRate > 0)
            SetCursorPosition(int64_t(newRate) * m_cursorPosition / oldRate, 0);
        RestartPlaybackAfter({});
    }
    // Formats that differ but have the same effective depth send no signal.
    if (EffectiveBitDepth(current.pattern.sampleFormat) != EffectiveBitDepth(previous.pattern.sampleFormat))
        emit signalUpdatedBitFormat();
}

void TWave::AnnounceMarkerChange()
{
    emit signalDataChanged();
    emit signalMarkerSelection();
    emit signalMarkerUpdate();
    UpdateEditMarks();
    emit signalPossibleStyleSwitch();
    SendUpdateHint(0);
}
