/*
 * Finds what changed between two marker lists by sorting copies of both by id and walking them
 * side by side. Markers with the same id are compared by handle. CollectViewChanges comes before
 * that for views and reports nothing when both sequences hold the same records in the same order.
 */
#include "audio/markers/marker_difference.h"

namespace {

TMarkerList SortedById(TMarkerList markers)
{
    std::ranges::stable_sort(markers, {}, &TMarker::Id);
    return markers;
}

} // namespace

TMarkerListDifference DiffMarkerLists(const TMarkerList& older, const TMarkerList& newer)
{
    TMarkerListDifference difference;
    if (older.isSharedWith(newer))
        return difference;

    const TMarkerList olderById = SortedById(older);
    const TMarkerList newerById = SortedById(newer);
    auto a = olderById.begin();
    auto b = newerById.begin();
    while (a != olderById.end() || b != newerById.end()) {
        // The smaller id has no match in the other list. Older ids 1, 2 against newer 2, 3 put 1
        // in onlyInOlder, step past 2 on both sides and put 3 in onlyInNewer.
        if (b == newerById.end() || (a != olderById.end() && (*a)->Id() < (*b)->Id())) {
            difference.onlyInOlder.append(*a++);
        } else if (a == olderById.end() || (*b)->Id() < (*a)->Id()) {
            difference.onlyInNewer.append(*b++);
        } else {
            if (*a != *b)
                difference.changed.append({*a, *b});
            ++a;
            ++b;
        }
    }
    return difference;
}

void TMarkerSequence::CollectViewChanges(const TMarkerSequence& older, const TMarkerSequence& newer,
                                         TMarkerListDifference& changes)
{
    if (older.SharesListWith(newer))
        return;

    // Markers that only followed their clips have new handles on the same records; the clips' repaint covers them.
    const bool sameRecords = std::ranges::equal(older, newer, {}, &TMarker::SharedData, &TMarker::SharedData);
    changes = sameRecords ? TMarkerListDifference{} : DiffMarkerLists(older.Markers(), newer.Markers());
}
