#pragma once

#include "audio/markers/editing/editable_markers.h"

#include <QSet>

// Changes of many markers at once. Main thread. None asks for the writable markers unless it has something to write,
// and links to markers that are gone are left to RelinkMarkers.

/// Which markers an operation applies to.
struct TMarkerFilter {
    bool Matches(const TMarker& marker) const;

    TMarkerKinds kinds = kAllKinds;
    bool onlyUnlocked = false;
    std::optional<TFrameRange> range = {};
};

void DeleteMarkersOfKinds(TEditableMarkers& markers, const TMarkerFilter& filter, const QSet<TMarkerId>& keptIds = {});
/// Appends the ids that the list does not hold yet.
void CollectMarkerIds(const TMarkerSequence& markers, QVector<TMarkerId>& ids, const TMarkerFilter& filter);

/// Adds a new copy of the marker at the position, which begins at 0. False when that fails.
bool CopyMarkerTo(TEditableMarkers& markers, const TMarker& marker, qint64 position);

/// Adds new copies of the markers that are bound to the clip.
void CopyClipMarkers(TEditableMarkers& target, const TMarkerSequence& source, qint64 clipId);

enum class EMarkerSide { After = 0, AtOrBefore = 1 };

/// Adds new copies of the markers on one side of the position, bound to the clip. Each keeps its place and its kind
/// of anchor.
void TransferMarkersToClip(TEditableMarkers& target, const TMarkerSequence& source, EMarkerSide side, qint64 position,
                           const TClipPlacement& clip);

/// Binds the markers of an older montage file, which name their clips by number. An unknown number names no clip.
void ResolveClipIndexBindings(TMarkerSequence& markers, const QMap<TMarkerId, int>& clipNumbers,
                              const QMap<int, qint64>& clipIds);
