/*
 * Decides what a key event means for the transport and returns that as a value, without acting on
 * it. ClassifyGlobalPlayKey sorts by key: Enter goes to ClassifyEnter, Space to ClassifySpace, and
 * keypad 0 is settled on the spot. The checks for a dialog or widget that needs the key come
 * first, and an empty result leaves the event to the widgets. A result that is taken but has the
 * action None swallows the event silently, as happens with releases.
 */
#include "app/global_play_keys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>

namespace {

/// The active window is a dialog whose default button would take the key.
bool HasUsableDefaultButton()
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeWindow());
    if (!dialog)
        return false;
    // The search covers all levels below the dialog. A hidden or disabled default button cannot
    // take Enter and does not count.
    for (const QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisible() && button->isEnabled())
            return true;
    return false;
}

bool LiesInside(const QWidget* widget, const char* className)
{
    // Compares class names through the meta-object, so the header of the class is not needed. A
    // null widget gives false.
    for (; widget; widget = widget->parentWidget())
        if (widget->inherits(className))
            return true;
    return false;
}

bool IsInModalWindow(const QWidget* widget)
{
    // Dereferences the widget, so callers check for null first.
    return widget->window()->isModal();
}

/// Controls that use Space themselves only as a click, which the transport takes unless a modal window runs.
bool IsSpaceTakingControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QDateTimeEdit*>(widget) ||
           qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QMenu*>(widget) ||
           qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QAbstractItemView*>(widget) ||
           qobject_cast<const QTabBar*>(widget) || widget->inherits("TColorPicker") ||
           widget->inherits("TAbstractNumericSpinBox") || widget->inherits("TPresetBox");
}

QAbstractItemView* EditingItemViewAbove(QWidget* focus)
{
    auto* edit = qobject_cast<QLineEdit*>(focus);
    if (!edit || edit->isReadOnly())
        return nullptr;
    // Two levels are enough: level 0 looks at the viewport, the parent of the edit, and level 1 at
    // the view that owns the viewport.
    QWidget* parent = edit->parentWidget();
    for (int level = 0; level < 2 && parent; ++level, parent = parent->parentWidget())
        // Editors are children of the viewport; an edit that lies there is the one that the view is editing with.
        if (auto* view = qobject_cast<QAbstractItemView*>(parent); view && edit->parentWidget() == view->viewport())
            return view;
    return nullptr;
}

TGlobalPlayKey ClassifyEnter(const QKeyEvent& event, QWidget* focus, int lastPressedKey, int pluginDialogs)
{
    if (HasUsableDefaultButton() || LiesInside(focus, "TBackstageView") || pluginDialogs != 0 ||
        qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
        qobject_cast<QAbstractSpinBox*>(focus))
        return {};
    // Comes after the exclusions above, so a default button or an open plug-in dialog wins over an
    // edit in a view.
    if (EditingItemViewAbove(focus))
        return {EGlobalPlayKey::FocusItemView, 0, true, nullptr};
    // Swallows the release that belongs to the last press. A release with a different last press
    // goes on and is treated like a press.
    if (event.type() == QEvent::KeyRelease && event.key() == lastPressedKey)
        return {EGlobalPlayKey::None, 0, true, nullptr};
    // Alt is not in the mask, so Enter with Alt alone goes on to Start.
    if (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier))
        return {EGlobalPlayKey::Play, PlayModeOfModifiers(event.modifiers()), true, "Key calls global PLAY."};
    return {EGlobalPlayKey::Start, 0, true, "Key calls global START."};
}

TGlobalPlayKey ClassifySpace(const QKeyEvent& event, QWidget* focus, bool mainWindowActive)
{
    bool taken = false;
    // Tested before the check for editable text, so a listed control gives up Space even if its
    // text can be edited. Unlike the other branch, this one does not need the main window to be
    // active.
    if (focus && IsSpaceTakingControl(focus))
        taken = !IsInModalWindow(focus);
    else
        taken = mainWindowActive && !IsEditableTextWidget(focus) &&
                !IsEditableTextWidget(QApplication::focusWidget()) && !(focus && IsInModalWindow(focus));
    if (!taken)
        return {};
    // The release is taken along with the press, so that a button does not receive half a click.
    if (event.type() != QEvent::KeyPress)
        return {EGlobalPlayKey::None, 0, true, nullptr};
    return {EGlobalPlayKey::Play, 0, true, "Key calls global PLAY."};
}

} // namespace

int PlayModeOfModifiers(Qt::KeyboardModifiers modifiers)
{
    // Compares the whole set, not single bits: Shift with Meta gives 7, while Shift with Control
    // matches no line and gives 0.
    if (modifiers == Qt::ShiftModifier)
        return 5;
    if (modifiers == Qt::ControlModifier)
        return 1;
    if (modifiers == Qt::MetaModifier)
        return 3;
    if (modifiers == (Qt::ShiftModifier | Qt::MetaModifier))
        return 7;
    return 0;
}

bool IsEditableTextWidget(const QWidget* widget)
{
    // A null widget fails every cast and so counts as not editable, which lets callers pass the
    // focus unchecked.
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return !edit->isReadOnly();
    if (auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    if (auto* box = qobject_cast<const QAbstractSpinBox*>(widget))
        return !box->isReadOnly();
    return false;
}

TGlobalPlayKey ClassifyGlobalPlayKey(const QKeyEvent& event, QWidget* focus, int lastPressedKey, int pluginDialogs,
                                     bool mainWindowActive)
{
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Qt reports the keypad key as Key_Enter; the main one is Key_Return and passes through
    // untouched.
    if (key == Qt::Key_Enter)
        return ClassifyEnter(event, focus, lastPressedKey, pluginDialogs);
    // The keypad flag tells this key from the 0 of the number row. Further modifiers do not matter
    // here, whereas Space counts only without any.
    if (key == Qt::Key_0 && (modifiers & Qt::KeypadModifier)) {
        if (IsEditableTextWidget(focus) || IsEditableTextWidget(QApplication::focusWidget()))
            return {};
        if (event.type() != QEvent::KeyPress)
            return {EGlobalPlayKey::None, 0, true, nullptr};
        return {EGlobalPlayKey::Stop, 0, true, "Key calls global STOP."};
    }
    if (key == Qt::Key_Space && modifiers == Qt::NoModifier)
        return ClassifySpace(event, focus, mainWindowActive);
    return {};
}
