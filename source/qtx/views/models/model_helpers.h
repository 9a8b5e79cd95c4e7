#pragma once

#include <QItemSelectionModel>

#include <functional>

class QAbstractItemModel;
class QAbstractProxyModel;
class QStandardItem;
class QStandardItemModel;

/// Change notifications, walks and selection helpers for any model. Main thread.

void EmitAllDataChanged(QAbstractItemModel& model);
/// Ignores rows outside the model.
void EmitRowDataChanged(QAbstractItemModel& model, int row);
void EmitColumnDataChanged(QAbstractItemModel& model, int column);

/// Selects the whole row of `model`, mapped through `proxy` when given; nothing when the mapped row is filtered out.
void SelectModelRow(QAbstractItemModel& model, int row, QItemSelectionModel::SelectionFlags flags,
                    QAbstractProxyModel* proxy, QItemSelectionModel& selectionModel);
void SelectAllUnder(QItemSelectionModel& selectionModel, const QModelIndex& parent);
/// -1 when no row is selected.
int GetFirstSelectedRow(const QItemSelectionModel& selectionModel);
/// The pointer that the index's model stores under kRoleEditorHandler, or null.
void* GetIndexPointer(const QModelIndex& index);

using FModelIndexPredicate = std::function<bool(const QAbstractItemModel&, const QModelIndex&, void*)>;

/// Walks the start's column depth first, from the start's row on, into every subtree. Without a predicate it
/// looks for the index whose internal pointer is `context`. Invalid when nothing matches.
QModelIndex FindModelIndex(const QAbstractItemModel& model, const QModelIndex& start,
                           const FModelIndexPredicate& predicate, void* context);
void VisitModelIndexes(const QAbstractItemModel& model, const QModelIndex& start,
                       const std::function<void(const QAbstractItemModel&, const QModelIndex&, void*)>& visitor,
                       void* context);
/// Calls `function` for every item below `item` (the whole model for null), children before their parent; with a
/// column of 0 or more only for the items of that column.
void VisitStandardItems(QStandardItemModel& model, const std::function<void(QStandardItem*)>& function, int column = -1,
                        QStandardItem* item = nullptr);
