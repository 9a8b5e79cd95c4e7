/*
 * Extends Qt's two tree classes with shared key handling and with columns that refit as branches
 * open. The constructors connect the toolkit's signals to virtual slots, so a subclass changes the
 * reaction by overriding the slot. In TTreeView, edits pass through the view helper and back,
 * while TTreeWidget has no helper and keeps the toolkit's editing.
 */
#include "qtx/views/tree_view.h"

#include "qtx/controls/edits/line_edit.h"
#include "qtx/views/item_roles.h"
#include "qtx/views/view_functions.h"
#include "qtx/views/view_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QScopedValueRollback>

TTreeView::TTreeView(QWidget* parent) : QTreeView(parent), m_viewHelper(this)
{
    // Qt then measures one row and applies its height to all, which is quick but requires rows of
    // equal height.
    setUniformRowHeights(true);
    setWordWrap(false);
    connect(this, &QTreeView::expanded, this, &TTreeView::_Expanded);
    connect(this, &QTreeView::collapsed, this, &TTreeView::_Collapsed);
    connect(this, &QTreeView::doubleClicked, this, &TTreeView::_DoubleClicked);
}

bool TTreeView::event(QEvent* event)
{
    if (IsViewNavigationKey(event, false)) {
        event->accept();
        return true;
    }
    return QTreeView::event(event);
}

void TTreeView::wheelEvent(QWheelEvent* event)
{
    // An open spin-box editor, ours included, turns with the wheel first.
    if (m_viewHelper.GetSavedFocusPolicy() != Qt::WheelFocus) {
        if (auto* spinBox = qobject_cast<QAbstractSpinBox*>(focusWidget()))
            QApplication::sendEvent(spinBox, event);
    }
    QTreeView::wheelEvent(event);
}

void TTreeView::editorDestroyed(QObject* editor)
{
    // The focus policy held by the helper applies again once the editor is gone.
    setFocusPolicy(m_viewHelper.GetSavedFocusPolicy());
    QTreeView::editorDestroyed(editor);
}

bool TTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // True only for the helper's nested call, which must go to the toolkit or the two would call
    // each other without end.
    if (m_insideEdit)
        return QAbstractItemView::edit(index, trigger, event);
    const QScopedValueRollback guard(m_insideEdit, true);
    return m_viewHelper.Edit(index, trigger, event);
}

QItemSelectionModel::SelectionFlags TTreeView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // Pressing an already selected item that carries this role leaves the whole selection as it
    // is, so a multiple selection survives.
    if (selectionModel() && selectionModel()->isSelected(index) && index.data(kRoleKeepSelection).toBool())
        return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}

// Already connected by the constructor, so an override takes effect without a new connection.
void TTreeView::_Collapsed(QModelIndex) {}

void TTreeView::_Expanded(QModelIndex index)
{
    // Children that have just appeared may be wider than the column.
    resizeColumnToContents(index.column());
}

void TTreeView::_DoubleClicked(QModelIndex index)
{
    // A double click on an editable cell is left to editing. Column 0 is left to QTreeView, which
    // toggles it by itself; toggling here too would undo that.
    if (index.flags() & Qt::ItemIsEditable || index.column() == 0)
        return;
    // By Qt's convention the children hang from column 0, so the expanded state is read and set
    // there.
    const QModelIndex first = index.sibling(index.row(), 0);
    if (model()->hasChildren(first))
        setExpanded(first, !isExpanded(first));
}

void TTreeView::_MakeIndexVisible(QModelIndex idx)
{
    MakeIndexVisible(*this, idx);
}

void TTreeView::_MakeRowVisible(int row, bool resizeColumnsSmartly)
{
    MakeRowVisible(*this, row, resizeColumnsSmartly);
}

void TTreeView::_FindCommand()
{
    if (TLineEdit* field = m_viewHelper.GetFilterEdit())
        field->GetLineEdit()->setFocus(Qt::OtherFocusReason);
}

TTreeWidget::TTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setUniformRowHeights(true);
    connect(this, &QTreeView::expanded, this, &TTreeWidget::_Expanded);
    connect(this, &QTreeView::collapsed, this, &TTreeWidget::_Collapsed);
}

bool TTreeWidget::event(QEvent* event)
{
    if (IsViewNavigationKey(event, false)) {
        event->accept();
        return true;
    }
    return QTreeWidget::event(event);
}

void TTreeWidget::_Collapsed(QModelIndex index)
{
    // Unlike TTreeView, this tree also refits on collapse, so the column can shrink again.
    resizeColumnToContents(index.column());
}

void TTreeWidget::_Expanded(QModelIndex index)
{
    resizeColumnToContents(index.column());
}
