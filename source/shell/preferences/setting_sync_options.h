#pragma once

#include "base/file_names/file_name.h"

#include <QStringList>

class QSettings;

/// How the presets and preferences of this installation follow those of a master folder: which ones are copied,
/// how, and when. Stored in the start-up settings file. Main thread.
struct TSettingSyncOptions {
    enum EPresetMode : int { kIgnorePresets = 0, kMirrorPresets = 1, kImportNewPresets = 2, kUpdateOldPresets = 3 };
    enum EPreferencesMode : int { kIgnorePreferences = 0, kMirrorPreferences = 1 };

    int presetMode = kIgnorePresets;
    int preferencesMode = kIgnorePreferences;
    TFileName masterFolder;
    QStringList ignoredFolders; ///< Preset folders left out of the copy.
    bool syncOnce = false;
    bool syncAlways = false;
    bool failed = false; ///< Not stored: the last copy missed a master folder or failed.

    /// Joined with ";".
    QString IgnoredFoldersText() const;
    /// Split at ";", empty parts dropped, blanks kept.
    void SetIgnoredFoldersText(const QString& text);

    /// Everything but the failure flag.
    bool IsSameAs(const TSettingSyncOptions& other) const;

    void Read(const QSettings& settings);
    void Write(QSettings& settings) const;
};

/// Copies the files of one settings tree into another, in the given mode of TSettingSyncOptions (1 mirrors, 2 adds
/// what is missing, 3 also replaces older files). A file whose folder, relative to the source, has an ignored name in
/// it is left out. Each file is written beside its target and renamed over it, so a failed copy keeps the old file.
/// Returns false when the source is missing or a copy failed; what was copied stays.
bool CopySettingsTree(const TFileName& source, const TFileName& destination, int mode, const QStringList& ignored);

/// The options of this run, read from the start-up settings file in use the first time they are asked for.
TSettingSyncOptions& ApplicationSyncOptions();

/// Takes the options over and writes them to the start-up settings file in use, unless they are the same ones and
/// `force` is false, or the run saves no settings.
void StoreSyncOptions(const TSettingSyncOptions& options, bool force);

/// Copies the settings in use into the master folder, after the user confirmed it. Reports its own failures.
void UpdateMasterSettings(const TSettingSyncOptions& options);

/// At launch: copies the master folder's settings in when the options ask for it, then clears "synchronise once".
/// Returns false when a master folder was missing or a copy failed, which is also kept in the failure flag.
bool SyncSettings();
