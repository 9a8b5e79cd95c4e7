/*
 * Fills a tree widget with file groups and their files, keeps the check boxes of files, groups and
 * the "All Files" row in step, and reports which files were chosen. File rows hold the real state;
 * the boxes above them are summaries. A user's change arrives through the model's dataChanged in
 * _PotentialCheckEvent, which adjusts the other rows and then emits one signal with the new count.
 * The dialog at the end wraps such a tree and uses that signal, or the selection, to enable its OK
 * button.
 */
#include "qtx/project/project_tree_helper.h"

#include "qtx/application/application.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/style/icons/named_icons.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// A file row carries only the file id and a group row only the group id; the "All Files" row has
// neither. The handlers tell the kinds of row apart by which id is null, so a new kind of row
// needs a distinction of its own.
constexpr int kFileIdRole = Qt::UserRole;
constexpr int kGroupIdRole = Qt::UserRole + 1;

/// Keeps the reactions to check-state changes from reacting to their own changes.
int s_checkReentrancy = 0;

QUuid FileIdOf(const QTreeWidgetItem* item)
{
    return item->data(0, kFileIdRole).toUuid();
}

QUuid GroupIdOf(const QTreeWidgetItem* item)
{
    return item->data(0, kGroupIdRole).toUuid();
}

/// The summary over the direct children of an item, every child counted.
EItemsCheckState ChildrenCheckState(const QTreeWidgetItem* item)
{
    const int count = item->childCount();
    int checked = 0;
    for (int i = 0; i < count; ++i)
        if (item->child(i)->checkState(0) == Qt::Checked)
            ++checked;
    // Must come before the comparison below, where a count of 0 would pass for kNoneChecked.
    if (count == 0)
        return kNoFileItem;
    return checked == 0 ? kNoneChecked : checked == count ? kAllChecked : kSomeChecked;
}

/// The item of a cell of the tree's model, found by the rows on its way from the top.
QTreeWidgetItem* ItemOfIndex(QTreeWidget& tree, const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    if (!index.parent().isValid())
        return tree.topLevelItem(index.row());
    // Climbs to the top level first and then descends by row. For a file at row 2 of group row 1
    // under top row 0 this gives topLevelItem(0), child(1), child(2).
    QTreeWidgetItem* parent = ItemOfIndex(tree, index.parent());
    return parent ? parent->child(index.row()) : nullptr;
}

void SetChildrenChecked(QTreeWidgetItem* item, bool checked)
{
    for (int i = 0; i < item->childCount(); ++i)
        item->child(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

} // namespace

// Mode 1 is the check mode, mode 0 picks a single row, and other modes allow no selection. The
// helper is a child of the tree and is deleted with it.
TProjectTreeHelper::TProjectTreeHelper(QTreeWidget* tree, int mode, bool pathColumn)
    : QObject(tree), m_tree(tree), m_mode(mode), m_pathColumn(pathColumn), m_checkMode(mode == 1)
{
    if (m_checkMode) {
        connect(tree, &QTreeWidget::itemClicked, this, &TProjectTreeHelper::_ClickedItem);
        connect(tree->model(), &QAbstractItemModel::dataChanged, this, &TProjectTreeHelper::_PotentialCheckEvent);
        connect(tree->model(), &QAbstractItemModel::dataChanged, tree, [tree] { tree->resizeColumnToContents(0); });
    } else {
        connect(tree, &QTreeWidget::itemDoubleClicked, this, &TProjectTreeHelper::_DoubleClickedItem);
    }
    if (pathColumn) {
        tree->setColumnCount(2);
        tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        tree->header()->setStretchLastSection(true);
    }
    tree->setSelectionMode(mode == 0 ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
}

bool TProjectTreeHelper::IsAllFilesItem(const QTreeWidgetItem* item)
{
    return item && FileIdOf(item).isNull() && GroupIdOf(item).isNull();
}

void TProjectTreeHelper::Fill(const QList<TFileGroupEntry>& groups)
{
    // Without this block each setCheckState below would reach _PotentialCheckEvent while the tree
    // is half built. The earlier blocking state is put back at the end, so a caller's own block
    // survives.
    const bool blocked = m_tree->model()->blockSignals(true);
    m_tree->clear();
    m_severalGroups = groups.size() > 1;
    QTreeWidgetItem* root = nullptr;
    // The common root exists only in check mode with more than one entry; otherwise the groups are
    // top-level rows.
    if (m_severalGroups && m_checkMode) {
        root = new QTreeWidgetItem(m_tree, {tr("All Files")});
        root->setIcon(0, GetNamedIcon(QStringLiteral("Sonarix 16")));
        root->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        root->setCheckState(0, Qt::PartiallyChecked);
    }
    TProject* project = TProject::GetInstance();
    TDocManager* manager = TDocManager::GetInstance();
    int made = 0;
    for (const TFileGroupEntry& entry : groups) {
        TFileGroup* group = project ? project->FindFileGroup(entry.fileGroup) : nullptr;
        if (!group || entry.files.isEmpty())
            continue;
        auto* groupItem = root ? new QTreeWidgetItem(root) : new QTreeWidgetItem(m_tree);
        groupItem->setText(0, group->Name());
        groupItem->setIcon(0, GetNamedIcon(QStringLiteral("file_group 16")));
        // Group rows lack Qt::ItemIsSelectable, so in single selection only a file row can be
        // picked.
        groupItem->setFlags(Qt::ItemIsEnabled | (m_checkMode ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
        groupItem->setData(0, kGroupIdRole, group->Key());
        if (m_checkMode)
            groupItem->setCheckState(0, Qt::PartiallyChecked);
        for (const TFileEntry& file : entry.files) {
            // The entries hold ids, so a file that is no longer in its group is skipped here.
            TFileItem* item = group->FindItem(file.fileItem);
            if (!item)
                continue;
            auto* fileItem = new QTreeWidgetItem(groupItem, {item->GetDisplayName()});
            TDocFactory* factory = manager ? manager->GetFactory(item->docType) : nullptr;
            if (factory)
                fileItem->setIcon(0, factory->GetIcon(nullptr));
            fileItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled |
                               (m_checkMode ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
            fileItem->setData(0, kFileIdRole, item->key);
            if (m_checkMode)
                fileItem->setCheckState(0, file.checked ? Qt::Checked : Qt::Unchecked);
            if (m_pathColumn)
                fileItem->setText(1, item->fileNames.GetFileName(0).ToQString());
            ++made;
        }
        // Only files are sorted, by the text of column 0; groups stay in the order of the entries.
        groupItem->sortChildren(0, Qt::AscendingOrder);
    }
    if (made > 0) {
        // Replaces the provisional partial state of the groups and the root with one derived from
        // the files.
        if (m_checkMode)
            UpdateParentCheckStates();
    } else {
        // Takes the group rows under the root with it. Without a root the pointer is null and the
        // delete does nothing.
        delete root;
    }
    m_tree->expandAll();
    m_tree->model()->blockSignals(blocked);
}

// A snapshot in which each parent precedes its children.
QList<QTreeWidgetItem*> TProjectTreeHelper::AllItems() const
{
    QList<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        items.append(*it);
    return items;
}

// Works upwards: files decide the groups, then groups decide the root. Fill calls it with model
// signals blocked and _PotentialCheckEvent with the counter raised, so the changes made here start
// no further round.
void TProjectTreeHelper::UpdateParentCheckStates()
{
    QList<QTreeWidgetItem*> groups;
    QTreeWidgetItem* root = nullptr;
    for (QTreeWidgetItem* item : AllItems()) {
        if (!GroupIdOf(item).isNull())
            groups.append(item);
        else if (IsAllFilesItem(item))
            root = item;
    }
    int checked = 0;
    int unchecked = 0;
    for (QTreeWidgetItem* group : groups) {
        const EItemsCheckState state = ChildrenCheckState(group);
        const Qt::CheckState derived = state == kNoneChecked  ? Qt::Unchecked
                                       : state == kAllChecked ? Qt::Checked
                                                              : Qt::PartiallyChecked;
        group->setCheckState(0, derived);
        checked += derived == Qt::Checked;
        unchecked += derived == Qt::Unchecked;
    }
    // A partly checked group counts on neither side. With two groups checked and one partial,
    // checked is 2 of 3 and unchecked is 0, so the root becomes partial.
    if (root)
        root->setCheckState(0, checked == groups.size()     ? Qt::Checked
                               : unchecked == groups.size() ? Qt::Unchecked
                                                            : Qt::PartiallyChecked);
}

// Counts file rows only, so the summary boxes cannot distort the result: 2 of 5 files checked
// gives kSomeChecked and a count of 2. The count is written even when there are no files.
EItemsCheckState TProjectTreeHelper::GetCheckState(int* checkedCount) const
{
    int files = 0;
    int checked = 0;
    for (const QTreeWidgetItem* item : AllItems())
        if (!FileIdOf(item).isNull()) {
            ++files;
            checked += item->checkState(0) == Qt::Checked;
        }
    if (checkedCount)
        *checkedCount = checked;
    if (files == 0)
        return kNoFileItem;
    return checked == 0 ? kNoneChecked : checked == files ? kAllChecked : kSomeChecked;
}

// State 2 checks and state 0 unchecks, the numeric values of Qt::Checked and Qt::Unchecked; other
// values change nothing. Group rows and the root are visited as well as files.
void TProjectTreeHelper::SetAllFileItemsChecked(int state)
{
    for (QTreeWidgetItem* item : AllItems()) {
        if (state == 2 && item->checkState(0) == Qt::Unchecked)
            item->setCheckState(0, Qt::Checked);
        else if (state == 0 && item->checkState(0) != Qt::Unchecked)
            item->setCheckState(0, Qt::Unchecked);
    }
}

QSet<TFileItemId> TProjectTreeHelper::GetCheckedFileItemIds() const
{
    QSet<TFileItemId> ids;
    for (const QTreeWidgetItem* item : AllItems())
        if (item->checkState(0) != Qt::Unchecked && !FileIdOf(item).isNull())
            ids.insert(FileIdOf(item));
    return ids;
}

// Only adds checks; files missing from ids keep their state. In check mode each change passes
// through _PotentialCheckEvent, which updates the parents.
void TProjectTreeHelper::CheckFileItems(const QSet<TFileItemId>& ids)
{
    for (QTreeWidgetItem* item : AllItems())
        if (item->childCount() == 0 && ids.contains(FileIdOf(item)))
            item->setCheckState(0, Qt::Checked);
}

void TProjectTreeHelper::CheckFileItem(const TFileItemId& id)
{
    // Rows that are not files yield a null file id, so a null id could match a group without
    // children.
    if (id.isNull())
        return;
    for (QTreeWidgetItem* item : AllItems())
        if (item->childCount() == 0 && FileIdOf(item) == id) {
            item->setCheckState(0, Qt::Checked);
            return;
        }
}

// Check mode reads the boxes, the other modes the selection. Ids are looked up in the project at
// call time, so files that have gone are left out. In check mode the order is that of a QSet and
// therefore unspecified.
QList<TFileItem*> TProjectTreeHelper::GetChosenFileItems() const
{
    QList<TFileItem*> items;
    TProject* project = TProject::GetInstance();
    if (!project)
        return items;
    if (m_checkMode) {
        for (const TFileItemId& id : GetCheckedFileItemIds())
            if (TFileItem* item = project->FindFileItem(id))
                items.append(item);
        return items;
    }
    for (const QTreeWidgetItem* selected : m_tree->selectedItems())
        if (!FileIdOf(selected).isNull())
            if (TFileItem* item = project->FindFileItem(FileIdOf(selected)))
                items.append(item);
    return items;
}

// Runs after the box has already changed. An empty roles list means that any role may have
// changed, so it is not filtered out.
void TProjectTreeHelper::_PotentialCheckEvent(QModelIndex topLeft, QModelIndex, QVector<int> roles)
{
    if (s_checkReentrancy > 0 || (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole)))
        return;
    // The setCheckState calls below emit dataChanged again; the raised counter makes those nested
    // calls return at once.
    ++s_checkReentrancy;
    if (QTreeWidgetItem* item = ItemOfIndex(*m_tree, topLeft.siblingAtColumn(0))) {
        if (IsAllFilesItem(item)) {
            // Decides by the files, because the root's own box has already been flipped. With 3 of
            // 5 files checked all get checked; with 5 of 5 all get cleared.
            SetAllFileItemsChecked(GetCheckState() == kAllChecked ? 0 : 2);
        } else if (!FileIdOf(item).isNull()) {
            // Tells the _ClickedItem call that follows a click on the box not to toggle it back. A
            // change by keyboard or from code has no such click, so a reset is posted as well;
            // otherwise the flag would swallow the next real click.
            m_clicked = true;
            if (TApplication* application = TApplication::GetInstance())
                application->PostCall(this, "_ResetClickFlag");
            UpdateParentCheckStates();
        } else {
            // As for the root, the children decide: 1 of 3 checked checks all three, 3 of 3 clears
            // them. The update below then replaces the group's own box.
            SetChildrenChecked(item, ChildrenCheckState(item) != kAllChecked);
            UpdateParentCheckStates();
        }
    }
    // Lowered before the signal, so a slot that changes a check box itself is handled as a new
    // change.
    --s_checkReentrancy;
    int checked = 0;
    const EItemsCheckState state = GetCheckState(&checked);
    emit signalSomeCheckStateChange(state, checked);
}

// Lets a click on a file's text toggle its box. Clicks on the text of groups and the root have no
// effect.
void TProjectTreeHelper::_ClickedItem(QTreeWidgetItem* item, int)
{
    if (!m_clicked && item && !FileIdOf(item).isNull() && (item->flags() & Qt::ItemIsUserCheckable))
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    // Has to come last: the setCheckState above runs _PotentialCheckEvent, which sets the flag
    // again.
    m_clicked = false;
}

// Double-clicking a file accepts the nearest enclosing TDialog; outside such a dialog nothing
// happens.
void TProjectTreeHelper::_DoubleClickedItem(QTreeWidgetItem* item, int)
{
    if (!item || FileIdOf(item).isNull())
        return;
    for (QWidget* widget = m_tree; widget; widget = widget->parentWidget())
        if (auto* dialog = qobject_cast<TDialog*>(widget)) {
            dialog->accept();
            return;
        }
}

void TProjectTreeHelper::_ResetClickFlag()
{
    m_clicked = false;
}

// Overwrites every flag, so files missing from the set become unchecked. Call it before Fill,
// which copies the flags into the tree.
void ApplyCheckedFileItemIds(QList<TFileGroupEntry>& groups, const QSet<TFileItemId>& checked)
{
    for (TFileGroupEntry& group : groups)
        for (TFileEntry& file : group.files)
            file.checked = checked.contains(file.fileItem);
}

TProjectFilesDialog::TProjectFilesDialog(QWidget* parent, const QList<TFileGroupEntry>& groups, int mode,
                                         bool pathColumn)
    : TDialog(parent, kStandardDialogFlags), m_mode(mode)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ProjectFilesDialog"));
    resize(439, 531);
    setSizeGripEnabled(true);
    setWindowTitle(tr("Project Files"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("m_tree"));
    m_tree->setHeaderLabels({tr("Files")});
    grid->addWidget(m_tree, 0, 0);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    grid->addWidget(m_buttonBox, 1, 0);
    InitButtonBox(m_buttonBox);

    m_helper = new TProjectTreeHelper(m_tree, mode, pathColumn);
    if (pathColumn)
        m_tree->setHeaderLabels({tr("Files"), QString()});
    m_helper->Fill(groups);
    // Both signals are connected in either mode, but just one matters: check mode allows no
    // selection, and the helper reports check changes only in check mode.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &TProjectFilesDialog::_ItemSelectionChanged);
    connect(m_helper, &TProjectTreeHelper::signalSomeCheckStateChange, this, &TProjectFilesDialog::_CheckStateChange);
    // Nothing is selected yet, so OK starts disabled.
    _ItemSelectionChanged();
}

void TProjectFilesDialog::_ItemSelectionChanged()
{
    if (QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(!m_tree->selectedItems().isEmpty());
}

void TProjectFilesDialog::_CheckStateChange(EItemsCheckState, int nCheckedItems)
{
    if (QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(nCheckedItems > 0);
}
