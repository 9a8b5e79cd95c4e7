/*
 * Stores a file group as nested tagged chunks and reads it back. The group's own values come
 * first, then an "ele" chunk with one numbered "itm" chunk per stored item. Document kinds travel
 * by name and become ids again through the document manager, while ids that are read pass through
 * the project's id mapping. Reading ends by settling the current item, which needs the finished
 * item list.
 */
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/project/project.h"

namespace {

/// Stands for no base: the folder is stored and read in its absolute form only.
const TFileName kNoBase;

// Empty when there is no manager or no factory for the id. Such a name reads back as kind 0, and
// the item is then dropped.
QByteArray KindNameOf(int kindId)
{
    TDocManager* manager = TDocManager::GetInstance();
    TDocFactory* factory = manager ? manager->GetFactory(kindId) : nullptr;
    return factory ? factory->GetKindName() : QByteArray();
}

int KindIdOf(const QByteArray& kindName)
{
    TDocManager* manager = TDocManager::GetInstance();
    TDocFactory* factory = manager && !kindName.isEmpty() ? manager->GetFactory(kindName) : nullptr;
    return factory ? factory->GetKindId() : 0;
}

// Without a project there is no mapping, and the id is kept as it was read.
QUuid MapId(const QUuid& id)
{
    TProject* project = TProject::GetInstance();
    return project ? project->MapId(id) : id;
}

void WriteItem(TTaggedOutputStream& stream, const TFileItem& item, const TFileName* base, int index)
{
    const auto chunk = stream.Chunk("itm", index);
    // Tested only after the chunk is opened, so an item without a folder still uses up its index.
    if (item.fileNames.folder.IsEmpty())
        return;
    item.fileNames.WriteToStream(stream, base ? base : &kNoBase, "Fnu");
    stream.WriteBool(item.inTab, "vis");
    stream.WriteBool(item.temporary, "out");
    stream.WriteString(TAString(KindNameOf(item.docType).constData()), "typ");
    stream.WriteQUuid(item.key, "uid");
    stream.WriteInt32(item.tcoValue, "TCo");
}

/// Inside the item's chunk. False when the item names no known kind or no files.
bool ReadItem(TTaggedInputStream& stream, TFileItem& item, const TFileName* base)
{
    item.fileNames.ReadFromStream(stream, base ? base : &kNoBase, "Fnu");
    item.inTab = stream.ReadBool(item.inTab, "vis");
    item.temporary = stream.ReadBool(item.temporary, "out");
    item.docType = KindIdOf(QByteArray(stream.ReadString("", "typ").c_str()));
    item.key = MapId(stream.ReadQUuid(item.key, "uid"));
    item.tcoValue = stream.ReadInt32(item.tcoValue, "TCo");
    return item.docType != 0 && !item.fileNames.folder.IsEmpty();
}

} // namespace

void TFileGroup::WriteContents(TTaggedOutputStream& stream, const TFileName* baseFolder, const char* chunkName,
                               int index) const
{
    const auto chunk = stream.Chunk(chunkName, index);
    stream.WriteQString(m_name, "nam");
    stream.WriteQUuid(m_key, "key");
    m_layout.Write(stream, "lay", 0);
    stream.WriteQUuid(m_currentItem, "api");
    // A template without files keeps only the group's frame.
    if (TProject* project = TProject::GetInstance(); project && project->IdRemappingMode() == 3)
        return;
    // A group with a file of its own stores its paths relative to that file's folder.
    const TFileName ownFolder = m_fileName.GetParent();
    const TFileName* base = m_fileName.IsEmpty() ? baseFolder : &ownFolder;
    const auto elements = stream.Chunk("ele");
    // Counts the items handed to WriteItem and not their positions, because reading stops at the
    // first missing index. With the second of three items not storable, the others get 0 and 1.
    int written = 0;
    for (const std::unique_ptr<TFileItem>& item : m_items)
        if (item->storable)
            WriteItem(stream, *item, base, written++);
}

bool TFileGroup::ReadContents(TTaggedInputStream& stream, const TFileName* baseFolder, const char* chunkName, int index)
{
    const auto chunk = stream.Chunk(chunkName, index);
    if (!chunk)
        return false;
    m_name = stream.ReadQString(m_name, "nam");
    // Set before the items are read, since each of them copies the group's key below.
    SetKey(MapId(stream.ReadQUuid(m_key, "key")));
    // Mapped like the item keys, so that it still matches its item when ids are being replaced. It
    // is only checked once the items are there.
    const QUuid active = MapId(stream.ReadQUuid({}, "api"));
    m_layout.Read(stream, "lay", 0);
    if (const auto elements = stream.Chunk("ele")) {
        for (int i = 0;; ++i) {
            const auto itemChunk = stream.Chunk("itm", i);
            if (!itemChunk)
                break;
            auto item = std::make_unique<TFileItem>();
            if (!ReadItem(stream, *item, baseFolder))
                continue;
            // The first item with a key keeps it and a later duplicate gets a new one, so the
            // stored current item refers to the first.
            if (item->key.isNull() || FindItem(item->key))
                item->key = QUuid::createUuid();
            item->groupKey = m_key;
            m_items.push_back(std::move(item));
        }
    }
    // A current item that was dropped or never stored gives way to the first item with a tab.
    // Without one the group has no current item.
    m_currentItem = FindItem(active) ? active : QUuid();
    if (m_currentItem.isNull())
        for (const std::unique_ptr<TFileItem>& item : m_items)
            if (item->inTab) {
                m_currentItem = item->key;
                break;
            }
    return true;
}
