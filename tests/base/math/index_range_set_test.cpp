/*
 * Checks a set of index ranges with inclusive ends, and the list selection that changes such a set
 * through a pointer.
 */
#include "base/math/index_range_set.h"

#include <gtest/gtest.h>

namespace {

using TRanges = std::vector<TIndexRangeSet::TRange>;

TEST(IndexRangeSet, RangesMergeSplitAndCancel)
{
    TIndexRangeSet set, other;
    set.Add(8, 9);
    set.Add(1, 3);
    set.Add(4, 6);
    // The end lies before the start, so nothing is added.
    set.Add(20, 19);
    EXPECT_EQ(set.Ranges(), TRanges({{1, 6}, {8, 9}}));
    set.Remove(3, 4);
    EXPECT_EQ(set.ToIndices(), std::vector<std::int64_t>({1, 2, 5, 6, 8, 9}));

    // Ends at the largest index, where stepping one past the end would overflow.
    other.Add(2, INT64_MAX);
    EXPECT_EQ(TIndexRangeSet::SymmetricDifference(set, other).Ranges(),
              TRanges({{1, 1}, {3, 4}, {7, 7}, {10, INT64_MAX}}));
}

TEST(RangeSelection, FollowsTheClicksOfAList)
{
    using enum TRangeSelection::EMode;
    TIndexRangeSet set;
    TRangeSelection selection{.set = &set};
    selection.Apply(5, SelectOnly);
    selection.Apply(8, Extend);
    // Extending again starts from the anchor 5 and replaces the range 5-8.
    selection.Apply(3, Extend);
    EXPECT_EQ(set.Ranges(), TRanges({{3, 5}}));

    selection.Apply(9, Toggle);
    selection.Apply(4, Toggle);
    EXPECT_EQ(selection.anchor, 9);
    // Removing 4 left the anchor at 9. Removing the anchor itself moves it to 3, the lowest index
    // left.
    selection.Apply(9, Toggle);
    EXPECT_EQ(selection.anchor, 3);
    EXPECT_EQ(set.Ranges(), TRanges({{3, 3}, {5, 5}}));
}

} // namespace
