/*
 * Carries out the operations on whole files and folders: queries, permissions, removal, copying,
 * renaming and disk space. Queries go to the file system afresh at each call, and nothing is
 * remembered in between. Operations that take a report flag end in Fail, so the same failure
 * either throws or returns false. Several steps rely on errno from the call just before them, so
 * nothing may be put in between. Successful removals and renames are announced as file events.
 */
#include "base/files/file.h"

#include "base/core/exception.h"
#include "base/core/host_system.h"
#include "base/files/file_faults.h"
#include "base/files/file_hooks.h"
#include "base/files/file_messages.h"
#include "base/files/safe_save.h"
#include "base/files/system_file.h"

#include <QDir>

#include <cerrno>

#include <unistd.h>

using FileMessages::Fail;

namespace {

constexpr mode_t kAnyWriteAccess = S_IWUSR | S_IWGRP | S_IWOTH;

bool AreOnDifferentVolumes(const TFileName& source, const TFileName& destination)
{
    // The folders are compared because the files of a layered file system may each claim a device of their own.
    const auto from = SystemFile::GetStatus(SystemFile::GetFolder(source));
    const auto to = SystemFile::GetStatus(SystemFile::GetFolder(destination));
    // If either folder cannot be examined the answer is false; Rename then tries anyway and learns
    // of a second volume from EXDEV.
    return from && to && from->st_dev != to->st_dev;
}

bool RemoveProtectedFile(const TFileName& path)
{
    bool unprotected = false;
    // A change of permissions would reach the file behind the link, while removal concerns only
    // the link.
    if (!SystemFile::IsLink(path))
        TFile::SetWritable(path, false, &unprotected);
    if (SystemFile::Remove(path))
        return true;
    // The file survived, so it gets its protection back, but only if this function took it away.
    if (unprotected)
        TFile::SetWritable(path, true);
    return false;
}

} // namespace

bool TFile::Exists(const TFileName& path, EPathKind kind)
{
    // Resources are compiled into the program and unknown to the system calls, so Qt has to answer
    // for them.
    if (SystemFile::IsResource(path)) {
        const QFileInfo resource(path);
        return kind == EPathKind::Any      ? resource.exists()
               : kind == EPathKind::Folder ? resource.isDir()
                                           : resource.isFile();
    }
    const auto status = SystemFile::GetStatus(path);
    if (!status)
        return false;
    switch (kind) {
    case EPathKind::File: return S_ISREG(status->st_mode);
    case EPathKind::Folder: return S_ISDIR(status->st_mode);
    case EPathKind::Any: return true;
    case EPathKind::FileOrBundle: break;
    }
    return S_ISREG(status->st_mode) || IsBundle(path);
}

bool TFile::IsFolder(const TFileName& path)
{
    return Exists(path, EPathKind::Folder);
}

bool TFile::IsBundle(const TFileName& path)
{
    // Skipping empty sections makes "/x/Foo.app/" yield "Foo.app". A dot in the name and a
    // "Contents" folder inside are both required.
    return path.ToQString().section('/', -1, -1, QString::SectionSkipEmpty).contains('.') &&
           IsFolder(TFileName(path, "Contents"));
}

bool TFile::IsReadOnly(const TFileName& path)
{
    // The bits are looked at too, so that a protected file is respected even by an administrator.
    const auto status = SystemFile::GetStatus(path);
    // A path without a status is not read-only. The access check adds what the bits do not show,
    // such as a volume mounted read-only.
    return status &&
           (!(status->st_mode & kAnyWriteAccess) || ::access(SystemFile::Encode(path).constData(), W_OK) != 0);
}

bool TFile::IsSameFile(const TFileName& first, const TFileName& second)
{
    const auto a = SystemFile::GetStatus(first);
    const auto b = SystemFile::GetStatus(second);
    // An inode number is unique only within its device, so both must match. Two hard links to one
    // file count as the same.
    return a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

bool TFile::SetWritable(const TFileName& path, bool makeReadOnly, bool* changed)
{
    if (changed)
        *changed = false;
    const auto status = SystemFile::GetStatus(path);
    if (!status)
        return false;
    // Already as wanted: this succeeds, but `changed` stays false so that callers do not undo what
    // they did not do.
    if (IsReadOnly(path) == makeReadOnly)
        return true;

    // Protecting clears all three write bits, while unprotecting gives back only the owner's: 0664
    // becomes 0444 and then 0644.
    const mode_t permissions = makeReadOnly ? status->st_mode & ~kAnyWriteAccess : status->st_mode | S_IWUSR;
    // The mode also holds the file type, which the mask removes for chmod.
    const bool done = ::chmod(SystemFile::Encode(path).constData(), permissions & ALLPERMS) == 0;
    if (changed)
        *changed = done;
    return done;
}

bool TFile::CreateFolder(const TFileName& path, bool report)
{
    if (IsFolder(path))
        return true;
    if (!path.IsEmpty() && !IsFileFaultDue(EFileOperation::CreateFolder, path) && QDir().mkpath(path.ToQString()))
        return true;
    return Fail(report,
                QFile::tr("An error occurred. The directory could not be created.\n\n\"%1\"").arg(path.ToQString()));
}

bool TFile::Remove(const TFileName& path, bool report, bool makeWritableAndRetry)
{
    const auto status = SystemFile::GetLinkStatus(path);
    // A file that is already gone counts as removed. The errno tested here is that of
    // GetLinkStatus; any other error is a failure.
    if (!status)
        return errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG ||
               Fail(report, FileMessages::CannotDelete());
    // Anything but a regular file or a link is left alone, without an event, and the result is
    // still true.
    if (!S_ISREG(status->st_mode) && !S_ISLNK(status->st_mode))
        return true;

    // The permissions are touched only after a plain attempt has failed and the caller allows it.
    if (!SystemFile::Remove(path) && !(makeWritableAndRetry && RemoveProtectedFile(path)))
        return Fail(report, FileMessages::CannotDelete());
    SendFileEvent(path, EFileEvent::Removed);
    return true;
}

bool TFile::Copy(const TFileName& source, const TFileName& destination, bool, bool report)
{
    // Copying a file onto itself counts as a failure, lest the caller go on to delete the "original".
    const auto status = SystemFile::GetStatus(source);
    if (status && S_ISREG(status->st_mode) && !IsSameFile(source, destination)) {
        try {
            // The destination takes over the nine access bits of the source, without set-user-ID
            // and the like.
            TSafeSave save(
                destination,
                {.replaceReadOnly = true, .replaceLink = true, .permissions = status->st_mode & ACCESSPERMS});
            if (SystemFile::Overwrite(save.GetWritePath(), source)) {
                // Reached only when the content has been written completely.
                save.Commit();
                return true;
            }
        } catch (const TException&) {
            // Reported below, in the words for a copy.
        }
    }
    return Fail(report, FileMessages::CannotCopy());
}

bool TFile::Rename(const TFileName& source, const TFileName& destination, bool sameVolumeRequired, bool report)
{
    // Compares the spelling only, so a rename that merely changes upper and lower case is still
    // carried out.
    if (source.ToQString() == destination.ToQString())
        return true;

    const bool refused = sameVolumeRequired && AreOnDifferentVolumes(source, destination);
    if (!refused && SystemFile::Rename(source, destination)) {
        SendFileEvent(destination, EFileEvent::Renamed);
        return true;
    }
    // After a refusal no rename was tried and errno means nothing, so `refused` is tested first.
    if (refused || (sameVolumeRequired && errno == EXDEV))
        return Fail(report,
                    QFile::tr("The file could not be renamed because the new location is on a different volume."));
    return Fail(report, FileMessages::CannotRename());
}

int64_t TFile::GetFileSize(const TFileName& path, bool report)
{
    if (const auto status = SystemFile::GetStatus(path))
        return status->st_size;
    // Without `report` the caller gets -1, which cannot be mistaken for the size of an empty file.
    Fail(report, FileMessages::CannotOpen(path));
    return -1;
}

uint64_t TFile::GetFreeSpace(const TFileName& path, uint64_t* totalBytes, bool* succeeded)
{
    constexpr int kMaxLevelsUp = 3;
    TFileName folder = path;
    // The path need not exist yet: for "/d/a/b/c.wav" with only "/d" present, three steps up
    // arrive at "/d".
    for (int level = 0; level < kMaxLevelsUp && !IsFolder(folder); ++level)
        folder.RemoveFileName();

    qint64 available = 0;
    qint64 total = 0;
    const bool known = GetDiskSpace(folder, &available, &total);
    if (totalBytes)
        *totalBytes = total;
    // Tells a full disk from an unknown one, as both can give 0 bytes.
    if (succeeded)
        *succeeded = known;
    return available;
}

QString TFile::GetNameOnDisk(const TFileName& path)
{
    const QString name = path.ToQString().section('/', -1);
    const QStringList entries = QDir(SystemFile::GetFolder(path).ToQString())
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::NoSort);
    // An exact match wins, because a case-sensitive disk may hold both "A.wav" and "a.wav".
    if (entries.contains(name))
        return name;
    const auto match = std::ranges::find_if(
        entries, [&](const QString& entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; });
    // Without a match the name comes back as it was given.
    return match == entries.end() ? name : *match;
}
