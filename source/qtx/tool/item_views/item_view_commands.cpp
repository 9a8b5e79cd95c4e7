/*
 * Turns keys pressed in an item view into commands and carries commands out on the focused view.
 * The event filter works in two steps: it accepts the ShortcutOverride event of a key it claims,
 * so that Qt delivers a KeyPress instead of firing a shortcut, and then queues the command code to
 * the application object. ExecuteItemViewCommand takes such a code, finds the view and its target
 * index afresh, and acts mainly through the model's item command roles. Copy, Cut and Paste share
 * the clipboard and one remembered value.
 */
#include "qtx/tool/item_views/item_view_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace {

struct TCommandKey {
    Qt::Key key;
    bool withControl; ///< Whatever else is held; otherwise no modifier may be.
    int command;
};

// The rows with control tolerate further modifiers, so Ctrl+Shift+C counts as Copy, whereas
// Shift+Delete matches nothing.
constexpr TCommandKey kCommandKeys[] = {
    {Qt::Key_Delete, false, EItemViewShortcut::Delete}, {Qt::Key_Return, false, EItemViewShortcut::Activate},
    {Qt::Key_A, true, EItemViewShortcut::SelectAll},    {Qt::Key_C, true, EItemViewShortcut::Copy},
    {Qt::Key_X, true, EItemViewShortcut::Cut},          {Qt::Key_V, true, EItemViewShortcut::Paste},
    {Qt::Key_S, true, EItemViewShortcut::CommandS},     {Qt::Key_F, true, EItemViewShortcut::Find},
};

/// A view tells its state to derived classes only.
struct TViewState : QAbstractItemView {
    // Naming the protected state() through the derived class makes it accessible; the resulting
    // member pointer works on any view, without a cast.
    static bool IsEditing(const QAbstractItemView& view) { return (view.*&TViewState::state)() == EditingState; }
};

/// Lets a number travel between two lists without passing through text.
QVariant& RememberedValue()
{
    static QVariant value;
    return value;
}

bool HasNoModifier(const QKeyEvent& key)
{
    // The keypad modifier is not tested, so Delete on the keypad counts as a plain key.
    return !(key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

QAbstractItemView* AsViewWithItems(QObject* object)
{
    auto* view = qobject_cast<QAbstractItemView*>(object);
    return view && view->model() && view->model()->rowCount() > 0 ? view : nullptr;
}

QModelIndex TargetIndexOf(const QAbstractItemView& view)
{
    const QModelIndex current = view.currentIndex();
    // value(0) gives an invalid index when nothing is selected either.
    return current.isValid() ? current : view.selectionModel()->selectedIndexes().value(0);
}

void CopyValue(const QVariant& value)
{
    const bool isText = value.userType() == QMetaType::QString;
    // Only texts and doubles are remembered. A double also clears the clipboard, and Paste takes
    // the empty clipboard as a sign that the remembered number still holds.
    RememberedValue() = isText || value.userType() == QMetaType::Double ? value : QVariant();
    if (isText)
        QApplication::clipboard()->setText(value.toString());
    else
        QApplication::clipboard()->clear();
}

bool CallCopySlot(QAbstractItemView& view)
{
    if (view.metaObject()->indexOfSlot("_copyCommand()") >= 0)
        return QMetaObject::invokeMethod(&view, "_copyCommand", Qt::DirectConnection);

    // The search starts at the view itself and ends with its window, which is still asked.
    for (QWidget* widget = &view; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (widget->metaObject()->indexOfSlot("_copyCommand(const QAbstractItemView*)") >= 0) {
            return QMetaObject::invokeMethod(widget, "_copyCommand", Qt::DirectConnection,
                                             Q_ARG(const QAbstractItemView*, &view));
        }
    }
    return false;
}

void Copy(QAbstractItemView& view, const QModelIndex& index)
{
    if (const QVariant value = view.model()->data(index, ItemCopyDataRole); value.isValid()) {
        CopyValue(value);
    } else if (!CallCopySlot(view)) {
        // The last resort is the display text, and only if it is a string.
        if (const QVariant text = view.model()->data(index); text.userType() == QMetaType::QString)
            CopyValue(text);
    }
}

void Cut(QAbstractItemModel& model, const QModelIndex& index)
{
    // Read before the model is changed, since cutting may alter or remove the item.
    const QVariant value = model.data(index, ItemCopyDataRole);
    if (value.isValid())
        CopyValue(value);
    // A model that refuses the cut role is asked to delete, but only if a value was copied, so
    // that nothing is lost without a copy.
    if (!model.setData(index, {}, ItemCutRole) && value.isValid())
        model.setData(index, {}, ItemDeleteRole);
}

void Paste(QAbstractItemModel& model, const QModelIndex& index)
{
    const QString text = QApplication::clipboard()->text();
    // Whatever was copied elsewhere since then replaces the remembered value.
    if (!text.isEmpty() && RememberedValue().toString() != text)
        RememberedValue().clear();

    const QVariant remembered = RememberedValue();
    // The remembered value goes first to keep a double exact. It is offered even when invalid, so
    // a model must return false for it to receive the text.
    if (model.setData(index, remembered, ItemPasteRole) || model.setData(index, text, ItemPasteRole))
        return;
    // As an edit, no value at all would wipe the cell.
    if (!remembered.isValid() || !model.setData(index, remembered, Qt::EditRole))
        model.setData(index, text, Qt::EditRole);
}

} // namespace

TItemViewShortcutOverrider::TItemViewShortcutOverrider(QAbstractItemView* view, int enabledCommands)
    : QObject(view), m_enabledCommands(enabledCommands)
{
    view->installEventFilter(this);
}

int TItemViewShortcutOverrider::CommandOf(const QKeyEvent& key) const
{
    for (const TCommandKey& row : kCommandKeys) {
        // Each command is a single bit, so the mask yields the code or 0: Paste (0x8) gives 8 with
        // the set 0xC and 0 with the set 0x4.
        if (row.key == key.key() &&
            (row.withControl ? key.modifiers().testFlag(Qt::ControlModifier) : HasNoModifier(key)))
            return row.command & m_enabledCommands;
    }
    return 0;
}

bool TItemViewShortcutOverrider::Claims(const QKeyEvent& key) const
{
    switch (key.key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    // Navigation keys are claimed whatever the enabled set is, also with Shift or Control.
    case Qt::Key_PageDown: return !(key.modifiers() & (Qt::AltModifier | Qt::MetaModifier));
    case Qt::Key_Delete:
    case Qt::Key_Return:
    // These keys are claimed as commands only; Typing does not extend to them.
    case Qt::Key_F: return CommandOf(key) != 0;
    default:
        return CommandOf(key) != 0 ||
               ((m_enabledCommands & EItemViewShortcut::Typing) && HasNoModifier(key) && !key.text().isEmpty());
    }
}

bool TItemViewShortcutOverrider::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const QAbstractItemView* view = AsViewWithItems(watched);
    if (!view)
        return false;

    auto& key = *static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::ShortcutOverride) {
        if (!Claims(key))
            return key.key() == Qt::Key_F;
        key.accept();
        return true;
    }

    const int command = CommandOf(key);
    // Navigation and typing give 0 and go on to the view, as does Return while an editor is open.
    if (command == 0 || command == EItemViewShortcut::SelectAll ||
        (command == EItemViewShortcut::Activate && TViewState::IsEditing(*view)))
        return false;
    key.accept();
    // Queued, so the command runs after this event has been handled. By then the focus may have
    // moved, which is why ExecuteItemViewCommand looks for the view again.
    QMetaObject::invokeMethod(qApp, "_ItemViewShortcut", Qt::QueuedConnection, Q_ARG(int, command));
    return true;
}

void ExecuteItemViewCommand(int command)
{
    QAbstractItemView* view = AsViewWithItems(QApplication::focusWidget());
    if (!view)
        return;

    QAbstractItemModel& model = *view->model();
    const QModelIndex index = TargetIndexOf(*view);
    switch (command) {
    case EItemViewShortcut::Delete: model.setData(index, {}, ItemDeleteRole); break;
    case EItemViewShortcut::Cut: Cut(model, index); break;
    case EItemViewShortcut::Copy: Copy(*view, index); break;
    case EItemViewShortcut::Paste: Paste(model, index); break;
    case EItemViewShortcut::CommandS: model.setData(index, {}, ItemCommandSRole); break;
    case EItemViewShortcut::Activate:
        // Tested again, because an editor may have opened since the key was pressed.
        if (!TViewState::IsEditing(*view) && view->currentIndex().isValid())
            emit view->activated(view->currentIndex());
        break;
    case EItemViewShortcut::Find: QMetaObject::invokeMethod(view, "_FindCommand", Qt::DirectConnection); break;
    default: break;
    }
}

void SelectTableRow(QTableView* view, int row, QItemSelectionModel::SelectionFlags flags)
{
    const QAbstractItemModel* model = view->model();
    // Keeps the current column; without a current index column() is -1 and becomes 0.
    const int column = std::max(view->currentIndex().column(), 0);
    const QItemSelection cells(model->index(row, 0), model->index(row, view->horizontalHeader()->count() - 1));
    view->selectionModel()->select(cells, flags);
    // NoUpdate moves the current index without touching the selection just made. Other flags leave
    // the current index where it is.
    if (flags == QItemSelectionModel::ClearAndSelect)
        view->selectionModel()->setCurrentIndex(model->index(row, column), QItemSelectionModel::NoUpdate);
}
