/*
 * Adds files and documents to the project as items, inside a begin and end pair that may be
 * nested. InsertDocuments opens the pair, makes the items through InsertFileItemFromFileNameUnion
 * and closes it; the outermost end queues _FinishInsertion, which inserts documents still without
 * an item and activates the chosen ones. m_pendingInsertion carries the placement from begin to
 * the insertions, and m_followUpDepth keeps the follow-up from queuing another.
 */
#include "base/logging/log.h"
#include "base/threads/call_stack_tag_scope.h"
#include "base/threads/tag_types.h"
#include "qtx/application/application.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"
#include "qtx/windows/app_main_window.h"

#include <QPointer>

namespace {

DEFINE_LOG_CATEGORY(LogCategoryProject, "Log.Project", Developer);

} // namespace

void TProject::beginInsertFileItems(int visibility, const TDocViewPlacement& placement)
{
    if (auto* window = TAppMainWindow::GetInstance())
        if (QWidget* backstage = window->GetBackstageView())
            QMetaObject::invokeMethod(backstage, "_Hide", Qt::QueuedConnection);
    // Only the outermost begin sets visibility and placement. After a begin with placement A and a
    // nested one with B, items still go to A.
    if (m_insertionDepth++ != 0)
        return;
    if (m_pendingInsertion)
        qCWarning(LogCategoryProject) << "TProject::beginInsertFileItems";
    m_pendingInsertion = std::make_unique<TPendingInsertion>();
    m_pendingInsertion->visibility = visibility;
    m_pendingInsertion->placement = placement;
}

void TProject::endInsertFileItems(const QVector<TFileItemId>& itemsToShow, const QList<TRef<TDocument>>& documents)
{
    // With two levels open this sees 2 and merely lowers the count. At 1, or at 0 for an end
    // without a begin, the insertion is finished and the count set back to 0. Only the lists given
    // to that last end are followed up.
    if (m_insertionDepth-- <= 1) {
        m_insertionDepth = 0;
        m_pendingInsertion.reset();
        if (m_followUpDepth == 0) {
            // The views of the inserted items are made first; then the items are shown.
            QPointer<TProject> self(this);
            // Runs from the event loop after the caller has returned, so both lists are captured
            // by value.
            QMetaObject::invokeMethod(
                this,
                [self, itemsToShow, documents] {
                    if (self)
                        self->_FinishInsertion(itemsToShow, documents);
                },
                Qt::QueuedConnection);
        }
    }
    SetModified();
}

void TProject::_FinishInsertion(const QVector<TFileItemId>& itemsToShow, const QList<TRef<TDocument>>& documents)
{
    for (const TRef<TDocument>& document : documents) {
        // Documents that InsertDocuments has already given an item are skipped, so they are not
        // inserted twice.
        if (!document || !document->HasFileNames() || FindFileItemOfDocument(document->GetId()))
            continue;
        ++m_followUpDepth;
        InsertDoc(document.get(), 1, TDocViewPlacement::Ordinary(), false);
        --m_followUpDepth;
    }
    for (const TFileItemId& key : itemsToShow) {
        TFileItem* item = FindFileItem(key);
        // The group is read before activation, as the item pointer may not outlive it.
        const TFileGroupId group = item ? item->groupKey : TFileGroupId();
        ActivateFileItem(key, true);
        if (!group.isNull())
            emit signalFileGroupInsertion(group, key);
    }
}

TFileItemId TProject::InsertFileItemFromFileNameUnion(const TFileNameUnion& files, bool temporary, bool* existed)
{
    if (existed)
        *existed = false;
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager || files.names.isEmpty())
        return {};
    TDocFactory* factory = manager->FindFactoryForFile(files.GetFileName(0), false, nullptr);
    if (!factory)
        return {};
    // An item with the same files in any group is reused, even when the placement names another
    // group. Items with an empty folder do not match.
    for (const std::unique_ptr<TFileGroup>& group : m_groups)
        for (const std::unique_ptr<TFileItem>& item : group->Items())
            if (!item->fileNames.folder.IsEmpty() && item->fileNames == files) {
                if (existed)
                    *existed = true;
                return item->key;
            }
    TDocViewPlacement placement = m_pendingInsertion ? m_pendingInsertion->placement : TDocViewPlacement::Ordinary();
    TFileGroup* group =
        placement.kind == TDocViewPlacement::kInFileGroup || placement.kind == TDocViewPlacement::kInTabGroup
            ? FindFileGroup(placement.fileGroupId)
            : nullptr;
    // The active group steps in when the placement names none or one that is gone, but not while
    // the project is unloaded or being replaced; then the caller gets a null key.
    if (!group && m_loaded && m_replacingDepth == 0)
        group = ActiveFileGroup();
    if (!group) {
        qCWarning(LogCategoryProject) << "InsertFileItemFromFileNameUnion"
                                      << "FileGroupFromKey";
        return {};
    }
    auto item = std::make_unique<TFileItem>();
    item->docType = factory->GetKindId();
    item->fileNames = files;
    item->temporary = temporary;
    const TFileItemId key = QUuid::createUuid();
    item->key = key;
    group->AppendItem(std::move(item));
    if (m_pendingInsertion)
        ++m_pendingInsertion->insertedCount;
    SetModified();
    // Done at once, so that the new key can already be found in the model.
    RebuildModel();
    return key;
}

void TProject::InsertDocuments(const QList<TRef<TDocument>>& documents, const TDocViewPlacement& placement)
{
    if (documents.isEmpty())
        return;
    TFileGroup* active = m_loaded && m_replacingDepth == 0 ? ActiveFileGroup() : nullptr;
    // Noted before anything is inserted, to tell below whether the current item is among the
    // documents.
    const TFileItemId current = active ? active->CurrentItem() : TFileItemId();
    beginInsertFileItems(2, placement);
    const TCallStackTagScope* tag = FindCallStackTag(TTypeId::Of<kForceViewForAllDocuments_tag>());
    const bool forceAll = tag && tag->IsFlagSet();
    QVector<TFileItemId> toShow;
    bool collecting = true;
    for (const TRef<TDocument>& document : documents) {
        if (!document)
            continue;
        const TFileItemId key = InsertFileItemFromFileNameUnion(document->GetFileNameUnion(), true);
        // Once collecting has ended, the remaining documents are still inserted; they just add
        // nothing to the list to show.
        if (key.isNull() || !collecting)
            continue;
        // Take documents that give items A, B and C, with B current. Forced, the list grows to A,
        // B and stops there; otherwise A is chosen first and then replaced by B. If none is
        // current, forcing shows all three and the other way only A.
        if (forceAll) {
            toShow.append(key);
            collecting = key != current;
        } else if (toShow.isEmpty()) {
            toShow = {key};
            collecting = key != current;
        } else if (key == current) {
            toShow = {key};
            collecting = false;
        }
    }
    endInsertFileItems(toShow, documents);
}
