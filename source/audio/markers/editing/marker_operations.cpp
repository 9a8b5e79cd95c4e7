/*
 * Deletes, collects, copies and rebinds markers in bulk. The copying operations take a private
 * copy of the source sequence, strip and adjust it there, and hand over what remains in one append
 * with renewed ids. The target is asked for only once there is something to write, because asking
 * already unshares the document's version.
 */
#include "audio/markers/editing/marker_operations.h"

#include "audio/markers/clip_placement.h"

namespace {

void AddNewCopies(TEditableMarkers& target, const TMarkerSequence& markers)
{
    if (!markers.IsEmpty())
        target.Target().Append(markers, EMarkerIds::Renew);
}

} // namespace

bool TMarkerFilter::Matches(const TMarker& marker) const
{
    return marker.IsOfKind(kinds) && !(onlyUnlocked && marker.IsLocked()) &&
           (!range || range->Contains(marker.Position()));
}

void DeleteMarkersOfKinds(TEditableMarkers& markers, const TMarkerFilter& filter, const QSet<TMarkerId>& keptIds)
{
    const auto isUnwanted = [&](const TMarker& marker) {
        return filter.Matches(marker) && !keptIds.contains(marker.Id());
    };
    // The search runs on the readable markers first; calling RemoveIf straight away would unshare
    // the document even when nothing matches.
    if (std::ranges::any_of(markers.ForReading(), isUnwanted, &TMarkerRef::operator*))
        markers.Target().RemoveIf(isUnwanted);
}

void CollectMarkerIds(const TMarkerSequence& markers, QVector<TMarkerId>& ids, const TMarkerFilter& filter)
{
    // Seeded with the ids already in the list, and extended along with it, so that neither an old
    // entry nor a repeated marker is appended twice.
    QSet<TMarkerId> listed(ids.cbegin(), ids.cend());
    for (const TMarkerRef& marker : markers) {
        if (filter.Matches(*marker) && !listed.contains(marker->Id())) {
            listed.insert(marker->Id());
            ids.append(marker->Id());
        }
    }
}

bool CopyMarkerTo(TEditableMarkers& markers, const TMarker& marker, qint64 position)
{
    try {
        const TRef<TMarker> copy = marker.Duplicate();
        // A negative position is moved to 0.
        copy->SetPosition(std::max<qint64>(position, 0));
        markers.Target().InsertMarker(copy);
        return true;
    } catch (...) {
        return false;
    }
}

void CopyClipMarkers(TEditableMarkers& target, const TMarkerSequence& source, qint64 clipId)
{
    TMarkerSequence copies = source;
    copies.RemoveIf([clipId](const TMarker& marker) { return marker.Data().clipId != clipId; });
    AddNewCopies(target, copies);
}

void TransferMarkersToClip(TEditableMarkers& target, const TMarkerSequence& source, EMarkerSide side, qint64 position,
                           const TClipPlacement& clip)
{
    TMarkerSequence copies = source;
    // Drops the markers on the other side. With position 100, a marker at 100 counts as
    // AtOrBefore, and one at 101 as After.
    copies.RemoveIf(
        [=](const TMarker& marker) { return (marker.Position() > position) != (side == EMarkerSide::After); });
    for (int i = 0; i < copies.Count(); ++i) {
        TMarker& copy = copies.WritableAt(i);
        TMarkerData& data = copy.Detach();
        // Anchor() lets the end binding win over the audio binding, so the flag that has no effect
        // is cleared before the offset is computed.
        if (data.flags & MarkerFlags::kBoundToClipEnd)
            data.flags &= ~MarkerFlags::kBoundToClipAudio;
        data.clipId = clip.id;
        // For a clip at 1000..1999 with startOffset 200, a marker at 1500 gets -500 when bound to
        // the end (anchor 2000), 700 when bound to the audio (anchor 800) and 500 otherwise.
        data.clipOffset = copy.Position() - clip.Anchor(data.flags);
    }
    AddNewCopies(target, copies);
}

void ResolveClipIndexBindings(TMarkerSequence& markers, const QMap<TMarkerId, int>& clipNumbers,
                              const QMap<int, qint64>& clipIds)
{
    for (int i = 0; i < markers.Count(); ++i) {
        // A marker without an entry yields 0 and keeps its binding. A number that clipIds lacks
        // gives clipId 0 below.
        if (const int clipNumber = clipNumbers.value(markers.At(i).Id())) {
            TScopedEditableMarker marker(markers, i);
            marker.Detach().clipId = clipIds.value(clipNumber);
        }
    }
}
