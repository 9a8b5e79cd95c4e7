/*
 * Stores a wave's editing state as tagged fields in one chunk and reads it back by the same tags.
 * The base's part goes first in both directions, then selection, channels and cursor, then the
 * view snapshots in a nested chunk. That chunk is written only when there are snapshots, so
 * reading clears the list first and treats a missing chunk as none.
 */
#include "wave/document/wave_memento.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "wave/editor/wave_view_memento.h"
#include "wave/editor/wave_view_snapshot.h"

namespace {

// More than any user keeps; a larger count is damage, and is not allocated.
constexpr int kMaxStoredSnapshots = 1000;

} // namespace

TWaveMemento::TWaveMemento()
{
    SetViewMemento(std::make_unique<TWaveViewMemento>());
}

TWaveMemento::~TWaveMemento() = default;

void TWaveMemento::WriteTo(TTaggedOutputStream& stream, const char* tag)
{
    const TChunkScope chunk(stream, tag);
    TDocMemento::WriteTo(stream, tag);
    stream.WriteInt64(selectionStart, "lft");
    stream.WriteInt64(selectionEnd, "rig");
    stream.WriteInt64(int64_t(channels), "car");
    stream.WriteInt64(cursor, "cch");
    if (!viewSnapshots.isEmpty()) {
        const TChunkScope snapshots(stream, "snp");
        // The count covers empty slots too, although these write no item. With slots 0 and 2
        // filled out of three, the count is 3 and the items carry the indexes 0 and 2.
        stream.WriteInt32(int32_t(viewSnapshots.size()), "cnt");
        for (int i = 0; i < viewSnapshots.size(); ++i)
            if (!viewSnapshots[i].IsEmpty())
                viewSnapshots[i]->Write(stream, "itm", i);
    }
}

bool TWaveMemento::ReadFrom(TTaggedInputStream& stream, const char* tag)
{
    const TReadScope chunk = stream.Chunk(tag);
    if (!chunk)
        return false;
    TDocMemento::ReadFrom(stream, tag);
    stream.Field(selectionStart, "lft");
    stream.Field(selectionEnd, "rig");
    // The stream holds signed values; the casts there and back keep every bit of the mask.
    int64_t mask = int64_t(channels);
    stream.Field(mask, "car");
    channels = uint64_t(mask);
    stream.Field(cursor, "cch");
    viewSnapshots.clear();
    if (const TReadScope snapshots = stream.Chunk("snp")) {
        const char* item = "itm";
        int count = stream.ReadInt32(0, "cnt");
        // Older mementos counted under "Siz" and named the items "E".
        if (count == 0) {
            count = stream.ReadInt32(0, "Siz");
            item = "E";
        }
        // A count outside the range leaves the list empty but does not fail the read.
        if (count > 0 && count <= kMaxStoredSnapshots) {
            viewSnapshots.reserve(count);
            for (int i = 0; i < count; ++i) {
                TWaveViewSnapshot snapshot;
                if (snapshot.Read(stream, item, i))
                    viewSnapshots.append(TCowPtr<TWaveViewSnapshot>(snapshot));
            }
        }
    }
    return true;
}
