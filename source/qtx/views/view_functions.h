#pragma once

#include <QVariant>

class QAbstractItemView;
class QModelIndex;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

/// Helpers for our views. Main thread.

/// Scrolls the index to the centre unless it is wholly inside the view already.
void MakeIndexVisible(QAbstractItemView& view, const QModelIndex& idx);
/// Shows a row in the current column, and fits that column when asked.
void MakeRowVisible(QAbstractItemView& view, int row, bool resizeColumnsSmartly);
QModelIndex GetSelectedIndexInCurrentColumn(const QAbstractItemView& view);
/// Fixes the height so that the widget ends below the lowest row that fits above `limitY` (global).
void FitTableWidgetHeight(QTableWidget& widget, int limitY, int maxHeight, int column);
QTreeWidgetItem* FindTreeWidgetItem(QTreeWidget& tree, const QVariant& data, int column);
/// A new item with a text and, when valid, the data under Qt::UserRole, appended to `list` when given.
QTreeWidgetItem* AddTreeWidgetItem(QTreeWidget* parent, const QString& text, const QVariant& data, Qt::ItemFlags flags,
                                   QList<QTreeWidgetItem*>* list = nullptr);
QTreeWidgetItem* AddTreeWidgetItem(QTreeWidgetItem* parent, const QString& text, const QVariant& data,
                                   Qt::ItemFlags flags, QList<QTreeWidgetItem*>* list = nullptr);
/// Invokes `_bp_userHasPressedReturn()` on the first widget from `widget` up to its window that declares it.
bool NotifyUserPressedReturn(QWidget* widget);
