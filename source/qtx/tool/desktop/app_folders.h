#pragma once

#include "qtx/application/settings/app_settings.h"

#include <QStandardPaths>

// Where the program keeps its files. Any thread.

/// A name such as "Cache/lru.txt" or "Presets/" inside an EAppFolder. Empty without an application object.
TFileName GetAppFolderFile(const QString& relativeName, int location = kActiveSettingsFolder);
TFileName GetAppFolderFileLatin1(const char* relativeName, int location = kActiveSettingsFolder);
TFileName GetWindowConfigFile(const char* name);

/// An existing folder for data derived from a file, if possible on a volume that neither file is on.
TFileName GetTemporaryFolderFor(const TFileName& file, const TFileName* otherFile = nullptr,
                                bool preferWorkFolder = false);
/// Empty for an index out of range and, when that is checked, for a folder that does not exist.
TFileName GetTemporaryFolder(int index, bool checkExistence);

/// The file's place in the tree of the companion folder; the file itself when there is no such folder.
TFileName GetCompanionFileName(const TFileName& file);

TFileName GetStandardLocationPath(QStandardPaths::StandardLocation location);
/// Where programs keep data for the user: $XDG_DATA_HOME.
TFileName GetUserLibraryFolder();
