#pragma once

#include "qtx/views/models/item_models.h"

#include <utility>
#include <vector>

using TStringPairs = std::vector<std::pair<QString, QString>>;

/// An editable list of name and value pairs, one pair a row, whose rows can be reordered by drag and drop.
/// The owner reads the edited pairs back with GetPairs. Main thread.
class TStringPairListModel : public TTableModel {
    Q_OBJECT

public:
    explicit TStringPairListModel(const TStringPairs& pairs);

    const TStringPairs& GetPairs() const { return m_pairs; }

    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::DropActions supportedDropActions() const override;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    TStringPairs m_pairs;
};
