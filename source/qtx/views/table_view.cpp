/*
 * Adjusts how QTableView handles keys, wheel, selection and editing, and falls back to the toolkit
 * where no special case applies. Starting an edit takes a round trip: the view hands it to its
 * helper, whose nested call then reaches the toolkit. Return tries an editor first, then the
 * parent widgets, then the default handling. Selection can be vetoed by a signal listener or by
 * the item's own data.
 */
#include "qtx/views/table_view.h"

#include "qtx/controls/edits/line_edit.h"
#include "qtx/views/item_roles.h"
#include "qtx/views/view_functions.h"
#include "qtx/views/view_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

TTableView::TTableView(QWidget* parent) : QTableView(parent), m_viewHelper(this)
{
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
}

bool TTableView::event(QEvent* event)
{
    // Accepting a shortcut override makes Qt deliver the key as an ordinary press instead of
    // firing a shortcut.
    if (IsViewNavigationKey(event, true)) {
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void TTableView::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    const QAbstractItemModel* model = this->model();
    // The toolkit has handled the press by now, so the selection is current. The children check
    // keeps an empty model from giving row -1.
    if (m_selectLastRowWhenEmpty && model && model->hasChildren() && selectedIndexes().isEmpty())
        selectRow(model->rowCount() - 1);
}

void TTableView::wheelEvent(QWheelEvent* event)
{
    // An open spin-box editor, ours included, turns with the wheel first.
    if (m_viewHelper.GetSavedFocusPolicy() != Qt::WheelFocus) {
        if (auto* spinBox = qobject_cast<QAbstractSpinBox*>(focusWidget()))
            QApplication::sendEvent(spinBox, event);
    }
    QTableView::wheelEvent(event);
}

void TTableView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Up || key == Qt::Key_Down) {
        auto* lineEdit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (lineEdit && isAncestorOf(lineEdit)) {
            const EditTriggers triggers = editTriggers();
            // While a line edit in the table has the focus, moving the current cell must open the
            // next editor. The triggers are changed for this one key only; left in place, every
            // later move would start an edit.
            setEditTriggers(QAbstractItemView::CurrentChanged);
            QTableView::keyPressEvent(event);
            setEditTriggers(triggers);
            return;
        }
    }
    if (key == Qt::Key_Return) {
        if (edit(currentIndex(), QAbstractItemView::EditKeyPressed, event) || NotifyUserPressedReturn(parentWidget())) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void TTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (dragDropMode() == QAbstractItemView::InternalMove)
        event->setDropAction(Qt::MoveAction);
    QTableView::dragEnterEvent(event);
}

int TTableView::sizeHintForColumn(int column) const
{
    const int hint = QTableView::sizeHintForColumn(column);
    if (m_columnWidthFactor == 1.0F)
        return hint;
    const double product = double(m_columnWidthFactor) * hint;
    // Rounds half away from zero: a factor of 1.5 turns 41 into 61.5 and then 62. Qt's hint of -1
    // for a table without a model stays negative, as -2.
    return int(product + (product < 0 ? -0.5 : 0.5));
}

void TTableView::selectAll()
{
    if (m_selectAllHandler)
        m_selectAllHandler();
    else
        QTableView::selectAll();
}

void TTableView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QTableView::rowsInserted(parent, start, end);
}

void TTableView::editorDestroyed(QObject* editor)
{
    setFocusPolicy(m_viewHelper.GetSavedFocusPolicy());
    QTableView::editorDestroyed(editor);
}

bool TTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The helper's edit comes back here through OpenEditor. The flag sends that second call to the
    // toolkit and so prevents endless recursion; the guard clears it on every return.
    if (m_insideEdit)
        return QAbstractItemView::edit(index, trigger, event);
    const QScopedValueRollback guard(m_insideEdit, true);
    return m_viewHelper.Edit(index, trigger, event);
}

QItemSelectionModel::SelectionFlags TTableView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    bool canSelect = true;
    // Listeners answer through the reference, so they must be connected directly and run before
    // the next line. With no listener the selection goes ahead.
    emit const_cast<TTableView*>(this)->signalSelectionCommand(index, canSelect);
    if (!canSelect)
        return QItemSelectionModel::NoUpdate;
    if (selectionModel() && selectionModel()->isSelected(index) && index.data(kRoleKeepSelection).toBool())
        return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(index, event);
}

void TTableView::startDrag(Qt::DropActions supportedActions)
{
    // Must come first, because the toolkit's startDrag returns only when the drag has ended.
    emit signalUserStartsDragging();
    QTableView::startDrag(supportedActions);
}

void TTableView::_MakeIndexVisible(QModelIndex idx)
{
    MakeIndexVisible(*this, idx);
}

void TTableView::_MakeRowVisible(int row, bool resizeColumnsSmartly)
{
    MakeRowVisible(*this, row, resizeColumnsSmartly);
}

void TTableView::_FindCommand()
{
    if (TLineEdit* field = m_viewHelper.GetFilterEdit())
        field->GetLineEdit()->setFocus(Qt::OtherFocusReason);
}
