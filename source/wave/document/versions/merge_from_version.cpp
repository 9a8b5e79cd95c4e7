/*
 * Puts a range of stored audio back into a wave, channel by channel, by working on segment lists
 * instead of samples. It first settles which channels take part and returns without touching the
 * wave when there are none. Ranges with equal ends whose pieces are single segments are
 * overwritten in place; otherwise the old range is removed and the piece inserted, which can
 * change the length of a channel.
 */
#include "wave/document/versions/merge_from_version.h"

#include "audio/values/wave_preferences.h"
#include "base/core/exception.h"
#include "base/threads/call_stack_tag_scope.h"
#include "wave/document/wave.h"

#include <QCoreApplication>

#include <cmath>
#include <vector>

namespace {

std::vector<int> ChannelsOf(const TWave& wave, uint64_t mask)
{
    std::vector<int> channels;
    for (int c = 0; c < wave.GetChannelCount() && c < 64; ++c) {
        if (mask & (uint64_t(1) << c))
            channels.push_back(c);
    }
    return channels;
}

} // namespace

void MergeAudioFromVersion(TWave& destination, const TWaveReadContext& source, int editMode,
                           const TMergeRange& sourceRange, const TMergeRange& destinationRange)
{
    Q_UNUSED(editMode);
    // A source without a channel that takes part leaves that channel alone.
    std::vector<int> channels;
    for (const int channel : ChannelsOf(destination, destinationRange.channels)) {
        if (channel < source.segmentLists.size() && source.segmentLists[channel])
            channels.push_back(channel);
    }
    if (channels.empty())
        return;

    if (sourceRange.start == destinationRange.start && sourceRange.end == destinationRange.end) {
        std::vector<TAudioSegmentListRef> pieces;
        bool single = true;
        for (const int channel : channels) {
            TAudioSegmentListRef piece =
                TAudioSegmentList::CopyRange(*source.segmentLists[channel], sourceRange.start, sourceRange.end);
            // One segment means that the first and the last are the same and not null. A single
            // channel that fails this sends all of them down the general path, and as the pieces
            // are only collected here, the wave is still unchanged at that point.
            single = single && piece && piece->First() && piece->First() == piece->Last();
            pieces.push_back(piece);
        }
        if (single) {
            for (size_t i = 0; i < channels.size(); ++i)
                TAudioSegmentList::OverwriteAt(destination.GetChannelSegmentListForEdit(channels[i]),
                                               destinationRange.start, pieces[i]);
            destination.UpdateEditMarks();
            return;
        }
    }

    TScopedTag<kBypassWaveSelection_tag> bypass;
    const int64_t sourceLength = sourceRange.end - sourceRange.start + 1;
    const int64_t destinationLength = destinationRange.end - destinationRange.start + 1;
    int64_t fade = int64_t(std::round(double(gWavePreferences.defFadeTimeAsMs) * source.pattern.sampleRate * 0.001));
    // A fade may take at most half of either range, so that the fades at its two edges cannot
    // overlap. With 10 ms at 44100 Hz the wish is 441 frames, but a source of 600 frames cuts it
    // to 300.
    fade = std::min({fade, sourceLength / 2, destinationLength / 2});
    if (fade < 3)
        fade = 0;
    // TODO(wave): crossfade the two edges between the old and the stored audio, once the fades and the mixing of a
    // version into a wave exist.
    if (fade > 0)
        throw TException(QCoreApplication::translate("TWave", "The audio cannot be merged with crossfades yet."));

    for (const int channel : channels) {
        TAudioSegmentListRef piece =
            TAudioSegmentList::CopyRange(*source.segmentLists[channel], sourceRange.start, sourceRange.end);
        TAudioSegmentList& list = destination.GetChannelSegmentListForEdit(channel);
        // Removing comes first, so that the piece lands where the old audio began. Putting 100
        // frames in place of 10 makes the channel 90 frames longer; without a piece only the
        // removal remains.
        TAudioSegmentList::RemoveRange(list, destinationRange.start, destinationRange.end);
        if (piece)
            TAudioSegmentList::InsertListAt(list, destinationRange.start, piece);
    }
    // Channels outside the mask kept their length while the others may have changed, so the
    // lengths are evened out; a single channel has nothing to be matched with.
    if (destination.GetChannelCount() > 1) {
        destination.RenewEditId();
        EqualizeChannelLengths(destination.MutableVersionControl().Detach().segmentLists, true);
    }
    destination.UpdateEditMarks();
    bypass.Release();
    destination.SetSelectedRange(destinationRange.start, destinationRange.end, destinationRange.channels, true);
}
