/*
 * Manages the folders for temporary, cached and companion files. The chosen base folders sit in
 * the application's shared state, and the temporary and cache files go into a hash-named
 * sub-folder derived from each base. The auto setting loads the choices through the TApplication
 * setters, saves them through the getters, and finally registers ProvideTempFolder as the source
 * of the program's temporary folder. The accessors hold the mutex only briefly and release it
 * before calling one another, because it is not recursive. SetTempFolderCount has to run before
 * the settings are read, as reading fills only slots that exist.
 */
#include "qtx/application/application_state.h"

#include "base/file_names/file_name_helpers.h"
#include "base/files/file.h"
#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <QDateTime>
#include <QDirIterator>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsSystemTempFolder(const TFileName& folder)
{
    return TFile::IsSameFile(folder, TFileName::GetTempFolder());
}

/// Every user has a sub-folder of their own in the system's temporary folder.
TFileName InstallationFolderIn(const TFileName& base, const char* keyExtra)
{
    QString name = GetApplicationHash(false, keyExtra);
    // For user 1000 the name is the hash plus "-1000" in the system's temporary folder, and the
    // bare hash elsewhere. Without the number, two users would compete for one folder there.
    if (IsSystemTempFolder(base))
        name += u'-' + QString::number(::geteuid());
    return {base, name};
}

/// Anybody can have put something under our name into the system's temporary folder.
bool IsUsableInstallationFolder(const TFileName& folder)
{
    if (!IsSystemTempFolder(folder.GetParent()))
        return TFile::IsFolder(folder);
    // lstat does not follow a symbolic link, so a link to a folder fails the S_ISDIR test. The
    // folder must also belong to the effective user.
    struct stat status = {};
    return ::lstat(QFile::encodeName(folder.ToQString()), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid();
}

void CreateInstallationFolder(const TFileName& folder)
{
    if (!IsSystemTempFolder(folder.GetParent())) {
        TFile::CreateFolder(folder, false);
        return;
    }
    const QByteArray path = QFile::encodeName(folder.ToQString());
    ::mkdir(path, S_IRWXU);
    // The result of mkdir is not needed: the folder may exist from an earlier run, and this check
    // decides either way. chmod then narrows an existing folder to its owner. Anything else under
    // that name is left alone, and the readers of the folder skip it by the same check.
    if (IsUsableInstallationFolder(folder))
        ::chmod(path, S_IRWXU);
}

TFileName ProvideTempFolder()
{
    const TApplication* application = TApplication::GetInstance();
    return application ? application->FindExistingFolder() : TFileName::GetTempFolder();
}

// Reading and writing must use the same tags and slot numbers, or a saved value is not found
// again.
class TAutoSetting_Application : public TAutoSetting {
public:
    TAutoSetting_Application() : TAutoSetting(102, "Application") {}

protected:
    void ReadFromStream(TTaggedInputStream& stream) override
    {
        TApplication* application = TApplication::GetInstance();
        if (!application)
            return;

        // The slots come first, because the companion fallback, the clean-up and the cache
        // fallback below all derive their folders from them.
        for (int slot = 0; slot < application->GetTempFolderCount(); ++slot) {
            const TFileName folder = stream.ReadWideString(u"", "TempFolder", slot);
            application->SetTempFolder(
                slot, TFile::CheckFolderWritable(folder) ? folder : TApplication::GetEffectiveTempFolder());
        }

        const TWString systemCache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        const TFileName companion = stream.ReadWideString(systemCache.c_str(), "CompanionPath");
        // Without slots, candidate 0 still gives a sub-folder of the system's temporary folder.
        application->SetCompanionPath(TFile::CheckFolderWritable(companion) ? companion
                                                                            : application->GetTempFolderCandidate(0));
        DeleteLeftovers(*application);

        application->SetCacheDays(stream.ReadInt32(TWorkFolders::kDefaultCacheDays, "CacheDays"));
        // TWorkFolders starts with the cache off, so it counts as unused until the settings have
        // been read; a missing entry then turns it on.
        application->SetUseCache(stream.ReadBool(true, "UseCache"));
        // The tag contains the versioned product id, so versions with different ids keep separate
        // cache folders, while the other entries have fixed tags.
        application->SetCacheFolder(stream.ReadWideString(systemCache.c_str(), CachePathTag(*application)));
        // Registered last, since ProvideTempFolder searches the slots filled above.
        TFileName::SetLocationProvider(ProvideTempFolder);
    }

    void WriteToStream(TTaggedOutputStream& stream) override
    {
        const TApplication* application = TApplication::GetInstance();
        if (!application)
            return;

        // Saves the base folder and not the hash-named sub-folder, which would otherwise be nested
        // one level deeper after each restart.
        for (int slot = 0; slot < application->GetTempFolderCount(); ++slot)
            stream.WriteWideString(application->GetTempFolder(slot), "TempFolder", slot);
        stream.WriteWideString(application->GetCompanionPath(), "CompanionPath");
        stream.WriteWideString(application->GetCacheFolder(), CachePathTag(*application));
        stream.WriteInt32(application->GetCacheDays(), "CacheDays");
        stream.WriteBool(application->GetUseCache(), "UseCache");
    }

private:
    static QByteArray CachePathTag(const TApplication& application)
    {
        return "CachePath" + application.GetStartupInfo().versionedProductId.toUtf8();
    }

    static void DeleteLeftovers(const TApplication& application)
    {
        // What looks left over may be another instance's unsaved audio.
        if (!application.IsOnlyInstance())
            return;
        for (int slot = 0; slot < application.GetTempFolderCount(); ++slot) {
            if (const TFileName folder = application.GetTempFolderCandidate(slot); IsUsableInstallationFolder(folder))
                TFile::DeleteAppTempFiles(folder);
        }
    }
};

TAutoSetting_Application gApplicationSetting;

} // namespace

int TApplication::GetTempFolderCount() const
{
    const std::lock_guard lock(m_app->folders.mutex);
    return int(m_app->folders.tempFolders.size());
}

void TApplication::SetTempFolderCount(int count)
{
    const std::lock_guard lock(m_app->folders.mutex);
    // A negative count leaves no slots. New slots are empty, which GetTempFolderCandidate takes as
    // the system's temporary folder.
    m_app->folders.tempFolders.resize(std::max(count, 0));
}

TFileName TApplication::GetTempFolder(int slot) const
{
    const std::lock_guard lock(m_app->folders.mutex);
    const std::vector<TFileName>& folders = m_app->folders.tempFolders;
    // Returns a copy, made under the lock, so callers hold no reference into the vector; an
    // unknown slot gives an empty name.
    return slot >= 0 && slot < int(folders.size()) ? folders[slot] : TFileName();
}

void TApplication::SetTempFolder(int slot, const TFileName& folder)
{
    if (slot < 0 || slot >= GetTempFolderCount())
        return;

    const TFileName usable = TFile::CheckFolderWritable(folder) ? folder : TFileName::GetTempFolder();
    {
        // The inner block releases the mutex before GetTempFolderCandidate locks it again; holding
        // it that long would deadlock.
        const std::lock_guard lock(m_app->folders.mutex);
        m_app->folders.tempFolders[slot] = usable;
    }
    CreateInstallationFolder(GetTempFolderCandidate(slot));
}

TFileName TApplication::GetTempFolderCandidate(int slot) const
{
    const TFileName folder = GetTempFolder(slot);
    return InstallationFolderIn(folder.IsEmpty() ? TFileName::GetTempFolder() : folder, "C");
}

TFileName TApplication::FindExistingFolder() const
{
    // The lowest slot with a usable sub-folder wins. Nothing is created here; that happens in
    // SetTempFolder.
    for (int slot = 0; slot < GetTempFolderCount(); ++slot) {
        if (const TFileName candidate = GetTempFolderCandidate(slot); IsUsableInstallationFolder(candidate))
            return candidate;
    }
    return TFileName::GetTempFolder();
}

TFileName TApplication::GetEffectiveTempFolder()
{
    // Tries the registered provider, then the system's temporary folder, and takes the current
    // folder when the system names none.
    if (const TFileName provided(ELocation::ProvidedFolder); TFile::IsFolder(provided))
        return provided;
    const TFileName system = TFileName::GetTempFolder();
    return system.IsEmpty() ? TFileName(ELocation::CurrentFolder) : system;
}

TFileName TApplication::GetCompanionPath() const
{
    const std::lock_guard lock(m_app->folders.mutex);
    return m_app->folders.companionPath;
}

// Stores the folder unchecked, unlike the setters for the temporary and cache folders;
// ReadFromStream tests it for writing beforehand.
void TApplication::SetCompanionPath(const TFileName& folder)
{
    const std::lock_guard lock(m_app->folders.mutex);
    m_app->folders.companionPath = folder;
}

TFileName TApplication::GetCacheFolder() const
{
    const std::lock_guard lock(m_app->folders.mutex);
    return m_app->folders.cacheFolder;
}

void TApplication::SetCacheFolder(const TFileName& folder)
{
    TFileName usable = folder;
    // Falls back to the first temporary folder, then to the system's. The sub-folder is created
    // after the lock is released, because GetCacheFolderPath takes it again.
    if (!TFile::CheckFolderWritable(usable))
        usable = TFile::CheckFolderWritable(GetTempFolder(0)) ? GetTempFolder(0) : TFileName::GetTempFolder();
    {
        const std::lock_guard lock(m_app->folders.mutex);
        m_app->folders.cacheFolder = usable;
    }
    CreateInstallationFolder(GetCacheFolderPath());
}

TFileName TApplication::GetCacheFolderPath() const
{
    const TFileName folder = GetCacheFolder();
    return InstallationFolderIn(folder.IsEmpty() ? TFileName::GetTempFolder() : folder, "T");
}

bool TApplication::GetUseCache() const
{
    const std::lock_guard lock(m_app->folders.mutex);
    return m_app->folders.useCache;
}

void TApplication::SetUseCache(bool useCache)
{
    const std::lock_guard lock(m_app->folders.mutex);
    m_app->folders.useCache = useCache;
}

int TApplication::GetCacheDays() const
{
    const std::lock_guard lock(m_app->folders.mutex);
    return m_app->folders.cacheDays;
}

void TApplication::SetCacheDays(int days)
{
    const std::lock_guard lock(m_app->folders.mutex);
    m_app->folders.cacheDays = days;
}

void TApplication::PurgeCacheFolder()
{
    {
        const std::lock_guard lock(m_app->folders.mutex);
        // The flag is set before the cache switch is looked at, so even a call with the cache off
        // uses up the one purge of this run. The settings must therefore be read first.
        if (std::exchange(m_app->folders.cachePurged, true) || !m_app->folders.useCache)
            return;
    }
    const TFileName folder = GetCacheFolderPath();
    if (!IsUsableInstallationFolder(folder))
        return;

    // The cache can share its folder with the temporary files, which are in use however old they are.
    const QString tempFilePrefix = GetApplicationHash(false, "C");
    // With 10 days, files last modified more than ten days ago are old. The widening comes before
    // the minus, because negating the lowest int would overflow.
    const QDateTime cutoff = QDateTime::currentDateTime().addDays(-qint64(GetCacheDays()));
    // Only files are listed, hidden ones included, so emptied sub-folders remain. Linked folders
    // are not entered.
    for (QDirIterator files(folder.ToQString(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         files.hasNext();) {
        const QString path = files.next();
        // Files ending in ".vs" stay whatever their age.
        const bool keep = path.endsWith(".vs", Qt::CaseInsensitive) || files.fileName().startsWith(tempFilePrefix);
        if (!keep && files.fileInfo().lastModified() < cutoff)
            TFile::Remove(path, false);
    }
}

void TApplication::DeleteFileAtExit(const TFileName& fileName)
{
    // Only notes the name; a file passed twice is listed twice.
    const std::lock_guard lock(m_app->folders.mutex);
    m_app->folders.filesToDeleteAtExit.push_back(fileName);
}
