#pragma once

#include "base/math/range.h"

#include <QString>

#include <cstdint>

class TEditableMarkers;
class TMarkerSequence;
class TWave;

/// Makes one CD track of the range: places or converts the start, end and splice markers at its bounds, and returns
/// the id of the track's start marker with the range set to the track; 0 when the range was refused (with a warning
/// when `report`). Inside a wave transaction that the caller opened. Main thread.
int64_t AddCdTrackMarkers(TEditableMarkers& markers, TWave& wave, TFrameRange& range, const QString& startName,
                          const QString& endName, bool report, bool select);

/// Copies the markers of the source into the wave as one undo step, converting their positions from the source's
/// rate and shifting them by the offset. Markers beyond the audio end stop the copy; one of a kind already standing
/// at its position is skipped; pairs stay linked through their new ids. True when one was inserted. Main thread.
bool InsertMarkerSequence(TWave& wave, const TMarkerSequence& source, int sourceRate, int64_t offset);

/// Tells the wave's listeners and views that its markers changed. Main thread.
void NotifyMarkersChanged(TWave& wave);
