/*
 * Supplies the defaults of the model bases: slots that do nothing until overridden, full resets,
 * and resets that nest through m_resetDepth.
 */
#include "qtx/views/models/item_models.h"

#include "qtx/views/models/model_helpers.h"

void TTreeModel::_reset()
{
    beginResetModel();
    endResetModel();
}

void TTreeModel::_CurrentNodeChanged(QModelIndex, QModelIndex) {}

void TTableModel::_newValue(double) {}

void TTableModel::_reset()
{
    beginResetModel();
    endResetModel();
}

void TTableModel::_currentChanged(QModelIndex, QModelIndex) {}

void TTableModel::_notifyAllDataChanged()
{
    EmitAllDataChanged(*this);
}

// For nested pairs the depth goes 0, 1, 2, 1, 0, and the views are told only on leaving 0 and on
// returning to it, so each call needs its EndReset.
void TTableModel::BeginReset()
{
    if (m_resetDepth++ == 0)
        beginResetModel();
}

void TTableModel::EndReset()
{
    if (--m_resetDepth == 0)
        endResetModel();
}

QModelIndex TSimpleListModel::index(int row, int column, const QModelIndex& parent) const
{
    return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

QModelIndex TSimpleListModel::parent(const QModelIndex&) const
{
    return {};
}

int TSimpleListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}
