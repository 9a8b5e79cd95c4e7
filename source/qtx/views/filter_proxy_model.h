#pragma once

#include <QRegExp>
#include <QSortFilterProxyModel>

/// The proxy that a view helper puts between a view and its model while a filter is active. It leaves sorting to
/// the source model. Derived models filter by criteria of their own and may use the pattern. Main thread.
class TFilterProxyModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    /// The view helper's current filter pattern.
    QRegExp m_pattern;
};
