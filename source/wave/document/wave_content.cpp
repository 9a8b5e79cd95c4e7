#include "wave/document/wave_content.h"

TWaveReadContext::TWaveReadContext() : markers(const_cast<TMarkerSequence*>(TMarkerSequence::SharedEmpty().get()))
{
    pattern.channels.layout = EChannelLayout::Unclassified;
    pattern.channels.UpdateLayout();
}

const TRef<TWaveReadContext>& TWaveReadContext::SharedEmpty()
{
    static const TRef<TWaveReadContext> empty = MakeRef<TWaveReadContext>();
    return empty;
}

void TWaveReadContext::Detach(TRef<TWaveReadContext>& handle)
{
    // The shared empty content always has the static reference besides this one.
    if (handle->ReferenceCount() > 1)
        handle = MakeRef<TWaveReadContext>(*handle);
}

TMarkerSequence& TWaveReadContext::MutableMarkers()
{
    if (markers->ReferenceCount() > 1)
        markers = MakeRef<TMarkerSequence>(*markers);
    return *markers;
}

TAudioSegmentList& TWaveReadContext::GetWritableChannelSegments(int channel)
{
    // Non-const access detaches the vector when another content shares it; a shared list is then copied.
    TAudioSegmentListRef& list = segmentLists[channel];
    if (!list)
        list = MakeRef<TAudioSegmentList>();
    TAudioSegmentList::Detach(list);
    return *list;
}

bool HaveSameAudio(const TChannelSegmentLists& first, const TChannelSegmentLists& second)
{
    if (first.size() != second.size())
        return false;
    for (int i = 0; i < first.size(); ++i) {
        if (first[i] == second[i])
            continue;
        if (!first[i] || !second[i] || !TAudioSegmentList::IsEqual(*first[i], *second[i]))
            return false;
    }
    return true;
}

int EffectiveBitDepth(const TSampleFormat& format)
{
    // Flag 0x10 marks floating-point samples.
    return (format.format & 0x10) ? -format.size : format.size;
}
