#pragma once

#include <QKeySequence>

#include <functional>

class QWidget;

/// The keys of a number from 1 to 99 followed by the final key: the digit and the final key for 1 to 9, the two
/// digits and the final key from 10 on. The digits carry no keypad flag, and the toolkit matches numeric-pad digits
/// to them all the same.
QKeySequence MakeNumberedKeySequence(int number, int finalKey);

/// Creates an application-wide shortcut, owned by the window, for each number from 1 to `count`; each calls the
/// handler with the number minus one. Main thread.
void CreateNumberedShortcuts(QWidget* window, int count, int finalKey, const std::function<void(int)>& handler);
