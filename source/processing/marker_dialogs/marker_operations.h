#pragma once

#include "audio/markers/marker_types.h"
#include "base/math/range.h"

#include <QVector>

#include <optional>

class TAudioObject;
class TMarker;
class TMarkerConversionConfig;
class TMarkerDeleteConfig;
class TMarkerSequence;
class TMarkerShiftingConfig;

// The marker operations of the marker dialogs. The caller opens the document's transaction around them, so that
// each run is one undoable step. A range includes both of its ends. Main thread.

/// Changes the kinds of the markers by the active rules, each rule judging the kind that a marker had before the run.
/// With output lists (a montage) the changes are collected there and the sequence stays as it is. True when a marker
/// matched a rule.
bool ConvertMarkers(TMarkerSequence& markers, const std::optional<TFrameRange>& range, bool skipLocked,
                    const TMarkerConversionConfig& config, QVector<TMarkerId>* ids = nullptr,
                    QVector<int>* kinds = nullptr);

/// Removes the matching markers, or only collects their ids when `ids` is given. Returns how many matched.
int DeleteMarkersSelectively(TAudioObject& document, const std::optional<TFrameRange>& range, bool skipLocked,
                             const TMarkerDeleteConfig& config, QVector<TMarkerId>* ids = nullptr);

/// Moves the matching markers by the amount, not below 0, and then onto the grid. Returns how many matched, whether
/// or not they moved.
int ShiftMarkers(TAudioObject& document, const std::optional<TFrameRange>& range, bool skipLocked,
                 const TMarkerShiftingConfig& config);

/// The position on the grid of `stepsPerSecond` at the rate, halves going away from zero.
qint64 QuantizeToGrid(qint64 position, int rate, int stepsPerSecond);
/// Milliseconds at the rate as a sample count, rounded half away from zero.
qint64 MillisecondsToSamples(qint64 milliseconds, int rate);
