/*
 * Keeps the markers in step with edits to the audio. The edits are built from two steps: RemoveIf
 * drops markers, and MapPositions computes a new position for each one left. MapPositions leaves
 * the list order alone, so an operation that can change the order sorts afterwards. Moving and
 * replacing ranges prepare a separate copy of the sequence first and append it with new ids.
 * RefreshPositions instead derives the positions anew from clips or stored values.
 */
#include "audio/markers/clip_placement.h"
#include "audio/markers/index/quick_markers.h"

#include <cmath>
#include <ranges>

namespace {

/// Halves round away from zero.
qint64 Scaled(qint64 position, double factor)
{
    return std::llround(double(position) * factor);
}

/// The frames that the regions cover, as ascending ranges that do not overlap.
std::vector<TFrameRange> CoveredRanges(const TMarkerRegions& regions)
{
    // Merging compares with the last range alone, so the regions must come in ascending order of
    // their starts. Ends are inclusive: 0 to 9 and 5 to 19 become 0 to 19, while 0 to 9 and 10 to
    // 19 stay two ranges.
    std::vector<TFrameRange> covered;
    for (int rank = 0; rank < regions.Count(); ++rank) {
        const TFrameRange range = regions.SortedAt(rank).Range();
        if (!covered.empty() && range.start <= covered.back().end)
            covered.back().end = std::max(covered.back().end, range.end);
        else
            covered.push_back(range);
    }
    return covered;
}

} // namespace

/// Does not sort. Markers that keep their position stay shared. Returns whether any moved.
template <class TMapping>
bool TMarkerSequence::MapPositions(TMapping newPositionOf)
{
    bool moved = false;
    // The mapping sees each marker before its own move but after the moves of earlier ones, so it
    // should depend on that marker alone.
    for (int i = 0; i < Count(); ++i) {
        const qint64 position = newPositionOf(At(i));
        if (position != At(i).Position()) {
            WritableAt(i).SetPosition(position);
            moved = true;
        }
    }
    return moved;
}

void TMarkerSequence::RemoveRange(qint64 start, qint64 end)
{
    // Comes before the early return, so the sequence is in position order afterwards even if the
    // range is empty.
    EnsurePositionOrder();
    if (end <= start)
        return;

    // For the range 100 to 200, an end marker at 200 goes and one at 100 stays. A start marker at
    // 200 stays and moves to 100 below.
    RemoveIf([=](const TMarker& marker) {
        const qint64 position = marker.Position();
        return marker.IsOfKind(kEndKinds) ? start < position && position <= end : start <= position && position < end;
    });
    MapPositions(
        [=](const TMarker& marker) { return marker.Position() - (marker.Position() >= end ? end - start : 0); });
}

void TMarkerSequence::AdjustForEdit(qint64 start, qint64 end, qint64 newLength, double ratio)
{
    if (newLength == 0 && ratio == 0) {
        RemoveRange(start, end);
        return;
    }

    EnsurePositionOrder();
    // Audio that is inserted at a point holds no markers, so its infinite ratio is never applied.
    if (ratio == 0)
        ratio = end > start ? double(newLength) / double(end - start) : HUGE_VAL;
    if (ratio != 1.0) {
        // Markers behind the edit move by the change in length. When 100 to 200 shrinks to a
        // length of 50, the ratio is 0.5 and the growth -50: a marker at 150 goes to 125, one at
        // 200 to 150 and one at 300 to 250.
        const qint64 growth = newLength != 0 ? newLength - (end - start) : 0;
        MapPositions([=](const TMarker& marker) {
            const qint64 position = marker.Position();
            // Also catches a marker at the point of an insertion, which stays in front of the new
            // audio.
            if (position <= start)
                return position;
            return position <= end ? start + Scaled(position - start, ratio) : position + growth;
        });
    }
    // Rounding can put neighbours on one frame, where their types decide the order.
    Sort();
}

void TMarkerSequence::Scale(double factor)
{
    if (factor == 1.0)
        return;
    MapPositions([factor](const TMarker& marker) { return Scaled(marker.Position(), factor); });
    Sort();
}

void TMarkerSequence::ApplyExclusions()
{
    if (!HasKind(KindMask(EMarkerType::kExclusionStart)))
        return;

    // From the back, so that no cut moves the ranges that are still to come.
    const std::vector<TFrameRange> cuts = CoveredRanges(TQuickMarkers(*this).Regions(ERegionSet::Exclusion));
    // The cuts have inclusive ends, while RemoveRange expects the first frame after.
    for (const TFrameRange& cut : std::views::reverse(cuts))
        RemoveRange(cut.start, cut.end + 1);
    // Must follow the cuts, which are found through these markers. It catches exclusion markers
    // that no cut took, such as unlinked ones.
    RemoveTypes(kExclusionKinds);
}

void TMarkerSequence::ShiftAfter(qint64 position, qint64 delta, TMarkerId exceptedId)
{
    EnsurePositionOrder();
    const bool moved = MapPositions([=](const TMarker& marker) {
        return marker.Position() + (marker.Position() > position && marker.Id() != exceptedId ? delta : 0);
    });
    // A marker that moved may have passed one that stayed, such as the excepted one.
    if (moved)
        Sort();
}

void TMarkerSequence::MoveRange(qint64 start, qint64 end, qint64 destination)
{
    EnsurePositionOrder();
    const auto travels = [=](const TMarker& marker) { return TFrameRange{start, end}.Contains(marker.Position()); };

    // Taken before the removal below, while the travelling markers are still in the list.
    TMarkerSequence travelling = *this;
    travelling.RemoveIf(std::not_fn(travels));
    travelling.MapPositions([=](const TMarker& marker) { return marker.Position() + destination - start; });

    RemoveIf(travels);
    const qint64 length = end - start;
    // Closes the gap first, then opens one at the destination. When 100 to 200 moves to 300, a
    // marker at 250 goes to 150. One at 450 goes to 350 and, being past 300, back to 450, while a
    // travelling one at 150 arrives at 350.
    MapPositions([=](const TMarker& marker) {
        const qint64 remaining = marker.Position() - (marker.Position() > end ? length : 0);
        return remaining + (remaining >= destination ? length : 0);
    });
    Append(travelling, EMarkerIds::Renew);
    // Append sorts only if something travelled, so this covers the other case.
    Sort();
}

void TMarkerSequence::ReplaceRange(const TMarkerSequence& source, qint64 sourceStart, qint64 destinationStart,
                                   qint64 length)
{
    const TFrameRange from{sourceStart, sourceStart + length};
    // The copy is complete before anything is removed, so `source` may be this sequence itself.
    TMarkerSequence copies = source;
    copies.RemoveIf([&](const TMarker& marker) { return !from.Contains(marker.Position()); });
    copies.MapPositions([=](const TMarker& marker) { return marker.Position() + destinationStart - sourceStart; });

    const TFrameRange to{destinationStart, destinationStart + length};
    RemoveIf([&](const TMarker& marker) { return to.Contains(marker.Position()); });
    Append(copies, EMarkerIds::Renew);
}

void TMarkerSequence::RefreshPositions()
{
    // With no clips to search, every marker falls back to its stored position.
    RefreshPositions({});
}

void TMarkerSequence::RefreshPositions(std::span<const TClipPlacement> clips)
{
    for (int i = 0; i < Count(); ++i) {
        const TMarkerData& data = At(i).Data();
        // Clip id 0 means unbound. An unbound marker and one whose clip is not listed both end up
        // with `clips.end()`, and so with the stored position.
        const auto clip = data.clipId != 0 ? std::ranges::find(clips, data.clipId, &TClipPlacement::id) : clips.end();
        // The marker's flags choose the clip's anchor. An anchor of 500 with an offset of -700
        // gives 0 instead of -200.
        const qint64 position =
            clip != clips.end() ? std::max<qint64>(clip->Anchor(data.flags) + data.clipOffset, 0) : data.storedPosition;
        if (position != At(i).Position())
            SetCachedPositionAt(i, position);
    }
    Sort();
}
