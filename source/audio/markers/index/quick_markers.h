#pragma once

#include "audio/markers/index/marker_regions.h"
#include "audio/markers/marker_sequence.h"

#include <QHash>

#include <array>

/// The linked pairs by the type of their start marker.
enum class ERegionSet { All, Region, Loop, CdTrack, Exclusion, Error, Correction };

/// A marker sequence with indexes by id and by range. A document keeps one as a mirror of its current markers.
/// The indexes catch up with the list when they are next used, so even lookups need the object for themselves:
/// another thread takes a copy.
class TQuickMarkers : public TMarkerSequence {
public:
    TQuickMarkers() = default;
    /// Mirrors the source. Assign() does the same later, and costs nothing when the source has not changed.
    explicit TQuickMarkers(const TMarkerSequence& source) : TMarkerSequence(source) {}

    /// -1 when no marker has the id.
    int FindIndex(TMarkerId id) const;

    /// What these return holds until the next call after a change of the list.
    const TMarkerRegions& Regions(ERegionSet set) const;
    /// Of loops that end together the shorter comes first.
    const std::vector<TMarkerRegion>& LoopsByEnd() const;

    /// Kept for the montage's marker cache.
    QHash<TMarkerId, qint64> absolutePositions;

private:
    static constexpr size_t kSetCount = size_t(ERegionSet::Correction) + 1;

    bool HasIdAt(int index, TMarkerId id) const;
    void RebuildIndex() const;

    /// Holding on to the list that the regions were made of makes every change of it visible.
    mutable TMarkerList m_indexedMarkers;
    mutable std::array<TMarkerRegions, kSetCount> m_regions;
    mutable std::vector<TMarkerRegion> m_loopsByEnd;

    /// Hints that are checked against the list before they are believed.
    mutable QHash<TMarkerId, int> m_indexes;
    mutable int m_lastHit = -1;
};

/// The families, each with all its types, of which there is a region. For CD tracks any boundary marker counts.
TMarkerKinds GetRegionKindsPresent(const TQuickMarkers& markers);

struct TLinkedMarkers {
    explicit operator bool() const { return bool(start); }

    TFoundMarker start;
    TFoundMarker end;
};

/// The pair that a marker of this type and channel mask starts at the position or, when no marker stands there, at the
/// last marker before it. The markers must be in position order.
TLinkedMarkers FindLinkedMarkerAt(const TQuickMarkers& markers, qint64 position, quint64 channelMask, EMarkerType type);
