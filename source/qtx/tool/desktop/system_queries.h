#pragma once

#include <Qt>

class QPrinter;

// Main thread.

/// The left, right and middle buttons that are down right now, whatever the last event said.
Qt::MouseButtons QueryPressedMouseButtons();
/// The modifier keys that are down right now.
Qt::KeyboardModifiers QueryKeyboardModifiers();

/// Whether the desktop, as opposed to our own colour theme, has a dark appearance.
bool IsSystemDarkMode();

/// Tells the user that print preview shows nothing when the printer is null or not valid.
void WarnIfNoPrinter(const QPrinter* printer);
