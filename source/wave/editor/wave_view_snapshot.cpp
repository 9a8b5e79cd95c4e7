/*
 * Saves a view snapshot as one tagged chunk and restores it, with the sample rate beside the
 * positions so that they can be converted when applied to a wave of another rate. Write and Read
 * have to agree on each tag and type.
 */
#include "wave/editor/wave_view_snapshot.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <cstring>

namespace {

// A range is one value of two 64-bit numbers, start first.
void WriteRange(TTaggedOutputStream& stream, int64_t start, int64_t end, const char* tag)
{
    int64_t pair[2] = {start, end};
    stream.WriteBytes(pair, sizeof pair, tag);
}

// The current values serve as fallback for the pair as a whole, so start and end come from the
// same source.
void ReadRange(TTaggedInputStream& stream, int64_t& start, int64_t& end, const char* tag)
{
    const int64_t fallback[2] = {start, end};
    int64_t pair[2];
    stream.ReadBytes(pair, fallback, sizeof pair, tag);
    start = pair[0];
    end = pair[1];
}

} // namespace

void TWaveViewSnapshot::Write(TTaggedOutputStream& stream, const char* tag, int index) const
{
    const auto chunk = stream.Chunk(tag, index);
    stream.WriteInt32(sampleRate, "sr");
    stream.WriteInt32(displayType, "dty");
    stream.WriteInt64(cursor, "car");
    // The channel bits pass through a signed number and back unchanged: a mask with all 64 bits
    // set is written as −1 and reads back as all bits set.
    stream.WriteInt64(int64_t(cursorChannels), "cac");
    stream.WriteDouble(verticalZoom, "yzo");
    stream.WriteDouble(verticalPosition, "vlp");
    WriteRange(stream, selectionStart, selectionEnd, "sel");
    WriteRange(stream, visibleFirst, visibleLast, "vfr");
    stream.WriteQString(name, "nam");
    stream.WriteBool(restoreView, "rvi");
    stream.WriteBool(restoreCursor, "rca");
    stream.WriteBool(restoreSelection, "rse");
    stream.WriteInt32(context, "con");
}

bool TWaveViewSnapshot::Read(TTaggedInputStream& stream, const char* tag, int index)
{
    const auto chunk = stream.Chunk(tag, index);
    if (!chunk)
        return false;
    // A rate of 0 makes the positions apply without conversion, whatever rate the object held
    // before.
    sampleRate = stream.ReadInt32(0, "sr");
    displayType = stream.ReadInt32(displayType, "dty");
    cursor = stream.ReadInt64(cursor, "car");
    cursorChannels = uint64_t(stream.ReadInt64(int64_t(cursorChannels), "cac"));
    verticalZoom = stream.ReadDouble(verticalZoom, "yzo");
    verticalPosition = stream.ReadDouble(verticalPosition, "vlp");
    ReadRange(stream, selectionStart, selectionEnd, "sel");
    ReadRange(stream, visibleFirst, visibleLast, "vfr");
    name = stream.ReadQString(QString(), "nam");
    restoreView = stream.ReadBool(restoreView, "rvi");
    restoreCursor = stream.ReadBool(restoreCursor, "rca");
    restoreSelection = stream.ReadBool(restoreSelection, "rse");
    // Context 1 makes the operation obey the restore flags. If a fresh snapshot finds neither
    // flags nor context, the flags stay false and applying it restores no part.
    context = stream.ReadInt32(1, "con");
    return true;
}
