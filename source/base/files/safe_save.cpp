/*
 * Replaces a file's content only after the new content is complete on disk. The caller writes to a
 * hidden file through Open, Flush closes it and forces it to disk, and a commit puts it in place.
 * Normally that file lies beside the target and is renamed over it. If that cannot be done,
 * m_inPlace is set, and a file in the temporary folder is copied into the target instead. Several
 * saves can be committed together, and a failure rolls them back. The state goes from Writing to
 * Flushed to Committed, or to Failed, and a save destroyed before it is committed removes its
 * hidden file.
 */
#include "base/files/safe_save.h"

#include "base/core/exception.h"
#include "base/files/file_hooks.h"
#include "base/files/file_messages.h"
#include "base/files/system_file.h"

#include <QDebug>
#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr mode_t kPrivate = S_IRUSR | S_IWUSR;

/// A hidden name that tells whose content it holds, short enough for any file system.
TFileName MakeHiddenName(const TFileName& folder, const TFileName& target)
{
    // Counted in UTF-16 units, each at most 3 bytes in UTF-8. A 64-bit number has at most 13
    // digits in base 36, so the name takes up to 1 + 120 + 1 + 13 + 4 = 139 bytes.
    constexpr int kMaxTitleLength = 40;
    QString title = target.ToQString().section('/', -1).left(kMaxTitleLength);
    // The cut may fall inside a surrogate pair, and half a pair has no valid UTF-8 form.
    if (!title.isEmpty() && std::as_const(title).back().isHighSurrogate())
        title.chop(1);
    return TFileName(folder,
                     '.' + title + '.' + QString::number(QRandomGenerator::global()->generate64(), 36) + ".$$$");
}

TFileName MakeSiblingName(const TFileName& target)
{
    // The same folder means the same file system, which both a rename and a hard link need.
    return MakeHiddenName(SystemFile::GetFolder(target), target);
}

TFileName MakeTemporaryName(const TFileName& target)
{
    return MakeHiddenName(SystemFile::GetFolder(GetTempName()), target);
}

// O_EXCL makes this fail if the name is taken, even by a link. After a failure errno holds the
// reason, and callers read it at once.
bool CreateEmptyFile(const TFileName& path, mode_t permissions)
{
    const int descriptor = SystemFile::Open(path, O_WRONLY | O_CREAT | O_EXCL, permissions);
    if (descriptor >= 0)
        ::close(descriptor);
    return descriptor >= 0;
}

// Tidying up is not subject to simulated faults, which would only leave litter.
void Discard(const TFileName& path)
{
    if (!path.IsEmpty())
        ::unlink(SystemFile::Encode(path).constData());
}

} // namespace

TSafeSave::TSafeSave(const TFileName& target, TSafeSaveOptions options)
    : m_target(target), m_options(std::move(options)),
      m_realTarget(m_options.replaceLink ? target : SystemFile::FollowLinks(target))
{
    // No status means that the target does not exist yet, which is fine. The target may still be a
    // link here only if the link itself is to be replaced.
    const auto status = SystemFile::GetLinkStatus(m_realTarget);
    const bool isLink = status && S_ISLNK(status->st_mode);
    if (target.IsEmpty() || (status && S_ISDIR(status->st_mode)) || (isLink && !m_options.replaceLink))
        TFile::ThrowOpenFailure(m_target, kFileCreate, EINVAL);
    if (!m_options.replaceReadOnly && TFile::IsReadOnly(m_realTarget))
        TFile::ThrowOpenFailure(m_target, kFileCreate, EACCES);

    // A device or a pipe must not be replaced by a plain file, so the content is written into it.
    m_inPlace = status && !isLink && !S_ISREG(status->st_mode);
    m_file.m_nameForMessages = m_target;
    // Comes last, because a constructor that throws runs no destructor, and the hidden file would
    // stay behind.
    CreateWriteFile(status.has_value());
}

TSafeSave::~TSafeSave()
{
    if (m_state == EState::Committed)
        return;
    // Covers an open file. Discard below also removes one that was never opened.
    m_file.DeleteOnClose();
    m_file.Close();
    Discard(m_writePath);
}

void TSafeSave::CreateWriteFile(bool targetExists)
{
    if (!m_inPlace) {
        // The content stays private until it gets the rights of the file that it replaces.
        m_writePath = MakeSiblingName(m_realTarget);
        // A new file without given permissions gets the usual rights at once, less the umask, as
        // there is no old file to take them from.
        if (CreateEmptyFile(m_writePath, targetExists || m_options.permissions ? kPrivate : DEFFILEMODE))
            return;
        // A full or failing disk is no reason to put the old content at risk.
        const int error = errno;
        // Writing in place is the way out only when the folder refuses new files but an existing
        // target can itself be written.
        if (!targetExists || (error != EACCES && error != EPERM) || SystemFile::IsLink(m_realTarget) ||
            TFile::IsReadOnly(m_realTarget))
            TFile::ThrowOpenFailure(m_target, kFileCreate, error);
        m_inPlace = true;
    }
    m_writePath = MakeTemporaryName(m_target);
    if (!CreateEmptyFile(m_writePath, kPrivate))
        TFile::ThrowOpenFailure(m_writePath, kFileCreate, errno);
}

TFile& TSafeSave::Open(unsigned flags)
{
    if (m_state != EState::Writing || (!m_file.IsOpen() && !m_file.Close()))
        ThrowWriteFailure(EIO);
    // The caller cannot choose these: access is read and write in any case, and the path and life
    // of the hidden file belong to this class.
    constexpr unsigned kNotAllowed =
        kFileAccessMask | kFileTemporary | kFileDeleteUnlessKept | kFileTempName | kFileNoThrow;
    // A second call returns the file that is already open, and its flags have no effect.
    if (!m_file.IsOpen())
        m_file.Open(m_writePath, (flags & ~kNotAllowed) | kFileReadWrite);
    return m_file;
}

void TSafeSave::Flush()
{
    if (m_state == EState::Flushed)
        return;
    // The state is Failed until the last line is reached, so whatever throws in between rules out
    // a later commit.
    if (std::exchange(m_state, EState::Failed) != EState::Writing)
        ThrowWriteFailure(EIO);

    m_file.WaitForWrites();
    if (!m_file.Close())
        ThrowWriteFailure(EIO);
    // The content must be on disk before the rename. Otherwise a crash could leave the target's
    // name on a file without its data.
    if (!SystemFile::Flush(m_writePath))
        ThrowWriteFailure(errno);
    m_state = EState::Flushed;
}

void TSafeSave::Commit()
{
    TSafeSave* const self = this;
    CommitTogether({&self, 1});
}

void TSafeSave::CommitTogether(std::span<TSafeSave* const> saves)
{
    // All new content is on disk before the first target is touched, so a failure here needs no
    // rollback.
    for (TSafeSave* save : saves)
        save->Flush();

    // Renames come first, since they are the ones that are sure to be undone.
    std::vector<TSafeSave*> ordered(saves.begin(), saves.end());
    std::ranges::stable_partition(ordered, [](const TSafeSave* save) { return !save->m_inPlace; });
    try {
        for (TSafeSave* save : ordered) {
            // Asked again, because the target may have come or gone since the constructor looked.
            save->m_targetExisted = SystemFile::GetLinkStatus(save->m_realTarget).has_value();
            save->ApplyAccessRights();
            if (save != ordered.back() || save->m_inPlace || !save->m_options.backup.IsEmpty())
                save->KeepOldContent();
            save->Install();
        }
        for (TSafeSave* save : ordered)
            save->MakeBackup();
    } catch (...) {
        // The last save is undone first. Saves that have not been installed are included, since
        // they may already have kept old content.
        std::for_each(ordered.rbegin(), ordered.rend(), [](TSafeSave* save) { save->RollBack(); });
        throw;
    }
    for (TSafeSave* save : ordered)
        save->Finish();
}

void TSafeSave::ApplyAccessRights()
{
    // In place only the content changes, and the target keeps its own rights.
    if (m_inPlace)
        return;
    if (m_options.permissions)
        ::chmod(SystemFile::Encode(m_writePath).constData(), *m_options.permissions);
    else
        SystemFile::CopyAccessRights(m_realTarget, m_writePath);
}

void TSafeSave::KeepOldContent()
{
    if (!m_targetExisted)
        return;
    if (!m_inPlace)
        KeepOldContentBeside();
    else if (TFile::Exists(m_realTarget))
        CopyOldContent();
}

void TSafeSave::KeepOldContentBeside()
{
    // A second name leaves the target in its place all along. Where there are no hard links it has to step aside.
    const TFileName name = MakeSiblingName(m_realTarget);
    if (::link(SystemFile::Encode(m_realTarget).constData(), SystemFile::Encode(name).constData()) != 0) {
        if (!SystemFile::Rename(m_realTarget, name))
            TException::Throw(FileMessages::CannotRename());
        // The target's name is now vacant, so RollBack has to move the old content back even if
        // Install never succeeds.
        m_targetTouched = true;
    }
    m_oldContent = name;
}

void TSafeSave::CopyOldContent()
{
    // Set before the copy is made, so that RollBack also removes an incomplete one.
    m_oldContent = MakeTemporaryName(m_target);
    if (!CreateEmptyFile(m_oldContent, kPrivate) || !SystemFile::Overwrite(m_oldContent, m_realTarget))
        ThrowWriteFailure(errno);
}

void TSafeSave::Install()
{
    if (m_inPlace) {
        // Set before writing, because even a failed Overwrite may have changed part of the target.
        // A failed rename leaves the target alone, so below the flag is set afterwards.
        m_targetTouched = true;
        if (!SystemFile::Overwrite(m_realTarget, m_writePath))
            ThrowWriteFailure(errno);
        return;
    }
    if (!SystemFile::Rename(m_writePath, m_realTarget))
        TException::Throw(FileMessages::CannotRename());
    m_targetTouched = true;
}

void TSafeSave::MakeBackup()
{
    const TFileName& backup = m_options.backup;
    // There is nothing to back up without old content, and a backup under the target's own name
    // would undo the save.
    if (backup.IsEmpty() || m_oldContent.IsEmpty() || SystemFile::FollowLinks(backup) == m_realTarget ||
        backup == m_target)
        return;
    if (!m_inPlace) {
        // Afterwards m_oldContent names the backup, so RollBack can still fetch the old content
        // from there.
        if (SystemFile::Rename(m_oldContent, backup)) {
            // Renaming does nothing when the backup already was a name of the same file.
            Discard(std::exchange(m_oldContent, backup));
            m_backupMade = true;
            return;
        }
        // EXDEV means that the backup lies on another file system, where only a copy can go.
        if (errno != EXDEV)
            TException::Throw(FileMessages::CannotRename());
    }
    TFile::Copy(m_oldContent, backup, true, true);
}

void TSafeSave::RollBack() noexcept
{
    m_state = EState::Failed;
    // As long as the target is untouched, the kept content is a mere second name or copy and can
    // go.
    if (!m_targetTouched) {
        Discard(m_oldContent);
    } else if (!m_targetExisted) {
        Discard(m_realTarget);
    } else if (!m_oldContent.IsEmpty()) {
        const bool restored = m_inPlace ? SystemFile::Overwrite(m_realTarget, m_oldContent)
                                        : ::rename(SystemFile::Encode(m_oldContent).constData(),
                                                   SystemFile::Encode(m_realTarget).constData()) == 0;
        // If the old content cannot be put back, it is not deleted, and the message says where it
        // is.
        if (!restored)
            qCritical() << "The previous content of" << m_target.ToQString() << "is in" << m_oldContent.ToQString();
        else if (m_inPlace)
            Discard(m_oldContent);
    }
}

void TSafeSave::Finish()
{
    // From here on the destructor leaves the files alone.
    m_state = EState::Committed;
    // In place the hidden file was only copied and is still there. After a rename the folder is
    // flushed, so that the new entry survives a crash.
    if (m_inPlace)
        Discard(m_writePath);
    else
        SystemFile::FlushFolderOf(m_realTarget);

    // A backup made by renaming is the old content itself and must stay. In the other cases the
    // kept content is no longer needed.
    if (m_backupMade)
        SendFileEvent(m_options.backup, EFileEvent::Renamed);
    else
        Discard(m_oldContent);
    SendFileEvent(m_target, EFileEvent::Renamed);
}

void TSafeSave::ThrowWriteFailure(int systemError) const
{
    // A full disk and a used-up quota get an error of their own, apart from other write failures.
    if (systemError == ENOSPC || systemError == EDQUOT)
        TFile::ThrowDiskFull(TFile::kErrorDiskFull, m_target);
    TException::Throw(FileMessages::CannotWrite(m_target, TFile::GetFileSize(m_writePath), -1));
}
