/*
 * Keeps files in groups and tells listeners through signals what is inserted, activated and
 * closed. The project owns the groups and a group owns its items; both are found by key, and an
 * item reaches its document by id through the document manager. InsertDoc brings a document in,
 * CloseFileItem takes its item out or leaves it as a closed entry, and ActivateFileItem opens such
 * an entry again by way of ReopenFileItem. Slots and document calls can change the lists
 * meanwhile, so several methods look an item up again by key before going on.
 */
#include "qtx/project/project.h"

#include "qtx/application/gui_application.h"
#include "qtx/docking/tab_group.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"

#include <QItemSelectionModel>

#include <algorithm>

namespace {

TProject* s_instance = nullptr;

} // namespace

// Looked up by id on each call instead of keeping a pointer, so a document that is gone gives
// null.
TDocument* TFileItem::Document() const
{
    TDocManager* manager = TDocManager::GetInstance();
    return manager ? manager->GetDocument(documentId) : nullptr;
}

QString TFileItem::Caption() const
{
    TDocument* document = Document();
    if (!document)
        return {};
    if (TDocView* view = document->GetFirstView())
        return view->GetTabTitle();
    return document->GetDisplayName(0);
}

QString TFileItem::ToolTip() const
{
    TDocument* document = Document();
    if (!document)
        return {};
    if (TDocView* view = document->GetFirstView())
        return view->GetTabToolTip();
    return document->GetFileNames().isEmpty() ? document->GetDisplayName(0)
                                              : document->GetFileNames().first().ToQString();
}

void TFileItem::SetFiles(const QVector<TFileName>& files)
{
    // A document without files leaves the item's present names untouched.
    if (files.isEmpty())
        return;
    fileNames = TFileNameUnion(files.first());
    // Only the name part of the further files is added, so they have to lie in the folder of the
    // first: a/x.txt and a/y.txt become folder a with two names.
    for (int i = 1; i < files.size(); ++i)
        fileNames.names.append(files[i].GetFileName().ToQString());
}

void TFileGroup::SetKey(const TFileGroupId& key)
{
    m_key = key;
    // Each item carries a copy of its group's key, by which the project finds the owner, so the
    // copies must change together with the key.
    for (const std::unique_ptr<TFileItem>& item : m_items)
        item->groupKey = key;
}

TFileItem* TFileGroup::FindItem(const TFileItemId& key) const
{
    if (key.isNull())
        return nullptr;
    for (const std::unique_ptr<TFileItem>& item : m_items)
        if (item->key == key)
            return item.get();
    return nullptr;
}

// Expects the id of a real document. Closed entries have a null document id, so a null argument
// would match the first of them.
TFileItem* TFileGroup::FindFileItemOfDocument(const QUuid& documentId) const
{
    for (const std::unique_ptr<TFileItem>& item : m_items)
        if (item->documentId == documentId)
            return item.get();
    return nullptr;
}

// The document must not be null. The returned pointer survives growth of the list, which holds
// pointers to the items, and ends with the item's removal.
TFileItem* TFileGroup::AddItem(TDocument* document)
{
    auto item = std::make_unique<TFileItem>();
    item->key = QUuid::createUuid();
    item->groupKey = m_key;
    item->documentId = document->GetId();
    item->docType = document->GetFactory() ? document->GetFactory()->GetKindId() : 0;
    item->SetFiles(document->GetFileNames());
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

void TFileGroup::RemoveItem(const TFileItemId& key)
{
    std::erase_if(m_items, [&key](const std::unique_ptr<TFileItem>& item) { return item->key == key; });
    if (m_currentItem == key)
        m_currentItem = QUuid();
}

QList<TDocument*> TFileGroup::OpenDocuments() const
{
    QList<TDocument*> documents;
    for (const std::unique_ptr<TFileItem>& item : m_items)
        if (TDocument* document = item->Document(); document && !documents.contains(document))
            documents.append(document);
    return documents;
}

bool TFileGroup::HasModifiedFiles() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const std::unique_ptr<TFileItem>& item) {
        TDocument* document = item->Document();
        return document && document->IsModified();
    });
}

TProject::TProject(QObject* parent)
    : TStandardItemModel(parent), m_displayName(tr("Default Project")),
      m_selectionModel(new QItemSelectionModel(this, this))
{
    setColumnCount(kColumnCount);
    // These two signals have the same parameter list, so their addresses fit in one list. The
    // others differ and are connected one by one.
    for (auto signal : {&TProject::signalAddedFileGroup, &TProject::signalClosedFileGroup})
        connect(this, signal, this, &TProject::_RebuildLater);
    connect(this, &TProject::signalInsertedFileItem, this, &TProject::_RebuildLater);
    connect(this, &TProject::signalClosedFileGroupItem, this, &TProject::_RebuildLater);
    connect(this, &TProject::signalRecreatedFileGroupKey, this, &TProject::_RebuildLater);
    connect(this, &TProject::signalProjectReset, this, &TProject::_RebuildLater);
    connect(this, &TProject::signalActivatedFileGroup, this, &TProject::_ActiveItemChanged);
    connect(this, &TProject::signalActivatedFileItem, this, &TProject::_ActiveItemChanged);
    if (TDocManager* manager = TDocManager::GetInstance())
        connect(manager, &TDocManager::signalDocumentUpdatedChangeStatus, this, &TProject::_ActiveItemChanged);
    // The first project becomes the instance and later ones do not replace it. The destructor
    // clears the pointer only for the project that holds it.
    if (!s_instance)
        s_instance = this;
    qRegisterMetaType<TDocViewPlacement>();
    // Both names are aliases of QUuid, so they are registered by name for Qt to recognise them in
    // signal signatures.
    qRegisterMetaType<TFileGroupId>("TFileGroupId");
    qRegisterMetaType<TFileItemId>("TFileItemId");
    // Comes last because it adds and activates a group, whose signals should already reach the
    // slots connected above.
    OpenDefault();
}

TProject::~TProject()
{
    if (s_instance == this)
        s_instance = nullptr;
}

TProject* TProject::GetInstance()
{
    return s_instance;
}

void TProject::OpenDefault()
{
    m_open = true;
    // Adds a group only when there is none, so a second call does not pile up empty groups.
    if (m_groups.empty())
        NewFileGroup(0, QUuid::createUuid(), true);
}

TFileGroup* TProject::FindFileGroup(const TFileGroupId& key) const
{
    const int index = IndexOfFileGroup(key);
    return index >= 0 ? m_groups[index].get() : nullptr;
}

int TProject::IndexOfFileGroup(const TFileGroupId& key) const
{
    if (key.isNull())
        return -1;
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i]->Key() == key)
            return int(i);
    return -1;
}

// A given key is used without a check for duplicates, so the caller must know that it is free.
// InsertDoc calls this only after a lookup of the key has failed.
TFileGroup* TProject::NewFileGroup(int kind, const TFileGroupId& key, bool activate)
{
    auto group = std::make_unique<TFileGroup>(key.isNull() ? QUuid::createUuid() : key);
    group->SetInitialKind(kind);
    // Counted before the group is added: with two groups present the new one is called Group 3.
    group->SetName(tr("Group %1").arg(m_groups.size() + 1));
    TFileGroup* added = group.get();
    m_groups.push_back(std::move(group));
    // Announced before the activation, so that listeners know the group when they hear that it is
    // active.
    emit signalAddedFileGroup(added->Key());
    SetModified();
    if (activate)
        ActivateFileGroup(added->Key());
    return added;
}

TFileGroup* TProject::AddFileGroup(std::unique_ptr<TFileGroup> group, bool activate)
{
    if (!group)
        return nullptr;
    // SetKey also renews the group key held by each item, so this can be done after the items were
    // read.
    if (group->Key().isNull() || FindFileGroup(group->Key()))
        group->SetKey(QUuid::createUuid());
    // Item keys must be unique across the project, because a lookup without a group returns the
    // first match. The new group is not in the list yet, so its items are compared with those of
    // the other groups only.
    for (const std::unique_ptr<TFileItem>& item : group->Items())
        if (FindFileItem(item->key)) {
            const TFileItemId fresh = QUuid::createUuid();
            // Has to be compared before the item's key is overwritten, or the group's current item
            // would point to a key that no longer exists.
            if (group->CurrentItem() == item->key)
                group->SetCurrentItem(fresh);
            item->key = fresh;
        }
    TFileGroup* added = group.get();
    m_groups.push_back(std::move(group));
    emit signalAddedFileGroup(added->Key());
    SetModified();
    if (activate)
        ActivateFileGroup(added->Key());
    return added;
}

void TProject::ActivateFileGroup(const TFileGroupId& key)
{
    // The active group and unknown keys are ignored, so no signal goes out and the history stays
    // as it is.
    if (key == m_activeGroup || !FindFileGroup(key))
        return;
    // Sent while the old group is still the active one, so that listeners can store its state.
    emit signalAboutToChangeActiveFileGroup();
    const TFileGroupId old = m_activeGroup;
    m_activeGroup = key;
    // The group left comes second, also when it was made active without this call.
    if (!old.isNull() && m_groupHistory.value(0) != old) {
        m_groupHistory.removeAll(old);
        m_groupHistory.prepend(old);
    }
    // Removed before it is put in front, so a group appears only once. From A, B with A active,
    // activating B gives B, A.
    m_groupHistory.removeAll(key);
    m_groupHistory.prepend(key);
    SetModified();
    emit signalActivatedFileGroup(old, key);
}

TFileGroupId TProject::PreviousFileGroupKey()
{
    // Entry 0 is taken to be the active group, so the search starts at entry 1. With C, X, A and X
    // gone, X is dropped and A is returned.
    while (m_groupHistory.size() >= 2) {
        if (FindFileGroup(m_groupHistory[1]))
            return m_groupHistory[1];
        m_groupHistory.removeAt(1);
    }
    return {};
}

void TProject::ActivateFileGroupAt(int index)
{
    if (index >= 0 && index < int(m_groups.size()))
        ActivateFileGroup(m_groups[index]->Key());
}

void TProject::RemoveFileGroup(const TFileGroupId& key, int mode)
{
    TFileGroup* group = FindFileGroup(key);
    if (!group)
        return;
    emit signalAboutToCloseFileGroup(group);
    // The keys are copied first, because closing an item can take it out of the very list being
    // walked.
    std::vector<TFileItemId> keys;
    for (const std::unique_ptr<TFileItem>& item : group->Items())
        keys.push_back(item->key);
    for (const TFileItemId& each : keys)
        CloseFileItem(each);
    if (mode == 1 && m_groups.size() > 1) {
        const int index = IndexOfFileGroup(key);
        // Another group takes over while this one is still in the list: the second group when the
        // first one goes, otherwise the first.
        if (m_activeGroup == key)
            ActivateFileGroup(m_groups[index == 0 ? 1 : 0]->Key());
        // The index is looked up anew, since slots run by the activation may have changed the
        // list.
        m_groups.erase(m_groups.begin() + IndexOfFileGroup(key));
        m_groupHistory.removeAll(key);
        emit signalClosedFileGroup(key);
        SetModified();
        return;
    }
    // The closed entries go with the old group; items whose close was refused follow the group to its new key.
    keys.clear();
    for (const std::unique_ptr<TFileItem>& item : group->Items())
        if (!item->HasOpenDocument())
            keys.push_back(item->key);
    for (const TFileItemId& each : keys)
        RemoveItem(*group, each, false);
    const TFileGroupId newKey = QUuid::createUuid();
    group->SetKey(newKey);
    group->Layout() = {};
    // The key is swapped directly and not through ActivateFileGroup, because the same group stays
    // active. Its place in the history is kept in the same way.
    if (m_activeGroup == key)
        m_activeGroup = newKey;
    std::replace(m_groupHistory.begin(), m_groupHistory.end(), key, newKey);
    SetModified();
    // Lets listeners that hold the old key move on to the new one; the old key finds no group any
    // more.
    emit signalRecreatedFileGroupKey(key, newKey);
    emit signalUpdatedFileGroupTitle(newKey);
}

TFileItem* TProject::FindFileItem(const TFileItemId& item, const TFileGroupId& group) const
{
    if (item.isNull())
        return nullptr;
    // With a group given, the search stays inside it, and an unknown group gives null without
    // falling back to the others.
    if (!group.isNull()) {
        TFileGroup* found = FindFileGroup(group);
        return found ? found->FindItem(item) : nullptr;
    }
    for (const std::unique_ptr<TFileGroup>& each : m_groups)
        if (TFileItem* found = each->FindItem(item))
            return found;
    return nullptr;
}

TFileItem* TProject::FindFileItemOfDocument(const QUuid& documentId) const
{
    for (const std::unique_ptr<TFileGroup>& group : m_groups)
        if (TFileItem* item = group->FindFileItemOfDocument(documentId))
            return item;
    return nullptr;
}

TFileItem* TProject::InsertDoc(TDocument* document, int insertMode, const TDocViewPlacement& placement, bool activate)
{
    Q_UNUSED(insertMode)
    if (!document || !m_open)
        return nullptr;
    // Both group placements are looked up by their key. Any other kind leaves this null and ends
    // up in the active group.
    TFileGroup* group =
        placement.kind == TDocViewPlacement::kInFileGroup || placement.kind == TDocViewPlacement::kInTabGroup
            ? FindFileGroup(placement.fileGroupId)
            : nullptr;
    // Only a file group placement with a key creates its missing group, and it does so under that
    // key, so that later documents with the same placement find it.
    if (!group && placement.kind == TDocViewPlacement::kInFileGroup && !placement.fileGroupId.isNull())
        group = NewFileGroup(2, placement.fileGroupId, true);
    if (!group)
        group = ActiveFileGroup();
    if (!group)
        return nullptr;
    TFileItem* item = group->FindFileItemOfDocument(document->GetId());
    // A document that is already in the group is not announced as inserted again; at most its item
    // is activated.
    if (item) {
        if (activate)
            ActivateFileItem(item->key, true);
        return item;
    }
    // A closed entry of the same files takes the document and keeps its permanence.
    const QVector<TFileName> files = document->GetFileNames();
    // A document without files has nothing to compare, so it always gets an item of its own.
    if (!files.isEmpty()) {
        // Built by SetFiles just as AddItem does it, so that both sides of the comparison have the
        // same form.
        TFileItem probe;
        probe.SetFiles(files);
        for (const std::unique_ptr<TFileItem>& entry : group->Items())
            if (!entry->inTab && !entry->HasOpenDocument() && !entry->fileNames.folder.IsEmpty() &&
                entry->fileNames == probe.fileNames) {
                item = entry.get();
                break;
            }
    }
    // A reused entry needs only the document's id. Its key, position and stored values stay, so
    // references to the item remain valid.
    if (item)
        item->documentId = document->GetId();
    else
        item = group->AddItem(document);
    SetModified();
    // Listeners always receive a tab group placement in the group that really took the document. A
    // placement for file group G, for example, goes out as tab group placement in G, while one
    // that already fits passes with only the document's id set.
    TDocViewPlacement announced = placement;
    announced.documentId = document->GetId();
    if (announced.kind != TDocViewPlacement::kInTabGroup || announced.fileGroupId != group->Key()) {
        announced.kind = TDocViewPlacement::kInTabGroup;
        announced.fileGroupId = group->Key();
    }
    // The group becomes active before the item is announced, so that listeners find it active when
    // they handle the insertion.
    if (group->Key() != m_activeGroup && activate)
        ActivateFileGroup(group->Key());
    emit signalInsertedFileItem(item->key, announced, activate);
    return item;
}

void TProject::RemoveDocument(TDocument* document)
{
    if (!document)
        return;
    for (const std::unique_ptr<TFileGroup>& group : m_groups)
        while (TFileItem* item = group->FindFileItemOfDocument(document->GetId()))
            RemoveItem(*group, item->key, true);
}

void TProject::RemoveItem(TFileGroup& group, const TFileItemId& key, bool preserveDocAndView)
{
    TFileItem* item = group.FindItem(key);
    if (!item)
        return;
    // Sent before the removal because the signal carries a pointer to the item. Listeners must not
    // keep that pointer, as the item is deleted right after.
    emit signalClosedFileGroupItem(item, preserveDocAndView);
    group.RemoveItem(key);
    SetModified();
}

bool TProject::ActivateFileItem(const TFileItemId& key, BTakeFocus takeFocus)
{
    if (m_loadCounter > 0)
        return false;
    // A closed entry is opened again; the insertion then activates it.
    if (TFileItem* item = FindFileItem(key); item && !item->inTab && !item->HasOpenDocument())
        return ReopenFileItem(*item);
    // The current item is recorded only when the item belongs to the active group. The signal
    // below goes out in any case.
    if (TFileItem* item = FindFileItem(key, m_activeGroup))
        if (TFileGroup* group = FindFileGroup(item->groupKey))
            group->SetCurrentItem(key);
    emit signalActivatedFileItem(key, takeFocus);
    return true;
}

void TProject::CloseFileItem(const TFileItemId& key, const QUuid& next)
{
    Q_UNUSED(next)
    TFileItem* item = FindFileItem(key);
    if (!item)
        return;
    // Held until the item has let go of the document, which may go away with its view.
    const TRef<TDocument> document(item->Document());
    if (document) {
        // A refusal leaves the item and its document as they are, which is why RemoveFileGroup can
        // still find open items afterwards.
        if (document->QueryClose(nullptr, 0, false) != kDocDone)
            return;
        // The query can run other code that removes the item, so the earlier pointer is not used
        // again.
        item = FindFileItem(key);
        if (!item)
            return;
    }
    TFileGroup* group = FindFileGroup(item->groupKey);
    if (!group)
        return;
    // A permanent file that has a file of its own stays in its group as a closed entry, to be opened from there.
    if (document && !item->temporary && !document->IsUntitled()) {
        // The edit area closes the view, which takes its tab with it.
        emit signalClosedFileGroupItem(item, false);
        // The closing view may have led to the item's removal, so it is looked up once more.
        if (TFileItem* kept = FindFileItem(key)) {
            // A null document id together with no tab is what InsertDoc and ActivateFileItem
            // recognise as a closed entry.
            kept->documentId = QUuid();
            kept->inTab = false;
            // A closed entry must not remain the current item, because activating it would open
            // the file again.
            if (TFileGroup* owner = FindFileGroup(kept->groupKey); owner && owner->CurrentItem() == key)
                owner->SetCurrentItem({});
        }
        SetModified();
        _RebuildLater();
        return;
    }
    // Reached by temporary items, untitled documents and entries without an open document. Closing
    // an entry that is already closed therefore takes it out of the group.
    RemoveItem(*group, key, false);
}

void TProject::CloseFileItems(TFileGroup* group, const QVector<TFileItemId>& items)
{
    if (!group || items.isEmpty())
        return;
    // The documents live until every item has gone, so that none leaves while its item is being taken out.
    QVector<TRef<TDocument>> documents;
    for (const TFileItemId& key : items)
        if (TFileItem* item = group->FindItem(key))
            if (TDocument* document = item->Document())
                documents.append(TRef<TDocument>(document));
    // Keys that are not in the group are skipped by RemoveItem. Unlike CloseFileItem, this keeps
    // no closed entries.
    for (const TFileItemId& key : items)
        RemoveItem(*group, key, false);
}

bool TProject::ReopenFileItem(const TFileItem& item)
{
    TDocManager* manager = TDocManager::GetInstance();
    TDocFactory* factory = manager ? manager->GetFactory(item.docType) : nullptr;
    if (!factory || item.fileNames.names.isEmpty())
        return false;
    TFileNameList files;
    for (const TFileName& file : item.fileNames.ToVector())
        files.Append(file);
    // Built from the entry's own group key, since InsertDoc looks for a closed entry in one group
    // only and would otherwise use the active one.
    TDocViewPlacement placement(item.groupKey);
    // The document comes back into its entry: the insertion finds the closed entry of the same files.
    const TRef<TDocument> document = manager->OpenFileNameList(nullptr, factory, files, nullptr, 2, nullptr, placement);
    return document != nullptr;
}

TDocView* TProject::OpenFileItem(TTabGroup* group, const TFileItemId& key)
{
    TFileItem* item = FindFileItem(key);
    TDocument* document = item ? item->Document() : nullptr;
    // An item read with the project has its files but no document yet. The reference lives until the view holds the
    // document.
    TRef<TDocument> opened;
    if (!document && item && !item->fileNames.names.isEmpty())
        if (TDocManager* manager = TDocManager::GetInstance()) {
            TFileNameList files;
            for (const TFileName& file : item->fileNames.ToVector())
                files.Append(file);
            // Insert mode 0 keeps the project out: the item is already there.
            opened = manager->OpenFileNameList(nullptr, manager->GetFactory(item->docType), files, nullptr, 0, nullptr,
                                               TDocViewPlacement::Ordinary());
            // Opening a document can change the items, so the pointer is fetched again. If the
            // item has gone meanwhile, no view is made.
            item = FindFileItem(key);
            if (!item || !opened)
                return nullptr;
            // Done by hand because InsertDoc, which normally links the document to its item, is
            // not involved here.
            item->documentId = opened->GetId();
            document = opened.get();
        }
    if (!document || !document->GetFactory())
        return nullptr;
    // An existing view is returned as it is; the tab group matters only when a new view has to be
    // created.
    TDocView* view = document->GetFirstView();
    if (!view)
        view = document->GetFactory()->CreateView(group, document);
    return view;
}

void TProject::SetItemInTab(TFileItem* item, bool inTab)
{
    // An unchanged state returns early, which spares a rebuild of the model.
    if (!item || item->inTab == inTab)
        return;
    item->inTab = inTab;
    // The permanence cell can be changed only while the file is open.
    _RebuildLater();
}

void TProject::MoveFileItemToPlacement(TFileItem* item, const TDocViewPlacement& target)
{
    if (!item)
        return;
    // Sends the insertion signal again with the new placement, as the current tab. The item's
    // group key is not changed here.
    emit signalInsertedFileItem(item->key, target, true);
}
