/*
 * Builds key sequences that spell a number before a closing key, and binds each number's sequence
 * to a handler call.
 */
#include "qtx/tool/widgets/number_shortcuts.h"

#include <QShortcut>

QKeySequence NumberKeySequence(int number, int key)
{
    if (number < 10)
        return QKeySequence(Qt::Key_0 + number, key);
    // Qt's digit keys have consecutive codes, so 42 becomes Key_4, Key_2 and the final key.
    return QKeySequence(Qt::Key_0 + number / 10, Qt::Key_0 + number % 10, key);
}

void CreateNumberShortcuts(QWidget* widget, int count, int key, const std::function<void(int)>& handler)
{
    for (int index = 0; index < count; ++index) {
        auto* shortcut = new QShortcut(NumberKeySequence(index + 1, key), widget);
        shortcut->setContext(Qt::ApplicationShortcut);
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [handler, index] { handler(index); });
    }
}
