/*
 * Creates shortcuts that are typed as a number and a final key, and reports each to one handler by
 * zero-based index.
 */
#include "qtx/tool/widgets/numbered_shortcuts.h"

#include <QShortcut>
#include <QWidget>

QKeySequence MakeNumberedKeySequence(int number, int finalKey)
{
    // 10 already takes this branch and gives the digits 1 and 0, while 9 stays a single digit.
    if (number >= 10)
        return QKeySequence(Qt::Key_0 + number / 10, Qt::Key_0 + number % 10, finalKey);
    return QKeySequence(Qt::Key_0 + number, finalKey);
}

void CreateNumberedShortcuts(QWidget* window, int count, int finalKey, const std::function<void(int)>& handler)
{
    for (int number = 1; number <= count; ++number) {
        auto* shortcut =
            new QShortcut(MakeNumberedKeySequence(number, finalKey), window, nullptr, nullptr, Qt::ApplicationShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, [handler, number] { handler(number - 1); });
    }
}
