/*
 * Copies presets and preferences between the local settings folder and a master folder, and keeps
 * the options that steer this. The options are read once into a single shared object, which
 * StoreSyncOptions and SyncSettings change in place. SyncSettings copies from the master to the
 * local folder, UpdateMasterSettings the other way, and both hand the two subfolders separately to
 * CopySettingsTree. That function decides file by file by modification time, and stamps each copy
 * with its source's time so that the next comparison finds the two equal.
 */
#include "shell/preferences/setting_sync_options.h"

#include "base/files/file.h"
#include "qtx/application/application.h"
#include "qtx/application/run_modes.h"
#include "qtx/application/settings/app_settings.h"
#include "qtx/dialogs/message_boxes.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QSettings>

namespace {

constexpr char kPresetSyncKey[] = "PresetSync";
constexpr char kPrefSyncKey[] = "PrefSync";
constexpr char kMasterFolderKey[] = "MasterFolder";
constexpr char kFoldersToIgnoreKey[] = "FoldersToIgnore";
// SyncSettings writes this same key as a literal, so the two spellings must stay equal.
constexpr char kSyncOnceKey[] = "SyncOnce";
constexpr char kSyncAlwaysKey[] = "SyncAlways";

// Matches any part of the folder path, ignoring case: "audio" leaves out "My Audio/Old" and
// everything below it. A file directly in the root has the path ".". An empty name would match
// every folder, which is why SetIgnoredFoldersText drops empty parts.
bool IsIgnored(const QString& relativeFolder, const QStringList& ignored)
{
    for (const QString& name : ignored)
        if (relativeFolder.contains(name, Qt::CaseInsensitive))
            return true;
    return false;
}

/// Whether the destination must take the source's content.
bool NeedsCopy(const QFileInfo& source, const QFileInfo& destination, int mode)
{
    if (!destination.exists())
        return true;
    const QDateTime from = source.lastModified(), to = destination.lastModified();
    // Any difference counts, so a local file changed at 12:00 is replaced by a master file of
    // 10:00. Equal times are taken to mean equal content.
    if (mode == TSettingSyncOptions::kMirrorPresets)
        return from != to;
    if (mode == TSettingSyncOptions::kImportNewPresets)
        return false;
    return to < from;
}

} // namespace

QString TSettingSyncOptions::IgnoredFoldersText() const
{
    // A folder name that contains ";" would come back as two names, since the same character
    // separates them on reading.
    return ignoredFolders.join(u';');
}

void TSettingSyncOptions::SetIgnoredFoldersText(const QString& text)
{
    ignoredFolders = text.split(u';', Qt::SkipEmptyParts);
}

bool TSettingSyncOptions::IsSameAs(const TSettingSyncOptions& other) const
{
    return masterFolder == other.masterFolder && ignoredFolders == other.ignoredFolders &&
           presetMode == other.presetMode && preferencesMode == other.preferencesMode && syncOnce == other.syncOnce &&
           syncAlways == other.syncAlways;
}

void TSettingSyncOptions::Read(const QSettings& settings)
{
    // Absent keys yield mode 0 and false, so a fresh settings file synchronizes nothing.
    presetMode = settings.value(kPresetSyncKey, 0).toInt();
    preferencesMode = settings.value(kPrefSyncKey, 0).toInt();
    // The path is stored with the platform's separators but held with forward slashes, and Write
    // converts it back.
    masterFolder = TFileName(QDir::fromNativeSeparators(settings.value(kMasterFolderKey).toString()));
    SetIgnoredFoldersText(settings.value(kFoldersToIgnoreKey).toString());
    syncOnce = settings.value(kSyncOnceKey, false).toBool();
    syncAlways = settings.value(kSyncAlwaysKey, false).toBool();
}

void TSettingSyncOptions::Write(QSettings& settings) const
{
    settings.setValue(kMasterFolderKey, QDir::toNativeSeparators(masterFolder.ToQString()));
    settings.setValue(kPresetSyncKey, presetMode);
    settings.setValue(kPrefSyncKey, preferencesMode);
    settings.setValue(kSyncAlwaysKey, syncAlways);
    settings.setValue(kSyncOnceKey, syncOnce);
    settings.setValue(kFoldersToIgnoreKey, IgnoredFoldersText());
}

bool CopySettingsTree(const TFileName& source, const TFileName& destination, int mode, const QStringList& ignored)
{
    const QDir from(source.ToQString()), to(destination.ToQString());
    // Mode 0 is a successful no-op, while a source that does not exist is a failure. Returning
    // here also keeps a mirror run from emptying the destination when the master cannot be
    // reached.
    if (mode == 0 || !from.exists())
        return mode == 0;
    bool succeeded = true;
    QSet<QString> copied;
    QDirIterator it(from.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        const QString relative = from.relativeFilePath(file.filePath());
        if (IsIgnored(QFileInfo(relative).path(), ignored))
            continue;
        // Recorded before the file is judged or copied. Otherwise the mirror pass below would
        // delete targets that were already up to date, or whose copy failed.
        copied.insert(relative);
        const QFileInfo target(to.filePath(relative));
        if (!NeedsCopy(file, target, mode))
            continue;
        const TFileName targetName(target.filePath());
        // The copy replaces the target only once it is complete.
        if (!TFile::CreateFolder(TFileName(target.path()), false) ||
            !TFile::Copy(TFileName(file.filePath()), targetName, true, false)) {
            succeeded = false;
            continue;
        }
        // Without the source's time, the copy would carry a different time and mirror mode would
        // copy the file again on each run.
        const QDateTime modified = file.lastModified();
        TFile::SetTimes(targetName, nullptr, nullptr, &modified);
    }
    // kMirrorPreferences has the same value 1, so this pass serves both trees. Files in ignored
    // folders are spared on this side as well.
    if (mode == TSettingSyncOptions::kMirrorPresets && to.exists()) {
        QDirIterator old(to.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (old.hasNext()) {
            const QString path = old.next();
            const QString relative = to.relativeFilePath(path);
            // The removal stands on the left of && so that it is still tried after an earlier
            // failure.
            if (!copied.contains(relative) && !IsIgnored(QFileInfo(relative).path(), ignored))
                succeeded = TFile::Remove(TFileName(path), false) && succeeded;
        }
    }
    return succeeded;
}

namespace {

constexpr char kPresetsFolder[] = "Presets";
constexpr char kPreferencesFolder[] = "Preferences";

QString Tr(const char* text)
{
    return QCoreApplication::translate("MainPreferencesDialog", text);
}

TFileName SubFolder(const TFileName& folder, const char* name)
{
    return TFileName(QDir(folder.ToQString()).filePath(QString::fromLatin1(name)));
}

QSettings* ActiveStartupSettings()
{
    TApplication* application = TApplication::GetInstance();
    return application ? &application->GetActiveSettings() : nullptr;
}

TFileName ActiveSettingsFolder()
{
    TApplication* application = TApplication::GetInstance();
    return application ? application->GetSettings().GetFolder(kActiveSettingsFolder) : TFileName();
}

} // namespace

TSettingSyncOptions& ApplicationSyncOptions()
{
    // Filled on the first call only. If no application object exists by then, the defaults remain
    // for the whole run, so the first call must come after it is created.
    static TSettingSyncOptions options = [] {
        TSettingSyncOptions read;
        if (QSettings* settings = ActiveStartupSettings())
            read.Read(*settings);
        return read;
    }();
    return options;
}

void StoreSyncOptions(const TSettingSyncOptions& options, bool force)
{
    TSettingSyncOptions& current = ApplicationSyncOptions();
    if (!force && current.IsSameAs(options))
        return;
    // The failure flag describes this run's last synchronization, so the value in the caller's
    // copy must not overwrite it.
    const bool failed = current.failed;
    current = options;
    current.failed = failed;
    QSettings* settings = ActiveStartupSettings();
    // The options in memory have already changed at this point; a run without a user interface
    // uses them but leaves the file alone.
    if (!settings || !RunsWithUserInterface())
        return;
    current.Write(*settings);
    settings->sync();
}

void UpdateMasterSettings(const TSettingSyncOptions& options)
{
    if (options.masterFolder.IsEmpty() || !TFile::CheckFolderWritable(options.masterFolder)) {
        ShowErrorMessage(Tr("The master folder is not valid."));
        return;
    }
    if (AskQuestion(Tr("This operation will replace the master settings with the settings that were found when "
                       "$APP_NAME$ was launched.\n\nDo you want to proceed?"),
                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    const TFileName local = ActiveSettingsFolder();
    bool succeeded = true;
    if (options.presetMode != 0)
        succeeded = CopySettingsTree(SubFolder(local, kPresetsFolder), SubFolder(options.masterFolder, kPresetsFolder),
                                     options.presetMode, options.ignoredFolders);
    // Preferences get an empty ignore list because the ignored names apply to preset folders. The
    // copy is the left operand, so it runs even when the presets failed.
    if (options.preferencesMode != 0)
        succeeded =
            CopySettingsTree(SubFolder(local, kPreferencesFolder), SubFolder(options.masterFolder, kPreferencesFolder),
                             options.preferencesMode, {}) &&
            succeeded;
    if (!succeeded)
        ShowWarningMessage(Tr("An error has occurred while synchronizing the settings."));
}

bool SyncSettings()
{
    TSettingSyncOptions& options = ApplicationSyncOptions();
    if (!options.syncAlways && !options.syncOnce)
        return true;
    const TFileName local = ActiveSettingsFolder();
    bool succeeded = !options.masterFolder.IsEmpty() && !local.IsEmpty();
    // The preferences are brought over even when the presets could not be.
    if (succeeded) {
        if (options.presetMode != 0)
            succeeded = CopySettingsTree(SubFolder(options.masterFolder, kPresetsFolder),
                                         SubFolder(local, kPresetsFolder), options.presetMode, options.ignoredFolders);
        if (options.preferencesMode != 0)
            succeeded = CopySettingsTree(SubFolder(options.masterFolder, kPreferencesFolder),
                                         SubFolder(local, kPreferencesFolder), options.preferencesMode, {}) &&
                        succeeded;
    }
    options.failed = !succeeded;
    // Cleared whatever the outcome, and flushed at once so that the request does not survive a
    // crash later in the session. Only this key is written.
    if (options.syncOnce) {
        options.syncOnce = false;
        if (QSettings* settings = ActiveStartupSettings()) {
            settings->setValue("SyncOnce", false);
            settings->sync();
        }
    }
    return succeeded;
}
