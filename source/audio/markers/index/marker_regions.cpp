/*
 * Arranges regions in a centred interval tree and finds one that covers a position. BuildNode
 * partitions the records in place, so that a node's own records lie between those of its left and
 * right subtrees. The sorted order and the ranks hold indexes into that final arrangement, which
 * is why BuildOrder has to run last. Range ends are inclusive.
 */
#include "audio/markers/index/marker_regions.h"

#include <algorithm>
#include <numeric>
#include <span>

namespace {

constexpr int kLargestLeaf = 16;

// The records must not be empty, as std::ranges::min and max need an element; BuildNode returns
// early for a count of 0.
TFrameRange BoundsOf(std::span<const TMarkerRegion> records)
{
    return {std::ranges::min(records, {}, &TMarkerRegion::start).start,
            std::ranges::max(records, {}, &TMarkerRegion::end).end};
}

struct TPartition {
    int leftCount;
    int rightCount;
};

/// Brings the records that end before the centre to the front, and those that start after it to the back.
TPartition Partition(std::span<TMarkerRegion> records, qint64 centre)
{
    size_t front = 0;
    size_t back = records.size();
    // Records before `front` end before the centre, those from `front` to `i` touch it, those from
    // `back` on start after it, and the rest are unseen. A record swapped in from the back is
    // unseen too, so `i` stays; one swapped in from the front has been looked at, so `i` moves on.
    for (size_t i = 0; i < back;) {
        if (records[i].end < centre)
            std::swap(records[i++], records[front++]);
        else if (records[i].start > centre)
            std::swap(records[i], records[--back]);
        else
            ++i;
    }
    return {int(front), int(records.size() - back)};
}

} // namespace

TMarkerRegions TMarkerRegions::Build(std::vector<TMarkerRegion> records)
{
    TMarkerRegions regions;
    regions.m_records = std::move(records);
    regions.BuildNode(0, regions.Count());
    regions.BuildOrder();
    return regions;
}

int TMarkerRegions::BuildNode(int first, int count)
{
    if (count == 0)
        return kNone;

    const auto run = std::span(m_records).subspan(size_t(first), size_t(count));
    TNode node{.bounds = BoundsOf(run), .first = first, .count = count};
    const size_t index = m_nodes.size();
    // The slot is taken before the recursion, which puts the root at index 0. The node is filled
    // in locally and stored by index at the end, because the recursion may reallocate m_nodes.
    m_nodes.emplace_back();

    // Empty regions at one position have no centre that would part them.
    if (count > kLargestLeaf && !node.bounds.IsEmpty()) {
        // Neither side can take all the records, since the centre lies within the bounds; so the
        // recursion ends. With 20 records, 6 on the left and 5 on the right, the node keeps the 9
        // from first + 6, and the right child begins at first + 15.
        const auto [leftCount, rightCount] = Partition(run, std::midpoint(node.bounds.start, node.bounds.end));
        node.first = first + leftCount;
        node.count = count - leftCount - rightCount;
        node.left = BuildNode(first, leftCount);
        node.right = BuildNode(first + count - rightCount, rightCount);
    }
    m_nodes[index] = node;
    return int(index);
}

void TMarkerRegions::BuildOrder()
{
    m_sorted.resize(m_records.size());
    std::iota(m_sorted.begin(), m_sorted.end(), 0);
    std::ranges::sort(m_sorted, {}, [this](int index) {
        return std::pair(m_records[size_t(index)].start, m_records[size_t(index)].end);
    });

    // The inverse of m_sorted: {2, 0, 1} gives the ranks {1, 2, 0}.
    m_ranks.resize(m_records.size());
    for (size_t rank = 0; rank < m_sorted.size(); ++rank)
        m_ranks[size_t(m_sorted[rank])] = int(rank);
}

TFrameRange TMarkerRegions::Extent() const
{
    return IsEmpty() ? TFrameRange{} : m_nodes.front().bounds;
}

int TMarkerRegions::FindRecordAt(int nodeIndex, qint64 position) const
{
    if (nodeIndex == kNone || !m_nodes[size_t(nodeIndex)].bounds.Contains(position))
        return kNone;

    const TNode& node = m_nodes[size_t(nodeIndex)];
    if (const int hit = FindRecordAt(node.left, position); hit != kNone)
        return hit;
    for (int i = node.first; i < node.first + node.count; ++i) {
        if (m_records[size_t(i)].Range().Contains(position))
            return i;
    }
    return FindRecordAt(node.right, position);
}

TFrameRange TMarkerRegions::FindRegionAt(qint64 position, ERegionSearch search) const
{
    if (IsEmpty())
        return {};

    // First skips the lookup and takes the front record in tree order, which need not be the
    // earliest. A search other than AtPosition also falls back to it when nothing covers the
    // position.
    const int hit = search == ERegionSearch::First ? kNone : FindRecordAt(0, position);
    if (hit == kNone)
        return search == ERegionSearch::AtPosition ? TFrameRange{} : m_records.front().Range();

    int rank = RankOf(hit);
    // Among equal starts the ends ascend, so walking back shortens the region until the next would
    // no longer reach the position. For 100..199, 100..299 and 100..399 at position 250, a hit on
    // the last moves to 100..299.
    while (rank > 0 && SortedAt(rank - 1).start == SortedAt(rank).start && SortedAt(rank - 1).end >= position)
        --rank;
    return SortedAt(rank).Range();
}
