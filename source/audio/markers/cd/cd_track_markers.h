#pragma once

#include "audio/markers/marker_sequence.h"
#include "base/containers/flex_list.h"

#include <QStringList>

// CD tracks as the order of the markers lays them out; links play no role. The sequence must be in position order.
// A track runs from a start or a splice up to, and without, the next end or splice.

/// One CD track of an audio file.
struct TWaveCdTrack : TListElement {
    int id = 0; ///< The track's number, from 0.
    qint64 start = 0;
    qint64 length = 0;
    QString name;
    TMarkerSequence indexMarkers;
    bool matched = false; ///< For those who compare the list with another.
};

/// Replaces the content of the list. Index markers are not collected.
void BuildCdTrackList(const TMarkerSequence& markers, TFlexList<TWaveCdTrack>& tracks);

/// New copies of the index markers of the track that opens at this position.
TMarkerSequence GetCdTrackIndexMarkers(const TMarkerSequence& markers, qint64 trackStart, QStringList* names = nullptr);

struct TFoundCdTrack {
    explicit operator bool() const { return number >= 0; }

    int number = -1;
    qint64 start = -1;
    qint64 end = -1; ///< One frame past the track.
    /// These two belong to the sequence.
    const TMarker* opener = nullptr;
    const TMarker* closer = nullptr;
};

TFoundCdTrack FindCdTrackAt(const TMarkerSequence& markers, qint64 position,
                            ERegionSearch search = ERegionSearch::AtPosition);

/// Whether the range may become a CD track. A range that is one already is refused, without a message, unless
/// `acceptExistingTrack`. Main thread.
bool CheckCdTrackRange(const TMarkerSequence& markers, TFrameRange range, bool acceptExistingTrack, bool showMessage);
