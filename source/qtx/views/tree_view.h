#pragma once

#include "qtx/views/view_helper.h"

#include <QTreeView>
#include <QTreeWidget>

/// The tree of our windows, with a view helper; a double click on a later column of a row toggles the row.
class TTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit TTreeView(QWidget* parent = nullptr);

    using QTreeView::sizeHintForColumn;

    /// Opens the cell editor through the toolkit; the view helper's edit start calls it.
    bool OpenEditor(const QModelIndex& index, EditTrigger trigger, QEvent* event)
    {
        return edit(index, trigger, event);
    }

    TViewHelper m_viewHelper;

public slots:
    virtual void _Collapsed(QModelIndex index);
    virtual void _Expanded(QModelIndex index);
    virtual void _DoubleClicked(QModelIndex index);
    void _MakeIndexVisible(QModelIndex idx);
    void _MakeRowVisible(int row, bool resizeColumnsSmartly);
    void _FindCommand();

protected:
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void editorDestroyed(QObject* editor) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    bool m_insideEdit = false;
};

/// An item-based tree that keeps the navigation keys from window shortcuts and fits a column when it opens.
class TTreeWidget : public QTreeWidget {
    Q_OBJECT

public:
    explicit TTreeWidget(QWidget* parent = nullptr);

public slots:
    virtual void _Collapsed(QModelIndex index);
    virtual void _Expanded(QModelIndex index);

protected:
    bool event(QEvent* event) override;
};
