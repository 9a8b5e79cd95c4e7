/*
 * Gathers stateless helpers that scroll views, read selections, size tables, and find or create
 * tree items. Showing a row builds on showing an index and then, for our own table and tree, lets
 * the view helper fit the column. Return handling climbs the parent widgets and looks up a slot by
 * name, so the receiver needs no common base class.
 */
#include "qtx/views/view_functions.h"

#include "qtx/views/table_view.h"
#include "qtx/views/tree_view.h"

#include <QTableWidget>

void MakeIndexVisible(QAbstractItemView& view, const QModelIndex& idx)
{
    if (idx.row() < 0 || idx.column() < 0 || !idx.model())
        return;
    const QRect rect = view.visualRect(idx);
    // The rectangle is invalid for an item under a collapsed branch; the scroll below then runs,
    // and QTreeView opens the parents.
    if (rect.isValid() && QRect(0, 0, view.width(), view.height()).contains(rect))
        return;
    view.scrollTo(idx, QAbstractItemView::PositionAtCenter);
}

void MakeRowVisible(QAbstractItemView& view, int row, bool resizeColumnsSmartly)
{
    const QAbstractItemModel* model = view.model();
    if (row < 0 || !model)
        return;
    const int column = view.currentIndex().isValid() ? view.currentIndex().column() : 0;
    MakeIndexVisible(view, model->index(row, column));
    if (!resizeColumnsSmartly)
        return;
    // Only these two view types carry a helper; any other view is scrolled but keeps its column
    // width.
    if (auto* table = qobject_cast<TTableView*>(&view))
        table->m_viewHelper.ResizeColumnToContents(column);
    else if (auto* tree = qobject_cast<TTreeView*>(&view))
        tree->m_viewHelper.ResizeColumnToContents(column);
}

QModelIndex GetSelectedIndexInCurrentColumn(const QAbstractItemView& view)
{
    const QItemSelectionModel* selection = view.selectionModel();
    if (!selection || !selection->hasSelection())
        return {};
    const QModelIndex current = view.currentIndex();
    if (current.isValid() && selection->isSelected(current)) {
        // Lists only rows selected across all columns. When single cells are selected it can be
        // empty, and the first selected index serves instead.
        const QModelIndexList rows = selection->selectedRows(current.column());
        if (!rows.isEmpty())
            return rows.first();
    }
    const QModelIndexList indexes = selection->selectedIndexes();
    return indexes.isEmpty() ? QModelIndex() : indexes.first();
}

void FitTableWidgetHeight(QTableWidget& widget, int limitY, int maxHeight, int column)
{
    constexpr int kGapBelow = 10;
    constexpr int kExtra = 3;
    // Searches upwards for the first row that fits. With a limit of 500 and row bottoms at 480 and
    // 495, the last fails (505) and the other passes (490); a widget top at 300 gives 480 - 300 +
    // 3 = 183, capped by the maximum. If no row fits, the height is unchanged.
    for (int row = widget.rowCount() - 1; row >= 0; --row) {
        const QRect rect = widget.visualRect(widget.model()->index(row, column));
        const int bottom = widget.viewport()->mapToGlobal(rect.bottomLeft()).y();
        if (bottom + kGapBelow <= limitY) {
            widget.setFixedHeight(std::min(maxHeight, bottom - widget.mapToGlobal(QPoint(0, 0)).y() + kExtra));
            return;
        }
    }
}

QTreeWidgetItem* FindTreeWidgetItem(QTreeWidget& tree, const QVariant& data, int column)
{
    const QAbstractItemModel* model = tree.model();
    const QModelIndexList hits = model->match(model->index(0, column), Qt::UserRole, data, 1,
                                              Qt::MatchExactly | Qt::MatchWrap | Qt::MatchRecursive);
    if (hits.isEmpty())
        return nullptr;
    // The tree widget's item lookup is protected; walk to the item through its path of rows.
    QList<int> path;
    // Builds the path from the root down: a hit in row 2 under top-level row 4 gives 4, 2.
    for (QModelIndex index = hits.first(); index.isValid(); index = index.parent())
        path.prepend(index.row());
    QTreeWidgetItem* item = tree.topLevelItem(path.takeFirst());
    for (const int row : path)
        item = item ? item->child(row) : nullptr;
    return item;
}

namespace {

QTreeWidgetItem* FillItem(QTreeWidgetItem* item, const QString& text, const QVariant& data, Qt::ItemFlags flags,
                          QList<QTreeWidgetItem*>* list)
{
    // The item's constructor has already attached it to its parent, which owns it; the list only
    // holds a pointer.
    if (list)
        list->append(item);
    item->setText(0, text);
    item->setFlags(flags);
    if (data.isValid())
        item->setData(0, Qt::UserRole, data);
    return item;
}

} // namespace

QTreeWidgetItem* AddTreeWidgetItem(QTreeWidget* parent, const QString& text, const QVariant& data, Qt::ItemFlags flags,
                                   QList<QTreeWidgetItem*>* list)
{
    return FillItem(new QTreeWidgetItem(parent, 0), text, data, flags, list);
}

QTreeWidgetItem* AddTreeWidgetItem(QTreeWidgetItem* parent, const QString& text, const QVariant& data,
                                   Qt::ItemFlags flags, QList<QTreeWidgetItem*>* list)
{
    return FillItem(new QTreeWidgetItem(parent, 0), text, data, flags, list);
}

bool NotifyUserPressedReturn(QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        // The lookup includes inherited slots. The direct call has finished on return, and the
        // result tells whether the slot was invoked, not what it did.
        if (widget->metaObject()->indexOfSlot("_bp_userHasPressedReturn()") >= 0)
            return QMetaObject::invokeMethod(widget, "_bp_userHasPressedReturn", Qt::DirectConnection);
        // The window itself has been checked by now; its parent, such as a dialog's owner, must
        // not receive the key.
        if (widget->isWindow())
            break;
    }
    return false;
}
