#pragma once

#include <cstdint>
#include <vector>

/// A set of indices, kept as sorted closed ranges that neither overlap nor touch.
class TIndexRangeSet {
public:
    struct TRange {
        std::int64_t first;
        std::int64_t last;

        bool operator==(const TRange&) const = default;
    };

    /// Both do nothing when `last` lies before `first`.
    void Add(std::int64_t first, std::int64_t last);
    void Remove(std::int64_t first, std::int64_t last);
    void Clear() { m_ranges.clear(); }

    bool IsEmpty() const { return m_ranges.empty(); }
    bool Contains(std::int64_t index) const;
    const std::vector<TRange>& Ranges() const { return m_ranges; }
    std::vector<std::int64_t> ToIndices() const;

    /// The indices that are in exactly one of the two.
    static TIndexRangeSet SymmetricDifference(const TIndexRangeSet& one, const TIndexRangeSet& other);

    bool operator==(const TIndexRangeSet&) const = default;

private:
    std::vector<TRange> m_ranges;
};

/// Applies the clicks of a list to a set that belongs to the caller.
struct TRangeSelection {
    enum class EMode : int { SelectOnly = 1, Toggle = 2, Extend = 3 };

    void Apply(std::int64_t index, EMode mode);

    std::int64_t anchor = 0;
    std::int64_t currentEnd = 0;
    TIndexRangeSet* set = nullptr;
};
