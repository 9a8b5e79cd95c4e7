#pragma once

#include "audio/markers/marker_types.h"
#include "base/math/range.h"

#include <vector>

/// The frames between two linked markers. The end is the frame before the end marker.
struct TMarkerRegion {
    TFrameRange Range() const { return {start, end}; }
    bool operator==(const TMarkerRegion&) const = default;

    qint64 start = 0;
    qint64 end = -1;
    TMarkerId startId = 0;
    TMarkerId endId = 0;
};

/// An unchanging set of regions, which may overlap, kept as a centred interval tree.
class TMarkerRegions {
public:
    static TMarkerRegions Build(std::vector<TMarkerRegion> records);

    int Count() const { return int(m_records.size()); }
    bool IsEmpty() const { return m_records.empty(); }
    /// In the order of the tree, which for a small set is the order given.
    const std::vector<TMarkerRegion>& Records() const { return m_records; }
    /// In the order of start, then end.
    const TMarkerRegion& SortedAt(int rank) const { return m_records[size_t(m_sorted[size_t(rank)])]; }
    /// The place of Records()[index] in that order.
    int RankOf(int index) const { return m_ranks[size_t(index)]; }
    /// From the first start to the last end.
    TFrameRange Extent() const;

    /// Empty when there is none. Of regions around the position that start together, the shortest is taken.
    TFrameRange FindRegionAt(qint64 position, ERegionSearch search = ERegionSearch::AtPosition) const;

private:
    static constexpr int kNone = -1;

    struct TNode {
        TFrameRange bounds; ///< Of the whole subtree.
        int first = 0;      ///< The node's own records.
        int count = 0;
        int left = kNone;
        int right = kNone;
    };

    int BuildNode(int first, int count);
    void BuildOrder();
    int FindRecordAt(int node, qint64 position) const;

    std::vector<TMarkerRegion> m_records;
    std::vector<TNode> m_nodes; ///< The root comes first.
    std::vector<int> m_sorted;
    std::vector<int> m_ranks;
};
