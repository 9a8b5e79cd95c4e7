#pragma once

#include "qtx/views/models/item_models.h"

class QItemSelectionModel;
class TWave;

/// The versions of a wave's history as a table of label, time and description, with the history operations of the
/// wave editor on the selected row. One per wave, made on first request by WaveHistoryModel and owned by the wave;
/// its selection is shared by every view that shows it. Main thread.
class TWaveHistoryModel : public TTableModel {
    Q_OBJECT

public:
    explicit TWaveHistoryModel(TWave& wave);

    TWave& Wave() const { return m_wave; }
    QItemSelectionModel* SelectionModel() const { return m_selectionModel; }
    /// The first selected row; -1 when nothing is selected.
    int SelectedRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    /// Brings the table up to date with the history and selects the current version.
    void Refresh();
    void UpdateSavedRow();
    /// Makes the selected version the wave's state.
    void RestoreSelectedVersion();
    /// Asks, then keeps only the current version.
    void ClearHistory();
    /// Asks, then removes the selected version, which must not be the current one.
    void DeleteSelectedVersion();

private:
    int CurrentIndex() const;
    void EmitRowDataChanged(int row);

    QItemSelectionModel* m_selectionModel;
    TWave& m_wave;
    int m_currentRow = 0;
    int m_rowsAfterCurrent = 0;
    int m_lastCurrentRow = -1;
    int m_savedRow = -1;
};

/// The history model of the wave, made on first request and connected to the wave's history signal.
TWaveHistoryModel* WaveHistoryModel(TWave& wave);
