#include "base/math/index_range_set.h"

#include <algorithm>

void TIndexRangeSet::Add(std::int64_t first, std::int64_t last)
{
    if (last < first)
        return;

    // The first comparison of each pair keeps the second from overflowing.
    const auto begin = std::ranges::partition_point(
        m_ranges, [&](const TRange& range) { return range.last < first && range.last + 1 < first; });
    const auto end = std::ranges::partition_point(
        m_ranges, [&](const TRange& range) { return range.first <= last || range.first - 1 <= last; });
    if (begin != end) {
        first = std::min(first, begin->first);
        last = std::max(last, std::prev(end)->last);
    }
    m_ranges.insert(m_ranges.erase(begin, end), {first, last});
}

void TIndexRangeSet::Remove(std::int64_t first, std::int64_t last)
{
    if (last < first)
        return;

    std::vector<TRange> kept;
    for (const TRange& range : m_ranges) {
        if (range.first < first)
            kept.push_back({range.first, std::min(range.last, first - 1)});
        if (range.last > last)
            kept.push_back({std::max(range.first, last + 1), range.last});
    }
    m_ranges = std::move(kept);
}

bool TIndexRangeSet::Contains(std::int64_t index) const
{
    const auto range = std::ranges::lower_bound(m_ranges, index, {}, &TRange::last);
    return range != m_ranges.end() && range->first <= index;
}

std::vector<std::int64_t> TIndexRangeSet::ToIndices() const
{
    std::vector<std::int64_t> indices;
    for (const TRange& range : m_ranges) {
        for (std::int64_t index = range.first; index <= range.last; ++index)
            indices.push_back(index);
    }
    return indices;
}

TIndexRangeSet TIndexRangeSet::SymmetricDifference(const TIndexRangeSet& one, const TIndexRangeSet& other)
{
    const auto without = [](TIndexRangeSet set, const TIndexRangeSet& removed) {
        for (const TRange& range : removed.m_ranges)
            set.Remove(range.first, range.last);
        return set;
    };

    TIndexRangeSet result = without(one, other);
    const TIndexRangeSet onlyInOther = without(other, one);
    for (const TRange& range : onlyInOther.m_ranges)
        result.Add(range.first, range.last);
    return result;
}

void TRangeSelection::Apply(std::int64_t index, EMode mode)
{
    switch (mode) {
    case EMode::SelectOnly:
        set->Clear();
        set->Add(index, index);
        anchor = currentEnd = index;
        break;
    case EMode::Toggle:
        if (set->Contains(index)) {
            const std::int64_t first = set->Ranges().front().first;
            const std::int64_t last = set->Ranges().back().last;
            anchor = currentEnd = index < last ? last : first >= 0 ? first : index;
            set->Remove(index, index);
        } else {
            anchor = currentEnd = index;
            set->Add(index, index);
        }
        break;
    case EMode::Extend:
        set->Remove(std::min(anchor, currentEnd), std::max(anchor, currentEnd));
        currentEnd = index;
        set->Add(std::min(anchor, index), std::max(anchor, index));
        break;
    }
}
