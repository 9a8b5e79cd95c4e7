/*
 * Builds paths in the program's folders and picks folders for temporary data. Most functions ask
 * the application object for a base folder and return an empty name, the system's temporary folder
 * or the unchanged input when there is none. Folders are looked up anew on each call, so a changed
 * setting or a removed folder shows in the next result.
 */
#include "qtx/tool/desktop/app_folders.h"

#include "base/files/file.h"
#include "qtx/application/application.h"

TFileName GetAppFolderFile(const QString& relativeName, int location)
{
    const TApplication* application = TApplication::GetInstance();
    return application ? TFileName(application->GetSettings().GetFolder(location), relativeName) : TFileName();
}

TFileName GetAppFolderFileLatin1(const char* relativeName, int location)
{
    return GetAppFolderFile(QString::fromLatin1(relativeName), location);
}

TFileName GetWindowConfigFile(const char* name)
{
    // "main" gives "Cache/Window Config/main.dat" in the active settings folder.
    return GetAppFolderFile("Cache/Window Config/" + QString(name) + ".dat");
}

TFileName GetTemporaryFolderFor(const TFileName& file, const TFileName* otherFile, bool preferWorkFolder)
{
    const TApplication* application = TApplication::GetInstance();
    if (!application)
        return TFileName::GetTempFolder();
    if (preferWorkFolder) {
        // An existing work folder wins even if it shares a volume with the file.
        if (const TFileName workFolder = application->GetCacheFolderPath(); TFile::IsFolder(workFolder))
            return workFolder;
    }

    // With the file on volume A, the other file on B and candidates on A, B and C, the folder on C
    // is returned. If C's folder does not exist, the loop ends with the first existing one, on A,
    // as fallback.
    const TWString fileVolume = file.GetVolume();
    TFileName fallback;
    for (int index = 0; index < application->GetTempFolderCount(); ++index) {
        const TFileName folder = GetTemporaryFolder(index, true);
        if (folder.IsEmpty())
            continue;
        const TWString volume = folder.GetVolume();
        // Without a known volume there is nothing to compare, so the first existing folder is
        // taken.
        if (fileVolume.IsEmpty() || (volume != fileVolume && (!otherFile || volume != otherFile->GetVolume())))
            return folder;
        if (fallback.IsEmpty())
            fallback = folder;
    }
    return fallback.IsEmpty() ? TFileName::GetTempFolder() : fallback;
}

TFileName GetTemporaryFolder(int index, bool checkExistence)
{
    const TApplication* application = TApplication::GetInstance();
    if (!application || index < 0 || index >= application->GetTempFolderCount())
        return {};
    const TFileName folder = application->GetTempFolderCandidate(index);
    return !checkExistence || TFile::IsFolder(folder) ? folder : TFileName();
}

TFileName GetCompanionFileName(const TFileName& file)
{
    const TApplication* application = TApplication::GetInstance();
    const TFileName folder = application ? application->GetCompanionPath() : TFileName();
    if (!TFile::IsFolder(folder))
        return file;

    // A ".." in the path must not lead out of the companion folder.
    TFileName path = file;
    // Comes before the conversion, so that a relative name is resolved against the current folder
    // first.
    path.MakeAbsolute(EPathBase::CurrentFolder);
    path.ConvertPath(EPathForm::VolumeToken);
    return {folder, path};
}

TFileName GetStandardLocationPath(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

TFileName GetUserLibraryFolder()
{
    return GetStandardLocationPath(QStandardPaths::GenericDataLocation);
}
