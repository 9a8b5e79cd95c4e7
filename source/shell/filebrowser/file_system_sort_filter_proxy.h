#pragma once

#include <QSortFilterProxyModel>

/// Between the file list and its file system model: hides the entries of the listed folder whose names miss the
/// search pattern, sorts the audio columns by their texts and leaves the four standard columns to the model's own
/// sort. Main thread.
class TFileSystemSortFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit TFileSystemSortFilterProxy(QObject* parent = nullptr);

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    mutable int m_filterDepth = 0;
};
