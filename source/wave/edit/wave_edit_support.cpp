#include "wave/edit/wave_edit_support.h"

#include "audio/files/segments/audio_segment.h"
#include "wave/document/wave.h"

#include <algorithm>

void PadChannelsWithSilence(TWave& wave)
{
    const int count = wave.GetChannelCount();
    if (count < 2)
        return;
    int64_t longest = 0;
    for (int c = 0; c < count; ++c) {
        const TAudioSegmentListRef& list = wave.Content().segmentLists.value(c);
        longest = std::max(longest, list ? list->GetLength() : 0);
    }
    for (int c = 0; c < count; ++c) {
        const TAudioSegmentListRef& list = wave.Content().segmentLists.value(c);
        const int64_t length = list ? list->GetLength() : 0;
        if (length < longest) {
            TAudioSegmentList& writable = wave.GetChannelSegmentListForEdit(c);
            TAudioSegmentList::InsertSegment(writable, std::make_unique<TSilenceSegment>(longest - length), length);
        }
    }
}

bool AcceptsChange(TWave& wave)
{
    return !wave.CheckNotBeingProcessed(true, TDocument::kOperationModify);
}
