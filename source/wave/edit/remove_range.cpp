/*
 * Deletes audio from a wave in three ways: cutting a range, keeping only the selection, or cutting
 * with a crossfade over the joint. The range functions let exceptions through, while the selection
 * functions and TrimWave report a TException to the user. Each first turns down a single-channel
 * edit in edit mode 1. Where a transaction is opened, it is abandoned before the exception moves
 * on, so reporting happens after the edit has been given up.
 */
#include "wave/edit/remove_range.h"

#include "audio/markers/marker_sequence.h"
#include "audio/values/wave_preferences.h"
#include "base/core/exception.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "qtx/documents/doc_processing_ref.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/edit/fades.h"
#include "wave/edit/temporary_rewrite.h"
#include "wave/edit/wave_edit_support.h"

#include <QCoreApplication>

#include <algorithm>
#include <bit>

namespace {

// Only a mask with exactly one channel is refused; an empty mask passes, as does one with several
// channels.
bool RefusedInMidSide(int editMode, uint64_t channels)
{
    if (editMode != 1 || std::popcount(channels) != 1)
        return false;
    TWave::ShowMidSideSingleChannelRefusal();
    return true;
}

} // namespace

// Opens no transaction itself; the callers below that need one wrap this call.
void RemoveWaveRange(TWave& wave, int editMode, const TWaveCopyRange& range)
{
    if (!AcceptsChange(wave) || RefusedInMidSide(editMode, range.channels))
        return;
    wave.RemoveRange(range.start, range.end, range.channels);
    if (range.end >= range.start) {
        PlaceCursorAfterRemoval(wave, range.channels, range.start);
    }
}

void RemoveWaveSelection(TWave& wave, int editMode)
{
    const TFrameRange selection = wave.GetSelectedRange();
    const bool empty = selection.end < selection.start;
    // Without a selection the mask is 0, so the refusal for a single channel can't be triggered.
    const TWaveCopyRange range{selection.start, selection.end, empty ? 0 : wave.GetEffectiveChannelMask()};
    try {
        TScopedWaveTransaction transaction(wave, kAudioRangeDeletedKind);
        try {
            RemoveWaveRange(wave, editMode, range);
        } catch (...) {
            transaction.Abandon();
            throw;
        }
    } catch (const TException& exception) {
        ReportEditError(exception);
    }
}

void TrimWave(TWave& wave, int editMode)
{
    const TFrameRange selection = wave.GetSelectedRange();
    if (!AcceptsChange(wave) || selection.end < selection.start)
        return;
    const uint64_t channels = wave.GetEffectiveChannelMask();
    if (RefusedInMidSide(editMode, channels))
        return;
    try {
        TScopedWaveTransaction transaction(wave, kAudioRangeCroppedKind);
        try {
            const int64_t length = wave.GetLength();
            // The tail goes first, so that the head's frame numbers still hold.
            if (selection.end < length - 1)
                wave.RemoveRange(selection.end + 1, length - 1, channels);
            // With 1000 frames and 200..299 selected, first 300..999 and then 0..199 are removed,
            // which leaves 100 frames.
            if (selection.start > 0)
                wave.RemoveRange(0, selection.start - 1, channels);
            wave.SetCursorPositionAndChannels(channels, 0, false, true);
        } catch (...) {
            transaction.Abandon();
            throw;
        }
    } catch (const TException& exception) {
        ReportEditError(exception);
    }
}

int64_t SmoothRemoveCrossfadeFrames(int milliseconds, int sampleRate)
{
    const int64_t frames = int64_t(milliseconds) * sampleRate / 1000;
    // Rounds down to an even count so that the crossfade has two equal halves: 15 ms at 44100 Hz
    // are 661 frames, which become 660. A negative time gives 0.
    return std::max<int64_t>(frames / 2 * 2, 0);
}

void SmoothRemoveWaveRange(TWave& wave, int editMode, const TWaveCopyRange& range)
{
    if (!AcceptsChange(wave) || RefusedInMidSide(editMode, range.channels))
        return;
    const int milliseconds = gWavePreferences.defFadeTimeAsMs;
    const int rate = wave.GetSamplePattern().sampleRate;
    const int64_t crossfade = SmoothRemoveCrossfadeFrames(milliseconds, rate);
    const int64_t half = std::max<int64_t>(int64_t(milliseconds) * rate / 2000, 0);
    const int64_t from = range.start;
    const int64_t to = range.end;
    // The range is too short to hold the crossfade, so it is cut without one. Edit mode 0 is
    // passed on because the refusal has already been checked above.
    if (to - from + 1 < crossfade) {
        TScopedWaveTransaction transaction(wave, kAudioRangeDeletedKind);
        try {
            RemoveWaveRange(wave, 0, range);
        } catch (...) {
            transaction.Abandon();
            throw;
        }
        return;
    }
    const TDocProcessingRef hold(&wave);
    TScopedWaveTransaction transaction(wave, kSmoothDeleteKind);
    try {
        const uint64_t mask = range.channels & wave.GetSamplePattern().channels.mask;
        const EFadeShape shape = gWavePreferences.defFadeShape;
        const bool endsAtLast = to == wave.GetLength() - 1;
        const bool startsAtZero = from == 0;
        // Taken before the rewrite, so the tail is read from the audio as it was.
        const TRef<TWaveReadContext> before = wave.VersionControl().CurrentHandle();
        TChannelBuffers<float> tail;
        RewriteRange(wave, {from, from + crossfade - 1, mask}, false,
                     [&](float* const* head, int channels, int frames, int64_t offset) {
                         // The end of the range is blended into its beginning. For 1000..2999 and
                         // a crossfade of 400, frames 2600..2999 are mixed over 1000..1399, and
                         // 1400..2999 are removed afterwards.
                         const int64_t tailStart = to - crossfade + 1 + offset;
                         if (!TWave::ReadRangeIntoBuffer(before, {tailStart, tailStart + frames - 1, mask}, tail))
                             ThrowUnreadableAudio();
                         for (int i = 0; i < frames; ++i) {
                             const double x = double(offset + i) / double(crossfade);
                             // The tail leads into the audio after the range and fades in, while
                             // the head continues the audio before it and fades out. At the end of
                             // the wave nothing follows, so the head simply fades to silence; at
                             // frame 0 only the fade-in of the tail remains.
                             const float in = endsAtLast ? 0.0f : FadeShapeGain(shape, x);
                             const float out = startsAtZero ? 0.0f : FadeShapeGain(shape, 1 - x);
                             for (int c = 0; c < channels; ++c)
                                 head[c][i] = in * tail[c][i] + out * head[c][i];
                         }
                     });
        for (int c = 0; c < wave.GetChannelCount() && c < 64; ++c) {
            if (mask & (uint64_t(1) << c))
                TAudioSegmentList::RemoveRange(wave.GetChannelSegmentListForEdit(c), from + crossfade, to);
        }
        PadChannelsWithSilence(wave);
        const uint64_t file = wave.GetSamplePattern().channels.mask;
        // Markers belong to the whole wave, so they are removed only when every channel is cut.
        // The bounds lie half a crossfade inside the range, which puts the joint for markers in
        // the middle of the blend.
        if (!wave.GetMarkers().IsEmpty() && mask == file)
            wave.MutableMarkers().RemoveRange(from + half, to - half + 1);
        PlaceCursorAfterRemoval(wave, mask, from);
    } catch (...) {
        transaction.Abandon();
        throw;
    }
}

// SmoothRemoveWaveRange opens and abandons its own transaction, so only the reporting is left to
// do here.
void SmoothRemoveWaveSelection(TWave& wave, int editMode)
{
    const TFrameRange selection = wave.GetSelectedRange();
    const bool empty = selection.end < selection.start;
    try {
        SmoothRemoveWaveRange(wave, editMode,
                              {selection.start, selection.end, empty ? 0 : wave.GetEffectiveChannelMask()});
    } catch (const TException& exception) {
        ReportEditError(exception);
    }
}
