/*
 * Loads and saves files in one piece and prepares a file for being overwritten. The loaders share
 * LoadOrThrow and differ in what they do about failures: LoadBytes answers with an empty array,
 * LoadString lets the exception pass. SaveFile hands its bytes to a TSafeSave and finishes with
 * Commit. PrepareOverwrite returns whether the caller may go on; on the way it may ask
 * BackupDecisionHook and move or copy the old file aside.
 */
#include "base/files/file.h"

#include "base/core/exception.h"
#include "base/files/file_hooks.h"
#include "base/files/file_messages.h"
#include "base/files/safe_save.h"
#include "base/files/system_file.h"

#include <QDebug>
#include <QFile>

#include <limits>

namespace {

/// What the toolkit's arrays can hold, with room for their header.
constexpr int64_t kMaxLoadSize = std::numeric_limits<int>::max() - 64;

// The values go into the warning that SaveFile logs, telling which stage failed.
enum ESaveStep { kMakingBackup = 1, kCreatingFolder = 3, kOpening = 5, kWriting = 6 };

QByteArray LoadOrThrow(const TFileName& path, unsigned maxCount)
{
    if (SystemFile::IsResource(path)) {
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly))
            TException::Throw(FileMessages::CannotOpen(path));
        return maxCount == 0 ? resource.readAll() : resource.read(maxCount);
    }
    TFile file(path, kFileRead);
    const int64_t size = maxCount == 0 ? file.GetSize() : std::min<int64_t>(file.GetSize(), maxCount);
    // Checked before the cast to int below, which a larger size would overflow.
    if (size > kMaxLoadSize)
        TException::Throw(FileMessages::CannotOpen(path));
    QByteArray bytes(int(size), Qt::Uninitialized);
    file.Read(bytes.data(), size);
    return bytes;
}

TFileName GetBackupName(TFileName path, const char* backupExtension)
{
    path.SetBackupExtension(backupExtension);
    return path;
}

// Returns false in any case, so callers can report and refuse in one statement. Without a hook the
// refusal is silent.
bool RefuseOverwrite(const QString& message)
{
    if (ShowErrorHook)
        ShowErrorHook(message, QFile::tr("Error"));
    return false;
}

} // namespace

bool TFile::CheckFolderWritable(const TFileName& folder, bool report)
{
    try {
        if (!CreateFolder(folder, report))
            return false;
        // Opening a probe file is the test: permission bits would not show a read-only file
        // system, for example.
        const TFile probe(folder, kFileTempName | kFileTemporary);
        return true;
    } catch (const TException&) {
        return false;
    }
}

QByteArray TFile::LoadBytes(const TFileName& path, unsigned maxCount)
{
    try {
        // A missing file, an empty one and a failed read look alike to the caller. A maxCount of 0
        // stands for no limit.
        const bool hasContent = Exists(path) && (SystemFile::IsResource(path) || GetFileSize(path) > 0);
        return hasContent ? LoadOrThrow(path, maxCount) : QByteArray();
    } catch (const TException&) {
        return {};
    }
}

void TFile::LoadString(const TFileName& path, TAString& text)
{
    const QByteArray bytes = Exists(path) ? LoadOrThrow(path, 0) : QByteArray();
    text = TAString(bytes.constData(), bytes.size());
}

void TFile::CopyRange(TFile& destination, TFile& source, int64_t offset, int64_t count)
{
    constexpr int64_t kPieceSize = 1 << 20;
    source.Seek(offset);
    // A negative count would make a huge array size, so it is clamped to 0, and the loop then does
    // not run. 2.5 MiB go in pieces of 1, 1 and 0.5 MiB.
    const auto piece = std::make_unique_for_overwrite<char[]>(std::clamp<int64_t>(count, 0, kPieceSize));
    for (; count > 0; count -= kPieceSize) {
        const int64_t size = std::min(count, kPieceSize);
        source.Read(piece.get(), size);
        destination.Write(piece.get(), size);
    }
}

void TFile::SaveFile(const TFileName& path, const void* bytes, int64_t count, const char* backupExtension, bool,
                     bool createFolder)
{
    ESaveStep step = kMakingBackup;
    try {
        TSafeSaveOptions options;
        if (backupExtension) {
            // A backup needs an old file, so asking for one without a target fails before any
            // folder is created.
            if (!Exists(path))
                TException::Throw(FileMessages::CannotRename());
            options.backup = GetBackupName(path, backupExtension);
            options.replaceReadOnly = true;
        }
        step = kCreatingFolder;
        if (createFolder)
            CreateFolder(SystemFile::GetFolder(path), true);

        step = kOpening;
        TSafeSave save(path, options);
        TFile& file = save.Open();

        step = kWriting;
        file.Write(bytes, count);
        save.Commit();
    } catch (const TException&) {
        qWarning() << "TFile::SaveFile failure" << path.ToQString() << int(step) << count;
        throw;
    }
}

bool TFile::PrepareOverwrite(const TFileName& path, bool refuseWhenInUse, TBackupPolicy policy,
                             const char* backupExtension, bool backUpByCopying)
{
    if (!Exists(path, EPathKind::Any))
        return true;

    // The probe is gone at the end of this statement, so it does not hold the file during the
    // rename or copy below.
    const bool opens = TFile(path, kFileRead | kFileNoThrow | kFileQuiet).IsOpen();
    if (refuseWhenInUse && !opens) {
        return RefuseOverwrite(
            QFile::tr("This file cannot be overwritten because it is already in use. Please use another name."));
    }
    if (!backupExtension || policy.mode == TBackupPolicy::kNever || !BackupDecisionHook)
        return true;

    const EBackupDecision decision = BackupDecisionHook(path, policy.mode, policy.storedChoice);
    // Cancel returns false without a message; other answers mean going on without a backup.
    if (decision != EBackupDecision::MakeBackup)
        return decision != EBackupDecision::Cancel;

    // Renaming a symbolic link would back up nothing, and cut the name off from its file.
    const TFileName backup = GetBackupName(path, backupExtension);
    const bool copy = backUpByCopying || !opens || SystemFile::IsLink(path);
    // Where the backup name equals the path, neither call is made and the overwrite is refused,
    // because the file would be its own backup.
    if (backup != path && (copy ? Copy(path, backup, true, false) : Rename(path, backup, true, false)))
        return true;
    return RefuseOverwrite(QFile::tr(
        "The backup file could not be created. The operation has been cancelled and your file has not been saved."));
}
