/*
 * Carries the settings of an older version over to this one in two separate ways. The start-up
 * file is looked for version by version, changed in memory and saved under the new settings
 * folder. The remaining files are collected from one older folder, and each is copied to the path
 * that OlderSettingsFileDestination works out, where an empty path means that the file stays
 * behind. Startup.plist is among those left behind, so the bulk copy does not bring it in
 * unedited.
 */
#include "app/older_versions.h"

#include "app/sonarix_application.h"
#include "base/core/exception.h"
#include "base/file_names/file_name.h"
#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "base/files/folder_scanner.h"
#include "qtx/application/app_startup_info.h"
#include "qtx/application/settings/app_settings.h"

namespace {

// The renaming presets of the batch processor moved into one folder of their own.
const char* const kMovedPresetFolders[] = {
    "Presets/Batch Renaming/Clips/",
    "Presets/Batch Renaming/FileRendering/",
    "Presets/Batch Renaming/Files/",
    "Presets/Batch Renaming/Markers/",
};

} // namespace

QStringList GetOlderVersionNames()
{
    // The order decides which version wins, because ImportOlderStartupFile stops at the first name
    // whose folder holds a start-up file.
    return {QStringLiteral("Sonarix Zenit 10.0"), QStringLiteral("Sonarix Zenit 9.5"),
            QStringLiteral("Sonarix Zenit 9"),    QStringLiteral("Sonarix 8.5"),
            QStringLiteral("Sonarix 8"),          QStringLiteral("Sonarix 7")};
}

void ImportOlderStartupFile(const TFileName& settingsFolder, TAppStartupInfo& info)
{
    const TFileName current(settingsFolder, TWString(QString::fromLatin1(kStartupFileName)));
    if (TFile::Exists(current))
        return;
    for (const QString& name : GetOlderVersionNames()) {
        const TFileName candidate(GetVersionSettingsFolder(kUserSettingsFolder, name),
                                  TWString(QString::fromLatin1(kStartupFileName)));
        if (!TFile::Exists(candidate))
            continue;
        QByteArray bytes = TFile::LoadBytes(candidate);
        // Ends the whole search, so a still older version is not tried in its place.
        if (bytes.contains("DoNoImport=true"))
            return;
        bytes.replace("RunOnce=true", "RunOnce=false");
        bytes.replace("RunOnceOk=true", "RunOnceOk=false");
        // "Project=a" becomes "-Project=a": the value stays in the file, but under another key.
        bytes.replace("Project=", "-Project=");
        try {
            TFile::SaveFile(current, bytes.constData(), bytes.size(), nullptr, false, true);
        } catch (const TException&) {
            // Without a copy the first start goes on as on a new computer.
            return;
        }
        // Reached only when the save did not throw, so the flag never announces a copy that
        // failed.
        info.startupFileImported = true;
        return;
    }
}

QString OlderSettingsFileDestination(const QString& relativePath, const QString& fullPath)
{
    // Compares the whole relative path, so a Startup.plist inside a subfolder is still copied.
    if (relativePath.isEmpty() || relativePath.compare(QLatin1String("Startup.plist"), Qt::CaseInsensitive) == 0)
        return {};
    if (fullPath.contains(QLatin1String("DefProject.spr"), Qt::CaseInsensitive))
        return {};
    QString destination = relativePath;
    // "Presets/Batch Renaming/Clips/a.xml" becomes "Presets/Renaming/a.xml"; a path under any
    // other subfolder of Batch Renaming stays as it is.
    if (destination.startsWith(QLatin1String("Presets/Batch Renaming"), Qt::CaseInsensitive))
        for (const char* folder : kMovedPresetFolders)
            destination.replace(QLatin1String(folder), QLatin1String("Presets/Renaming/"), Qt::CaseInsensitive);
    return destination;
}

void TSonarixApplication::ImportOldAppSettings(const TFileName& fromFolder, const TFileName& toFolder)
{
    TFileNameList files;
    TFolderScanner::CollectFiles(files, fromFolder, true, TWString(QStringLiteral("*.*")));
    for (const TFileName& file : files) {
        const QString full = file.ToQString();
        const QString relative = OlderSettingsFileDestination(fromFolder.GetRelativePath(file).ToQString(), full);
        if (relative.isEmpty())
            continue;
        const TFileName destination(toFolder, TWString(relative));
        // The parent comes first because the file may lie in a subfolder that is new here; if it
        // cannot be made, only this file is skipped.
        if (TFile::CreateFolder(destination.GetParent(), false))
            TFile::Copy(file, destination, true, false);
    }
    // TODO(pxn): copy the maker's plug-in presets from the folder of its short company name "Quillmark" to that of
    // "Quillmark Media Works", leaving existing files, once the plug-in preset folders exist.
}
