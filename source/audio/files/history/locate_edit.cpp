/*
 * Finds the version in which the audio at the cursor or in the selection first appears.
 * CollectLocateIds gathers segment ids from the current content, and LocateEditInHistory looks for
 * them in the stored versions, from the front of the history on. The ids connect the two steps, so
 * no sample data is compared.
 */
#include "audio/files/history/locate_edit.h"

#include "audio/files/history/id_index_map.h"
#include "audio/values/wave_options.h"
#include "wave/document/wave.h"

#include <algorithm>

std::vector<uint64_t> CollectLocateIds(const TWave& wave)
{
    uint64_t mask = wave.GetSamplePattern().channels.mask;
    // Selected channels narrow the mask only when they overlap it: 0b11 with 0b10 selected gives
    // 0b10, with none selected it stays 0b11.
    if (Wave::Options()->waveEditCursorMode != Wave::EEditCursorMode::AllChannels &&
        (mask & wave.GetSelectedChannels()) != 0)
        mask &= wave.GetSelectedChannels();
    const TChannelSegmentLists& lists = wave.Content().segmentLists;
    const TFrameRange& selection = wave.GetSelectedRange();
    std::vector<uint64_t> ids;
    // The mask has 64 bits, and a shift by 64 or more would be undefined.
    for (int channel = 0; channel < std::min<int>(int(lists.size()), 64); ++channel) {
        if (!(mask & (uint64_t(1) << channel)) || !lists[channel])
            continue;
        // An end before the start means that there is no selection, so the cursor position counts.
        if (selection.end < selection.start) {
            const TAbstractAudioFileSegment* segment = lists[channel]->SegmentAt(wave.GetCursorPosition());
            if (segment && segment->id != 0)
                ids.push_back(segment->id);
        } else {
            const std::vector<uint64_t> inRange =
                TAudioSegmentList::IdsInRange(*lists[channel], selection.start, selection.end);
            ids.insert(ids.end(), inRange.begin(), inRange.end());
        }
    }
    return ids;
}

int LocateEditInHistory(const TWave& wave, const std::vector<uint64_t>& ids)
{
    if (ids.empty())
        return -1;
    const std::vector<TVersionEntry>& history = wave.VersionControl().Repository().Entries();
    for (const TVersionEntry& entry : history) {
        for (const TAudioSegmentListRef& list : std::as_const(TWaveVersionControl::VersionOf(entry).segmentLists)) {
            for (const TAbstractAudioFileSegment* segment = list ? list->First() : nullptr; segment;
                 segment = segment->next) {
                if (std::find(ids.begin(), ids.end(), segment->id) == ids.end())
                    continue;
                // The index map treats id 0 as no id, so such an entry has no position to report.
                if (entry.entryId == 0)
                    return -1;
                TIdIndexMap map;
                const int index = map.IndexOf(
                    int(history.size()), [&](int i) { return int64_t(history[size_t(i)].entryId); },
                    int64_t(entry.entryId));
                // TODO(wave): reveal "HistoryWindow" with the attention highlight and select the row of the index in
                // its history control.
                return index;
            }
        }
    }
    return -1;
}
