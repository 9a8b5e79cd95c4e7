/*
 * Pastes audio by copying segment lists from one wave to another, channel by channel, and then
 * brings markers and selection into line. PasteIntoWave does the actual work and opens no
 * transaction; the clipboard and range versions wrap it in one, call it once per copy and abandon
 * everything when a copy throws. Position, flags and channel masks are settled before the lists
 * are touched, because the marker and selection steps depend on where the audio finally went.
 */
#include "wave/edit/paste_into_wave.h"

#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/markers/marker_types.h"
#include "documents/audio_clipboard.h"
#include "qtx/documents/doc_processing_ref.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/edit/wave_edit_support.h"

#include <bit>
#include <mutex>
#include <vector>

namespace {

// Moves only markers strictly behind the position; one exactly on it stays. The order is restored
// afterwards because positions are changed one by one in place.
void ShiftMarkersAfter(TMarkerSequence& markers, int64_t position, int64_t delta)
{
    if (delta == 0)
        return;
    for (int i = 0; i < markers.Count(); ++i) {
        if (markers.At(i).Position() > position)
            markers.WritableAt(i).SetPosition(markers.At(i).Position() + delta);
    }
    markers.EnsurePositionOrder();
}

// Clears the target's markers from the position to position + length, both included, before the
// source's are added: position 100 and length 50 clear 100..150. After a plain insertion the later
// markers have already been shifted beyond that span. New ids are asked for when the source
// markers are copied, and Append then keeps those.
void CopySourceMarkers(TMarkerSequence& markers, const TMarkerSequence& source, int64_t first, int64_t position,
                       int64_t length)
{
    markers.RemoveIf(
        [&](const TMarker& marker) { return marker.Position() >= position && marker.Position() <= position + length; });
    markers.Append(TMarkerSequence(source, TFrameRange{first, first + length}, position, EMarkerIds::Renew),
                   EMarkerIds::Keep);
}

} // namespace

// Both callers below already hold this mutex when they get here, so it must allow repeated locking
// by one thread. An exception leaves the target partly edited; undoing that is up to the caller's
// transaction.
void PasteIntoWave(TWave& target, uint32_t flags, TWave& source, int64_t position, uint64_t targetChannels,
                   bool selectResult, const TWaveCopyRange& sourceRange)
{
    // TODO(wave): refuse a paste into one channel of a stereo wave in the mid/side edit mode, once views show it.
    const TDocProcessingRef hold(&target);
    const std::lock_guard lock(target.WaveMutex());
    const uint64_t sourceChannels = sourceRange.channels & source.GetSamplePattern().channels.mask;
    // Append wins over Prepend, and either one overrides the position passed in.
    if (flags & Append)
        position = target.GetLength();
    else if (flags & Prepend)
        position = 0;
    const TFrameRange selection = target.GetSelectedRange();
    const bool replace = (flags & ReplaceSelection) && selection.end >= selection.start;
    // Selection ends are inclusive, and an end before the start means no selection, hence the
    // separate test above.
    const int64_t replaced = replace ? selection.end - selection.start + 1 : 0;
    const int64_t first = sourceRange.start;
    const int64_t last = sourceRange.end;
    const int64_t length = last >= first ? last - first + 1 : 0;

    // All source ranges are copied before the target is edited, so the edits below can't alter
    // what is pasted even if both are the same wave. With a length of 0 the entries are null: a
    // selection can still be removed, but nothing is inserted.
    std::vector<TAudioSegmentListRef> lists;
    for (int c = 0; c < source.GetChannelCount() && c < 64; ++c) {
        const TAudioSegmentListRef& list = source.Content().segmentLists.value(c);
        if ((sourceChannels & (uint64_t(1) << c)) && list)
            lists.push_back(length > 0 ? TAudioSegmentList::CopyRange(*list, first, last) : TAudioSegmentListRef());
    }
    const uint64_t targetMask = target.GetSamplePattern().channels.mask;
    const uint64_t editMask = target.GetEffectiveChannelMask();
    uint64_t pasted = 0;
    try {
        if (targetChannels != 0 && !lists.empty()) {
            // The mask is not zero here, so both bit counts give a valid channel: 0b0110 yields 1
            // and 2.
            const int lowest = std::countr_zero(targetChannels);
            const int highest = 63 - std::countl_zero(targetChannels);
            // A single source channel is spread over every target channel asked for.
            const bool spread = lists.size() == 1;
            for (int k = 0, c = lowest; c <= highest; ++k, ++c) {
                // Stops at the first channel the target lacks. Unless one list is being spread, it
                // also stops when the source lists run out, so surplus target channels stay
                // untouched.
                if (!(targetMask & (uint64_t(1) << c)) || (!spread && k == int(lists.size())))
                    break;
                if (!(targetChannels & (uint64_t(1) << c)))
                    continue;
                TAudioSegmentList& list = target.GetChannelSegmentListForEdit(c);
                int64_t at = position;
                // Only channels in the target's effective mask lose the selected frames; the paste
                // then goes to the start of the gap.
                if (replace && (editMask & (uint64_t(1) << c))) {
                    TAudioSegmentList::RemoveRange(list, selection.start, selection.end);
                    at = selection.start;
                }
                // Remembers where the audio really went, as the markers, the insertion mark and
                // the new selection below use this position.
                position = at;
                const TAudioSegmentListRef& from = lists[k % lists.size()];
                if (from) {
                    // Each target channel gets its own copy, since a spread list is used more than
                    // once.
                    TAudioSegmentListRef copy = TAudioSegmentList::CopyRange(*from, 0, from->GetLength() - 1);
                    if (flags & Overwrite)
                        TAudioSegmentList::OverwriteAt(list, at, copy);
                    else
                        TAudioSegmentList::InsertListAt(list, at, copy);
                }
                pasted |= uint64_t(1) << c;
            }
        }
        PadChannelsWithSilence(target);
        // Later markers move by the net change in length: 300 frames pasted over 100 selected ones
        // shift them by 200. Overwriting skips this step.
        if (!(flags & (Overwrite | KeepMarkers))) {
            if (!target.GetMarkers().IsEmpty())
                ShiftMarkersAfter(target.MutableMarkers(), position, length - replaced);
            if (!(flags & NoSourceMarkers) && !source.GetMarkers().IsEmpty())
                CopySourceMarkers(target.MutableMarkers(), source.GetMarkers(), first, position, length);
        }
        if ((flags & MarkInsertionPoint) && position != 0)
            target.MutableMarkers().InsertMarker(
                MakeRef<TMarker>(QString(), QString(), position, EMarkerType::kTemporary));
        if (selectResult)
            target.SetSelectedRange(position, position + length - 1, pasted, true);
    } catch (...) {
        PadChannelsWithSilence(target);
        throw;
    }
}

// Works out position and mode once, then pastes copy by copy in a single transaction. The checks
// that can turn the paste down come before the transaction is opened.
void PasteClipboard(TWave& target, uint32_t mode, int copies)
{
    if (!AcceptsChange(target) || !TAudioClipboard::ImportForeignAudio())
        return;
    const TRef<TWave> clipboard = TAudioClipboard::AudioDocument();
    if (!clipboard || clipboard->GetLength() == 0 || !TWave::ConfirmPasteSampleRate(target, *clipboard))
        return;
    if (copies < 1)
        return;
    const TDocProcessingRef hold(&target);
    const std::lock_guard lock(target.WaveMutex());
    TScopedWaveTransaction transaction(target, kAudioPastedKind);
    const uint64_t channels = target.GetEffectiveChannelMask();
    int64_t position = target.GetCursorPosition();
    const TFrameRange selection = target.GetSelectedRange();
    if (mode & Append) {
        const TAudioSegmentListRef& firstChannel = target.Content().segmentLists.value(0);
        position = firstChannel ? firstChannel->GetLength() : 0;
    } else if (mode & Prepend) {
        position = 0;
    } else if (selection.end >= selection.start) {
        position = selection.start;
        // A selection replaces the whole mode, so an Overwrite request becomes a replacement here.
        // Append and Prepend were tested first and ignore the selection.
        mode = ReplaceSelection;
    }
    try {
        if (copies == 1) {
            PasteIntoWave(target, mode, *clipboard, position, channels, true,
                          {0, clipboard->GetLength() - 1, clipboard->GetEffectiveChannelMask()});
            return;
        }
        // The copies follow each other; only the first one replaces a selection.
        int64_t length = 0;
        for (int copy = 0; copy < copies; ++copy) {
            const TAudioSegmentListRef& firstChannel = clipboard->Content().segmentLists.value(0);
            length = firstChannel ? firstChannel->GetLength() : 0;
            // With Append or Prepend, PasteIntoWave sets the position itself, so the computed one
            // counts only in the other modes.
            PasteIntoWave(target, mode, *clipboard, position + length * copy, channels, false,
                          {0, clipboard->GetLength() - 1, clipboard->GetEffectiveChannelMask()});
            mode &= ~uint32_t(ReplaceSelection);
        }
        // Three copies of 1000 frames from position 500 select 500..3499.
        target.SetSelectedRange(position, position + length * copies - 1, channels, true);
    } catch (...) {
        transaction.Abandon();
        throw;
    }
}

// Passes only NoSourceMarkers, so an existing selection in the target is not replaced.
// PasteIntoWave selects the result when there is one copy; with more, the whole run is selected
// once after the loop.
void PasteRangeCopies(TWave& target, TWave& source, int64_t first, int64_t last, int64_t position,
                      uint64_t targetChannels, int copies)
{
    if (!AcceptsChange(target) || copies < 1 || last < first)
        return;
    const TDocProcessingRef hold(&target);
    const std::lock_guard lock(target.WaveMutex());
    TScopedWaveTransaction transaction(target, kAudioPastedKind);
    const int64_t length = last - first + 1;
    try {
        for (int copy = 0; copy < copies; ++copy)
            PasteIntoWave(target, NoSourceMarkers, source, position + length * copy, targetChannels, copies == 1,
                          {first, last, source.GetEffectiveChannelMask()});
        if (copies > 1)
            target.SetSelectedRange(position, position + length * copies - 1, targetChannels, true);
    } catch (...) {
        transaction.Abandon();
        throw;
    }
}
