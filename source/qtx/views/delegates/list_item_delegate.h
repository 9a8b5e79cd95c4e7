#pragma once

#include <QStyledItemDelegate>

/// Draws the separators, section headers and titles of a popup list, by the kRoleListItemKind of its entries.
/// A child of the view.
class TListItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TListItemDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void PaintHeading(QPainter& painter, QStyleOptionViewItem option, const QModelIndex& index, bool shaded) const;

    QAbstractItemView* m_view;
};
