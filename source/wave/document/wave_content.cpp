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
