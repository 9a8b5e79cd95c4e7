/*
 * Answers painters' questions about a widget by property and class name, without needing its type;
 * a null object has no property and a null widget no ancestor.
 */
#include "qtx/style/modern/style_widgets.h"

#include <QWidget>

bool HasStyleProperty(const QObject* object, const char* name)
{
    return object && object->property(name).isValid();
}

const QWidget* FindStyleAncestor(const QWidget* widget, const char* className)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // Subclasses match too.
        if (w->inherits(className))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

int MnemonicTextFlags(const QStyle& style, const QStyleOption* option, const QWidget* widget)
{
    return Qt::TextShowMnemonic |
           (style.styleHint(QStyle::SH_UnderlineShortcut, option, widget) ? 0 : Qt::TextHideMnemonic);
}
