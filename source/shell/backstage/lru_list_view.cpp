/*
 * Connects a table view to the recent-files model and answers questions about what is selected or
 * checked in it. SetupLruList() runs first: it configures the view, puts the filter proxy between
 * view and model, and gives the model the selection model that setData() drives. The other
 * functions rely on that wiring. Selection and check marks are two records of the same choice, and
 * MirrorSelectionIntoChecks() carries changes from the first to the second.
 */
#include "shell/backstage/lru_list_view.h"

#include "qtx/tool/item_views/item_view_commands.h"
#include "qtx/views/list_view.h"
#include "qtx/views/table_view.h"
#include "qtx/views/view_column_info.h"
#include "shell/backstage/lru_item_model.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>

namespace {

// The keys that the list keeps from the window's shortcuts.
constexpr int kListShortcuts = 927;

} // namespace

// The first number is the model's column, so the entries must agree with TLruItemModel::EColumn.
// The folder takes the spare width, the user can drag the name's width, and the date fits its
// text. The entry with column -1 stands last and matches no model column.
const TViewColumnInfo kLruThreeColumns[] = {
    {0, 1, QHeaderView::Interactive, 0, kColumnSearchable},
    {1, 1, QHeaderView::Stretch, 0, kColumnSearchable},
    {2, 1, QHeaderView::ResizeToContents, 0, 0},
    {-1, 0, QHeaderView::Stretch, 0, 0},
};

// Matches the eight columns that columnCount() reports for audio kinds. The first three entries
// equal those of the short table.
const TViewColumnInfo kLruEightColumns[] = {
    {0, 1, QHeaderView::Interactive, 0, kColumnSearchable},
    {1, 1, QHeaderView::Stretch, 0, kColumnSearchable},
    {2, 1, QHeaderView::ResizeToContents, 0, 0},
    {3, 1, QHeaderView::ResizeToContents, 0, 0},
    {4, 1, QHeaderView::ResizeToContents, 0, 0},
    {5, 1, QHeaderView::ResizeToContents, 0, 0},
    {6, 1, QHeaderView::ResizeToContents, 0, 0},
    {7, 1, QHeaderView::ResizeToContents, 0, 0},
    {-1, 0, QHeaderView::Stretch, 0, 0},
};

TViewHorizontalHeader* SetupLruList(TTableView& view, TLruItemModel& model, QWidget* owner, const char* viewName,
                                    QAbstractItemView::SelectionMode selectionMode, TLineEdit* searchField)
{
    view.installEventFilter(new TItemViewShortcutOverrider(&view, kListShortcuts));
    auto* header = new TViewHorizontalHeader(owner, kLruThreeColumns);
    view.setHorizontalHeader(header);
    header->show();
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    QHeaderView* rows = view.verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(rows->minimumSectionSize());
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSortingEnabled(true);
    view.setTabKeyNavigation(false);
    view.setSelectionMode(selectionMode);
    view.m_viewHelper.AttachFilterEdit(searchField);
    view.setDragEnabled(true);
    view.setDragDropMode(QAbstractItemView::DragDrop);
    // Built on the model rather than the proxy, since setData() selects with the model's own
    // indexes. The model is also its parent, so the pointer it keeps stays valid for its lifetime.
    auto* selection = new QItemSelectionModel(&model, &model);
    view.m_viewHelper.InstallFilterModel(viewName, &model, selection, kLruThreeColumns, model.FilterProxy());
    model.SetSelectionModel(selection);
    // Ascending shows the newest file on top, because the date comparison puts later dates first.
    model.sort(TLruItemModel::kUsageDateColumn, Qt::AscendingOrder);
    header->setSortIndicator(TLruItemModel::kUsageDateColumn, Qt::AscendingOrder);
    // Sorting moves the rows, so the old selection is dropped. Reload() ends with a sort and
    // therefore clears it too.
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, selection, &QItemSelectionModel::clearSelection);
    return header;
}

// Takes the two halves of a selection change. Column 0 stands for its row, so a row selected
// across all columns is marked once. setData() selects the row in turn, but selecting what is
// already selected changes nothing, so the exchange ends there.
void MirrorSelectionIntoChecks(QAbstractItemView& view, const QItemSelection& selected,
                               const QItemSelection& deselected)
{
    QAbstractItemModel* shown = view.model();
    for (const QModelIndex& index : deselected.indexes())
        if (index.column() == 0)
            shown->setData(index, Qt::Unchecked, Qt::CheckStateRole);
    for (const QModelIndex& index : selected.indexes())
        if (index.column() == 0)
            shown->setData(index, Qt::Checked, Qt::CheckStateRole);
}

bool CanOpenLruSelection(const QItemSelectionModel* selection, const TLruItemModel& model)
{
    const bool any = selection && selection->hasSelection();
    // Counts ranges, not cells: one row selected across eight columns is a single range. Without a
    // selection model both conditions are false.
    const bool oneRange = selection && selection->selection().size() == 1;
    return (any && model.MultiOpen()) || oneRange;
}

void ShowOnlyWrittenLruFiles(TTableView& view, TLruItemModel& model, bool state)
{
    TViewHelper& helper = view.m_viewHelper;
    helper.BeginFilterChange();
    model.FilterProxy()->m_onlyWritten = state;
    // The proxy keeps its accepted rows until told otherwise, so the flag takes effect only
    // through this call, which runs filterAcceptsRow() again.
    model.FilterProxy()->invalidate();
    helper.EndFilterChange(state);
}

// Walks the rows as shown, so the result follows the view's order and leaves out checked rows that
// the filter hides. A view without a model gives an empty list.
QStringList CheckedLruEntries(const TTableView& view, const TLruItemModel& model)
{
    QStringList names;
    const QAbstractItemModel* shown = view.model();
    const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(shown);
    for (int row = 0; shown && row < shown->rowCount(); ++row) {
        if (shown->index(row, 0).data(Qt::CheckStateRole).toInt() != Qt::Checked)
            continue;
        // Items() is indexed by model row: if the filter hides model row 0, shown row 0 is model
        // row 1. An unmappable row gives -1 and fails the range check below.
        const int modelRow = proxy ? proxy->mapToSource(proxy->index(row, 0)).row() : row;
        if (modelRow >= 0 && modelRow < model.Items().size())
            names.append(model.Items()[modelRow].m_path);
    }
    return names;
}
