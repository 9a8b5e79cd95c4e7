/*
 * Saves one wave scene's view state as a named chunk of a tagged stream and restores it from the
 * same tags. Write and Read have to agree on the tag names and on the two forms of the visible
 * range, comma-separated text in XML and raw bytes otherwise.
 */
#include "wave/editor/wave_scene_memento.h"

#include "audio/files/marks/edit_marks.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

namespace {

bool ForcedEditIndicators(bool overview)
{
    return overview ? gEditMarkDefaults.forceEditMarksVisibleForOverView
                    : gEditMarkDefaults.forceEditMarksVisibleForMainView;
}

} // namespace

void TWaveSceneMemento::Write(TTaggedOutputStream& stream, const char* name) const
{
    const auto chunk = stream.Chunk(name);
    stream.WriteDouble(verticalZoom, "yzo");
    if (stream.Encoding() == ETaggedEncoding::Xml)
        stream.WriteQString(QString("%1,%2").arg(visibleRange[0]).arg(visibleRange[1]), "vis");
    else
        stream.WriteBytes(visibleRange, sizeof(visibleRange), "vis");
    {
        // This inner scope ends the flags chunk before the tags below are written, so they belong
        // to the outer chunk.
        const auto flags = stream.Chunk("uil");
        writeChannelFlags(channelFlags, stream);
    }
    stream.WriteBool(editIndicators, "edm");
    stream.WriteInt32(displayType, "dis");
    WriteTimeRulerFormat(timeRulerFormat, stream, "trf", 0);
}

bool TWaveSceneMemento::Read(TTaggedInputStream& stream, bool overview, const char* name)
{
    const auto chunk = stream.Chunk(name);
    if (!chunk)
        return false;
    verticalZoom = stream.ReadDouble(verticalZoom, "yzo");
    if (stream.IsFromXml()) {
        const QStringList parts = stream.ReadQString({}, "vis").split(',');
        // Text without exactly two parts leaves the range alone; a part that is no number becomes
        // 0.
        if (parts.size() == 2) {
            visibleRange[0] = parts[0].trimmed().toLongLong();
            visibleRange[1] = parts[1].trimmed().toLongLong();
        }
    } else {
        int64_t range[2] = {visibleRange[0], visibleRange[1]};
        stream.ReadBytes(range, range, sizeof(range), "vis");
        visibleRange[0] = range[0];
        visibleRange[1] = range[1];
    }
    // Cleared even when the flags chunk is absent, so flags from an earlier state do not survive.
    channelFlags.clear();
    if (const auto flags = stream.Chunk("uil"))
        readChannelFlags(channelFlags, stream);
    editIndicators = stream.ReadBool(ForcedEditIndicators(overview), "edm");
    displayType = stream.ReadInt32(displayType, "dis");
    // Values outside 0 to 3 fall back to 0, so a stored 4 reads as 0.
    if (displayType > 3 || displayType < 0)
        displayType = 0;
    ReadTimeRulerFormat(timeRulerFormat, stream, "trf", 0);
    return true;
}
