/*
 * Changes a wave's format and channel layout, and inserts, moves, replaces or removes frames
 * channel by channel. The work is done on segment lists, which are copied or detached before a
 * change so that other contents sharing them keep their audio. Channel masks carry one bit per
 * channel, hence the loops that stop at 64. ChangeSamplePattern opens its own transaction; the
 * range operations open none and hold the wave's mutex instead.
 */
#include "audio/values/channels/channel_layouts.h"
#include "audio/values/channels/speaker_map.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"

#include <algorithm>
#include <bit>
#include <mutex>

namespace {

bool IsAmbisonics(EChannelLayout layout)
{
    return int(layout) >= 2000 && int(layout) <= 2006;
}

bool IsMultiMono(EChannelLayout layout)
{
    return int(layout) >= 3000 && int(layout) <= 3063;
}

// Gives a list in every case, an empty one when there is nothing to copy, so callers can store the
// result unchecked. The length is an upper limit: asking for 500 frames of a 300-frame list copies
// 0 to 299.
TAudioSegmentListRef CopyFrames(const TAudioSegmentListRef& list, int64_t length)
{
    if (!list || length <= 0)
        return MakeRef<TAudioSegmentList>();
    TAudioSegmentListRef copy = TAudioSegmentList::CopyRange(*list, 0, std::min(length, list->GetLength()) - 1);
    return copy ? copy : MakeRef<TAudioSegmentList>();
}

void CutTo(TWaveReadContext& content, int64_t length)
{
    for (TAudioSegmentListRef& list : content.segmentLists) {
        if (!list || list->GetLength() <= length)
            continue;
        // The handle may be shared with another content, so it is detached before frames go.
        // Cutting 250 frames to 100 then removes 100 to 249 from the private list only.
        TAudioSegmentList::Detach(list);
        TAudioSegmentList::RemoveRange(*list, length, list->GetLength() - 1);
        if (content.segmentLists.size() >= 2)
            TAudioSegmentList::MergeAdjacent(*list);
    }
}

} // namespace

// Applies just the properties that differ and does nothing when none do. A new rate or sample
// format changes only the pattern and leaves the segment lists alone; a new layout also rearranges
// the lists.
void TWave::ChangeSamplePattern(const TSamplePattern& pattern)
{
    const TSamplePattern& old = GetSamplePattern();
    const bool rate = pattern.sampleRate != old.sampleRate;
    // Floating-point depths are negative, so 32-bit integer and 32-bit float count as different
    // although their sizes match.
    const bool format = EffectiveBitDepth(pattern.sampleFormat) != EffectiveBitDepth(old.sampleFormat);
    const bool layout = pattern.channels.layout != old.channels.layout;
    if (!rate && !format && !layout)
        return;
    TScopedWaveTransaction transaction(*this, kAudioPropertiesChangedKind);
    if (rate) {
        WritableContent().pattern.sampleRate = pattern.sampleRate;
        emit signalUpdatedSampleRate();
    }
    if (format) {
        WritableContent().pattern.sampleFormat = pattern.sampleFormat;
        emit signalUpdatedBitFormat();
    }
    if (layout) {
        const EChannelLayout from = old.channels.layout;
        const EChannelLayout to = pattern.channels.layout;
        // The count and length describe the old layout, so they are read before the pattern and
        // the lists are changed.
        const int oldCount = std::max(GetChannelCount(), 1);
        const int64_t length = GetLength();
        TWaveReadContext& content = WritableContent();
        content.pattern.channels.AssignLayout(to);
        const int newCount = content.pattern.channels.count;
        const TSpeakerMap oldSpeakers = GetLayoutSpeakerMap(from);
        const TSpeakerMap newSpeakers = GetLayoutSpeakerMap(to);
        // Keeps the old lists within reach, since the next line empties the content's own.
        const TChannelSegmentLists oldLists = content.segmentLists;
        content.segmentLists.clear();
        // A wave keeps at least two lists. With one channel, the second list stays empty.
        content.segmentLists.resize(std::max(newCount, 2));
        // Decides how new channels find their audio. By index, sources repeat: with two old
        // channels, new channel 5 takes old channel 5 % 2 = 1. Otherwise a channel takes the old
        // one with the same speaker, and a speaker that the old layout lacks starts with an empty
        // list.
        const bool byIndex = IsAmbisonics(to) || IsMultiMono(to) || oldSpeakers.GetCount() == newSpeakers.GetCount() ||
                             from == EChannelLayout(0) || IsMultiMono(from) ||
                             (from == EChannelLayout(1) && to == EChannelLayout(0));
        for (int i = 0; i < content.segmentLists.size(); ++i) {
            int source = -1;
            if (i < newCount) {
                if (byIndex)
                    source = i % oldCount;
                else if (i < newSpeakers.GetCount())
                    source = oldSpeakers.IndexOf(newSpeakers[i]);
            }
            content.segmentLists[i] =
                source >= 0 ? CopyFrames(oldLists.value(source), length) : MakeRef<TAudioSegmentList>();
        }
        if (newCount >= 2)
            EqualizeChannelLengths(content.segmentLists, false);
    }
    UpdateEditMarks();
    emit signalPossibleStyleSwitch();
}

void TWave::InsertChannelsFrom(int64_t position, uint64_t channels, TWave& source)
{
    const std::lock_guard lock(m_waveMutex);
    // A channel takes part only if it is requested and both waves have it: a request of 7 between
    // two waves with mask 3 leaves 3. Audio goes from each source channel to the channel of the
    // same index.
    const uint64_t mask = channels & GetSamplePattern().channels.mask & source.GetSamplePattern().channels.mask;
    if (mask == 0)
        return;
    for (int c = 0; c < 64; ++c) {
        if (!(mask & (uint64_t(1) << c)) || c >= GetChannelCount() || c >= source.GetChannelCount())
            continue;
        const TAudioSegmentListRef& from = source.Content().segmentLists.value(c);
        if (!from || from->IsEmpty())
            continue;
        TAudioSegmentListRef copy = TAudioSegmentList::CopyRange(*from, 0, from->GetLength() - 1);
        if (copy)
            TAudioSegmentList::InsertListAt(GetChannelSegmentListForEdit(c), position, copy);
    }
    if (GetChannelCount() >= 2)
        EqualizeChannelLengths(WritableContent().segmentLists, false);
}

// Overwrites frames from the position on and leaves the source without audio, even when the
// channel mask is 0.
void TWave::MoveChannelsFrom(int64_t position, uint64_t channels, TWave& source, int64_t lengthLimit)
{
    const std::lock_guard lock(m_waveMutex);
    const std::lock_guard sourceLock(source.m_waveMutex);
    // The source's own content can be cut because it is emptied below anyway.
    if (lengthLimit > 0 && source.GetLength() > lengthLimit)
        CutTo(source.WritableContent(), lengthLimit);
    if (channels != 0) {
        const int lowest = std::countr_zero(channels);
        const int highest = 63 - std::countl_zero(channels);
        for (int i = 0; i <= highest - lowest && i < source.GetChannelCount(); ++i) {
            // Source channels count from 0 and targets from the lowest set bit. For mask 12,
            // lowest is 2 and highest is 3, so source channels 0 and 1 land on 2 and 3.
            const int target = lowest + i;
            if (target >= GetChannelCount())
                break;
            const TAudioSegmentListRef& from = source.Content().segmentLists.value(i);
            if (from)
                TAudioSegmentList::OverwriteAt(GetChannelSegmentListForEdit(target), position, from);
        }
    }
    if (GetChannelCount() >= 2)
        EqualizeChannelLengths(WritableContent().segmentLists, false);
    TWaveReadContext& emptied = source.WritableContent();
    // Each list is replaced rather than cleared in place, so other holders of the old lists keep
    // their audio.
    for (TAudioSegmentListRef& list : emptied.segmentLists)
        list = MakeRef<TAudioSegmentList>();
}

void TWave::ReplaceRangeFromWave(TWave& source, int64_t lengthLimit, const TWaveCopyRange& range)
{
    const std::lock_guard lock(m_waveMutex);
    const std::lock_guard sourceLock(source.m_waveMutex);
    const EChannelLayout layout = GetSamplePattern().channels.layout;
    const TSpeakerMap selected = MakeSpeakerMapFromMask(range.channels, layout);
    const TSpeakerMap speakers = GetLayoutSpeakerMap(layout);
    // The cut works on this copy, and CutTo detaches each list that it shortens, so the source
    // wave keeps its full length.
    TWaveReadContext copy(source.Content());
    if (lengthLimit > 0 && source.GetLength() > lengthLimit)
        CutTo(copy, lengthLimit);
    const int sourceChannels = std::max(int(copy.segmentLists.size()), 1);
    for (int i = 0; i < GetChannelCount() && i < 64; ++i) {
        if (!(range.channels & (uint64_t(1) << i)))
            continue;
        // The channel's place among the selected speakers picks the source list, so the second of
        // two selected speakers takes list 1. Without a match its own index is used, and the
        // modulo below wraps indexes beyond the source's lists.
        int k = i < speakers.GetCount() ? selected.IndexOf(speakers[i]) : -1;
        if (k < 0)
            k = i;
        TAudioSegmentList& list = GetChannelSegmentListForEdit(i);
        // Removing before inserting lets the new audio be longer or shorter than the old range. An
        // empty source list leaves only the removal.
        TAudioSegmentList::RemoveRange(list, range.start, range.end);
        const TAudioSegmentListRef& from = copy.segmentLists.value(k % sourceChannels);
        if (from && !from->IsEmpty()) {
            TAudioSegmentListRef inserted = TAudioSegmentList::CopyRange(*from, 0, from->GetLength() - 1);
            if (inserted)
                TAudioSegmentList::InsertListAt(list, range.start, inserted);
        }
    }
}

void TWave::RemoveRange(int64_t start, int64_t end, uint64_t channels)
{
    if (end < start)
        return;
    const std::lock_guard lock(m_waveMutex);
    const uint64_t file = GetSamplePattern().channels.mask;
    for (int c = 0; c < GetChannelCount() && c < 64; ++c) {
        if (channels & (uint64_t(1) << c))
            TAudioSegmentList::RemoveRange(GetChannelSegmentListForEdit(c), start, end);
    }
    TWaveReadContext& content = WritableContent();
    if (GetChannelCount() >= 2)
        EqualizeChannelLengths(content.segmentLists, true);
    // Markers belong to the whole wave, so they move only when every channel loses the range:
    // cutting channel 0 of a two-channel wave leaves them alone. Frames 100 to 199 are passed as
    // 100 and 200, since end is the last frame removed.
    if (!content.markers->IsEmpty() && (channels & file) == file)
        content.MutableMarkers().RemoveRange(start, end + 1);
}
