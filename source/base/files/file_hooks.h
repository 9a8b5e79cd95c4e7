#pragma once

#include "base/files/file_types.h"

class QString;
class TFileName;

// The ways in which the file layer reaches the application. Each hook is null until start-up installs it, and is
// called on the thread that works on the file.

enum class EFileEvent { Opened = 0, Closed = 1, Removed = 2, Renamed = 3 };

/// Hears of every opening, closing and removal, and of the new name after a rename. The flags are those of the
/// opening, 0 for the last two.
extern void (*FileEventHook)(const TFileName& path, EFileEvent event, unsigned openFlags);

extern void (*ShowErrorHook)(const QString& message, const QString& caption);

/// Decides what happens to an existing file that is about to be overwritten.
extern EBackupDecision (*BackupDecisionHook)(const TFileName& path, unsigned backupMode, int storedChoice);

/// Calls FileEventHook, unless file events are suppressed on this thread.
void SendFileEvent(const TFileName& path, EFileEvent event, unsigned openFlags = 0);
