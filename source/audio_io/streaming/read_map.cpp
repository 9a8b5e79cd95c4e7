/*
 * Edits lists of segments and walks a reader through them. The editing half keeps segments in
 * reading order, with a jump placed right after the frames that lead up to it. The reading half
 * leaves the map alone and moves only its own state: a segment index, a position and the jump
 * counters. The two meet in the segment ids, under which the counters are kept. A caller places
 * the cursor with Locate, then calls Advance until it returns 0.
 */
#include "audio_io/streaming/read_map.h"

#include "audio_io/streaming/anchor_ring.h"
#include "base/core/type_id.h"

#include <algorithm>
#include <cstdlib>

namespace {

TReadMapSegment NewSegment(qint64 begin, qint64 end, qint32 count)
{
    return {begin, end, NextUniqueId(), count};
}

} // namespace

const TRef<const TReadMap>& TReadMap::SharedEmpty()
{
    static const TRef<const TReadMap> empty = MakeRef<TReadMap>();
    return empty;
}

int TReadMap::IndexContaining(qint64 position) const
{
    for (int i = 0; i < int(segments.size()); ++i)
        if (segments[size_t(i)].Contains(position))
            return i;
    return -1;
}

int TReadMap::PlainIndexContaining(qint64 position) const
{
    // A jump segment never contains a position when its target lies before it; one that jumps forward does, but it is
    // not a place to read from.
    for (int i = 0; i < int(segments.size()); ++i)
        if (!segments[size_t(i)].IsJump() && segments[size_t(i)].Contains(position))
            return i;
    return -1;
}

void TReadMap::SplitAt(int index, qint64 position)
{
    TReadMapSegment& segment = segments[size_t(index)];
    if (segment.IsJump() || position <= segment.begin || position >= segment.end)
        return;
    // Copied before the change and inserted last, because the insert can move the vector's storage
    // and leave `segment` dangling.
    TReadMapSegment first = segment;
    first.end = position;
    segment.begin = position;
    segments.insert(segments.begin() + index, first);
}

void TReadMap::Cut(int index, qint64 from, qint64 to)
{
    TReadMapSegment& segment = segments[size_t(index)];
    // A range that reaches beyond the segment (overlapping ranges, or one that ends after the map) is clipped, so that
    // the segment never ends before it begins.
    from = std::max(from, segment.begin);
    to = std::min(to, segment.end);
    if (segment.IsJump() || from >= to)
        return;
    // A range that covers the whole segment ends up here and leaves it empty, with begin equal to
    // end; CutEverywhere then removes it.
    if (from == segment.begin) {
        segment.begin = to;
    } else if (to == segment.end) {
        segment.end = from;
    } else {
        TReadMapSegment first = segment;
        first.end = from;
        segment.begin = to;
        segments.insert(segments.begin() + index, first);
    }
}

void TReadMap::CutEverywhere(qint64 from, qint64 to)
{
    for (int i = 0; i < int(segments.size()); ++i) {
        const TReadMapSegment& segment = segments[size_t(i)];
        if (segment.IsJump() || segment.end <= from || segment.begin >= to)
            continue;
        // Worked out before Cut, whose insert may invalidate the reference. After a split the loop
        // steps over the second half, which begins at `to` and has nothing left to cut.
        const bool split = from > segment.begin && to < segment.end;
        Cut(i, from, to);
        if (split)
            ++i;
        else if (segments[size_t(i)].begin >= segments[size_t(i)].end && segments.size() > 1)
            segments.erase(segments.begin() + i--);
    }
}

// A jump frame inside a plain segment splits it: in [0, 1000), a jump at 500 to 200 gives [0,
// 500), the jump, [500, 1000). If neither pass finds a place, the map stays as it is.
void TReadMap::InsertLoop(qint64 target, qint64 jumpFrame, qint32 count)
{
    for (int i = 0; i < int(segments.size()); ++i) {
        const TReadMapSegment& segment = segments[size_t(i)];
        if (segment.IsJump() || !segment.Contains(jumpFrame))
            continue;
        if (jumpFrame == segment.begin) {
            // The frame before it was removed: the jump is taken where reading would have reached the jump frame,
            // that is before this segment.
            segments.insert(segments.begin() + i, NewSegment(jumpFrame, target, count));
        } else {
            SplitAt(i, jumpFrame);
            segments.insert(segments.begin() + i + 1, NewSegment(jumpFrame, target, count));
        }
        return;
    }
    // Here no plain segment contains the jump frame, as at the end of the map: in [0, 1000), a
    // loop from 1000 back to 200 goes after the segment that ends at 1000. Only backward jumps are
    // added this way.
    for (int i = 0; i < int(segments.size()); ++i) {
        const TReadMapSegment& segment = segments[size_t(i)];
        if (!segment.IsJump() && segment.end == jumpFrame && segment.end > target) {
            segments.insert(segments.begin() + i + 1, NewSegment(jumpFrame, target, count));
            return;
        }
    }
}

void TReadMap::Append(qint64 begin, qint64 end, qint32 count)
{
    segments.push_back(NewSegment(begin, end, count));
}

TReadMapSystem::TReadMapSystem() : map(TReadMap::SharedEmpty()) {}

TReadMapSystem::TReadMapSystem(qint64 begin, qint64 end)
{
    auto built = MakeRef<TReadMap>();
    built->Append(begin, end);
    map = built;
    Locate(begin, true, true);
}

void TReadMapSystem::Locate(qint64 target, bool nearest, bool clearLoopCounters)
{
    const auto& segments = map->segments;
    if (clearLoopCounters)
        loopCounters.clear();
    if (segments.empty()) {
        segmentIndex = 0;
        position = target;
        return;
    }
    if (const int index = map->IndexContaining(target); index >= 0) {
        segmentIndex = index;
        position = target;
        return;
    }
    if (!nearest) {
        segmentIndex = int(segments.size()) - 1;
        position = segments.back().begin;
        return;
    }
    // Each loop counts as the stretch from its target to the frame before its jump. With loops
    // over 100 to 199 and 300 to 399, position 250 is 51 frames from the first and 50 from the
    // second, so the cursor goes to 300. On a tie the later jump wins.
    int best = -1;
    qint64 bestDistance = 0;
    for (int i = 0; i < int(segments.size()); ++i) {
        const TReadMapSegment& jump = segments[size_t(i)];
        if (!jump.IsJump())
            continue;
        const qint64 first = jump.end;
        const qint64 last = jump.begin - 1;
        const qint64 distance = target < first ? first - target : target > last ? target - last : 0;
        if (distance == 0) {
            best = i;
            break;
        }
        if (best < 0 || distance <= bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    // The loop's target may itself have been cut out; then, as when there is no jump at all, the
    // cursor goes to the first segment.
    const int plain = best >= 0 ? map->PlainIndexContaining(segments[size_t(best)].end) : -1;
    if (plain >= 0) {
        segmentIndex = plain;
        position = segments[size_t(best)].end;
    } else {
        segmentIndex = 0;
        position = segments.front().begin;
    }
}

qint32 TReadMapSystem::TimesTaken(qint64 segmentId) const
{
    const auto found = std::lower_bound(loopCounters.begin(), loopCounters.end(), segmentId,
                                        [](const TLoopCounter& counter, qint64 id) { return counter.id < id; });
    return found != loopCounters.end() && found->id == segmentId ? found->taken : 0;
}

void TReadMapSystem::SetTimesTaken(qint64 segmentId, qint32 taken)
{
    auto found = std::lower_bound(loopCounters.begin(), loopCounters.end(), segmentId,
                                  [](const TLoopCounter& counter, qint64 id) { return counter.id < id; });
    // Inserting at the lower bound keeps the counters sorted, which both searches rely on.
    if (found != loopCounters.end() && found->id == segmentId)
        found->taken = taken;
    else
        loopCounters.insert(found, {segmentId, taken});
}

void TReadMapSystem::JumpTo(qint64 target)
{
    if (const int plain = map->PlainIndexContaining(target); plain >= 0) {
        segmentIndex = plain;
        position = target;
    } else {
        segmentIndex = int(map->segments.size()) - 1;
        position = map->segments.back().begin;
    }
}

qint64 TReadMapSystem::Advance(qint64 wanted, qint64& start, TAnchorRing* anchors)
{
    const auto& segments = map->segments;
    start = position;
    if (segments.empty() || segmentIndex < 0 || segmentIndex >= int(segments.size()))
        return 0;
    const TReadMapSegment& current = segments[size_t(segmentIndex)];
    if (current.IsJump())
        return 0;
    const qint64 n = std::min(current.end - position, wanted);
    if (n <= 0)
        return 0;
    position += n;

    // A terminal segment keeps the cursor at its end, so the next call finds no frames left and
    // returns 0.
    if (!current.IsTerminal() && position >= current.end && segmentIndex + 1 < int(segments.size())) {
        ++segmentIndex;
        position = segments[size_t(segmentIndex)].begin;
        while (segments[size_t(segmentIndex)].IsJump()) {
            const TReadMapSegment& jump = segments[size_t(segmentIndex)];
            const qint32 taken = TimesTaken(jump.id);
            // The count is of jumps, not passes: with [0, 500), a jump to 200 of count 2 and [500,
            // 1000), frames 200 to 499 are read three times before reading goes on at 500.
            if (taken < jump.count) {
                // An endless jump keeps its counter where it is, so that it never runs out.
                if (jump.count != TReadMapSegment::kEndless)
                    SetTimesTaken(jump.id, taken + 1);
                JumpTo(jump.end);
                break;
            }
            // A used-up jump starts again from 0, so that an enclosing loop which comes back here
            // plays the inner one in full.
            SetTimesTaken(jump.id, 0);
            if (segmentIndex + 1 >= int(segments.size()))
                break; // The map ends with this jump: reading has ended.
            ++segmentIndex;
            position = segments[size_t(segmentIndex)].begin;
        }
    }

    // The ring gets the number of frames read before this piece, so the offer must come before
    // framesRead grows.
    if (anchors)
        anchors->OfferIfJump(framesRead, start);
    framesRead += n;
    return n;
}
