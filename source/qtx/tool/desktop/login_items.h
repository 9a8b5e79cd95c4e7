#pragma once

class QString;

// The user's login items: the programs that the desktop starts when the user logs in, kept as entries of the XDG
// autostart folder. A program is known by its path. Main thread.

/// Whether an autostart entry starts the program at the path.
bool IsLoginItem(const QString& path);
/// Adds an autostart entry for the program unless one exists, or removes every entry that starts it.
void SetLoginItem(const QString& path, bool add);

/// The program to run for a path: here every program is a file of its own, so the path itself, with native
/// separators and in Unicode normalisation form C.
QString GetBundleExecutablePath(const QString& path);
