/*
 * Saves a name as a chunk of text and key, and restores it from one; a missing chunk leaves the
 * name unchanged.
 */
#include "base/file_names/file_name.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

void TFileName::obj_writeState(TTaggedOutputStream& stream, void*, const char* tag, int index) const
{
    const auto chunk = stream.Chunk(tag, index);
    stream.WriteString(TAString(*this), "str");
    stream.WriteInt64(key, "v64");
}

bool TFileName::obj_restoreState(TTaggedInputStream& stream, void*, const char* tag, int index)
{
    const auto chunk = stream.Chunk(tag, index);
    if (!chunk)
        return false;
    *this = TWString(stream.ReadString("", "str"));
    // Streams without a 64-bit key under "v64" are read through the 32-bit "val".
    key = stream.HasTag("v64") ? stream.ReadInt64(0, "v64") : stream.ReadInt32(0, "val");
    return true;
}
