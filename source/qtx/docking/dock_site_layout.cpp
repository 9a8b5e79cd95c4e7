/*
 * Writes a dock site's arrangement to a tagged stream as nested chunks and reads it back by the
 * same tags. On the way in, the identifier passes through the open project's mapping, so a loaded
 * record can carry another one than was saved.
 */
#include "qtx/docking/dock_site_layout.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/project/project.h"

QUuid RemappedLayoutId(const QUuid& id)
{
    TProject* project = TProject::GetInstance();
    return project ? project->MapId(id) : id;
}

void TDockSiteLayout::Write(TTaggedOutputStream& stream, const char* name, int index) const
{
    const auto chunk = stream.Chunk(name, index);
    dockSpace.Write(stream, "ds", 0);
    // An empty list writes no chunk; Read clears its list first, so a missing chunk reads as
    // empty.
    if (!autoHide.isEmpty()) {
        const auto list = stream.Chunk("ah");
        stream.WriteInt32(int32_t(autoHide.size()), "cnt");
        for (int i = 0; i < autoHide.size(); ++i) {
            const auto item = stream.Chunk("itm", i);
            autoHide[i].content.Write(stream, "id", 0);
            stream.WriteInt32(autoHide[i].side, "pos");
            stream.WriteQRect(autoHide[i].rect, "rc");
        }
    }
    stream.WriteBytes(id.toRfc4122(), "id");
}

bool TDockSiteLayout::Read(TTaggedInputStream& stream, const char* name, int index)
{
    const auto chunk = stream.Chunk(name, index);
    if (!chunk)
        return false;
    dockSpace.Read(stream, "ds", 0);
    autoHide.clear();
    if (const auto list = stream.Chunk("ah")) {
        const char* itemTag = "itm";
        const int count = ReadListCount(stream, &itemTag);
        for (int i = 0; i < count; ++i) {
            const auto item = stream.Chunk(itemTag, i);
            // A missing item is skipped, so fewer than count entries may result.
            if (!item)
                continue;
            TAutoHideEntry entry;
            entry.content.Read(stream, "id", 0);
            stream.Field(entry.side, "pos");
            stream.Field(entry.rect, "rc");
            autoHide.append(entry);
        }
    }
    QByteArray stored;
    // Without 16 stored bytes the record keeps the identifier it had, which is mapped all the
    // same.
    if (stream.ReadByteArray(stored, "id") && stored.size() == 16)
        id = QUuid::fromRfc4122(stored);
    id = RemappedLayoutId(id);
    return true;
}
