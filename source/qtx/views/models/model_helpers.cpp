/*
 * Announces changes, sets selections and walks a model's indexes or items. Searches and visits of
 * indexes share one recursion: Walk goes down a single column, takes an index before its subtree
 * and stops when its callback answers true; FindModelIndex uses that answer, and VisitModelIndexes
 * never gives it. VisitItem goes over standard items in the other order, children first.
 */
#include "qtx/views/models/model_helpers.h"

#include "qtx/views/item_roles.h"

#include <QAbstractProxyModel>
#include <QStandardItemModel>

void EmitAllDataChanged(QAbstractItemModel& model)
{
    emit model.dataChanged(model.index(0, 0), model.index(model.rowCount() - 1, model.columnCount() - 1), {});
}

void EmitRowDataChanged(QAbstractItemModel& model, int row)
{
    // A row outside the model is ignored. The empty role list below tells views that any role may
    // have changed.
    if (row < 0 || row >= model.rowCount())
        return;
    emit model.dataChanged(model.index(row, 0), model.index(row, model.columnCount() - 1), {});
}

void EmitColumnDataChanged(QAbstractItemModel& model, int column)
{
    emit model.dataChanged(model.index(0, column), model.index(model.rowCount() - 1, column), {});
}

void SelectModelRow(QAbstractItemModel& model, int row, QItemSelectionModel::SelectionFlags flags,
                    QAbstractProxyModel* proxy, QItemSelectionModel& selectionModel)
{
    QItemSelection selection(model.index(row, 0), model.index(row, model.columnCount() - 1));
    if (proxy)
        selection = proxy->mapSelectionFromSource(selection);
    // A row that the proxy filters out maps to nothing; skipping the call then keeps a Clear among
    // the flags from emptying the selection.
    if (!selection.indexes().isEmpty())
        selectionModel.select(selection, flags);
}

void SelectAllUnder(QItemSelectionModel& selectionModel, const QModelIndex& parent)
{
    const QAbstractItemModel& model = *selectionModel.model();
    const QItemSelection all(model.index(0, 0, parent),
                             model.index(model.rowCount(parent) - 1, model.columnCount(parent) - 1, parent));
    selectionModel.select(all, QItemSelectionModel::Clear | QItemSelectionModel::Select | QItemSelectionModel::Current);
}

int GetFirstSelectedRow(const QItemSelectionModel& selectionModel)
{
    // selectedRows lists rows selected in all their columns, so a few selected cells alone give
    // -1.
    const QModelIndexList rows = selectionModel.selectedRows(0);
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The pointer comes back untyped, so the caller must cast it to the very type that was stored.
void* GetIndexPointer(const QModelIndex& index)
{
    if (!index.isValid() || !index.model())
        return nullptr;
    const QVariant value = index.data(kRoleEditorHandler);
    if (!value.isValid())
        return nullptr;
    if (value.userType() == QMetaType::VoidStar)
        return value.value<void*>();
    return value.canConvert<void*>() ? value.value<void*>() : nullptr;
}

namespace {

/// The walk of FindModelIndex and VisitModelIndexes; stops at the first index for which `visit` answers true.
QModelIndex Walk(const QAbstractItemModel& model, const QModelIndex& start,
                 const std::function<bool(const QModelIndex&)>& visit)
{
    // An invalid start has row and column -1, which become 0 under the invalid parent, so the walk
    // begins at the model's first row. A valid one covers its own row, the later siblings and
    // their subtrees, but does not climb to the parent's level.
    const QModelIndex parent = start.parent();
    const int column = std::max(start.column(), 0);
    for (int row = std::max(start.row(), 0); row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, column, parent);
        if (!index.isValid())
            continue;
        if (visit(index))
            return index;
        if (model.hasChildren(index)) {
            const QModelIndex found = Walk(model, model.index(0, index.column(), index), visit);
            if (found.isValid())
                return found;
        }
    }
    return {};
}

void VisitItem(QStandardItem* item, const std::function<void(QStandardItem*)>& function, int column)
{
    for (int row = 0; row < item->rowCount(); ++row) {
        for (int c = 0; c < item->columnCount(); ++c) {
            if (QStandardItem* child = item->child(row, c))
                VisitItem(child, function, column);
        }
    }
    // The column limits only the call, not the descent: with column 1, children of an item in
    // column 0 are still searched.
    if (column < 0 || item->column() == column)
        function(item);
}

} // namespace

QModelIndex FindModelIndex(const QAbstractItemModel& model, const QModelIndex& start,
                           const FModelIndexPredicate& predicate, void* context)
{
    return Walk(model, start, [&](const QModelIndex& index) {
        // Without a predicate, context is the internal pointer to look for.
        return predicate ? predicate(model, index, context) : index.internalPointer() == context;
    });
}

void VisitModelIndexes(const QAbstractItemModel& model, const QModelIndex& start,
                       const std::function<void(const QAbstractItemModel&, const QModelIndex&, void*)>& visitor,
                       void* context)
{
    Walk(model, start, [&](const QModelIndex& index) {
        visitor(model, index, context);
        return false;
    });
}

void VisitStandardItems(QStandardItemModel& model, const std::function<void(QStandardItem*)>& function, int column,
                        QStandardItem* item)
{
    if (item) {
        VisitItem(item, function, column);
        return;
    }
    // Without an item the walk starts from the top-level items, so the invisible root is not
    // passed to the function.
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int c = 0; c < model.columnCount(); ++c) {
            if (QStandardItem* top = model.item(row, c))
                VisitItem(top, function, column);
        }
    }
}
