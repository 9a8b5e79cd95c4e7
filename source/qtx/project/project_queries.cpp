/*
 * Looks up file items of a project by filter, name or id, maps serialized ids, and renames file
 * groups. Filter and name searches walk m_groups and the items of each group in order, while id
 * lookups go through FindFileItem and drop ids that find nothing. CollectFileItems hands out ids
 * rather than pointers, so its result can be kept and resolved again later.
 */
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"

#include <QInputDialog>
#include <QModelIndex>

namespace {

// Empty when there is no document manager or no factory for the item's docType. Accepts treats
// that as a kind that matches no filter.
QByteArray KindNameOf(const TFileItem& item)
{
    TDocManager* manager = TDocManager::GetInstance();
    TDocFactory* factory = manager ? manager->GetFactory(item.docType) : nullptr;
    return factory ? factory->GetKindName() : QByteArray();
}

bool Accepts(const TFileItemFilter& filter, const TFileItem& item)
{
    // An empty kinds set means that kinds are not filtered at all.
    if (!filter.kinds.isEmpty()) {
        const QByteArray kind = KindNameOf(item);
        if (kind.isEmpty() || !filter.kinds.contains(kind))
            return false;
    }
    if (filter.onlyModified) {
        TDocument* document = item.Document();
        if (!document || !document->IsModified())
            return false;
    }
    // With withOpen and withClosed both false nothing passes, whatever the other fields say.
    return item.inTab ? filter.withOpen : filter.withClosed;
}

} // namespace

// A null filter.fileGroup searches all groups. A non-null anyFound turns the call into a yes/no
// test: the answer goes there and the returned list stays empty.
QList<TFileGroupEntry> TProject::CollectFileItems(const TFileItemFilter& filter, bool* anyFound) const
{
    if (anyFound)
        *anyFound = false;
    QList<TFileGroupEntry> result;
    for (const std::unique_ptr<TFileGroup>& group : m_groups) {
        if (!filter.fileGroup.isNull() && group->Key() != filter.fileGroup)
            continue;
        TFileGroupEntry entry{group->Key(), {}};
        for (const std::unique_ptr<TFileItem>& item : group->Items())
            if (Accepts(filter, *item))
                entry.files.append(TFileEntry{item->key, false});
        // Groups without a match are left out, so each entry in the result has at least one file.
        if (entry.files.isEmpty())
            continue;
        if (anyFound) {
            *anyFound = true;
            return result;
        }
        result.append(entry);
    }
    return result;
}

QList<TFileItem*> TProject::FindFileItemsByName(const QString& text, bool openOnly) const
{
    QList<TFileItem*> items;
    for (const std::unique_ptr<TFileGroup>& group : m_groups)
        for (const std::unique_ptr<TFileItem>& item : group->Items())
            if ((!openOnly || item->inTab) && item->GetDisplayName().contains(text, Qt::CaseInsensitive))
                items.append(item.get());
    return items;
}

QList<TFileItem*> TProject::FileItemsWithIds(const QSet<TFileItemId>& ids) const
{
    QList<TFileItem*> items;
    for (const TFileItemId& id : ids)
        if (TFileItem* item = FindFileItem(id))
            items.append(item);
    return items;
}

QVector<TFileName> TProject::GetFileNamesOfFileItems(const QList<TFileItem*>& items)
{
    QVector<TFileName> files;
    for (const TFileItem* item : items)
        if (item)
            files += item->fileNames.ToVector();
    return files;
}

// Keeps the order of ids. Two ids that lead to the same document yield it once, at its first
// place.
QList<TDocument*> TProject::GetOpenDocumentsOfFileItems(const QVector<TFileItemId>& ids) const
{
    QList<TDocument*> documents;
    for (const TFileItemId& id : ids)
        if (const TFileItem* item = FindFileItem(id))
            if (TDocument* document = item->Document(); document && !documents.contains(document))
                documents.append(document);
    return documents;
}

// The reply keeps the form of the input: a textual id comes back as text in braces, a 16-byte one
// as 16 bytes. Bytes that are neither, or that hold a null id, come back unchanged.
QByteArray TProject::MapSerializedId(const QByteArray& bytes)
{
    if (m_idRemappingMode == 0)
        return bytes;
    if (const QUuid text = QUuid::fromString(QLatin1String(bytes)); !text.isNull())
        return MapId(text).toString().toLatin1();
    if (bytes.size() == 16)
        if (const QUuid binary = QUuid::fromRfc4122(bytes); !binary.isNull())
            return MapId(binary).toRfc4122();
    return bytes;
}

bool TProject::RenameFileGroup(QWidget* parent, TFileGroup* group)
{
    if (!group)
        return false;
    // A group that still has its default name proposes nothing.
    const QString proposed = group->Name().startsWith(tr("Group %1").arg(QString())) ? QString() : group->Name();
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent, tr("Rename"), tr("Active File Group"), QLineEdit::Normal, proposed, &ok);
    // Cancelling, leaving the proposal as it is, or entering only blanks changes nothing. Trimming
    // serves this test alone; the name is stored as typed.
    if (!ok || answer == proposed || answer.trimmed().isEmpty())
        return false;
    group->SetFileName({});
    group->SetName(answer);
    if (const QModelIndex index = ModelIndexOfFileGroup(group->Key()); index.isValid())
        emit dataChanged(index, index);
    emit signalUpdatedFileGroupTitle(group->Key());
    m_modified = true;
    SaveProject();
    return true;
}
