/*
 * Presents the project's groups and files as a tree of cells and turns selections, ticks and drags
 * back into changes of the project. The cells hold ids, not pointers, and look up their group or
 * file through the model whenever they are asked for data. RebuildModel makes the rows anew from
 * m_groups, with a folder per document type in display mode 1, and SyncSelection then follows the
 * current item of the active group. In multi-selection mode the selection belongs to the user, and
 * the automatic syncing stops.
 */
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_mime_data.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"
#include "qtx/project/project_model_items.h"
#include "qtx/style/icons/named_icons.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPalette>
#include <QTimer>

namespace {

TDocFactory* FactoryOf(int docType)
{
    TDocManager* manager = TDocManager::GetInstance();
    return manager ? manager->GetFactory(docType) : nullptr;
}

/// The project whose model holds the cell.
TProject* ProjectOf(const QStandardItem* cell)
{
    // Null for a cell that is not in a model yet, as while its row is being built, so callers fall
    // back to the standard data.
    return qobject_cast<TProject*>(cell->model());
}

QString GroupText(const char* text)
{
    return QCoreApplication::translate("TFileGroup", text);
}

} // namespace

TFileTypeFolderModelItem::TFileTypeFolderModelItem(const TFileGroupId& group, int docType)
    : m_group(group), m_docType(docType)
{
    setSelectable(false);
    setEditable(false);
}

QVariant TFileTypeFolderModelItem::data(int role) const
{
    TDocFactory* factory = FactoryOf(m_docType);
    if (!factory)
        return QStandardItem::data(role);
    switch (role) {
    case Qt::DisplayRole:
        return factory->pluralDisplayName.isEmpty() ? factory->displayName : factory->pluralDisplayName;
    case Qt::DecorationRole: return factory->GetIcon(nullptr);
    case Qt::ForegroundRole: return QApplication::palette().color(QPalette::Text);
    default: return QStandardItem::data(role);
    }
}

// Folders are ordered by the display order of their factories, not by name; a missing factory
// counts as 0. The type is tested first because the cast below is valid only for folder cells.
bool TFileTypeFolderModelItem::operator<(const QStandardItem& other) const
{
    if (other.type() != TProject::kFolderCell)
        return QStandardItem::operator<(other);
    TDocFactory* mine = FactoryOf(m_docType);
    TDocFactory* theirs = FactoryOf(static_cast<const TFileTypeFolderModelItem&>(other).m_docType);
    return (mine ? mine->displayOrder : 0) < (theirs ? theirs->displayOrder : 0);
}

TFileGroup::TModelItem::TModelItem(const TFileGroupId& group) : m_group(group)
{
    setSelectable(false);
    setEditable(false);
    setDropEnabled(true);
}

QVariant TFileGroup::TModelItem::data(int role) const
{
    TProject* project = ProjectOf(this);
    TFileGroup* group = project ? project->FindFileGroup(m_group) : nullptr;
    // The group may be gone while its cell is still there; the id then finds nothing.
    if (!group)
        return QStandardItem::data(role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return group->Name();
    case Qt::DecorationRole: return GetNamedIcon(QStringLiteral("file_group 16"));
    case Qt::ForegroundRole:
        // Worked out at each query, so a change of the active group needs only a repaint, which
        // _ActiveItemChanged requests.
        if (project->ActiveFileGroupKey() == m_group)
            return QApplication::palette().color(QPalette::Highlight);
        return QStandardItem::data(role);
    case Qt::FontRole: {
        QFont font = QApplication::font();
        font.setBold(project->ActiveFileGroupKey() == m_group);
        return font;
    }
    default: return QStandardItem::data(role);
    }
}

// Groups sort by their place in the project, so positions 0 and 2 compare as less whatever their
// names. _MoveFileGroup relies on this to reorder the rows.
bool TFileGroup::TModelItem::operator<(const QStandardItem& other) const
{
    TProject* project = ProjectOf(this);
    if (!project || other.type() != TProject::kGroupCell)
        return QStandardItem::operator<(other);
    const int theirs = project->IndexOfFileGroup(static_cast<const TModelItem&>(other).m_group);
    return theirs >= 0 && project->IndexOfFileGroup(m_group) < theirs;
}

TFileItem::TModelItem::TModelItem(const TFileItemId& item) : m_item(item)
{
    setEditable(false);
    setDragEnabled(true);
    setDropEnabled(false);
}

QVariant TFileItem::TModelItem::data(int role) const
{
    TProject* project = ProjectOf(this);
    TFileItem* item = project ? project->FindFileItem(m_item) : nullptr;
    if (!item)
        return QStandardItem::data(role);
    switch (role) {
    case TProject::kFileNameRole: return true;
    case Qt::DecorationRole:
        // In this mode the type folder above already shows the icon.
        if (project->GetDisplayMode() == 1)
            return QStandardItem::data(role);
        if (TDocFactory* factory = FactoryOf(item->docType))
            return factory->GetIcon(nullptr);
        return {};
    case Qt::DisplayRole: return item->GetDisplayName();
    default: return QStandardItem::data(role);
    }
}

bool TFileItem::TModelItem::operator<(const QStandardItem& other) const
{
    if (other.type() != TProject::kFileCell)
        return QStandardItem::operator<(other);
    // Compares the names as shown, so files with open documents sort by the document's display
    // name.
    return data(Qt::DisplayRole).toString().compare(other.data(Qt::DisplayRole).toString(), Qt::CaseInsensitive) < 0;
}

TFileItem::TStatusItem::TStatusItem(const TFileItemId& item, TProject::ECellType type, bool open)
    : m_item(item), m_type(type), m_open(open)
{
    // These flags replace the standard ones, so a status cell cannot be selected, edited or
    // dragged.
    Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
    // The permanence of a file can be changed only while it is open; the modification cell only shows.
    if (type == TProject::kOpenCell || (type == TProject::kPermanentCell && open))
        flags |= Qt::ItemIsEnabled;
    setFlags(flags);
}

QVariant TFileItem::TStatusItem::data(int role) const
{
    if (role == TProject::kCheckBoxRole)
        return true;
    if (role != Qt::CheckStateRole)
        return QStandardItem::data(role);
    TProject* project = ProjectOf(this);
    TFileItem* item = project ? project->FindFileItem(m_item) : nullptr;
    // Nothing is stored in the cell: the tick is derived from the file item each time, and a file
    // that is gone shows as not ticked.
    bool checked = false;
    if (item) {
        if (m_type == TProject::kOpenCell)
            checked = item->inTab;
        else if (m_type == TProject::kPermanentCell)
            checked = !item->temporary;
        else if (TDocument* document = item->Document())
            checked = document->IsModified();
    }
    return checked ? Qt::Checked : Qt::Unchecked;
}

void TFileItem::TStatusItem::setData(const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole) {
        QStandardItem::setData(value, role);
        return;
    }
    // Only the permanence tick changes the project here; ticks on the other two cells are dropped,
    // and opening or closing goes through ToggleFileItemOpen. Removing the tick gives a value
    // other than Qt::Checked and so makes the file temporary.
    if (m_type == TProject::kPermanentCell)
        if (TProject* project = ProjectOf(this))
            project->SetFileItemTemporary(m_item, value.toInt() != Qt::Checked);
}

TFileItemMimeData::TFileItemMimeData(const QList<QUrl>& urls, const QSet<TFileItemId>& items) : m_items(items)
{
    setUrls(urls);
}

std::unique_ptr<TMimeData> TFileItemMimeData::Clone() const
{
    // The constructor takes over only the URLs and the item ids; the remaining fields must be
    // copied one by one, and a field added later needs a line here too.
    auto copy = std::make_unique<TFileItemMimeData>(urls(), m_items);
    copy->source = source;
    copy->format = format;
    copy->deferred = deferred;
    return copy;
}

QString TFileItem::GetDisplayName() const
{
    if (TDocument* document = Document())
        return document->GetDisplayName(4 | 2);
    QStringList names;
    // Cuts off the last extension: "notes.txt" gives "notes" and "a.tar.gz" gives "a.tar". For
    // ".profile" or "README" nothing would be left, so the whole name is kept. Several names are
    // joined with a bar.
    for (const QString& name : fileNames.names)
        names.append(name.section(QLatin1Char('.'), 0, -2).isEmpty() ? name : name.section(QLatin1Char('.'), 0, -2));
    return names.join(QStringLiteral(" | "));
}

QList<QStandardItem*> TProject::BuildFileGroupRow(TFileGroup& group) const
{
    return {new TFileGroup::TModelItem(group.Key()), new TVoidItem, new TVoidItem, new TVoidItem};
}

QList<QStandardItem*> TProject::BuildFileTypeFolderRow(const TFileGroup& group, int docType) const
{
    return {new TFileTypeFolderModelItem(group.Key(), docType), new TVoidItem, new TVoidItem, new TVoidItem};
}

// The cells follow the order of the columns: name, open, permanent, modified. They are allocated
// here and belong to the model once the row is appended.
QList<QStandardItem*> TProject::BuildFileItemRow(const TFileItem& item) const
{
    return {new TFileItem::TModelItem(item.key), new TFileItem::TStatusItem(item.key, kOpenCell, item.inTab),
            new TFileItem::TStatusItem(item.key, kPermanentCell, item.inTab),
            new TFileItem::TStatusItem(item.key, kModifiedCell, item.inTab)};
}

// Throws away all cells and builds them again, so indexes and cells obtained earlier are invalid
// afterwards and must be looked up by key.
void TProject::RebuildModel()
{
    // Cleared first, so that a rebuild already queued by _RebuildLater finds nothing left to do.
    m_rebuildPending = false;
    {
        // Keeps listeners from seeing the selection vanish while the tree is emptied. The blocker
        // ends with this block, so the selection set afterwards is announced normally.
        const QSignalBlocker blocker(m_selectionModel);
        m_selectionModel->clearSelection();
        clear();
        // Needed each time, because clear also removes the columns.
        setColumnCount(kColumnCount);
        for (const std::unique_ptr<TFileGroup>& group : m_groups) {
            const QList<QStandardItem*> row = BuildFileGroupRow(*group);
            appendRow(row);
            QStandardItem* groupItem = row.front();
            if (m_displayMode == 1) {
                // Collects each type once, in order of first appearance: items of types 3, 1, 3
                // give 3 and 1, and folder 3 then receives two files.
                QList<int> kinds;
                for (const std::unique_ptr<TFileItem>& item : group->Items())
                    if (!kinds.contains(item->docType))
                        kinds.append(item->docType);
                for (int kind : kinds) {
                    const QList<QStandardItem*> folder = BuildFileTypeFolderRow(*group, kind);
                    groupItem->appendRow(folder);
                    for (const std::unique_ptr<TFileItem>& item : group->Items())
                        if (item->docType == kind)
                            folder.front()->appendRow(BuildFileItemRow(*item));
                    folder.front()->sortChildren(kNameColumn);
                }
            } else {
                for (const std::unique_ptr<TFileItem>& item : group->Items())
                    groupItem->appendRow(BuildFileItemRow(*item));
            }
            // Puts the folders, or in the flat mode the files, in order through the cells' own
            // comparison. Files inside folders were sorted above.
            groupItem->sortChildren(kNameColumn);
        }
    }
    if (!m_multiSelection)
        SyncSelection();
    emit signalRebuiltModel();
}

// Joins several requests into one rebuild on the next pass of the event loop. If RebuildModel runs
// directly before that, the flag is clear and the queued call does nothing.
void TProject::_RebuildLater()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildPending)
            RebuildModel();
    });
}

void TProject::_ActiveItemChanged()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
    // While a rebuild is pending the tree may lack the current file, and RebuildModel syncs the
    // selection itself.
    if (!m_multiSelection && !m_rebuildPending)
        SyncSelection();
}

namespace {

// Searches depth first and returns an invalid index when nothing matches. Files lie below a group,
// or below a folder within it, so the search goes down for them; groups are found at the top level
// alone.
QModelIndex FindCell(const QStandardItemModel& model, const QModelIndex& parent, int type, const QUuid& id)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const QStandardItem* item = model.itemFromIndex(index);
        if (item && item->type() == type) {
            // The cast depends on the type asked for, so only group and file cells can be searched
            // for here.
            const QUuid found = type == TProject::kGroupCell ? static_cast<const TFileGroup::TModelItem*>(item)->Group()
                                                             : static_cast<const TFileItem::TModelItem*>(item)->Item();
            if (found == id)
                return index;
        }
        if (type != TProject::kGroupCell)
            if (const QModelIndex inside = FindCell(model, index, type, id); inside.isValid())
                return inside;
    }
    return {};
}

} // namespace

QModelIndex TProject::ModelIndexOfFileGroup(const TFileGroupId& key) const
{
    return key.isNull() ? QModelIndex() : FindCell(*this, {}, kGroupCell, key);
}

QModelIndex TProject::ModelIndexOfFileItem(const TFileItemId& key) const
{
    return key.isNull() ? QModelIndex() : FindCell(*this, {}, kFileCell, key);
}

TFileGroup* TProject::FileGroupOfIndex(const QModelIndex& index) const
{
    // Only the first column holds the name cell with the id, so an index from another column is
    // moved there first. An invalid index ends as a null result.
    const QStandardItem* item = itemFromIndex(index.siblingAtColumn(0));
    if (!item || item->type() != kGroupCell)
        return nullptr;
    return FindFileGroup(static_cast<const TFileGroup::TModelItem*>(item)->Group());
}

TFileItem* TProject::FileItemOfIndex(const QModelIndex& index) const
{
    const QStandardItem* item = itemFromIndex(index.siblingAtColumn(0));
    if (!item || item->type() != kFileCell)
        return nullptr;
    return FindFileItem(static_cast<const TFileItem::TModelItem*>(item)->Item());
}

void TProject::SyncSelection()
{
    if (m_multiSelection)
        return;
    const TFileGroup* group = ActiveFileGroup();
    // Without an active group or current file the index is invalid, and the call below leaves
    // nothing selected.
    const QModelIndex current = group ? ModelIndexOfFileItem(group->CurrentItem()) : QModelIndex();
    m_selectionModel->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TProject::SelectIndex(const QModelIndex& index, BTakeFocus takeFocus)
{
    if (m_multiSelection || !index.isValid() || index.column() != kNameColumn)
        return;
    if (TFileGroup* group = FileGroupOfIndex(index)) {
        // Selecting the group that is already active changes nothing, so its current file stays as
        // it is.
        if (group->Key() == m_activeGroup)
            return;
        ActivateFileGroup(group->Key());
        // An empty group has no file to activate, so listeners are told with a null id that none
        // is current.
        if (group->Items().empty()) {
            m_selectionModel->clearSelection();
            emit signalActivatedFileItem({}, takeFocus);
        }
        return;
    }
    if (TFileItem* item = FileItemOfIndex(index)) {
        // The group is switched first, so the file is activated within the active group.
        if (item->groupKey != m_activeGroup)
            ActivateFileGroup(item->groupKey);
        ActivateFileItem(item->key, takeFocus);
    }
}

void TProject::ToggleFileItemOpen(const QModelIndex& index)
{
    TFileItem* item = FileItemOfIndex(index);
    if (!item)
        return;
    if (item->inTab)
        _UserWantsToCloseFileItemView(item->key, {});
    else
        SelectIndex(index.siblingAtColumn(kNameColumn), true);
}

// The keys are taken by value: callers pass the key stored in the item itself, which may be
// destroyed by the closing.
void TProject::_UserWantsToCloseFileItemView(TFileItemId fileItemKey, TFileItemId nextFileItemToActivate)
{
    if (!FindFileItem(fileItemKey))
        return;
    CloseFileItem(fileItemKey, nextFileItemToActivate);
    // Looked up again, because closing the first file may have removed this one as well.
    if (!nextFileItemToActivate.isNull() && FindFileItem(nextFileItemToActivate))
        ActivateFileItem(nextFileItemToActivate, true);
}

void TProject::RemoveFileItem(const TFileItemId& key)
{
    TFileItem* item = FindFileItem(key);
    if (!item)
        return;
    const bool wasTemporary = item->temporary;
    // Marked temporary so that closing can drop it from the project instead of keeping a closed
    // entry. If it is still there afterwards, as after a refused close, it gets its former mark
    // back.
    SetFileItemTemporary(key, true);
    _UserWantsToCloseFileItemView(key, {});
    // Found again by key, since the pointer from above may no longer be valid.
    if (FindFileItem(key))
        SetFileItemTemporary(key, wasTemporary);
}

void TProject::SetFileItemTemporary(const TFileItemId& key, bool temporary)
{
    TFileItem* item = FindFileItem(key);
    // An unchanged mark returns here, which avoids a needless save and repaint.
    if (!item || item->temporary == temporary)
        return;
    item->temporary = temporary;
    SetModified();
    // One changed cell is repainted without a rebuild, so indexes and selection stay valid.
    const QModelIndex index = ModelIndexOfFileItem(key);
    if (index.isValid())
        emit dataChanged(index.siblingAtColumn(kPermanentColumn), index.siblingAtColumn(kPermanentColumn));
}

QModelIndexList TProject::GetSelectedFileItemIndexes() const
{
    QModelIndexList indexes;
    if (!m_multiSelection)
        return indexes;
    // Whole rows are selected, giving an index for each column; only the name column is counted,
    // so a file appears once.
    for (const QModelIndex& index : m_selectionModel->selectedIndexes())
        if (index.column() == kNameColumn && FileItemOfIndex(index))
            indexes.append(index);
    return indexes;
}

void TProject::_SortByFileType(bool byType)
{
    const int mode = byType ? 1 : 0;
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    RebuildModel();
}

void TProject::_SetMultiSelectionMode(bool on)
{
    if (on == m_multiSelection)
        return;
    if (!on) {
        m_savedMultiSelection.clear();
        // Must run before m_multiSelection is cleared, because GetSelectedFileItemIndexes returns
        // nothing without it. Keys are kept, not indexes, as a rebuild would invalidate those.
        for (const QModelIndex& index : GetSelectedFileItemIndexes())
            m_savedMultiSelection.append(FileItemOfIndex(index)->key);
        m_selectionModel->clearSelection();
        m_multiSelection = false;
        // Returns without effect in multi-selection mode, so it has to follow the change of the
        // flag.
        SyncSelection();
        return;
    }
    m_selectionModel->clearSelection();
    m_multiSelection = true;
    // Restores the selection from the last time the mode was on; files that have since left the
    // project are skipped.
    for (const TFileItemId& key : m_savedMultiSelection)
        if (const QModelIndex index = ModelIndexOfFileItem(key); index.isValid())
            m_selectionModel->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TProject::_LetUserRenameCurrentFileGroup()
{
    RenameFileGroup(QApplication::activeWindow(), ActiveFileGroup());
}

// The target is the group's final position. With A, B, C, D, moving 0 to 2 first leaves B, C, D
// and then gives B, C, A, D. Positions out of range are ignored.
void TProject::_MoveFileGroup(int from, int to)
{
    const int count = int(m_groups.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // The group is moved out first, so the erase removes an empty slot and does not destroy it.
    std::unique_ptr<TFileGroup> moved = std::move(m_groups[from]);
    m_groups.erase(m_groups.begin() + from);
    m_groups.insert(m_groups.begin() + to, std::move(moved));
    // Group cells compare by their position in m_groups, so sorting brings the rows into the new
    // order without a rebuild.
    sort(kNameColumn);
}

QVariant TProject::data(const QModelIndex& index, int role) const
{
    if (role != Qt::ToolTipRole)
        return TStandardItemModel::data(index, role);
    const TFileItem* item = FileItemOfIndex(index);
    // Group and folder rows get an empty tip.
    if (!item)
        return QString();
    switch (index.column()) {
    case kOpenColumn:
        return item->inTab ? GroupText("The file is open in $APP_NAME$.")
                           : GroupText("The file is <b>not</b> open in $APP_NAME$.");
    case kPermanentColumn:
        return item->temporary ? GroupText("Temporarily in Project") : GroupText("Permanently in Project");
    case kModifiedColumn:
        if (TDocument* document = item->Document(); document && document->IsModified())
            return GroupText("The file has been modified.");
        return QString();
    default: return QString();
    }
}

QVariant TProject::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Also keeps the section within the two tables below, which need one entry per column in the
    // order of the columns.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return TStandardItemModel::headerData(section, orientation, role);
    static const char* const kIcons[] = {"", "window_itemviewheader 12", "locked_itemviewheader 12",
                                         "pen_itemviewheader 16"};
    static const char* const kToolTips[] = {"", QT_TR_NOOP("Open Status"),
                                            QT_TR_NOOP("Permanently in Project/Temporarily in Project"),
                                            QT_TR_NOOP("Modification Status")};
    switch (role) {
    case Qt::DisplayRole: return section == kNameColumn ? tr("Name") : QString();
    case Qt::DecorationRole:
        if (section != kNameColumn)
            return GetNamedIcon(QString::fromLatin1(kIcons[section]));
        break;
    case Qt::ToolTipRole:
        if (section != kNameColumn)
            return tr(kToolTips[section]);
        break;
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: break;
    }
    return TStandardItemModel::headerData(section, orientation, role);
}

QStringList TProject::mimeTypes() const
{
    return {QStringLiteral("text/uri-list"), QStringLiteral("application/doc")};
}

// The caller owns the result, and null means there is nothing to drag. Several indexes count only
// in multi-selection mode; otherwise the first one decides whether a file, a group or a type
// folder is dragged.
QMimeData* TProject::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    if (indexes.size() > 1 && m_multiSelection) {
        QList<QUrl> urls;
        QSet<TFileItemId> items;
        for (const QModelIndex& index : indexes) {
            // Two selected rows of four columns arrive as eight indexes; taking the name column
            // alone leaves two files, and groups and folders are passed over.
            const TFileItem* item = index.column() == kNameColumn ? FileItemOfIndex(index) : nullptr;
            if (!item)
                continue;
            items.insert(item->key);
            for (const TFileName& file : item->fileNames.ToVector())
                urls.append(QUrl::fromLocalFile(file.ToQString()));
        }
        return urls.isEmpty() ? nullptr : new TFileItemMimeData(urls, items);
    }
    const QModelIndex first = indexes.front();
    if (const TFileItem* item = FileItemOfIndex(first)) {
        TDocMimeData* data = nullptr;
        // An open document travels as itself, a closed file only by its names.
        if (TDocument* document = item->Document())
            data = new TDocMimeData(document);
        else
            data = new TDocMimeData(item->fileNames.ToVector());
        data->SetFileGroup(item->groupKey);
        return data;
    }
    QList<QUrl> urls;
    const QStandardItem* cell = itemFromIndex(first.siblingAtColumn(0));
    if (const TFileGroup* group = FileGroupOfIndex(first)) {
        for (const std::unique_ptr<TFileItem>& item : group->Items())
            urls.append(item->fileNames.ToUrlList());
    } else if (cell && cell->type() == kFolderCell) {
        const auto* folder = static_cast<const TFileTypeFolderModelItem*>(cell);
        // A folder stands for the files of its type in its own group, so files of that type in
        // other groups are not dragged along.
        if (const TFileGroup* owner = FindFileGroup(folder->Group()))
            for (const std::unique_ptr<TFileItem>& item : owner->Items())
                if (item->docType == folder->DocType())
                    urls.append(item->fileNames.ToUrlList());
    }
    if (urls.isEmpty())
        return nullptr;
    auto* data = new TMimeData;
    data->setUrls(urls);
    return data;
}

// Reports the drop as handled without using the data, so the standard model does not insert rows
// of its own that no group or file stands behind.
bool TProject::dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&)
{
    return true;
}
