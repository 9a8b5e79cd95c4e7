/*
 * Restores audio that was cut out by looking at the files which the remaining segments still refer
 * to. For a range, a first survey without changes decides between a message and an edit; only then
 * is a transaction opened and each recoverable channel's range exchanged for the rebuilt segments.
 * At a bound of the wave, the first or last segment is continued with the part of its file that
 * lies outside it. Both ways pad the channels and select what was restored.
 */
#include "wave/edit/recover_audio.h"

#include "audio/files/objects/audio_file.h"
#include "audio/files/segments/audio_segment.h"
#include "qtx/documents/doc_processing_ref.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/edit/wave_edit_support.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

QString Text(const char* text)
{
    return QCoreApplication::translate("TWave", text);
}

bool Has(uint64_t mask, int channel)
{
    // The test for 64 comes first, because a larger shift would be undefined.
    return channel < 64 && (mask & (uint64_t(1) << channel));
}

int ListCount(const TWave& wave)
{
    return std::min<int>(int(wave.Content().segmentLists.size()), 64);
}

// With a null result it only reports the status, which is how the survey uses it; the edit calls
// it again with a place for the new list. The optional flag is set when no source file was found
// for the range.
ERecoveryResult Recovery(const TAudioSegmentList& list, const TWaveCopyRange& range, TAudioSegmentListRef* result,
                         bool* foreign)
{
    const std::shared_ptr<IAudioFile> file = TAudioSegmentList::FindRecoverySource(list, range.start, range.end);
    const ERecoveryResult status = TAudioSegmentList::BuildRecovery(list, range.start, range.end, file, result);
    if (foreign)
        *foreign = !file;
    return status;
}

/// A segment that reads the frames of the file that the model segment reads, or silence when its file is of a kind
/// that cannot be read again.
std::unique_ptr<TAbstractAudioFileSegment> FileSegment(const TAbstractAudioFileSegment& model, int channel,
                                                       int64_t offset, int64_t frames)
{
    // Only a TAudioFile gets a file segment; any other kind is replaced by silence of the same
    // length, so the frame count stays as computed.
    if (!dynamic_cast<TAudioFile*>(model.file.get()))
        return std::make_unique<TSilenceSegment>(frames);
    return std::make_unique<TAudioFileSegment>(model.file, channel, offset, frames);
}

void Finish(TWave& wave)
{
    PadChannelsWithSilence(wave);
}

} // namespace

void RecoverWaveRange(TWave& wave, const TWaveCopyRange& range)
{
    if (!AcceptsChange(wave))
        return;
    const int count = ListCount(wave);
    if (count == 0) {
        ShowPassingMessage(Text("No audio to recover"));
        return;
    }
    int surveyed = 0, intact = 0, recoverable = 0, foreign = 0;
    for (int c = 0; c < count; ++c) {
        const TAudioSegmentListRef& list = wave.Content().segmentLists.value(c);
        if (!Has(range.channels, c) || !list)
            continue;
        ++surveyed;
        bool noFile = false;
        const ERecoveryResult status = Recovery(*list, range, nullptr, &noFile);
        intact += status == ERecoveryResult::NothingToRecover;
        recoverable += status == ERecoveryResult::Recovered;
        // One channel may count twice here, which does no harm as the sum is only compared with 0.
        foreign += int(noFile) + int(status == ERecoveryResult::NotRecoverable);
    }
    // One recoverable channel is enough to go on; the others are then left as they are.
    if (recoverable == 0 && foreign > 0) {
        ShowPassingMessage(Text("It is not possible to recover the selection. The selection boundaries don't belong "
                                "to the same audio file."));
        return;
    }
    // Also true when no channel was surveyed, since both counts are then 0.
    if (intact == surveyed) {
        ShowPassingMessage(Text("No audio to recover"));
        return;
    }
    const TDocProcessingRef hold(&wave);
    const std::lock_guard lock(wave.WaveMutex());
    TScopedWaveTransaction transaction(wave, kAudioRecoveredKind);
    try {
        int64_t end = range.end;
        for (int c = 0; c < std::min(wave.GetChannelCount(), 64); ++c) {
            const TAudioSegmentListRef& current = wave.Content().segmentLists.value(c);
            if (!Has(range.channels, c) || !current)
                continue;
            TAudioSegmentListRef recovered;
            if (Recovery(*current, range, &recovered, nullptr) != ERecoveryResult::Recovered || !recovered)
                continue;
            TAudioSegmentList& list = wave.GetChannelSegmentListForEdit(c);
            TAudioSegmentList::RemoveRange(list, range.start, range.end);
            // The rebuilt stretch may be longer than the range. If 150 frames replace 100..199,
            // the end becomes 249; the longest channel decides, and the end never falls below that
            // of the range.
            end = std::max(end, range.start + recovered->GetLength() - 1);
            TAudioSegmentList::InsertListAt(list, range.start, recovered);
        }
        Finish(wave);
        wave.SetSelectedRange(range.start, end, range.channels, true);
    } catch (...) {
        transaction.Abandon();
        throw;
    }
}

void RecoverAtWaveBound(TWave& wave, int64_t cursor, uint64_t channels)
{
    if (!AcceptsChange(wave))
        return;
    const TDocProcessingRef hold(&wave);
    const std::lock_guard lock(wave.WaveMutex());
    TScopedWaveTransaction transaction(wave, kAudioRecoveredKind);
    // Start values for the minimum and maximum below; they are used only once a channel has been
    // extended.
    int64_t first = INT64_MAX, last = -1;
    uint64_t extended = 0;
    try {
        const TAudioSegmentListRef& firstChannel = wave.Content().segmentLists.value(0);
        const bool atEnd = cursor != 0;
        // A cursor other than 0 must stand exactly at the end of channel 0, otherwise no channel
        // is tried.
        if (!atEnd || (firstChannel && !firstChannel->IsEmpty() && cursor == firstChannel->GetLength())) {
            for (int c = 0; c < ListCount(wave); ++c) {
                const TAudioSegmentListRef& current = wave.Content().segmentLists.value(c);
                if (!Has(channels, c) || !current || current->IsEmpty())
                    continue;
                const TAbstractAudioFileSegment& bound = atEnd ? *current->Last() : *current->First();
                if (!bound.file)
                    continue;
                // For a segment with offset 1000 and length 500 in a file of 2000 frames, the end
                // gets frames 1500..1999 and the start gets 0..999.
                const int64_t from = atEnd ? bound.offset + bound.length : 0;
                const int64_t frames = atEnd ? bound.file->GetLength() - from : bound.offset;
                // The segment already reaches the file's own bound, so this channel has nothing to
                // add.
                if (frames < 1)
                    continue;
                // Read before the insertion, which changes the list's length.
                const int64_t at = atEnd ? current->GetLength() : 0;
                TAudioSegmentList& list = wave.GetChannelSegmentListForEdit(c);
                TAudioSegmentList::InsertSegment(list, FileSegment(bound, bound.GetChannel(), from, frames), at);
                first = std::min(first, at);
                last = std::max(last, at + frames - 1);
                extended |= uint64_t(1) << c;
            }
        }
        if (!extended) {
            ShowPassingMessage(Text("No audio to recover at the bounds"));
            return;
        }
        Finish(wave);
        wave.SetSelectedRange(first, last, extended, true);
    } catch (...) {
        transaction.Abandon();
        throw;
    }
}
