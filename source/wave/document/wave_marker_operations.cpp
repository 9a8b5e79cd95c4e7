/*
 * Holds the marker operations that have to respect neighbouring markers: laying out CD tracks,
 * pasting a sequence from another wave and adding one marker. CD tracks are bounded by start, end
 * and splice markers, and existing boundaries are reused or retyped before new ones are inserted.
 * Pasting converts positions to the wave's sample rate and links partners again in a second pass.
 * AddWaveMarker refuses busy waves and duplicates before it opens a transaction.
 * NotifyMarkersChanged tells listeners and views; the CD and paste functions leave that call to
 * their callers.
 */
#include "wave/document/wave_marker_operations.h"

#include "audio/markers/cd/cd_track_markers.h"
#include "audio/markers/editing/editable_markers.h"
#include "audio/markers/marker_sequence.h"
#include "documents/audio_object.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"

#include <QHash>

#include <cmath>
#include <vector>

namespace {

constexpr TMarkerKinds kTrackBoundaries =
    KindMask(EMarkerType::kCdTrackStart, EMarkerType::kCdTrackEnd, EMarkerType::kCdTrackSplice);
// A splice counts as a closing too, since it ends one track and starts the next at the same
// position.
constexpr TMarkerKinds kTrackClosings = KindMask(EMarkerType::kCdTrackEnd, EMarkerType::kCdTrackSplice);
// The flag bits that are cleared together with the clip id and offset when a marker is copied into
// a wave.
constexpr int kClipAnchorFlags = 0x200 | 0x800;

void SetType(TMarkerSequence& sequence, int index, EMarkerType type)
{
    TScopedEditableMarker marker(sequence, index);
    marker.Detach().type = type;
}

int64_t ConvertPosition(int64_t position, int fromRate, int toRate)
{
    if (fromRate == toRate || fromRate <= 0)
        return position;
    const double quotient = double(position * int64_t(toRate)) / double(fromRate);
    // The cast cuts towards zero, so half a frame is added in the direction of the sign. From
    // 44100 to 48000, position 100 becomes 108.84 and then 109, and -100 becomes -109.
    return int64_t(quotient + (quotient < 0 ? -0.5 : 0.5));
}

} // namespace

// On success the range is changed to the track as it really lies between its boundaries, and the
// id of its opening marker is returned. The result is 0 when the range check fails, before any
// marker is touched.
int64_t AddCdTrackMarkers(TEditableMarkers& markers, TWave& wave, TFrameRange& range, const QString& startName,
                          const QString& endName, bool report, bool select)
{
    if (!CheckCdTrackRange(markers.ForReading(), range, false, report))
        return 0;
    TMarkerSequence& sequence = markers.Target();

    int flags = 0;
    int index = sequence.IndexOfTypeAt(range.start, EMarkerType::kCdTrackStart);
    if (index < 0)
        index = sequence.IndexOfTypeAt(range.start, EMarkerType::kCdTrackSplice);
    if (index >= 0) {
        // The flags of a boundary already at the start are kept for the closing marker, if one has
        // to be inserted below.
        flags = sequence.At(index).Data().flags;
    } else if (const int end = sequence.IndexOfTypeAt(range.start, EMarkerType::kCdTrackEnd); end >= 0) {
        flags = sequence.At(end).Data().flags;
        // A track that ended here now runs straight into the new one: with an end marker at 1000
        // and a new track from 1000, that marker becomes the splice between them.
        SetType(sequence, end, EMarkerType::kCdTrackSplice);
    } else {
        // With no boundary at the start, the nearest one before it decides. After a splice a track
        // is still running, so the new marker splits it with another splice instead of opening a
        // separate track.
        const TFoundMarker previous = sequence.FindPrevious(range.start, kUnfilteredKinds, kTrackBoundaries);
        const bool splice = previous && previous.marker->Type() == EMarkerType::kCdTrackSplice;
        sequence.InsertMarker(MakeRef<TMarker>(startName, QString(), range.start,
                                               splice ? EMarkerType::kCdTrackSplice : EMarkerType::kCdTrackStart));
    }

    // The closing boundary lies one frame past the last frame of the track: a range of 1000 to
    // 1999 closes at 2000.
    const int64_t after = range.end + 1;
    if (sequence.IndexOfTypeAt(after, EMarkerType::kCdTrackEnd) < 0 &&
        sequence.IndexOfTypeAt(after, EMarkerType::kCdTrackSplice) < 0) {
        if (const int next = sequence.IndexOfTypeAt(after, EMarkerType::kCdTrackStart); next >= 0) {
            // The next track starts exactly where this one ends, so its start marker takes over
            // both roles.
            SetType(sequence, next, EMarkerType::kCdTrackSplice);
        } else {
            const TFoundMarker following = sequence.FindNext(after, kUnfilteredKinds, kTrackBoundaries);
            // If the next boundary is a splice, the frames up to it belong to a track as well, so
            // the new boundary must also be a splice to keep that stretch open.
            const bool splice = following && following.marker->Type() == EMarkerType::kCdTrackSplice;
            sequence.InsertMarker(MakeRef<TMarker>(
                endName, QString(), after, splice ? EMarkerType::kCdTrackSplice : EMarkerType::kCdTrackEnd, flags));
        }
    }
    // TODO(wave): mark the CD kinds as changed in the wave's changed-marker-kinds mask, once the wave keeps one.

    int start = sequence.IndexOfTypeAt(range.start, EMarkerType::kCdTrackStart);
    if (start < 0)
        start = sequence.IndexOfTypeAt(range.start, EMarkerType::kCdTrackSplice);
    if (start < 0)
        return 0;
    const TMarker& track = sequence.At(start);
    range.start = track.Position();
    // The end is taken from the boundary found, one frame before it: a closing at 2000 gives an
    // end of 1999.
    if (const TFoundMarker closing = sequence.FindNext(range.start, kUnfilteredKinds, kTrackClosings))
        range.end = closing.marker->Position() - 1;
    const int64_t id = track.Id();
    if (select)
        wave.SetSelectedRange(range.start, range.end, wave.GetSamplePattern().channels.mask, true);
    return id;
}

// Copies the markers under new ids and returns whether at least one was inserted. The offset is in
// frames of the receiving wave, as it is added after the rate conversion.
bool InsertMarkerSequence(TWave& wave, const TMarkerSequence& source, int sourceRate, int64_t offset)
{
    const TScopedWaveTransaction transaction(wave, kMarkersPastedKind);
    TEditableMarkers markers(wave);
    QHash<TMarkerId, TMarkerId> newIds;
    newIds.reserve(source.Count());
    struct TInserted {
        TMarkerId id;
        TMarkerId left;
        TMarkerId right;
    };
    std::vector<TInserted> inserted;
    const int rate = wave.GetSamplePattern().sampleRate;
    const int64_t length = wave.GetLength();

    for (const TMarkerRef& marker : source) {
        TRef<TMarker> copy = marker->Duplicate();
        // If an id occurs twice in the source, links to it lead to the first copy.
        if (!newIds.contains(marker->Id()))
            newIds.insert(marker->Id(), copy->Id());
        TMarkerData& data = copy->Detach();
        // CD track details and the clip anchor belong to the source, so the copy starts without
        // them.
        data.cdTrackInfo.reset();
        data.clipId = 0;
        data.clipOffset = 0;
        data.flags &= ~kClipAnchorFlags;
        const int64_t position = ConvertPosition(marker->Position(), sourceRate, rate) + offset;
        // Ends the whole copy, not just this marker, which counts on the source being ordered by
        // position. A marker exactly at the wave's length is still accepted.
        if (position > std::max<int64_t>(length, 0))
            break;
        // A marker of the same kind already at this position is kept and the copy is left out.
        if (markers.ForReading().FindAt(position, KindMask(copy->Type())))
            continue;
        copy->SetPosition(position);
        // The partner ids are still those of the source here. They can't be translated yet, as a
        // partner further on has no new id until its turn comes.
        inserted.push_back({copy->Id(), marker->Data().leftId, marker->Data().rightId});
        markers.Target().InsertMarker(copy);
    }

    // Partners are linked again through their new ids; one that was not copied is dropped.
    for (const TInserted& item : inserted) {
        if (item.left == 0 && item.right == 0)
            continue;
        TMarkerSequence& sequence = markers.Target();
        const int index = sequence.FindIteratorById(item.id).index;
        if (index < 0)
            continue;
        TScopedEditableMarker marker(sequence, index);
        TMarkerData& data = marker.Detach();
        data.leftId = item.left ? newIds.value(item.left, 0) : 0;
        data.rightId = item.right ? newIds.value(item.right, 0) : 0;
    }
    return !inserted.empty();
}

TRef<TMarker> AddWaveMarker(TWave& wave, int64_t position, EMarkerType kind, TWaveControl* editor, const QString& name,
                            const QString& comment)
{
    Q_UNUSED(editor);
    if (wave.GetBusyCount() != 0) {
        ShowAlreadyBeingEditedMessage(wave);
        return {};
    }
    // TODO(audio_io): the held marker position, the active playback handle's or the playing position first.
    if (position < 0)
        position = wave.GetCursorPosition();
    // TODO(wave): snap the position to the editor's magnets, with the marker dialogs and panel.
    if (IsDuplicateMarker(wave.GetMarkers(), position, kind))
        return {};
    const TScopedWaveTransaction transaction(wave, kNewMarkerKind);
    TRef<TMarker> marker = wave.MutableMarkers().InsertMarker(MakeRef<TMarker>(name, comment, position, kind));
    wave.ShowMarkerKindFamily(kind);
    NotifyMarkersChanged(wave);
    return marker;
}

// Two markers clash only at exactly the same position, and then if they are of one kind, are
// counterparts, or are both CD kinds. Different kinds outside these cases may share a frame.
bool IsDuplicateMarker(const TMarkerSequence& markers, int64_t position, EMarkerType kind)
{
    const auto isCdKind = [](EMarkerType type) { return (KindMask(type) & kCdKinds) != 0; };
    for (const TMarkerRef& marker : markers) {
        if (marker->Position() != position)
            continue;
        const EMarkerType other = marker->Type();
        if (other == kind || other == CounterpartOf(kind) || (isCdKind(other) && isCdKind(kind)))
            return true;
    }
    return false;
}

// Call it after the sequence has been changed: slots connected directly run inside each emit and
// read the markers at once.
void NotifyMarkersChanged(TWave& wave)
{
    emit wave.signalDataChanged();
    emit wave.signalMarkerSelection();
    emit wave.signalMarkerUpdate();
    // TODO(wave): bring the channel read buffers to the channel count, once the cached segment reading keeps them.
    emit wave.signalPossibleStyleSwitch();
    wave.UpdateClientViews(false);
}
