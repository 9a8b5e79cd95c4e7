#pragma once

#include "qtx/tool/find/abstract_find_widget.h"

#include <QModelIndex>

class QAbstractItemView;

/// The find bar of an item view: searches the display texts of the cells, row by row and into the subtrees, from
/// the current cell or the selection, and makes the match the current index. Main thread.
class ItemViewFindWidget : public TAbstractFindWidget {
    Q_OBJECT

public:
    explicit ItemViewFindWidget(QWidget* parent = nullptr);

    /// The view may be null; the bar does not own it.
    void SetItemView(QAbstractItemView* view);

    void find(const QString& text, bool skipCurrent, bool backward, bool* found, bool* wrapped) override;

public slots:
    void deactivate() override;

private:
    QModelIndex SearchFrom(const QString& text, bool skipCurrent, bool backward, const QModelIndex& parent, int row,
                           int column) const;
    bool Matches(const QModelIndex& index, const QString& text) const;

    QAbstractItemView* m_itemView = nullptr;
};

/// Whether `a` is shown above `b` in a tree whose cells further right show their subtrees first.
bool IndexDisplayedBefore(const QModelIndex& a, const QModelIndex& b);
