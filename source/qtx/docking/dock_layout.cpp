/*
 * Saves and loads dock layouts as nested tagged chunks, and works out where a panel currently
 * sits. Lists share one form, a chunk holding a count and numbered items, and reading also accepts
 * an older pair of tags for these. Each record's Read opens its chunk, answers false when that is
 * missing and otherwise reads the same tags that Write uses, so the two must be changed together.
 * The keys of contents and areas pass through RemappedLayoutKey as they are read.
 */
#include "qtx/docking/dock_layout.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/docking/dock_model.h"
#include "qtx/docking/dock_space.h"
#include "qtx/project/project.h"

#include <QWidget>

namespace {

constexpr const char* kCount = "cnt";
constexpr const char* kItem = "itm";
// The older tags are only read here; writing uses kCount and kItem.
constexpr const char* kOldCount = "Siz";
constexpr const char* kOldItem = "E";

// Cuts at the first zero byte: the five bytes "ab\0cd" become "ab". The size limits the search, so
// the input needs no terminator, while the copy returned has one.
QByteArray TextBytes(const QByteArray& bytes)
{
    return QByteArray(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

void WriteText(TTaggedOutputStream& stream, const QByteArray& text, const char* tag)
{
    const QByteArray terminated = TextBytes(text);
    stream.WriteString(terminated.constData(), tag);
}

// Building from a C string stops at the first zero byte, the same rule that TextBytes applies when
// writing.
QByteArray ReadText(TTaggedInputStream& stream, const char* tag)
{
    return QByteArray(stream.ReadString("", tag).c_str());
}

// An empty list writes nothing at all. The readers clear their list before they look for the
// chunk, so it comes back empty.
template <class Item, class Write>
void WriteList(TTaggedOutputStream& stream, const Item& list, const char* tag, Write write)
{
    if (list.isEmpty())
        return;
    const auto chunk = stream.Chunk(tag);
    stream.WriteInt32(int32_t(list.size()), kCount);
    for (int i = 0; i < list.size(); ++i)
        write(list[i], i);
}

// Clearing first means that a missing chunk gives an empty list, not the previous contents.
template <class Record>
void ReadRecordList(TTaggedInputStream& stream, QVector<Record>& list, const char* tag)
{
    list.clear();
    const auto chunk = stream.Chunk(tag);
    if (!chunk)
        return;
    const char* itemTag = kItem;
    const int count = ReadListCount(stream, &itemTag);
    for (int i = 0; i < count; ++i) {
        // An item whose chunk is missing is skipped and later ones move up: a count of 3 without
        // item 1 gives two records.
        Record item;
        if (item.Read(stream, itemTag, i))
            list.append(item);
    }
}

} // namespace

QByteArray RemappedLayoutKey(const QByteArray& key)
{
    // While a template loads, the keys that are ids get the new ids of the project's remapping.
    TProject* project = TProject::GetInstance();
    // Without a project the key is returned unchanged.
    return project ? project->MapSerializedId(key) : key;
}

// Must be called while the list's own chunk is open, since both counts are read from there. It
// also tells the caller which item tag belongs to the count found: a "cnt" of 3 gives 3 and "itm",
// while no "cnt" and a "Siz" of 2 give 2 and "E".
int ReadListCount(TTaggedInputStream& stream, const char** itemTag)
{
    const int count = stream.ReadCount(kCount);
    if (count > 0) {
        *itemTag = kItem;
        return count;
    }
    *itemTag = kOldItem;
    // A current count of zero also ends up here, so the older count decides the result.
    return stream.ReadCount(kOldCount);
}

void WriteTagSet(TTaggedOutputStream& stream, const QSet<QByteArray>& tags, const char* name, int index)
{
    if (tags.isEmpty())
        return;
    const auto chunk = stream.Chunk(name, index);
    stream.WriteInt32(int32_t(tags.size()), kCount);
    // A set has no fixed order, so the index is just a running number, and equal sets may be
    // written in different orders.
    int i = 0;
    for (const auto& tag : tags)
        stream.WriteBytes(tag, kItem, i++);
}

// Clears the set even when the chunk is missing. False then tells the caller that nothing was
// stored, which is also the case for an empty set, as WriteTagSet leaves that out.
bool ReadTagSet(TTaggedInputStream& stream, QSet<QByteArray>& tags, const char* name, int index)
{
    tags.clear();
    const auto chunk = stream.Chunk(name, index);
    if (!chunk)
        return false;
    const char* itemTag = kItem;
    const int count = ReadListCount(stream, &itemTag);
    for (int i = 0; i < count; ++i) {
        QByteArray tag;
        if (stream.ReadByteArray(tag, itemTag, i))
            tags.insert(tag);
    }
    return true;
}

void TContentId::Write(TTaggedOutputStream& stream, const char* name, int index) const
{
    const auto chunk = stream.Chunk(name, index);
    WriteTagSet(stream, tags);
    stream.WriteBytes(key, "key");
}

// A missing chunk leaves the identity untouched. If the chunk is there but holds no tags, the tags
// end up empty, because ReadTagSet clears them.
bool TContentId::Read(TTaggedInputStream& stream, const char* name, int index)
{
    const auto chunk = stream.Chunk(name, index);
    if (!chunk)
        return false;
    ReadTagSet(stream, tags);
    // Reads into a local copy, so key itself is set only once, to the remapped value.
    QByteArray stored = key;
    stream.Field(stored, "key");
    key = RemappedLayoutKey(stored);
    return true;
}

void TContentEntry::Write(TTaggedOutputStream& stream, const char* name, int index) const
{
    const auto chunk = stream.Chunk(name, index);
    id.Write(stream);
    stream.WriteBytes(customData, "cus");
}

bool TContentEntry::Read(TTaggedInputStream& stream, const char* name, int index)
{
    const auto chunk = stream.Chunk(name, index);
    if (!chunk)
        return false;
    // The answer is not used: an entry without an "id" chunk keeps the id it had and still counts
    // as read.
    id.Read(stream);
    stream.Field(customData, "cus");
    return true;
}

void WriteLayoutList(TTaggedOutputStream& stream, const QVector<TDockAreaLayout>& list, const char* tag)
{
    WriteList(stream, list, tag, [&](const TDockAreaLayout& item, int i) { item.Write(stream, kItem, i); });
}

void WriteContentList(TTaggedOutputStream& stream, const QVector<TContentEntry>& list, const char* tag)
{
    WriteList(stream, list, tag, [&](const TContentEntry& item, int i) { item.Write(stream, kItem, i); });
}

void WriteIntList(TTaggedOutputStream& stream, const QList<int>& list, const char* tag)
{
    WriteList(stream, list, tag, [&](int item, int i) { stream.WriteInt32(item, kItem, i); });
}

void ReadLayoutList(TTaggedInputStream& stream, QVector<TDockAreaLayout>& list, const char* tag)
{
    ReadRecordList(stream, list, tag);
}

void ReadContentList(TTaggedInputStream& stream, QVector<TContentEntry>& list, const char* tag)
{
    ReadRecordList(stream, list, tag);
}

// Appends a value for each index, unlike ReadRecordList, which drops items it can't read. The
// length therefore equals the count, and each value keeps its position.
void ReadIntList(TTaggedInputStream& stream, QList<int>& list, const char* tag)
{
    list.clear();
    const auto chunk = stream.Chunk(tag);
    if (!chunk)
        return;
    const char* itemTag = kItem;
    const int count = ReadListCount(stream, &itemTag);
    for (int i = 0; i < count; ++i)
        list.append(stream.ReadInt32(0, itemTag, i));
}

// Compares structure and contents, down through the children. Index, active flag, both sizes and
// key are left out, so layouts that differ only in a moved splitter are equal.
bool TDockAreaLayout::operator==(const TDockAreaLayout& other) const
{
    return type == other.type && customData == other.customData && contents == other.contents &&
           children == other.children;
}

void TDockAreaLayout::Write(TTaggedOutputStream& stream, const char* name, int chunkIndex) const
{
    const auto chunk = stream.Chunk(name, chunkIndex);
    // Writes the subtree: each child calls this method again through WriteLayoutList. It ends at
    // areas without children, for which no "sub" chunk is written.
    WriteLayoutList(stream, children, "sub");
    stream.WriteInt32(type, "typ");
    // The tag has the same text as kCount but doesn't clash with it: this one names a chunk of the
    // area, the count lies inside a list's chunk.
    WriteContentList(stream, contents, "cnt");
    stream.WriteBytes(customData, "cda");
    stream.WriteInt32(index, "idx");
    stream.WriteBool(active, "atg");
    stream.WriteDouble(relativeSize, "rel");
    stream.WriteInt32(absoluteSize, "abs");
    WriteText(stream, key, "key");
}

bool TDockAreaLayout::Read(TTaggedInputStream& stream, const char* name, int chunkIndex)
{
    const auto chunk = stream.Chunk(name, chunkIndex);
    if (!chunk)
        return false;
    ReadLayoutList(stream, children, "sub");
    stream.Field(type, "typ");
    ReadContentList(stream, contents, "cnt");
    stream.Field(customData, "cda");
    stream.Field(index, "idx");
    stream.Field(active, "atg");
    stream.Field(relativeSize, "rel");
    stream.Field(absoluteSize, "abs");
    key = RemappedLayoutKey(ReadText(stream, "key"));
    return true;
}

// The floating flag is not compared, so placements that differ only in it are equal.
bool TPanelPlacement::operator==(const TPanelPlacement& other) const
{
    return dockSpaceKey == other.dockSpaceKey && tabGroupKey == other.tabGroupKey && tabIndex == other.tabIndex &&
           splitterKey == other.splitterKey && orientation == other.orientation && position == other.position &&
           sizes == other.sizes && previousKey == other.previousKey && nextKey == other.nextKey;
}

void TPanelPlacement::Write(TTaggedOutputStream& stream, const char* name, int index) const
{
    const auto chunk = stream.Chunk(name, index);
    WriteText(stream, dockSpaceKey, "dsk");
    WriteText(stream, tabGroupKey, "tgk");
    stream.WriteInt32(tabIndex, "tab");
    WriteText(stream, splitterKey, "sk");
    stream.WriteInt32(orientation, "sor");
    stream.WriteInt32(position, "psp");
    WriteIntList(stream, sizes, "szs");
    WriteText(stream, previousKey, "psi");
    WriteText(stream, nextKey, "nsi");
    stream.WriteBool(floating, "lpf");
}

bool TPanelPlacement::Read(TTaggedInputStream& stream, const char* name, int index)
{
    const auto chunk = stream.Chunk(name, index);
    if (!chunk)
        return false;
    dockSpaceKey = ReadText(stream, "dsk");
    tabGroupKey = ReadText(stream, "tgk");
    stream.Field(tabIndex, "tab");
    splitterKey = ReadText(stream, "sk");
    stream.Field(orientation, "sor");
    stream.Field(position, "psp");
    ReadIntList(stream, sizes, "szs");
    previousKey = ReadText(stream, "psi");
    nextKey = ReadText(stream, "nsi");
    stream.Field(floating, "lpf");
    return true;
}

// Fills in as much as the surroundings provide. A panel without a group gives a default placement,
// and a group outside a splitter gives the dock space, the group and the tab only. The floating
// flag is left at its default.
TPanelPlacement PlacementOf(const TAbstractTabPanel& panel)
{
    TPanelPlacement placement;
    const auto* group = panel.m_group;
    if (!group)
        return placement;
    QWidget* groupWidget = group->TAbstractDockArea::m_widget;
    if (const auto* space = DockSpaceOf(groupWidget ? groupWidget->parentWidget() : nullptr))
        placement.dockSpaceKey = space->m_key;
    placement.tabGroupKey = group->m_key;
    placement.tabIndex = group->tg_indexOf(&panel);
    // The cast gives null when the parent is some other kind of widget, which ends the function
    // below.
    const auto* splitter = groupWidget ? dynamic_cast<const TAbstractSplitter*>(groupWidget->parentWidget()) : nullptr;
    if (!splitter)
        return placement;
    placement.splitterKey = splitter->m_key;
    placement.orientation = int(splitter->Orientation());
    placement.position = splitter->IndexOf(group, true);
    placement.sizes = splitter->Sizes();
    // The neighbours' keys are recorded beside the position. With three areas, position 1 takes
    // them from areas 0 and 2; position 0 has no previous key.
    if (placement.position > 0) {
        if (const auto* previous = splitter->AreaAt(placement.position - 1))
            placement.previousKey = previous->m_key;
    }
    // The last area has no next one: with three areas, position 2 fails the test 2 < 2 and nextKey
    // stays as it was.
    if (placement.position < splitter->Count() - 1) {
        if (const auto* next = splitter->AreaAt(placement.position + 1))
            placement.nextKey = next->m_key;
    }
    return placement;
}
