/*
 * Moves a stretch of audio along the time line by editing the segment lists of the chosen
 * channels, without processing samples. The lists are changed under the wave's mutex and inside
 * one transaction, then the channels are padded and the moved range is selected. An exception
 * abandons the transaction before it travels on.
 */
#include "wave/edit/nudge_range.h"

#include "qtx/documents/doc_processing_ref.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/edit/wave_edit_support.h"

#include <mutex>

void NudgeWaveRange(TWave& wave, int64_t newFirst, const TWaveCopyRange& range)
{
    if (range.end < range.start || newFirst < 0 || newFirst == range.start || !AcceptsChange(wave))
        return;
    const TDocProcessingRef hold(&wave);
    const std::lock_guard lock(wave.WaveMutex());
    TScopedWaveTransaction transaction(wave, kAudioNudgedKind);
    // Channels that the wave doesn't have are dropped from the request.
    const uint64_t channels = range.channels & wave.GetSamplePattern().channels.mask;
    try {
        // Every channel of the range moves, so that the channels of a stereo pair stay in step.
        for (int c = 0; c < wave.GetChannelCount() && c < 64; ++c)
            if (channels & (uint64_t(1) << c))
                TAudioSegmentList::MoveRange(wave.GetChannelSegmentListForEdit(c), range.start, range.end, newFirst);
        PadChannelsWithSilence(wave);
        // The end is inclusive: frames 100..199 moved to 50 are selected as 50..149.
        wave.SetSelectedRange(newFirst, newFirst + range.end - range.start, channels, true);
    } catch (...) {
        transaction.Abandon();
        throw;
    }
}
