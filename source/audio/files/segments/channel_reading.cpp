/*
 * Reads several channels of a document into separate columns of float or double samples.
 * ReadChannels points a reused iterator at each selected channel, lets it read what the list has,
 * and fills the remainder with zeros. ApplyTransform then combines the first two columns in place.
 * The two Make functions create the iterators, which take channels in mask order when read through
 * a context.
 */
#include "audio/files/segments/channel_reading.h"

#include "audio/files/buffers/multi_file_buffer.h"

#include <algorithm>

namespace {

// Works in place on columns 0 and 1, so both inputs are read before either is written. For 0.8 and
// 0.2, MidSide gives 0.5 and 0.3, and SumDifference gives 1.0 and 0.6.
template <typename T>
void ApplyTransform(T* const* columns, int64_t outputIndex, int64_t count, EStereoTransform transform)
{
    if (transform == EStereoTransform::None)
        return;
    T* first = columns[0] + outputIndex;
    T* second = columns[1] + outputIndex;
    switch (transform) {
    case EStereoTransform::MidSide:
    case EStereoTransform::MidSideToo:
        for (int64_t i = 0; i < count; ++i) {
            const T a = first[i], b = second[i];
            first[i] = (a + b) * T(0.5);
            second[i] = (a - b) * T(0.5);
        }
        break;
    case EStereoTransform::SumDifference:
        for (int64_t i = 0; i < count; ++i) {
            const T a = first[i], b = second[i];
            first[i] = a + b;
            second[i] = a - b;
        }
        break;
    case EStereoTransform::MidOnly:
    case EStereoTransform::SideOnly: {
        const T sign = transform == EStereoTransform::MidOnly ? T(1) : T(-1);
        for (int64_t i = 0; i < count; ++i)
            first[i] = (first[i] + sign * second[i]) * T(0.5);
        // The two columns may be the same memory, in which case there is nothing to copy.
        if (first != second)
            std::copy_n(first, count, second);
        break;
    }
    default: break;
    }
}

template <typename T>
int64_t ReadChannels(TChannelReadContext& reader, const TChannelSegmentLists& channels, T* const* columns,
                     int64_t outputIndex, int64_t from, int64_t count, bool whole, uint64_t flags, uint64_t skipMask,
                     EStereoTransform transform, bool invert)
{
    // The stamp goes up once per call, not per channel, so the channels read here share one pass.
    if (reader.buffer && !(flags & kReadSamePass))
        ++reader.buffer->m_passStamp;
    int column = 0;
    size_t iterator = 0;
    // The mask has 64 bits, so channels from index 64 on are not read; shifting by 64 or more
    // would be undefined.
    for (int k = 0; k < std::min<int>(int(channels.size()), 64); ++k) {
        if (!(reader.channelMask & (uint64_t(1) << k)))
            continue;
        const TAudioSegmentListRef& list = channels[k];
        // Negative when the read begins past the channel's end, which the test below treats as no
        // frames.
        int64_t available = list ? std::min(count, list->GetLength() - from) : 0;
        // The skip mask is ignored under a transform, because the transform needs the real samples
        // of both columns.
        if (transform == EStereoTransform::None && (skipMask & (uint64_t(1) << k)))
            available = 0;
        int64_t read = 0;
        if (available > 0 && iterator < reader.iterators.size() && reader.iterators[iterator]) {
            TAudioSegmentListIterator& walker = *reader.iterators[iterator];
            // Retarget drops the old position, and SetRange finds the new one in the list just
            // set, so the order matters. The range covers just the available frames.
            walker.Retarget(reader.buffer, k, list);
            walker.SetRange(from, from + available - 1, whole);
            walker.outputColumn = column;
            if constexpr (std::is_same_v<T, float>)
                walker.ReadFloat(columns, outputIndex, available, invert);
            else
                walker.ReadDouble(columns, outputIndex, available, invert);
            read = available;
        }
        // For a count of 1000 with 600 frames available, the last 400 are zeroed. A channel that
        // is skipped, null or without an iterator gets a column of zeros.
        std::fill(columns[column] + outputIndex + std::max<int64_t>(read, 0), columns[column] + outputIndex + count,
                  T(0));
        // Columns are packed: mask 0b101 puts channel 0 in column 0 and channel 2 in column 1.
        // Skipped channels still use up a column and an iterator.
        ++column;
        ++iterator;
    }
    // The zeros take part as well, so a shorter second channel counts as silence in the mix.
    if (column >= 2)
        ApplyTransform(columns, outputIndex, count, transform);
    return count;
}

} // namespace

int64_t ReadChannelsFloat(TChannelReadContext& reader, const TChannelSegmentLists& channels, float* const* columns,
                          int64_t outputIndex, int64_t from, int64_t count, bool whole, uint64_t flags,
                          uint64_t skipMask, EStereoTransform transform, bool invert)
{
    // The column type selects the sample type of the template, here and in the double version.
    return ReadChannels(reader, channels, columns, outputIndex, from, count, whole, flags, skipMask, transform, invert);
}

int64_t ReadChannelsDouble(TChannelReadContext& reader, const TChannelSegmentLists& channels, double* const* columns,
                           int64_t outputIndex, int64_t from, int64_t count, bool whole, uint64_t flags,
                           uint64_t skipMask, EStereoTransform transform, bool invert)
{
    return ReadChannels(reader, channels, columns, outputIndex, from, count, whole, flags, skipMask, transform, invert);
}

void MakeReadIterators(TSegmentIterators& out, const TChannelSegmentLists& channels, TMultiFileBuffer* buffer,
                       int count, uint64_t readAhead, int64_t from, int64_t to)
{
    out.reserve(out.size() + size_t(count));
    // Appends to what the vector holds, and makes fewer than count iterators when there are fewer
    // channels.
    for (int k = 0; k < count && k < channels.size(); ++k)
        out.push_back(
            std::make_unique<TAudioSegmentListReadIterator>(buffer, k, channels[k], from, to, 0, 0, readAhead));
}

void MakeWriteIterators(TSegmentIterators& out, int count, TMultiFileBuffer* buffer,
                        const TChannelSegmentLists& channels)
{
    out.reserve(out.size() + size_t(count));
    // The range 0 to -1 stands for the whole list, since SetRange replaces a negative end by the
    // last frame.
    for (int k = 0; k < count && k < channels.size(); ++k)
        out.push_back(std::make_unique<TAudioSegmentListWriteIterator>(buffer, k, channels[k], 0, -1, 0, 1, 65536));
}
