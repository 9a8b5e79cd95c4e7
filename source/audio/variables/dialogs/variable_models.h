#pragma once

#include "audio/variables/text_variable.h"
#include "qtx/views/models/item_models.h"

/// The table of the user's variables in the variables dialog: name, code and value, all editable. It owns its copy of
/// the variables. Main thread.
class TUserVariablesModel : public TTableModel {
    Q_OBJECT

public:
    using TTableModel::TTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /// Codes are wrapped in "%"; a value loses its own code; a name gives an empty code one of its own.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// A new empty variable at row 0.
    void InsertFirst();
    void RemoveAt(int row);
    void Reset(const TTextVariables& variables);

    TTextVariables variables;
};

/// The read-only reference table of the automatic variables: category with its icon, name, code and value.
class TAutoVariablesModel : public TTableModel {
    Q_OBJECT

public:
    using TTableModel::TTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void Reset(const TTextVariables& variables);

    TTextVariables variables;
};
