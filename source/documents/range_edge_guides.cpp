/*
 * Holds the guide positions for up to two ranges and has the owner widget, if set, repaint after a
 * change. The first range is appended to emptied lists and the second is inserted in order, so
 * both lists stay ascending: 10 to 19 and 20 to 29 give starts 10, 20 and ends 20, 30.
 */
#include "documents/range_edge_guides.h"

#include <QWidget>

#include <algorithm>

namespace {

// Keeps the list ascending and free of a second copy of the same edge.
template <class TCompare>
void InsertEdge(TGuidePositions& list, TGuidePosition edge, TCompare isBefore)
{
    const auto place = std::find_if_not(list.begin(), list.end(), isBefore);
    if (place != list.end() && *place == edge)
        return;
    list.insert(place, edge);
}

} // namespace

void TRangeEdgeGuides::SetRanges(int64_t a, int64_t b, int64_t c, int64_t d)
{
    starts.clear();
    ends.clear();
    if (a <= b) {
        starts.append({a, 0});
        ends.append({b + 1, 0});
    }
    if (c <= d) {
        InsertEdge(starts, {c, 0}, [c](const TGuidePosition& entry) { return entry.position < c; });
        // Since the stored edge is d + 1, comparing with d by <= finds the entries before it.
        InsertEdge(ends, {d + 1, 0}, [d](const TGuidePosition& entry) { return entry.position <= d; });
    }
    if (owner)
        owner->update();
}

void TRangeEdgeGuides::SetStarts(const TGuidePositions& positions)
{
    if (&positions != &starts)
        starts = positions;
    if (owner)
        owner->update();
}

void TRangeEdgeGuides::Clear()
{
    starts.clear();
    ends.clear();
    if (owner)
        owner->update();
}
