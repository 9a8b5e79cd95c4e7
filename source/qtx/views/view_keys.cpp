/*
 * Recognizes shortcut-override events for Tab, Return, Enter, Home, End, the arrows and the Page
 * keys. Shift and Ctrl don't prevent a match; Alt and Meta do so only on request, and other event
 * types never match.
 */
#include "qtx/views/view_keys.h"

#include <QKeyEvent>

bool IsViewNavigationKey(const QEvent* event, bool unlessAltOrMeta)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (unlessAltOrMeta && key->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}
