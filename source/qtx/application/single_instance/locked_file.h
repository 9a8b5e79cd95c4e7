#pragma once

#include <QFile>

/// A file with an advisory lock over its whole length. The lock belongs to the process: it excludes other processes
/// only, and the system drops it when the process ends.
class QtLockedFile : public QFile {
public:
    enum ELockMode { kLockNone = 0, kLockRead = 1, kLockWrite = 2 };

    using QFile::QFile;
    ~QtLockedFile() override;

    /// Refuses to truncate, since that would change the file before its lock is held.
    bool open(OpenMode mode) override;

    /// True when the file holds the lock afterwards.
    bool lock(ELockMode mode, bool block = true);
    bool unlock();
    ELockMode GetLockMode() const { return m_lockMode; }

private:
    ELockMode m_lockMode = kLockNone;
};
