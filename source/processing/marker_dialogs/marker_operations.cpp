/*
 * Converts, deletes and shifts markers in bulk, choosing them by lock, kind, position and name.
 * Deletion and shifting share one matching test and walk a snapshot of the markers, then find each
 * marker in the live sequence by id, because positions and indices may change during the run.
 * Conversion walks the live sequence itself and either edits it or collects the changes for the
 * caller. The arithmetic works in whole samples, with milliseconds converted at the document's
 * sample rate.
 */
#include "processing/marker_dialogs/marker_operations.h"

#include "audio/markers/editing/editable_markers.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/sample_pattern.h"
#include "audio/variables/text_condition.h"
#include "documents/audio_object.h"
#include "processing/marker_dialogs/marker_operation_configs.h"

#include <cmath>
#include <cstdlib>

namespace {

bool InRange(const std::optional<TFrameRange>& range, qint64 position)
{
    // No range means no limit on the position.
    return !range || (range->start <= position && position <= range->end);
}

bool KindSelected(int kinds, EMarkerType type)
{
    // The type is tested before the shift, since shifting by a negative or too large count is
    // undefined. A mask of 5 selects kinds 0 and 2; a mask of -1 has every bit set.
    return IsKnownMarkerType(type) && (quint32(kinds) & (1u << int(type))) != 0;
}

/// The tests that the deletion and the shifting share, in their order.
bool Matches(const TMarker& marker, const std::optional<TFrameRange>& range, bool skipLocked, int kinds, int condition,
             const QString& text)
{
    if (skipLocked && marker.IsLocked())
        return false;
    if (!KindSelected(kinds, marker.Type()))
        return false;
    if (!InRange(range, marker.Position()))
        return false;
    return MatchTextCondition(condition, TWString(marker.Name()), TWString(text), false);
}

qint64 RoundHalfAway(double value)
{
    // The cast truncates towards zero, so the added half must carry the sign of the value: 2.5
    // gives 3 and -2.5 gives -3.
    return qint64(value + (value < 0 ? -0.5 : 0.5));
}

qint64 NearestZeroCrossing(const TAudioObject& document, qint64 position)
{
    const qint64 before = document.FindZeroCrossing(position, -1, false);
    const qint64 after = document.FindZeroCrossing(position, -1, true);
    // The comparison is strict, so a tie goes to the earlier crossing: from 100, with crossings at
    // 90 and 110, the result is 90.
    return std::llabs(position - after) < std::llabs(position - before) ? after : before;
}

} // namespace

qint64 MillisecondsToSamples(qint64 milliseconds, int rate)
{
    // The product is formed in 64 bits before the scaling. 5 ms at 44,100 Hz is 220,500 * 0.001 =
    // 220.5, which rounds to 221 samples.
    return RoundHalfAway(double(milliseconds * qint64(rate)) * 0.001);
}

qint64 QuantizeToGrid(qint64 position, int rate, int stepsPerSecond)
{
    if (stepsPerSecond <= 0 || rate <= 0)
        return position;
    // More steps per second than samples per second give a step of 0; the test below then returns
    // the position unchanged instead of dividing by zero.
    const qint64 step = rate / stepsPerSecond;
    if (step <= 0)
        return position;
    const qint64 half = step / 2;
    const qint64 magnitude = std::llabs(position);
    // Adding half a step and dropping the remainder rounds to the nearest multiple. At 44,100 Hz
    // and 75 steps the step is 588: position 1000 becomes 1294, its remainder 118 is dropped, and
    // 1176 is left. Working on the magnitude mirrors this for negative positions.
    const qint64 snapped = (magnitude + half) - ((magnitude + half) % step);
    return position < 0 ? -snapped : snapped;
}

bool ConvertMarkers(TMarkerSequence& markers, const std::optional<TFrameRange>& range, bool skipLocked,
                    const TMarkerConversionConfig& config, QVector<TMarkerId>* ids, QVector<int>* kinds)
{
    if (markers.IsEmpty())
        return false;
    bool converted = false;
    for (int index = 0; index < markers.Count(); ++index) {
        const TMarker& marker = markers.At(index);
        if ((skipLocked && marker.IsLocked()) || !InRange(range, marker.Position()))
            continue;
        // Kind, name and id are copied before any rule edits the marker. With the rules 1 to 2 and
        // 2 to 3, a marker of kind 1 therefore ends as 2, not 3.
        const int kindBefore = int(marker.Type());
        const QString name = marker.Name();
        const TMarkerId id = marker.Id();
        // The loop does not stop at the first match. If two rules match the same marker, both are
        // applied in order and the later one decides; in the output lists the id then appears
        // twice.
        for (const TMarkerConversionRule& rule : config.rules) {
            if (!rule.IsActive() || rule.from != kindBefore ||
                !MatchTextCondition(rule.condition, TWString(name), TWString(rule.text), false))
                continue;
            converted = true;
            // Collecting needs both lists; with only one of them the sequence itself is edited.
            // Entry n of one list belongs to entry n of the other.
            if (ids && kinds) {
                ids->append(id);
                kinds->append(rule.to);
            } else {
                TScopedEditableMarker editable(markers, markers.FindIteratorById(id).index);
                editable.Detach().type = EMarkerType(rule.to);
            }
        }
    }
    return converted;
}

int DeleteMarkersSelectively(TAudioObject& document, const std::optional<TFrameRange>& range, bool skipLocked,
                             const TMarkerDeleteConfig& config, QVector<TMarkerId>* ids)
{
    // A shared copy, so that the removals below do not disturb the walk.
    const TMarkerSequence snapshot = document.GetMarkers();
    QVector<TMarkerId> matches;
    for (const TMarkerRef& marker : snapshot)
        if (Matches(*marker, range, skipLocked, config.kinds, config.condition, config.text))
            matches.append(marker->Id());
    // The caller's list is replaced, not extended, and becomes empty when nothing matches.
    if (ids) {
        *ids = matches;
        return matches.size();
    }
    // Write access to the document's markers is requested only when there is something to remove.
    if (!matches.isEmpty()) {
        TMarkerSequence& target = document.MutableMarkers();
        for (const TMarkerId id : matches)
            target.TakeById(id);
    }
    return matches.size();
}

int ShiftMarkers(TAudioObject& document, const std::optional<TFrameRange>& range, bool skipLocked,
                 const TMarkerShiftingConfig& config)
{
    const int rate = document.GetSamplePattern().sampleRate;
    const qint64 shift = MillisecondsToSamples(config.amount, rate);
    const TMarkerSequence snapshot = document.GetMarkers();
    TEditableMarkers markers(document);
    int count = 0;
    for (const TMarkerRef& marker : snapshot) {
        if (!Matches(*marker, range, skipLocked, config.kinds, config.condition, config.text))
            continue;
        // Counted before the early exits, so the result also includes markers that stay where they
        // are.
        ++count;
        if (shift == 0 && config.quantisation == 0)
            continue;
        const int index = markers.ForReading().FindIteratorById(marker->Id()).index;
        if (index < 0)
            continue;
        TScopedEditableMarker editable(markers, index);
        qint64 position = editable.Position();
        // The clamp comes before the snapping, so the grid sees the position already limited to 0.
        // A marker at 1000 shifted by -4410 goes to 0 first, not to -3410.
        if (shift != 0)
            position = std::max<qint64>(position + shift, 0);
        if (config.quantisation == -1)
            position = NearestZeroCrossing(document, position);
        else if (config.quantisation > 0)
            position = QuantizeToGrid(position, rate, config.quantisation);
        // A marker that already sits on its target is not written again.
        if (position != editable.Position())
            editable.SetPosition(position);
        // TODO(montage): resolve the position of a clip-bound marker as an offset from its clip.
    }
    return count;
}
