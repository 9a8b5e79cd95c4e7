/*
 * Turns play settings, a selection and markers into a read map with its cursor placed. The map
 * begins as one plain segment from 0, loses the excluded ranges, has its end marked or is trimmed,
 * and then receives its loops. Exclusions go first because start and end are fitted to what is
 * left of the map. Selection and region ends name the last frame, so 1 is added wherever they
 * become a segment's end or a jump frame. Rendering takes the same path with exact trimming, or a
 * single segment when exclusions are not skipped.
 */
#include "audio/markers/index/marker_regions.h"
#include "audio/markers/index/quick_markers.h"
#include "audio_io/streaming/read_map.h"
#include "base/core/copy_on_write.h"

#include <algorithm>

namespace {

constexpr TMarkerKinds kPlaybackStartKind = KindMask(EMarkerType::kPlaybackStart);
constexpr TMarkerKinds kCdTrackStartKinds = KindMask(EMarkerType::kCdTrackStart, EMarkerType::kCdTrackSplice);

bool HasSelection(const TReadMapContext& context)
{
    return context.selectionStart >= 0 && context.selectionStart <= context.selectionEnd;
}

/// The larger of the document length and the position of the last marker.
qint64 ContentEnd(const TReadMapContext& context)
{
    qint64 end = context.length;
    if (context.markers)
        for (const TMarkerRef& marker : context.markers->Markers())
            end = std::max(end, marker->Position());
    return end;
}

/// The anchor, or the explicit or current position of a follow-up play.
qint64 FollowedAnchor(const TReadMapContext& context, bool explicitPosition)
{
    // The explicit position may still be -1 here; BuildReadMapSystem then starts at the beginning
    // of the map.
    if (context.follow && context.currentPosition >= 0)
        return explicitPosition ? context.explicitPosition : context.currentPosition;
    return context.anchor;
}

// A case that finds no selection, marker or given position leaves the switch and falls back to
// FollowedAnchor with the explicit position, whereas kStartAtAnchor asks for the current one. The
// result may lie outside the map; the caller corrects that.
qint64 StartPosition(const TReadMapContext& context, const TPlaySettings& settings)
{
    const TQuickMarkers* markers = context.markers;
    const TMarkerKinds filter = context.markerFilter;
    const qint64 anchor = context.anchor;
    auto position = [](const TFoundMarker& found) { return found.marker->Position(); };
    switch (settings.startKind) {
    case TPlaySettings::kStartAtRangeBegin: return settings.rangeBegin;
    case TPlaySettings::kStartAtAnchor: return FollowedAnchor(context, false);
    case TPlaySettings::kStartAtZero: return 0;
    case TPlaySettings::kStartAtSelectionStart:
        if (HasSelection(context))
            return context.selectionStart;
        break;
    case TPlaySettings::kStartAfterSelection:
        if (HasSelection(context))
            return context.selectionEnd + 1;
        break;
    case TPlaySettings::kStartAtPlaybackStartMarker:
        if (markers) {
            if (auto found = markers->FindLastUpTo(anchor, filter, kPlaybackStartKind))
                return position(found);
            if (auto found = markers->FindNext(anchor, filter, kPlaybackStartKind))
                return position(found);
        }
        break;
    case TPlaySettings::kStartAtMarkerBefore:
        if (markers)
            if (auto found = markers->FindLastUpTo(anchor, filter))
                return position(found);
        break;
    case TPlaySettings::kStartAtMarkerAfter:
        if (markers) {
            if (auto found = markers->FindNext(anchor, filter))
                return position(found);
            if (auto found = markers->FindLastUpTo(anchor, filter))
                return position(found);
        }
        break;
    case TPlaySettings::kStartAtCdTrack:
        if (markers) {
            if (auto found = markers->FindNext(anchor, filter, kCdTrackStartKinds))
                return position(found);
            if (auto found = markers->FindPrevious(anchor, filter, kCdTrackStartKinds))
                return position(found);
        }
        break;
    case TPlaySettings::kStartAtGivenPosition:
        if (settings.givenStart >= 0)
            return settings.givenStart;
        break;
    default: break;
    }
    return FollowedAnchor(context, true);
}

struct TEnd {
    qint64 position = 0;
    // False when the setting gives no end of its own. The position is then the end of the map: it
    // still serves trimming and the start-to-end loop, but no segment is marked terminal.
    bool bounded = false;
};

TEnd EndPosition(const TReadMapContext& context, const TPlaySettings& settings, const TReadMap& map, qint64 mapEnd)
{
    switch (settings.endKind) {
    case TPlaySettings::kEndAtRangeEnd: return {settings.rangeEnd, true};
    case TPlaySettings::kEndAtDocumentEnd: return {ContentEnd(context), true};
    case TPlaySettings::kEndAtSelectionStart:
        return HasSelection(context) ? TEnd{context.selectionStart, true} : TEnd{mapEnd, false};
    case TPlaySettings::kEndAfterSelection:
        return HasSelection(context) ? TEnd{context.selectionEnd + 1, true} : TEnd{mapEnd, false};
    case TPlaySettings::kEndAtNextMarker:
        if (context.markers) {
            // Markers in cut-out ranges are passed over: with [0, 300) and [500, 1000) left,
            // markers at 400 and 500 are skipped and one at 700 is taken. A marker at a segment's
            // end counts, one at its begin does not. The loop needs FindNext to move past `from`,
            // or it would not finish.
            qint64 from = context.anchor;
            while (auto found = context.markers->FindNext(from, context.markerFilter)) {
                from = found.marker->Position();
                const bool inside = std::ranges::any_of(map.segments, [from](const TReadMapSegment& segment) {
                    return !segment.IsJump() && segment.begin < from && from <= segment.end;
                });
                if (inside)
                    return {from, true};
            }
        }
        return {mapEnd, false};
    default: return {mapEnd, false};
    }
}

void MarkEnd(TReadMap& map, qint64 end)
{
    auto& segments = map.segments;
    for (int i = 0; i < int(segments.size()); ++i) {
        const TReadMapSegment& segment = segments[size_t(i)];
        if (!segment.IsJump() && segment.begin <= end && end <= segment.end) {
            // After the split, index i holds the first half, which becomes terminal: an end of 400
            // in [0, 1000) gives a terminal [0, 400) and a plain [400, 1000). The rest stays in
            // the map, so a cursor placed beyond the end can still read it.
            map.SplitAt(i, end);
            segments[size_t(i)].count = TReadMapSegment::kTerminal;
            return;
        }
    }
    // The end lies in a gap left by a cut. The last plain segment that begins before it becomes
    // terminal: with [0, 300) and [500, 1000), an end of 400 stops reading at 300.
    for (int i = int(segments.size()) - 1; i >= 0; --i)
        if (!segments[size_t(i)].IsJump() && segments[size_t(i)].begin <= end) {
            segments[size_t(i)].count = TReadMapSegment::kTerminal;
            return;
        }
}

// Start 200 and end 600 turn [0, 1000) into [200, 600): each border is split first, then whole
// segments are dropped. The map can end up empty, which the caller checks before it inserts loops.
void TrimExactly(TReadMap& map, qint64 start, qint64 end)
{
    auto& segments = map.segments;
    if (const int i = map.PlainIndexContaining(start); i >= 0)
        map.SplitAt(i, start);
    std::erase_if(segments, [start](const TReadMapSegment& segment) {
        return segment.LastFrame() <= start && !(segment.begin == start && segment.count == 0);
    });
    if (const int i = map.PlainIndexContaining(end); i >= 0)
        map.SplitAt(i, end);
    while (!segments.empty() && segments.back().LastFrame() > end)
        segments.pop_back();
}

/// Returns whether a loop was asked for at all.
bool InsertLoops(TReadMap& map, const TReadMapContext& context, const TPlaySettings& settings, qint64 start, qint64 end)
{
    const qint64 mapBegin = map.segments.front().begin;
    // Taken before any jump goes in: a jump at the end of the map becomes the last segment, and
    // the `end` of a jump is its target, not the end of the map.
    const qint64 mapEnd = map.segments.back().end;
    const qint32 count = settings.loopCount;
    switch (settings.endKind) {
    case TPlaySettings::kLoopAll: map.InsertLoop(mapBegin, map.segments.back().end, count); return true;
    case TPlaySettings::kLoopSelection:
        if (!HasSelection(context)) {
            map.InsertLoop(mapBegin, map.segments.back().end, count);
        } else {
            const qint64 target = std::max(context.selectionStart, mapBegin);
            const qint64 jumpFrame = std::min(context.selectionEnd + 1, mapEnd);
            if (target < jumpFrame)
                map.InsertLoop(target, jumpFrame, count);
        }
        // True even when the clipped selection is empty and no jump went in; the caller uses the
        // answer to decide on the tail segment.
        return true;
    case TPlaySettings::kLoopRegions: {
        if (!context.markers)
            return false;
        const TMarkerRegions& regions = context.markers->Regions(ERegionSet::Region);
        if (regions.Records().empty())
            return false;
        // A region from 100 to 199 jumps at 200. In a map that ends at 1000, a region that ends at
        // 1999 is clipped to 999 and jumps at 1000.
        for (const TMarkerRegion& region : regions.Records())
            map.InsertLoop(std::max(region.start, mapBegin), std::min(region.end, mapEnd - 1) + 1, count);
        return true;
    }
    case TPlaySettings::kLoopRange: map.InsertLoop(settings.rangeBegin, settings.rangeEnd, count); return true;
    case TPlaySettings::kLoopStartToEnd: map.InsertLoop(start, end, count); return true;
    default: return false;
    }
}

void ExcludeMarkedRanges(TReadMap& map, const TReadMapContext& context, qint64 fullEnd)
{
    if (!context.markers)
        return;
    const TMarkerRegions& exclusions = context.markers->Regions(ERegionSet::Exclusion);
    // Every range is taken out wherever it lies, so that overlapping ranges, or one that reaches beyond a segment or
    // the map, never leave a segment that ends before it begins.
    for (const TMarkerRegion& range : exclusions.Records())
        map.CutEverywhere(range.start, range.end + 1);
    // When everything was excluded, CutEverywhere has left one empty segment. The whole stretch is
    // put back, so the exclusions are ignored rather than leaving nothing to read.
    if (map.segments.back().end <= map.segments.front().begin) {
        map.segments.clear();
        map.Append(0, fullEnd);
    }
}

} // namespace

void BuildReadMapSystem(TReadMapSystem& system, const TReadMapContext& context, const TPlaySettings& settings)
{
    // `map` refers to the object that `shared` holds. The system receives it only after the last
    // edit, because a shared map must not change.
    TRef<const TReadMap> shared = TReadMap::SharedEmpty();
    TReadMap& map = Unshare(shared);
    const qint64 fullEnd = settings.rangeEnd > 0 ? settings.rangeEnd + settings.postRoll : ContentEnd(context);
    map.Append(0, fullEnd);

    switch (settings.exclusionKind) {
    case TPlaySettings::kExcludeSelection:
        // With both ends at their default of -1 this cuts [-1, 0), which touches nothing.
        if (context.selectionStart <= context.selectionEnd)
            map.CutEverywhere(context.selectionStart, context.selectionEnd + 1);
        break;
    case TPlaySettings::kExcludeMarkedRanges: ExcludeMarkedRanges(map, context, fullEnd); break;
    case TPlaySettings::kExcludeRange:
        // Plays the surroundings of a range without the range. With range 1000 to 2000, pre-roll
        // 200 and post-roll 300, the map becomes [0, 1000) and [2000, 2300); starting at the range
        // begin and ending at its end, it reads 800 to 999, then 2000 to 2299.
        if (settings.preRoll != 0 && settings.postRoll != 0)
            map.CutEverywhere(settings.rangeBegin, settings.rangeEnd);
        break;
    default: break;
    }

    const qint64 mapBegin = map.segments.front().begin;
    const qint64 mapEnd = map.segments.back().end;

    const bool followed = context.follow && context.currentPosition >= 0;
    const qint64 wantedStart = StartPosition(context, settings) - (followed ? 0 : settings.preRoll);
    // A start outside the map moves to its first remaining frame. One inside a gap stays as it is
    // and is left for Locate to resolve.
    const qint64 start = mapBegin <= wantedStart && wantedStart < mapEnd ? wantedStart : mapBegin;

    const TEnd end = EndPosition(context, settings, map, mapEnd);
    const qint64 endPosition = std::min(end.position + settings.postRoll, mapEnd);

    if (!context.exactTrim) {
        if (end.bounded)
            MarkEnd(map, endPosition);
    } else {
        TrimExactly(map, start, endPosition);
    }

    // Once the loops run out, reading goes on to the end of the document. With [0, 500), a loop
    // from 500 back to 200 and a length of 1000, the tail is a terminal [500, 1000). LastFrame
    // gives 500 here, where the jump's `end` would give 200.
    if (!map.segments.empty() && InsertLoops(map, context, settings, start, endPosition) && !context.exactTrim &&
        settings.endKind != TPlaySettings::kLoopAll) {
        const qint64 last = map.segments.back().LastFrame();
        if (last < context.length)
            map.Append(last, context.length, TReadMapSegment::kTerminal);
    }

    qint64 cursor = start;
    if (!context.exactTrim) {
        if (context.cursorMode == EReadCursorMode::CurrentPosition)
            cursor = context.currentPosition;
        else if (context.cursorMode == EReadCursorMode::ExplicitPosition)
            cursor = std::max<qint64>(context.explicitPosition, 0);
    }

    system.map = shared;
    system.framesRead = 0;
    // Locate reads the map, so the new one must be in place. After exclusions or trimming, a
    // cursor in no segment goes to the last segment instead of the nearest loop.
    system.Locate(cursor, settings.exclusionKind == TPlaySettings::kExcludeNothing && !context.exactTrim, true);
    system.restart = 1;
    system.wrap = 0;
}

TReadMapSystem MakeRenderReadMapSystem(TFrameRange range, const TQuickMarkers* markers, TMarkerKinds markerFilter,
                                       qint64 length, qint64 selectionStart, qint64 selectionEnd, bool skipExclusions)
{
    if (!skipExclusions)
        return TReadMapSystem(range.start, range.end + 1);

    TPlaySettings settings;
    settings.startKind = TPlaySettings::kStartAtRangeBegin;
    settings.endKind = TPlaySettings::kEndAtRangeEnd;
    settings.exclusionKind = TPlaySettings::kExcludeMarkedRanges;
    settings.loopCount = TReadMapSegment::kEndless;
    settings.rangeBegin = range.start;
    settings.rangeEnd = range.end + 1;

    TReadMapContext context;
    context.markers = markers;
    context.markerFilter = markerFilter;
    context.length = length;
    context.selectionStart = selectionStart;
    context.selectionEnd = selectionEnd;
    context.anchor = context.currentPosition = context.explicitPosition = range.start;
    context.cursorMode = EReadCursorMode::StartPosition;
    context.exactTrim = true;

    TReadMapSystem system;
    BuildReadMapSystem(system, context, settings);
    system.framesRead = 0;
    // Places the cursor again, now with `nearest` set. If the range begins at 250 inside an
    // exclusion and [300, 600) and [700, 1000) remain, the build has put the cursor at 700; as the
    // map has no jumps, this call moves it to 300, so nothing is left out.
    system.Locate(range.start, true, true);
    return system;
}
