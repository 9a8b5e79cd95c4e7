#pragma once

#include "audio/files/segments/segment_list_iterator.h"

#include <memory>
#include <vector>

/// Iterators for the channels of a document, in channel order; they own what they hold.
using TSegmentIterators = std::vector<std::unique_ptr<TAudioSegmentListIterator>>;

/// How the first two columns are combined after a multi-channel read.
enum class EStereoTransform : int32_t {
    None = 0,
    MidSide = 1, ///< (L + R) / 2 and (L - R) / 2.
    SumDifference = 2,
    MidSideToo = 3, ///< As MidSide.
    MidOnly = 4,    ///< (L + R) / 2 in both.
    SideOnly = 5,   ///< (L - R) / 2 in both.
};

/// The reading context of a document: reused iterators, the buffer that they share and the channels to read.
struct TChannelReadContext {
    TSegmentIterators iterators;
    TMultiFileBuffer* buffer = nullptr;
    uint64_t channelMask = 0;
};

/// Bit 35 of the flags of a multi-channel read: the read continues the buffer's current pass.
inline constexpr uint64_t kReadSamePass = uint64_t(1) << 35;

/// Fills one column for each channel of the mask with `count` frames from `from` on, zero-filling what the channel
/// does not have; then applies the transform to columns 0 and 1. With EStereoTransform::None, channels of the skip
/// mask are all zeros. Returns `count`. The context needs one iterator for each channel to read.
int64_t ReadChannelsFloat(TChannelReadContext& reader, const TChannelSegmentLists& channels, float* const* columns,
                          int64_t outputIndex, int64_t from, int64_t count, bool whole, uint64_t flags,
                          uint64_t skipMask, EStereoTransform transform, bool invert);
int64_t ReadChannelsDouble(TChannelReadContext& reader, const TChannelSegmentLists& channels, double* const* columns,
                           int64_t outputIndex, int64_t from, int64_t count, bool whole, uint64_t flags,
                           uint64_t skipMask, EStereoTransform transform, bool invert);

/// One read iterator for each of the first `count` channels, on slot k for channel k.
void MakeReadIterators(TSegmentIterators& out, const TChannelSegmentLists& channels, TMultiFileBuffer* buffer,
                       int count, uint64_t readAhead, int64_t from, int64_t to);
/// One write iterator for each of the first `count` channels, over the whole lists, with 64 KiB of read-ahead.
void MakeWriteIterators(TSegmentIterators& out, int count, TMultiFileBuffer* buffer,
                        const TChannelSegmentLists& channels);
