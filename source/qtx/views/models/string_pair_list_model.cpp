/*
 * Serves a vector of string pairs to Qt views as a flat table of two columns, where the row is the
 * position in the vector. Reads and edits go straight to the stored pair, while inserts and
 * removals change the vector between Qt's begin and end calls so that attached views stay in step.
 */
#include "qtx/views/models/string_pair_list_model.h"

TStringPairListModel::TStringPairListModel(const TStringPairs& pairs) : m_pairs(pairs) {}

QModelIndex TStringPairListModel::sibling(int row, int column, const QModelIndex& idx) const
{
    // The list is flat, so the row and column alone fix the sibling; positions outside the table
    // give an invalid index.
    if (!idx.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return index(row, column);
}

int TStringPairListModel::rowCount(const QModelIndex& parent) const
{
    // A pair has no children, which also makes removeRows refuse a valid parent.
    return parent.isValid() ? 0 : int(m_pairs.size());
}

int TStringPairListModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant TStringPairListModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || index.row() < 0 || index.row() >= rowCount())
        return {};
    const auto& pair = m_pairs[size_t(index.row())];
    return index.column() == 0 ? pair.first : pair.second;
}

bool TStringPairListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || index.row() < 0 || index.row() >= rowCount())
        return false;
    auto& pair = m_pairs[size_t(index.row())];
    (index.column() == 0 ? pair.first : pair.second) = value.toString();
    emit dataChanged(index, index);
    return true;
}

Qt::DropActions TStringPairListModel::supportedDropActions() const
{
    return TTableModel::supportedDropActions() | Qt::MoveAction;
}

bool TStringPairListModel::insertRows(int row, int count, const QModelIndex& parent)
{
    // A row equal to the row count is allowed and appends.
    if (row < 0 || count < 1 || row > rowCount(parent))
        return false;
    // Qt takes the last row inclusively: 3 rows at row 2 are announced as 2 to 4.
    beginInsertRows({}, row, row + count - 1);
    m_pairs.insert(m_pairs.begin() + row, size_t(count), {});
    endInsertRows();
    return true;
}

bool TStringPairListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (row < 0 || count <= 0 || row + count > rowCount(parent))
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_pairs.erase(m_pairs.begin() + row, m_pairs.begin() + row + count);
    endRemoveRows();
    return true;
}

Qt::ItemFlags TStringPairListModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = TTableModel::flags(index);
    // The invalid index stands for the space outside the rows; without the drop flag there,
    // nothing could be dropped between them.
    if (!index.isValid())
        return flags | Qt::ItemIsDropEnabled;
    return flags | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}
