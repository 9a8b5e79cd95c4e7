#pragma once

#include <QKeySequence>

#include <functional>

class QWidget;

/// The digits of a number up to 99, then the key.
QKeySequence NumberKeySequence(int number, int key);

/// Application-wide shortcuts for the numbers 1 to `count`, owned by the widget. The handler gets 0 for the number 1.
void CreateNumberShortcuts(QWidget* widget, int count, int key, const std::function<void(int)>& handler);
