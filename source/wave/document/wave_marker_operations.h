#pragma once

#include "base/math/range.h"

#include <QString>

#include <cstdint>

#include "audio/markers/marker_types.h"
#include "base/core/ref_counted.h"

class TEditableMarkers;
class TMarker;
class TWaveControl;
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

/// Puts a new marker of the kind at the position (the cursor's when negative) as one undo step "New Marker". None,
/// with a message, while the wave is being edited, and none when a marker of the kind, of its partner kind, or, for a
/// CD kind, of any CD kind stands there already. Main thread.
TRef<TMarker> AddWaveMarker(TWave& wave, int64_t position, EMarkerType kind, TWaveControl* editor, const QString& name,
                            const QString& comment);
/// Whether a new marker of the kind at the position would duplicate one of the markers.
bool IsDuplicateMarker(const TMarkerSequence& markers, int64_t position, EMarkerType kind);

/// Tells the wave's listeners and views that its markers changed. Main thread.
void NotifyMarkersChanged(TWave& wave);
