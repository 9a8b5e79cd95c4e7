/*
 * Event filter that claims one key at both the override query and the press, but runs the callback
 * on the press alone.
 */
#include "qtx/commands/shortcut_with_override.h"

#include <QKeyEvent>

TShortcutWithOverride::TShortcutWithOverride(QObject* parent, int key, std::function<void()> callback)
    : QObject(parent), m_key(key), m_callback(std::move(callback))
{
}

bool TShortcutWithOverride::eventFilter(QObject*, QEvent* event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::ShortcutOverride)
        return false;
    if (static_cast<QKeyEvent*>(event)->key() != m_key)
        return false;
    // An accepted override makes Qt deliver the key as a press, not as a shortcut.
    event->accept();
    if (press)
        m_callback();
    return true;
}
