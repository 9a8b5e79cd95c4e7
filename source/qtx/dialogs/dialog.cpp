/*
 * Joins QDialog to TDialogBase and adds the keyboard rules of modeless dialogs. Qt's virtual
 * handlers go to the underscore methods of TDialogBase, which do the shared work and come back
 * through the Base methods to QDialog's own handlers.
 */
#include "qtx/dialogs/dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

namespace {

/// These keys go to the control that has the focus, even when a shortcut uses them.
bool IsNavigationKey(int key)
{
    // Modifiers are not looked at, so Ctrl+Left counts as well.
    constexpr Qt::Key keys[] = {Qt::Key_Escape, Qt::Key_Tab,  Qt::Key_Left, Qt::Key_Up,
                                Qt::Key_Right,  Qt::Key_Down, Qt::Key_Space};
    return std::ranges::count(keys, key) > 0;
}

bool IsPlainReturn(const QKeyEvent& event)
{
    // The keypad's Enter carries KeypadModifier by itself, so that one is masked out; Ctrl+Enter
    // still fails.
    if (event.key() == Qt::Key_Enter)
        return !(event.modifiers() & ~Qt::KeypadModifier);
    return event.key() == Qt::Key_Return && !event.modifiers();
}

bool FocusIsOnEditableCell()
{
    // While a cell editor is open the editor has the focus, not the view, and this is false.
    const auto* view = qobject_cast<QAbstractItemView*>(QApplication::focusWidget());
    return view && view->currentIndex().isValid() && view->currentIndex().flags().testFlag(Qt::ItemIsEditable);
}

} // namespace

TDialog::TDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, AdjustWindowFlags(flags)), TDialogBase(this, parent)
{
    Init();
    if (windowType() == Qt::Sheet)
        setWindowModality(Qt::WindowModal);
}

bool TDialog::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsNavigationKey(key->key())) {
            // Accepting the override makes Qt deliver an ordinary key press instead of triggering
            // the shortcut.
            event->accept();
            return true;
        }
        if (key->key() == Qt::Key_Return && key->modifiers() == Qt::ControlModifier && HasModelessKeys()) {
            event->accept();
            _Apply();
            return true;
        }
    }
    return QDialog::event(event);
}

void TDialog::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = IsPlainReturn(*event);
    // Keeps QDialog from clicking the default button when Return is meant for the cell.
    if (isReturn && FocusIsOnEditableCell())
        return;
    // Decided before QDialog handles the key, since that may move the focus.
    const bool movesOn = isReturn && HasModelessKeys() && !qobject_cast<QAbstractButton*>(focusWidget());

    // The default button may end in the dialog's destruction.
    const QPointer alive(this);
    QDialog::keyPressEvent(event);
    if (movesOn && alive)
        focusNextChild();
}

void TDialog::_CheckCanApply()
{
    GetProxy()->_CheckCanApply();
}

void TDialog::_CheckCanOk()
{
    GetProxy()->_CheckCanOk();
}

void TDialog::_ActivateWindow()
{
    raise();
    activateWindow();
}

int TDialog::exec()
{
    return Exec();
}

void TDialog::done(int result)
{
    _done(result);
}

void TDialog::_Help()
{
    TDialogBase::_Help();
}

void TDialog::showEvent(QShowEvent* event)
{
    _showEvent(event);
}

void TDialog::hideEvent(QHideEvent* event)
{
    _hideEvent(event);
}

void TDialog::closeEvent(QCloseEvent* event)
{
    _closeEvent(event);
}

void TDialog::timerEvent(QTimerEvent* event)
{
    _timerEvent(event);
}

// Left accepted, the event does not travel on to the parent of an embedded dialog.
void TDialog::contextMenuEvent(QContextMenuEvent*) {}

void TDialog::BaseDone(int result)
{
    // The qualified call matters: a plain done() would lead back through _done without end.
    QDialog::done(result);
}

void TDialog::BaseShowEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
}

void TDialog::BaseHideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
}

void TDialog::BaseCloseEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
}

void TDialog::BaseTimerEvent(QTimerEvent* event)
{
    QDialog::timerEvent(event);
}
