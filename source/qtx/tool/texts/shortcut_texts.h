#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QWidget;

enum EShortcutTextMode : int {
    kShortcutPlain = 0,
    kShortcutLabelled = 1, ///< Bold rich text after the label "Shortcut:".
    kShortcutEscaped = 2,
};

// Shortcuts as tool tips and help texts show them. Without a shortcut the text is empty; pointers may be null.

QString FormatShortcutText(const QKeySequence& sequence, EShortcutTextMode mode);
QString GetActionShortcutText(const QAction* action, EShortcutTextMode mode);
/// For a command that has two actions, such as a pair of toggles.
QString GetActionPairShortcutText(const QAction* first, const QAction* second, EShortcutTextMode mode);
/// Of the widget's only action, or else of the command that its property "_cm_ActionKey" names.
QString GetWidgetShortcutText(const QWidget* widget, EShortcutTextMode mode);
