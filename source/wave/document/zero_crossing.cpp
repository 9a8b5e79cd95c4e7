/*
 * Searches a wave for the frame nearest a position where the signal changes sign, and moves
 * selection edges there. FindZeroCrossingInDocument picks up to two channels, has ReadSpan load
 * the whole search window as 16-bit values, and compares neighbouring frames in search direction.
 * The wave's own method and the selection snapping supply the kind, limit and offset. A search
 * without result gives back its start, so callers need no error path.
 */
#include "wave/document/zero_crossing.h"

#include "audio/files/buffers/multi_file_buffer.h"
#include "audio/files/segments/channel_reading.h"
#include "audio/values/wave_preferences.h"
#include "wave/document/wave.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Truncation turns values smaller than one 16-bit step into 0, so 0.00002 counts as silence. Full
// scale 1.0 would be 32768 and is clamped to 32767.
int Int16Of(double value)
{
    return int(std::clamp(std::trunc(value * 32768.0), -32768.0, 32767.0));
}

// The frames first..last of the channels as 16-bit values, or nothing when the audio does not reach them.
std::vector<std::vector<int>> ReadSpan(const TChannelSegmentLists& lists, int64_t first, int64_t last)
{
    const int count = int(lists.size());
    const int64_t frames = last - first + 1;
    // `last` is inclusive, so a list of 100 frames allows at most 99. One channel that is too
    // short empties the whole result.
    for (const TAudioSegmentListRef& list : lists) {
        if (!list || list->GetLength() <= last || first < 0)
            return {};
    }
    TAudioFileReadBuffer buffer(count);
    // One mask bit is set for each list, so two lists give 3.
    TChannelReadContext reader{{}, &buffer, (uint64_t(1) << count) - 1};
    MakeReadIterators(reader.iterators, lists, &buffer, count, 32768, first, last);
    std::vector<std::vector<double>> columns(static_cast<size_t>(count),
                                             std::vector<double>(static_cast<size_t>(frames)));
    std::vector<double*> pointers;
    for (std::vector<double>& column : columns)
        pointers.push_back(column.data());
    ReadChannelsDouble(reader, lists, pointers.data(), 0, first, frames, true, 0, 0, EStereoTransform::None, false);
    std::vector<std::vector<int>> values(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        for (const double value : columns[size_t(c)])
            values[size_t(c)].push_back(Int16Of(value));
    }
    return values;
}

// Zero satisfies both sides of the directed kinds, so two zero frames in a row count as falling
// and as rising: digital silence matches at once.
bool IsCrossing(ECrossingKind kind, int previous, int current)
{
    switch (kind) {
    case ECrossingKind::Falling: return previous >= 0 && current <= 0 && current <= previous;
    case ECrossingKind::Rising: return previous <= 0 && current >= 0 && current >= previous;
    case ECrossingKind::Any: return current == 0 || (previous > 0 && current <= 0) || (previous <= 0 && current > 0);
    }
    return false;
}

} // namespace

int64_t FindZeroCrossingInDocument(const TWaveReadContext& content, ECrossingKind kind, int64_t start, uint64_t mask,
                                   int64_t limit, int64_t offset)
{
    const int channelCount = std::min<int>(content.segmentLists.size(), 64);
    // Shifting a 64-bit value by 64 is undefined, so the full mask is written out for that case.
    const uint64_t all = channelCount >= 64 ? ~uint64_t(0) : (uint64_t(1) << channelCount) - 1;
    TChannelSegmentLists lists;
    // The lowest channels win: mask 14 on a four-channel wave, with all channels in its pattern,
    // reads channels 1 and 2.
    for (int c = 0; c < channelCount && lists.size() < 2; ++c) {
        if ((mask & all & content.pattern.channels.mask) & (uint64_t(1) << c))
            lists.append(content.segmentLists[c]);
    }
    if (lists.isEmpty() || start == limit)
        return start;

    const int rate = std::max(content.pattern.sampleRate, 0);
    // A scan range of 10 ms at 44100 Hz gives 441 frames. The minimum of 1 leaves no pair to
    // compare, so the start is returned.
    const int64_t window = std::max<int64_t>(int64_t(gWavePreferences.snapScanRange) * rate / 1000, 1);
    const bool forward = start < limit;
    const int64_t length = lists.first() ? lists.first()->GetLength() : 0;
    // With offset 0 the read begins one frame on the other side of the start, so the first pair
    // includes it: a forward search from 1000 compares 999 with 1000, a backward one 1001 with
    // 1000.
    const int64_t from = forward ? std::max<int64_t>(0, start + offset - 1) : std::min(start + offset + 1, length - 1);
    // Read backward, a crossing in time is the other kind in reading order.
    if (!forward && kind != ECrossingKind::Any)
        kind = kind == ECrossingKind::Rising ? ECrossingKind::Falling : ECrossingKind::Rising;

    // The limit is inclusive: from 999 to 1009 are 11 frames. A limit behind the first frame gives
    // no positive count and ends the search below.
    const int64_t available = forward ? limit - from + 1 : from - limit + 1;
    // Past the end of the audio nothing can be found.
    const int64_t steps = std::min({window, available, forward ? length - from : from + 1});
    if (steps <= 0)
        return start;
    const int64_t first = forward ? from : from - steps + 1;
    const int64_t last = forward ? from + steps - 1 : from;
    const std::vector<std::vector<int>> values = ReadSpan(lists, first, last);
    if (values.empty())
        return start;
    const auto frameAt = [&](int64_t step) { return forward ? from + step : from - step; };
    for (int64_t step = 1; step < steps; ++step) {
        for (const std::vector<int>& channel : values) {
            // The values are stored in time order from `first`, whatever the search direction,
            // hence the subtraction.
            const int previous = channel[size_t(frameAt(step - 1) - first)];
            const int current = channel[size_t(frameAt(step) - first)];
            // One crossing channel is enough. For -5 at frame 100 and 3 at 101, a forward search
            // for Rising returns 100, the frame before the change, while Any returns 101.
            if (IsCrossing(kind, previous, current))
                return kind == ECrossingKind::Any ? frameAt(step) : frameAt(step - 1);
        }
    }
    return start;
}

int64_t TWave::FindZeroCrossing(int64_t position, int64_t channels, bool forwards) const
{
    const ECrossingKind kind = kCrossingKinds[forwards ? 1 : 0];
    // The cast keeps the bits, so a channel value of -1 selects all channels.
    return FindZeroCrossingInDocument(Content(), kind, position, uint64_t(channels), forwards ? GetLength() - 1 : 0, 0);
}

void SnapSelectionToZeroCrossings(TWave& wave, bool snapStart, bool snapEnd, int displayMode, int direction)
{
    const TFrameRange selection = wave.GetSelectedRange();
    if (selection.IsEmpty() || !gWavePreferences.snapToZeroCrossing || displayMode != 0)
        return;
    const uint64_t channels = wave.GetEffectiveChannelMask();
    const int64_t last = wave.GetLength() - 1;
    // -1 marks an edge that was not searched and keeps its old position below.
    int64_t start = -1;
    int64_t end = -1;
    // Direction 0 widens the selection, since the start searches backward and the end forward.
    // Passed as offset as well, 1 or -1 makes the search begin at the edge itself.
    if (snapStart)
        start = FindZeroCrossingInDocument(wave.Content(), kCrossingKinds[0], selection.start, channels,
                                           direction >= 1 ? last : 0, direction);
    if (snapEnd)
        end = FindZeroCrossingInDocument(wave.Content(), kCrossingKinds[1], selection.end, channels,
                                         direction >= 0 ? last : 0, direction);
    if (snapStart || snapEnd)
        wave.SetSelectedRange(start < 0 ? selection.start : start, end < 0 ? selection.end : end, channels, true);
}
