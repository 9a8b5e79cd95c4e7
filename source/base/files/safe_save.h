#pragma once

#include "base/files/file.h"

#include <optional>
#include <span>

struct TSafeSaveOptions {
    /// Where the old content is kept when there is any; empty for no backup.
    TFileName backup = {};
    /// Replaces a read-only file instead of refusing it.
    bool replaceReadOnly = false;
    /// Replaces a symbolic link itself instead of the file that it leads to.
    bool replaceLink = false;
    /// Permission bits to use in place of the target's.
    std::optional<unsigned> permissions = {};
};

/// The one way to create or replace a user's file. The new content is written to a hidden file beside the target;
/// Commit flushes it to the disk and renames it over the target, which keeps its permissions and stays behind its
/// symbolic links. Until then, and after any failure, the target is as it was; the destructor removes what was not
/// committed. Whoever has the old file open goes on reading the old content.
///
///     TSafeSave save(path);
///     TFile& file = save.Open(kFileParallelWrite);
///     file.writeInCache(samples, size);
///     save.Commit();
///
/// Where the folder accepts no new file, or the target is a device or a pipe, the content is gathered in the
/// temporary folder and Commit copies it into the target.
///
/// Any thread, one at a time. Every failure is a TException with a message for the user.
class TSafeSave {
public:
    /// Throws when the target is read-only or its folder is missing.
    explicit TSafeSave(const TFileName& target, TSafeSaveOptions options = {});
    ~TSafeSave();
    TSafeSave(const TSafeSave&) = delete;
    TSafeSave& operator=(const TSafeSave&) = delete;

    const TFileName& GetTarget() const { return m_target; }
    /// The file that takes the new content, empty at first: for writers that open it by name. They must have closed
    /// it, and checked that, before Commit.
    const TFileName& GetWritePath() const { return m_writePath; }
    /// Opens the write path for reading and writing, with further EFileFlags, unless it is open. Commit closes it,
    /// and fails if any write to it has failed.
    TFile& Open(unsigned flags = 0);
    /// True when Commit has to overwrite the target, so that those who have it open see the new content.
    bool WritesInPlace() const { return m_inPlace; }

    /// The slow half of Commit: brings the new content to the disk, and leaves the target alone. Optional; nothing
    /// may be written afterwards.
    void Flush();
    void Commit();
    /// Replaces all the targets or none.
    static void CommitTogether(std::span<TSafeSave* const> saves);

private:
    enum class EState { Writing, Flushed, Committed, Failed };

    void CreateWriteFile(bool targetExists);
    void ApplyAccessRights();
    void KeepOldContent();
    void KeepOldContentBeside();
    void CopyOldContent();
    void Install();
    void MakeBackup();
    void RollBack() noexcept;
    void Finish();
    [[noreturn]] void ThrowWriteFailure(int systemError) const;

    TFileName m_target;
    TSafeSaveOptions m_options;
    TFileName m_realTarget; ///< The target with its symbolic links followed.
    TFileName m_writePath;
    TFileName m_oldContent; ///< Where RollBack finds the old file during a commit.
    TFile m_file;
    EState m_state = EState::Writing;
    bool m_inPlace = false;
    bool m_targetExisted = false;
    bool m_targetTouched = false;
    bool m_backupMade = false; ///< The old content has got its final name.
};
