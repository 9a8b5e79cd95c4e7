#include "wave/document/wave_memento.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "wave/editor/wave_view_memento.h"

TWaveMemento::TWaveMemento()
{
    SetViewMemento(std::make_unique<TWaveViewMemento>());
}

void TWaveMemento::WriteTo(TTaggedOutputStream& stream, const char* tag)
{
    const TChunkScope chunk(stream, tag);
    TDocMemento::WriteTo(stream, tag);
    stream.WriteInt64(selectionStart, "lft");
    stream.WriteInt64(selectionEnd, "rig");
    stream.WriteInt64(int64_t(channels), "car");
    stream.WriteInt64(cursor, "cch");
}

bool TWaveMemento::ReadFrom(TTaggedInputStream& stream, const char* tag)
{
    const TReadScope chunk = stream.Chunk(tag);
    if (!chunk)
        return false;
    TDocMemento::ReadFrom(stream, tag);
    stream.Field(selectionStart, "lft");
    stream.Field(selectionEnd, "rig");
    int64_t mask = int64_t(channels);
    stream.Field(mask, "car");
    channels = uint64_t(mask);
    stream.Field(cursor, "cch");
    return true;
}
