/*
 * Derives CD tracks from the order of the markers and judges whether a range may become one.
 * ListTracks makes a single pass over the sequence and feeds both the track list and the search by
 * position. The range check asks the sequence for the boundaries around the range instead. Found
 * tracks point into the sequence and hold only as long as its markers do.
 */
#include "audio/markers/cd/cd_track_markers.h"

#include "qtx/dialogs/message_boxes.h"

#include <QCoreApplication>

namespace {

// Remembers the latest opener until a closing marker completes the track. A start at 0, a splice
// at 100 and an end at 250 give the tracks 0 to 100 and 100 to 250. An opener that nothing closes
// gives no track.
std::vector<TFoundCdTrack> ListTracks(const TMarkerSequence& markers)
{
    std::vector<TFoundCdTrack> tracks;
    const TMarker* open = nullptr;
    for (const TMarkerRef& marker : markers) {
        if (!marker->IsOfKind(kCdTrackBoundaryKinds))
            continue;
        if (open && marker->IsOfKind(kCdTrackClosingKinds))
            tracks.push_back({int(tracks.size()), open->Position(), marker->Position(), open, marker.get()});
        // Comes after the track is stored, because a splice closes one track and opens the next.
        open = marker->IsOfKind(kCdTrackOpeningKinds) ? marker.get() : nullptr;
    }
    return tracks;
}

enum class ERangeVerdict { Allowed, ExistingTrack, Refused };

ERangeVerdict JudgeRange(const TMarkerSequence& markers, TFrameRange range)
{
    if (range.IsEmpty())
        return ERangeVerdict::Refused;
    const TMarkerRef next = markers.FindNext(range.start, kCdTrackBoundaryKinds).marker;
    if (!next)
        return ERangeVerdict::Allowed;

    const TMarkerRef last = markers.FindLastUpTo(range.start, kCdTrackBoundaryKinds).marker;
    const bool opensAtStart = last && last->IsOfKind(kCdTrackOpeningKinds) && last->Position() == range.start;
    if (next->Position() <= range.end)
        return opensAtStart ? ERangeVerdict::Allowed : ERangeVerdict::Refused;
    // The range's end is its last frame, while a closing marker stands one frame past the track.
    // With a start at 100 and an end at 200, the range 100 to 199 is the existing track.
    if (!opensAtStart || next->Position() - 1 != range.end)
        return ERangeVerdict::Allowed;
    return next->IsOfKind(kCdTrackClosingKinds) ? ERangeVerdict::ExistingTrack : ERangeVerdict::Refused;
}

} // namespace

void BuildCdTrackList(const TMarkerSequence& markers, TFlexList<TWaveCdTrack>& tracks)
{
    tracks.Clear();
    for (const TFoundCdTrack& found : ListTracks(markers)) {
        TWaveCdTrack* track = tracks.Append(std::make_unique<TWaveCdTrack>());
        track->id = found.number;
        track->start = found.start;
        // The end is exclusive, so the difference needs no correction.
        track->length = found.end - found.start;
        track->name = found.opener->Name();
    }
}

TMarkerSequence GetCdTrackIndexMarkers(const TMarkerSequence& markers, qint64 trackStart, QStringList* names)
{
    TMarkerSequence indexMarkers;
    if (names)
        names->clear();

    bool inside = false;
    for (const TMarkerRef& marker : markers) {
        // The opener is tested first, so a splice at trackStart enters the track instead of ending
        // the walk. The position must match exactly; otherwise the result and the names stay
        // empty.
        if (!inside) {
            inside = marker->IsOfKind(kCdTrackOpeningKinds) && marker->Position() == trackStart;
        } else if (marker->IsOfKind(kCdTrackClosingKinds)) {
            break;
        } else if (marker->Type() == EMarkerType::kCdTrackIndex) {
            indexMarkers.InsertMarker(marker->Duplicate());
            if (names)
                names->append(marker->Name());
        }
    }
    return indexMarkers;
}

// AtPosition answers an empty result when no track covers the position, First skips the search,
// and any other mode searches and then falls back to the first track.
TFoundCdTrack FindCdTrackAt(const TMarkerSequence& markers, qint64 position, ERegionSearch search)
{
    const std::vector<TFoundCdTrack> tracks = ListTracks(markers);
    if (search != ERegionSearch::First) {
        for (const TFoundCdTrack& track : tracks) {
            if (track.start <= position && position < track.end)
                return track;
        }
    }
    return search == ERegionSearch::AtPosition || tracks.empty() ? TFoundCdTrack{} : tracks.front();
}

bool CheckCdTrackRange(const TMarkerSequence& markers, TFrameRange range, bool acceptExistingTrack, bool showMessage)
{
    const ERangeVerdict verdict = JudgeRange(markers, range);
    if (verdict == ERangeVerdict::Refused && showMessage) {
        ShowErrorMessage(QCoreApplication::translate(
            "Audio", "The audio range contains a start or end CD track marker. This is not allowed."));
    }
    return verdict == ERangeVerdict::Allowed || (verdict == ERangeVerdict::ExistingTrack && acceptExistingTrack);
}
