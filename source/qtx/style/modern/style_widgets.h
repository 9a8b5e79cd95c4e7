#pragma once

#include <QStyle>

class QObject;
class QWidget;

// How the painters of the application style ask about the widget they paint. Main thread.

/// Whether the widget has the dynamic property, with any value, even false.
bool HasStyleProperty(const QObject* object, const char* name);
/// The first of the widget and its ancestors, up to and with its window, that is of the class; null for none.
const QWidget* FindStyleAncestor(const QWidget* widget, const char* className);
/// TextShowMnemonic, with TextHideMnemonic while the style underlines no shortcuts.
int MnemonicTextFlags(const QStyle& style, const QStyleOption* option, const QWidget* widget);
