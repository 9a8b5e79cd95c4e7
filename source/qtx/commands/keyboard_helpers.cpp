/*
 * Finds actions by key sequence in a widget tree, reports a pressed Return up the parent chain,
 * and replays Option with a dead key as an ordinary stroke. For the last, RemapOptionDeadKey
 * recognises the event and names the letter, and PostRemappedKeyEvent queues the simulated key
 * unless the widget is an editable text.
 */
#include "qtx/commands/key_shortcuts.h"

#include "base/logging/log.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/shortcut_log.h"
#include "qtx/commands/action.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Read-only fields count as no text, since nothing can be typed there. A null widget gives false,
// because qobject_cast passes null through.
bool IsEditableText(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return false;
}

/// The letters of the macOS virtual keys that Option turns into dead keys.
int LetterOfDeadKey(quint32 nativeKey)
{
    switch (nativeKey) {
    case 0x22: return Qt::Key_I;
    case 0x2D: return Qt::Key_N;
    case 0x0E: return Qt::Key_E;
    case 0x20: return Qt::Key_U;
    default: return 0;
    }
}

} // namespace

// Tests the widget's own actions before its children, so on a tie the action nearer to the start
// widget in this walk wins.
TAction* FindActionForKeySequence(const QKeySequence& sequence, QWidget* widget)
{
    if (!widget)
        return nullptr;
    for (QAction* entry : widget->actions()) {
        if (entry->shortcut().isEmpty())
            continue;
        auto* action = qobject_cast<TAction*>(entry);
        // A match that is disabled or no TAction does not end the search; a later one may still
        // serve.
        for (const QKeySequence& shortcut : entry->shortcuts())
            if (shortcut == sequence && entry->isEnabled() && action)
                return action;
    }
    for (QObject* child : widget->children())
        if (auto* childWidget = qobject_cast<QWidget*>(child))
            if (TAction* found = FindActionForKeySequence(sequence, childWidget))
                return found;
    return nullptr;
}

bool NotifyUserHasPressedReturn(QWidget* widget, QWidget* stop)
{
    for (QWidget* current = widget; current; current = current->parentWidget()) {
        if (current->metaObject()->indexOfSlot("_bp_userHasPressedReturn()") >= 0) {
            // The direct call finishes before this returns. The slot might delete the widget, so
            // current is not touched afterwards.
            QMetaObject::invokeMethod(current, "_bp_userHasPressedReturn", Qt::DirectConnection);
            return true;
        }
        // Tested after the slot lookup, so the stop widget and the window itself still get their
        // chance.
        if (current == stop || current->isWindow())
            break;
    }
    return false;
}

bool RemapOptionDeadKey(const QKeyEvent& event, int& key, int& modifiers)
{
    key = 0;
    modifiers = 0;
    // The modifiers must be Alt exactly; Shift+Option, for one, is left alone.
    if (event.key() != 0x01FFFFFF || event.modifiers() != Qt::AltModifier || event.nativeScanCode() != 1)
        return false;
    modifiers = Qt::AltModifier;
    key = LetterOfDeadKey(event.nativeVirtualKey());
    return key != 0;
}

void PostRemappedKeyEvent(QWidget* widget, const QKeyEvent& event)
{
    int key = 0;
    int modifiers = 0;
    if (!RemapOptionDeadKey(event, key, modifiers) || IsEditableText(widget))
        return;
    qCInfo(LogCategoryShortcuts) << "PostRemappedKeyEvent";
    // Queued, so the stroke is simulated after the current event is done. The key is captured by
    // value because the event no longer exists by then.
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        QMetaObject::invokeMethod(
            application, [application, key] { application->SimulateKey(key, Qt::AltModifier); }, Qt::QueuedConnection);
}
