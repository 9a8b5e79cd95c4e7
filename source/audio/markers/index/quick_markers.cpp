/*
 * Adds lookups by id and by region to a marker sequence and brings them up to date when they are
 * used. Regions and LoopsByEnd compare the list with the one last indexed and rebuild all region
 * sets together if it differs. Id lookups instead check each remembered index against the current
 * list. The rebuild itself resolves links through FindIndex, so the id hints are refreshed along
 * the way when they fail.
 */
#include "audio/markers/index/quick_markers.h"

#include <QSet>

namespace {

struct TFamily {
    ERegionSet set;
    TMarkerKinds kinds;
};

// RebuildIndex sorts regions into sets by this table, so a set without a row stays empty. The
// array size kSetCount counts on Correction being the last value of ERegionSet.
constexpr TFamily kFamilies[] = {
    {ERegionSet::Region, kRegionKinds},
    {ERegionSet::Loop, kLoopKinds},
    {ERegionSet::CdTrack, kCdTrackBoundaryKinds},
    {ERegionSet::Exclusion, kExclusionKinds},
    {ERegionSet::Error, kErrorKinds},
    {ERegionSet::Correction, kCorrectionKinds},
};

/// The region that the marker opens or, without a right link, closes; only if its partner links back.
std::optional<TMarkerRegion> RegionOf(const TQuickMarkers& markers, const TMarker& marker)
{
    // A marker with both links counts as a start. One with neither looks up id 0, for which
    // FindIndex gives -1.
    const bool opens = marker.Data().rightId != 0;
    const int partner = markers.FindIndex(opens ? marker.Data().rightId : marker.Data().leftId);
    if (partner < 0)
        return {};

    const TMarker& start = opens ? marker : markers.At(partner);
    const TMarker& end = opens ? markers.At(partner) : marker;
    if (start.Data().rightId != end.Id() || end.Data().leftId != start.Id())
        return {};
    // Markers at 100 and 200 give 100..199; two markers at 100 give 100..99, an empty region.
    return TMarkerRegion{start.Position(), end.Position() - 1, start.Id(), end.Id()};
}

} // namespace

bool TQuickMarkers::HasIdAt(int index, TMarkerId id) const
{
    // The bounds check matters because the list may have shrunk since the index was remembered.
    return index >= 0 && index < Count() && At(index).Id() == id;
}

int TQuickMarkers::FindIndex(TMarkerId id) const
{
    if (id == 0)
        return -1;
    if (HasIdAt(m_lastHit, id))
        return m_lastHit;
    if (const int hint = m_indexes.value(id, -1); HasIdAt(hint, id))
        return m_lastHit = hint;

    // Reached when both hints fail. Only a successful scan rebuilds the map, so looking up an id
    // that is absent costs a full scan but leaves the hints as they are.
    const auto match = std::find_if(begin(), end(), [id](const TMarkerRef& marker) { return marker->Id() == id; });
    if (match == end())
        return -1;

    m_indexes.clear();
    m_indexes.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        m_indexes.insert(At(i).Id(), i);
    return m_lastHit = int(match - begin());
}

void TQuickMarkers::RebuildIndex() const
{
    std::array<std::vector<TMarkerRegion>, kSetCount> records;
    QSet<QPair<TMarkerId, TMarkerId>> recorded;
    for (const TMarkerRef& marker : *this) {
        const std::optional<TMarkerRegion> region = RegionOf(*this, *marker);
        // Both markers of a pair lead to the same region, so the second one is skipped here.
        if (!region || recorded.contains({region->startId, region->endId}))
            continue;
        recorded.insert({region->startId, region->endId});
        records[size_t(ERegionSet::All)].push_back(*region);

        // A pair that is met at its end first is empty, and joins no family.
        for (const TFamily& family : kFamilies) {
            if (marker->IsOfKind(family.kinds & ~kEndKinds))
                records[size_t(family.set)].push_back(*region);
        }
    }

    for (size_t set = 0; set < kSetCount; ++set)
        m_regions[set] = TMarkerRegions::Build(std::move(records[set]));
    m_loopsByEnd = m_regions[size_t(ERegionSet::Loop)].Records();
    std::ranges::sort(m_loopsByEnd, [](const TMarkerRegion& a, const TMarkerRegion& b) {
        // Ends ascend, and for equal ends the later start comes first: 300..499 goes before
        // 100..499.
        return a.end != b.end ? a.end < b.end : a.start > b.start;
    });
    // Set last, so that an exception during the rebuild leaves the old list here and the next call
    // tries again.
    m_indexedMarkers = Markers();
}

const TMarkerRegions& TQuickMarkers::Regions(ERegionSet set) const
{
    if (!m_indexedMarkers.isSharedWith(Markers()))
        RebuildIndex();
    return m_regions[size_t(set)];
}

const std::vector<TMarkerRegion>& TQuickMarkers::LoopsByEnd() const
{
    if (!m_indexedMarkers.isSharedWith(Markers()))
        RebuildIndex();
    return m_loopsByEnd;
}

TMarkerKinds GetRegionKindsPresent(const TQuickMarkers& markers)
{
    TMarkerKinds present = 0;
    for (const auto& [set, kinds] : kFamilies) {
        // A CD track boundary counts without a linked partner; the other families need at least
        // one region.
        if (set == ERegionSet::CdTrack ? markers.HasKind(kinds) : !markers.Regions(set).IsEmpty())
            present |= kinds;
    }
    return present;
}

TLinkedMarkers FindLinkedMarkerAt(const TQuickMarkers& markers, qint64 position, quint64 channelMask, EMarkerType type)
{
    // The markers at one position are ordered by type, not by channel, so each of them has to be looked at.
    const int last = markers.FindLastUpTo(position, kUnfilteredKinds).index;
    // When no marker stands at the position, the loop does not move: with markers at 100 and a
    // position of 150, `nearest` stays on the last marker at 100, and the search below starts with
    // the first one there.
    int nearest = last;
    while (nearest >= 0 && markers.At(nearest).Position() == position &&
           markers.At(nearest).Data().channelMask > channelMask)
        --nearest;
    if (nearest < 0)
        return {};

    for (int i = markers.FindAtPosition(markers.At(nearest).Position()).index; i >= 0 && i <= last; ++i) {
        const TMarkerData& data = markers.At(i).Data();
        if (data.type != type || data.channelMask != channelMask)
            continue;
        // A matching start whose partner is not in the list is passed over, and the search goes
        // on.
        if (const int partner = markers.FindIndex(data.rightId); partner >= 0)
            return {{i, markers.Markers()[i]}, {partner, markers.Markers()[partner]}};
    }
    return {};
}
