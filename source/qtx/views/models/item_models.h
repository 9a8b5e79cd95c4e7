#pragma once

#include <QAbstractTableModel>
#include <QStandardItemModel>

/// The bases of our models. They add the signals through which a model tells its views that it sorted itself,
/// wants a row shown or a cell edited, or was rebuilt; the bases never emit them. Main thread.

class TStandardItemModel : public QStandardItemModel {
    Q_OBJECT

public:
    using QStandardItemModel::QStandardItemModel;

signals:
    void signalSorted(int iCol);
    void signalWishRowVisible(int i, bool resizeColumnsSmartly);
};

class TTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    using QAbstractItemModel::QAbstractItemModel;

signals:
    void signalSorted(int iCol);
    void signalWishRowVisible(int i, bool resizeColumnsSmartly);
    void signalPleaseEdit(QModelIndex idx);
    void signalContentsReset();

public slots:
    virtual void _reset();
    virtual void _CurrentNodeChanged(QModelIndex current, QModelIndex previous);
};

/// A flat table. A derived model that rebuilds its rows brackets that with BeginReset and EndReset, which nest;
/// it leaves sort requests unanswered while the sort lock is held.
class TTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int m_sortLock = 0;
    int m_resetDepth = 0;

signals:
    void signalSorted(int iCol);
    void signalWishRowVisible(int i, bool resizeColumnsSmartly);
    void signalPleaseEdit(QModelIndex idx);
    void signalContentsReset();

public slots:
    /// The live values of a numeric cell editor, and the value from before editing when it is cancelled.
    virtual void _newValue(double value);
    virtual void _reset();
    virtual void _currentChanged(QModelIndex current, QModelIndex previous);
    void _notifyAllDataChanged();

protected:
    void BeginReset();
    void EndReset();
};

/// A flat list of one column; the derived model supplies rowCount and data.
class TSimpleListModel : public QAbstractItemModel {
    Q_OBJECT

public:
    using QAbstractItemModel::QAbstractItemModel;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
};
