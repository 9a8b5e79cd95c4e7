#pragma once

#include <QStringList>

class TFileName;
struct TAppStartupInfo;

/// The names of the settings folders of the older versions whose settings this version takes over, newest first.
QStringList GetOlderVersionNames();

/// When this version's settings folder has no start-up file yet, copies that of the newest older version that has
/// one, with its run-once entries switched off and its project entries disabled, and marks the start-up record. A
/// file that asks not to be imported stops the search. Runs before the application object exists; main thread.
void ImportOlderStartupFile(const TFileName& settingsFolder, TAppStartupInfo& info);

/// The relative path below the new settings folder that a file of an older settings folder is copied to; empty when
/// it is not copied at all.
QString OlderSettingsFileDestination(const QString& relativePath, const QString& fullPath);
