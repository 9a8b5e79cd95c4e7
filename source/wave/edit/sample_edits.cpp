/*
 * Changes the samples of a wave along two routes. Reversing, inverting, mixing and storing
 * computed samples hand a per-block rule to RewriteRange, which writes new audio to temporary
 * files; swapping and silencing only rearrange the channels' segment lists. Some functions open a
 * transaction of their own, while those that change the current version directly count on one the
 * caller has opened. Ranges include both end frames, so a length is end - start + 1, and bit c of
 * a channel mask stands for channel c.
 */
#include "wave/edit/sample_edits.h"

#include "audio/files/segments/audio_segment.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "base/core/exception.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "processing/passes/process_blocks.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/doc_processing_ref.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/edit/temporary_rewrite.h"
#include "wave/edit/wave_edit_support.h"

#include <QCoreApplication>

#include <bit>
#include <mutex>
#include <vector>

namespace {

// Runs the edit in a transaction of the kind, which a failure abandons before the error goes on.
template <typename TEdit>
void InTransaction(TWave& wave, const TTransactionKind& kind, TEdit edit)
{
    // Declared outside the try so that the handler can still reach it: Abandon has to run before
    // the rethrow unwinds the transaction.
    TScopedWaveTransaction transaction(wave, kind);
    try {
        edit();
    } catch (...) {
        transaction.Abandon();
        throw;
    }
}

bool IsChannelIn(uint64_t mask, int channel)
{
    // Mask 5 holds channels 0 and 2. The bound comes first because shifting a 64-bit value by 64
    // or more is undefined.
    return channel < 64 && (mask & (uint64_t(1) << channel));
}

} // namespace

void ReverseAudio(QWidget* parent, TWave& wave, const TWaveCopyRange& range)
{
    Q_UNUSED(parent);
    if (wave.GetChannelCount() >= 3) {
        ShowErrorMessage(QCoreApplication::translate(
            "Audio", "This option is only available for selection ranges in mono and stereo channels."));
        return;
    }
    if (!AcceptsChange(wave) || range.start == range.end)
        return;
    // TODO(qtx): show the progress titled "Reverse" over the parent window.
    const TDocProcessingRef hold(&wave);
    // The rule is empty because the order of reading does the work: RewriteRange takes the blocks
    // from the end of the range and turns each one round before the rule sees it.
    InTransaction(wave, kAudioReversedKind,
                  [&] { RewriteRange(wave, range, true, [](float* const*, int, int, int64_t) {}); });
}

void InvertPhase(QWidget* parent, TWave& wave, int editMode, const TWaveCopyRange& range)
{
    Q_UNUSED(parent);
    if (!AcceptsChange(wave))
        return;
    // TODO(processing): process the mid and side signals in the mid/side edit mode, once the runner writes results.
    Q_UNUSED(editMode);
    const TDocProcessingRef hold(&wave);
    InTransaction(wave, kPhaseInvertedKind,
                  [&] { RewriteRange(wave, range, false, BlockFunctionRule(InvertPhaseBlock, nullptr)); });
}

int32_t InvertPhaseBlock(void*, const TProcessInput& input, TProcessBlock& output, EBlockCall call)
{
    if (call == EBlockCall::End)
        return kBlockDone;
    for (int c = 0; c < input.channelCount; ++c) {
        for (int i = 0; i < input.frames; ++i)
            output.Channels()[c][i] = -input.channels[c][i];
    }
    // BlockFunctionRule throws unless the output reports exactly as many frames as it was given.
    output.frames = input.frames;
    return kBlockTake;
}

void SwapStereoChannels(TWave& wave, const TWaveCopyRange& range)
{
    // Bits 0 and 1 must both be set; further bits do not matter, so mask 7 also swaps the first
    // two channels.
    if (wave.GetChannelCount() < 2 || (range.channels & 3) != 3 || !AcceptsChange(wave))
        return;
    const TDocProcessingRef hold(&wave);
    InTransaction(wave, kStereoChannelsSwappedKind, [&] {
        const TAudioSegmentListRef left = wave.Content().segmentLists.value(0);
        const TAudioSegmentListRef right = wave.Content().segmentLists.value(1);
        // Both copies are taken before either channel is overwritten; otherwise the second copy
        // could pick up audio that the first overwrite had just put there.
        TAudioSegmentListRef leftCopy = left ? TAudioSegmentList::CopyRange(*left, range.start, range.end) : nullptr;
        TAudioSegmentListRef rightCopy = right ? TAudioSegmentList::CopyRange(*right, range.start, range.end) : nullptr;
        if (!leftCopy)
            return;
        const std::lock_guard lock(wave.WaveMutex());
        if (rightCopy)
            TAudioSegmentList::OverwriteAt(wave.GetChannelSegmentListForEdit(0), range.start, rightCopy);
        TAudioSegmentList::OverwriteAt(wave.GetChannelSegmentListForEdit(1), range.start, leftCopy);
        wave.SetSelectedRange(range.start, range.end, range.channels, false);
    });
}

void SwapStereoChannelsOfSelection(TWave& wave)
{
    try {
        SwapStereoChannels(wave, wave.GetRangeToProcess());
    } catch (const TException& exception) {
        ReportEditError(exception);
    }
}

void SilenceRangeInVersion(TWave& wave, const TWaveCopyRange& range)
{
    if (range.end < range.start)
        return;
    const std::lock_guard lock(wave.WaveMutex());
    for (int c = 0; c < wave.GetChannelCount(); ++c) {
        if (!IsChannelIn(range.channels, c))
            continue;
        TAudioSegmentList& list = wave.GetChannelSegmentListForEdit(c);
        // Taking frames out and putting as many back keeps the later audio in place: for 100..199,
        // old frame 200 drops to 100 and returns to 200 when 100 frames of silence go in at 100.
        TAudioSegmentList::RemoveRange(list, range.start, range.end);
        if (!list.IsEmpty())
            TAudioSegmentList::InsertSegment(list, std::make_unique<TSilenceSegment>(range.end - range.start + 1),
                                             range.start);
        if (wave.GetChannelCount() >= 2)
            TAudioSegmentList::MergeAdjacent(list);
    }
}

void InsertSilence(TWave& wave, bool leaveUnmerged, uint64_t keptMarker, const TWaveCopyRange& range)
{
    if (range.end < range.start || !AcceptsChange(wave))
        return;
    const TDocProcessingRef hold(&wave);
    const std::lock_guard lock(wave.WaveMutex());
    const int64_t length = range.end - range.start + 1;
    for (int c = 0; c < wave.GetChannelCount(); ++c) {
        if (!IsChannelIn(range.channels, c))
            continue;
        TAudioSegmentList& list = wave.GetChannelSegmentListForEdit(c);
        TAudioSegmentList::InsertSegment(list, std::make_unique<TSilenceSegment>(length), range.start);
        if (!leaveUnmerged && wave.GetChannelCount() >= 2)
            TAudioSegmentList::MergeAdjacent(list);
    }
    const uint64_t file = wave.GetSamplePattern().channels.mask;
    // Markers belong to the whole wave, so they move only when every channel of the file was
    // lengthened; otherwise the untouched channels still fit the old positions.
    if (wave.GetMarkers().IsEmpty() || (range.channels & file) != file)
        return;
    TMarkerSequence& markers = wave.MutableMarkers();
    for (int i = 0; i < markers.Count(); ++i) {
        const TMarker& marker = markers.At(i);
        // For 100..149 the length is 50: a marker at 120 goes to 170, while one at exactly 100
        // stays in front of the silence.
        if (marker.Position() > range.start && uint64_t(marker.Id()) != keptMarker)
            markers.WritableAt(i).SetPosition(marker.Position() + length);
    }
    // The kept marker can be overtaken by those that moved: with silence at 100..149 and the kept
    // one at 120, a marker at 110 lands on 160.
    markers.EnsurePositionOrder();
}

void AppendSilence(TWave& wave, uint64_t channels, int64_t frames)
{
    if (!AcceptsChange(wave))
        return;
    if (channels == 0)
        channels = wave.GetSamplePattern().channels.mask;
    const TDocProcessingRef hold(&wave);
    const std::lock_guard lock(wave.WaveMutex());
    // Read once before the loop, so that each channel gets its silence at the same frame even if
    // an insertion lengthens the wave.
    const int64_t end = wave.GetLength();
    for (int c = 0; c < wave.GetChannelCount(); ++c) {
        if (IsChannelIn(channels, c) && frames > 0)
            TAudioSegmentList::InsertSegment(wave.GetChannelSegmentListForEdit(c),
                                             std::make_unique<TSilenceSegment>(frames), end);
    }
}

void SilenceSelection(QWidget* parent, TWave& wave, int editMode)
{
    Q_UNUSED(parent);
    if (!AcceptsChange(wave))
        return;
    const TWaveCopyRange range = wave.GetRangeToProcess();
    if (range.end < range.start)
        return;
    TScopedWaveTransaction transaction(wave, kAudioMutedKind);
    try {
        // TODO(processing): multiply a lone mid or side signal by 0 through the offline runner in the mid/side mode.
        Q_UNUSED(editMode);
        SilenceRangeInVersion(wave, range);
    } catch (const TException& exception) {
        ReportEditError(exception);
    }
}

void MixIntoWave(QWidget* parent, TWave& wave, int64_t destinationStart, uint64_t destinationChannels,
                 const TRef<TWaveReadContext>& source, bool selectAfter, float destinationGain, float sourceGain,
                 int64_t sourceStart, int64_t sourceEnd, uint64_t sourceChannels)
{
    Q_UNUSED(parent);
    const uint64_t mask = destinationChannels & wave.GetSamplePattern().channels.mask;
    const uint64_t fromMask = sourceChannels & source->pattern.channels.mask;
    if (sourceEnd < sourceStart || mask == 0 || fromMask == 0)
        return;
    // TODO(qtx): show the progress titled "Mix" over the parent window.
    const TDocProcessingRef hold(&wave);
    std::vector<int> sourceOf;
    for (int c = 0; c < 64; ++c) {
        if (fromMask & (uint64_t(1) << c))
            sourceOf.push_back(c);
    }
    const int64_t frames = sourceEnd - sourceStart + 1;
    TChannelBuffers<float> one;
    RewriteRange(wave, {destinationStart, destinationStart + frames - 1, mask}, false,
                 [&](float* const* columns, int channels, int count, int64_t offset) {
                     for (int k = 0; k < channels; ++k) {
                         // Channels pair by rank in their masks, not by number, and the remainder
                         // wraps round when the source has fewer: source mask 5 gives sourceOf {0,
                         // 2}, so destination columns 0, 1, 2 take source channels 0, 2, 0.
                         const int from = sourceOf[size_t(k) % sourceOf.size()];
                         const int64_t first = sourceStart + offset;
                         // RewriteRange replaces nothing until its last block is done, so a source
                         // taken from this same wave is read without any of the mixed audio, and
                         // an unreadable block leaves the channels untouched.
                         if (!TWave::ReadRangeIntoBuffer(source, {first, first + count - 1, uint64_t(1) << from}, one))
                             ThrowUnreadableAudio();
                         for (int i = 0; i < count; ++i) {
                             const float d = columns[k][i] * destinationGain;
                             const float s = one[0][i] * sourceGain;
                             columns[k][i] = d + s;
                         }
                     }
                 });
    if (selectAfter)
        wave.SetSelectedRange(destinationStart, destinationStart + frames - 1, mask, false);
}

bool WriteSamplesIntoWaveRange(TWave& wave, int midSide, const float* const* samples, int64_t first, int64_t last,
                               uint64_t channels)
{
    // Buffers go by rank with the channels left after this masking: mask 10 puts samples[0] into
    // channel 1 and samples[1] into channel 3.
    channels &= wave.GetSamplePattern().channels.mask;
    if (!samples || last < first || channels == 0 || !AcceptsChange(wave))
        return false;
    // Decoding needs exactly one mid and one side buffer: mid 0.5 and side 0.2 give left 0.7 and
    // right 0.3. With another number of channels the buffers are stored as given.
    const bool decode = midSide == 1 && std::popcount(channels) == 2;
    const TDocProcessingRef hold(&wave);
    const std::lock_guard lock(wave.WaveMutex());
    try {
        TScopedWaveTransaction transaction(wave, kAudioProcessedKind);
        // The inner handler abandons while the transaction still exists; the outer one runs after
        // its destruction and turns a TException into a message and false. Other exceptions pass
        // on to the caller.
        try {
            // Long ranges go to temporary files block by block, as every rewrite does, so memory stays bounded.
            RewriteRange(wave, {first, last, channels}, false,
                         [&](float* const* columns, int count, int frames, int64_t offset) {
                             for (int i = 0; i < frames; ++i) {
                                 // Index 0 of a buffer is frame `first` of the wave, and later
                                 // blocks go on from their offset: frame 3 of the block at offset
                                 // 1048576 is index 1048579.
                                 const size_t at = size_t(offset + i);
                                 if (decode) {
                                     columns[0][i] = samples[0][at] + samples[1][at];
                                     columns[1][i] = samples[0][at] - samples[1][at];
                                 } else {
                                     for (int c = 0; c < count; ++c)
                                         columns[c][i] = samples[c][at];
                                 }
                             }
                         });
        } catch (...) {
            transaction.Abandon();
            throw;
        }
    } catch (const TException& exception) {
        ReportEditError(exception);
        return false;
    }
    return true;
}
