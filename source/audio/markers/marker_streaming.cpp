/*
 * Saves markers to and loads them from tagged chunks, one entry per marker inside a chunk that
 * also holds the count. Writing passes from the sequence through each marker to its data, and puts
 * the current position in place of the stored one. Reading builds fresh data for each entry and
 * starts the marker at the stored position. It leaves clip references in the older number form to
 * the caller, in the context.
 */
#include "audio/markers/marker_sequence.h"
#include "base/core/copy_on_write.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

namespace {

void ReadCdTrackInfo(TTaggedInputStream& stream, TRef<const TCdTrackInfo>& info)
{
    if (!stream.HasTag("cdt")) {
        info.reset();
        return;
    }
    // Info that others hold is replaced by a new object and not overwritten, so their values stay
    // as they are.
    if (!info || info->ReferenceCount() > 1)
        info = MakeRef<TCdTrackInfo>();
    Unshare(info).Read(stream, "cdt");
}

} // namespace

void TMarkerData::Write(TTaggedOutputStream& stream, const char* tag, int index) const
{
    const auto chunk = stream.Chunk(tag, index);
    stream.Field(storedPosition, "pos");
    stream.Field(name, "na8");
    stream.Field(comment, "com");
    stream.Field(type, "ty");
    stream.Field(flags, "fl");
    stream.Field(extra, "ex");
    stream.Field(clipId, "Cid");
    // A missing chunk is how the reader learns that there is no info.
    if (cdTrackInfo)
        cdTrackInfo->Write(stream, "cdt");
    stream.Field(id, "uid");
    stream.Field(leftId, "lid");
    stream.Field(rightId, "rid");
    stream.Field(auxId, "tid");
    stream.Field(channelMask, "chm");
}

bool TMarkerData::Read(TTaggedInputStream& stream, TMarkerReadContext& context, const char* tag, int index)
{
    const auto chunk = stream.Chunk(tag, index);
    if (!chunk)
        return false;

    stream.Field(storedPosition, "pos");
    // Accepts either tag, whereas Write uses `na8`.
    name = stream.ReadQStringWithLegacyFallback(name, "nam", "na8");
    stream.Field(comment, "com");
    stream.Field(type, "ty");
    stream.Field(flags, "fl");
    stream.Field(extra, "ex");

    // An entry without an id gets a new one at once, because the clip number below is filed under
    // it.
    id = stream.ReadInt64(0, "uid");
    if (id == 0)
        id = NextMarkerId();

    // The stream holds no offset, so it starts at 0 even for a marker bound to a clip.
    clipOffset = 0;
    clipId = stream.ReadInt64(0, "Cid");
    // The older number is looked up only when there is no clip id, and is kept in the context
    // until it can be matched to a clip.
    if (const int clipNumber = clipId == 0 ? stream.ReadInt32(0, "cid") : 0)
        context.legacyClipNumbers.insert(id, clipNumber);

    // Depends on `type`, which must have been read by now.
    if (KindMask(type) & kCdTrackOpeningKinds)
        ReadCdTrackInfo(stream, cdTrackInfo);

    leftId = stream.ReadInt64(0, "lid");
    rightId = stream.ReadInt64(0, "rid");
    auxId = stream.ReadInt64(0, "tid");
    channelMask = quint64(stream.ReadInt64(0, "chm"));
    return true;
}

void TMarker::Write(TTaggedOutputStream& stream, const char* tag, int index) const
{
    // Works on a copy, because the data may be shared and writing must not change it.
    TMarkerData data = *m_data;
    data.storedPosition = m_position;
    data.Write(stream, tag, index);
}

void TMarkerSequence::Write(TTaggedOutputStream& stream, const char* tag, int index) const
{
    const auto outer = stream.Chunk(tag, index);
    const auto inner = stream.Chunk(tag, index);
    stream.WriteInt32(Count(), "Siz");
    for (int i = 0; i < Count(); ++i)
        At(i).Write(stream, "E", i);
}

bool TMarkerSequence::Read(TTaggedInputStream& stream, TMarkerReadContext& context, const char* tag, int index)
{
    const auto inner = stream.Chunk(tag, index);
    if (!inner)
        return false;

    const int count = stream.ReadCount("Siz");
    m_markers.reserve(Count() + count);
    for (int i = 0; i < count; ++i) {
        const TRef<TMarkerData> data = MakeRef<TMarkerData>();
        // A missing entry ends the list early, yet the markers read so far are kept and the result
        // is still true.
        if (!data->Read(stream, context, "E", i))
            break;
        m_markers.append(MakeRef<TMarker>(data, data->storedPosition));
    }
    return true;
}
