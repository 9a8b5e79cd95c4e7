#pragma once

#include <Qt>

class QObject;
class QWidget;

// Repairing and simulating the pointer's state. Pointers may be null. Main thread; nothing happens once the
// application is irreversibly quitting.

/// Calls a slot once, or up to five times while calls follow each other within 100 ms, as those of a held key do.
void InvokeAccelerated(QObject* object, const char* method);

/// Tells a widget that still believes the pointer over it that it is not.
void ClearStaleUnderMouse(QWidget* widget);
/// Has the same done for the widget whenever the pointer enters any widget, until the pointer has left it.
void WatchUnderMouse(QWidget* widget);
void CheckWatchedUnderMouse();

/// A release of the left button, posted or else sent at once.
void PostMouseClickAtCursor(QWidget* widget, bool post);
/// A move for the widget under the pointer; with `onlyWidget`, only if it is that one.
void PostMouseMoveAtCursor(QWidget* onlyWidget, Qt::KeyboardModifiers modifiers);
void SendHoverLeave(QWidget* widget);

/// Whether the environment asks the toolkit to show its repaints.
bool IsQtFlushDebugging();
