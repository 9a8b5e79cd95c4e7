/*
 * Adds an fcntl lock to a QFile and keeps the mode held in m_lockMode. A change of mode passes
 * through unlock(), and the field is set after the system call has succeeded.
 */
#include "qtx/application/single_instance/locked_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace {

bool SetWholeFileLock(int descriptor, short type, bool block)
{
    // Start and length stay 0, which fcntl reads as the whole file, including bytes appended
    // later.
    struct flock range = {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    return ::fcntl(descriptor, block ? F_SETLKW : F_SETLK, &range) == 0;
}

} // namespace

QtLockedFile::~QtLockedFile()
{
    if (isOpen())
        unlock();
}

bool QtLockedFile::open(OpenMode mode)
{
    if (mode & Truncate) {
        qWarning("QtLockedFile::open(): Truncate mode not allowed.");
        return false;
    }
    return QFile::open(mode);
}

bool QtLockedFile::lock(ELockMode mode, bool block)
{
    if (!isOpen()) {
        qWarning("QtLockedFile::lock(): file is not opened");
        return false;
    }
    if (mode == m_lockMode)
        return true;
    // The old lock goes first, so a failed switch from read to write leaves no lock at all.
    if (const bool released = unlock(); mode == kLockNone)
        return released;

    if (!SetWholeFileLock(handle(), mode == kLockRead ? F_RDLCK : F_WRLCK, block)) {
        // EAGAIN is the usual answer when another process holds the lock and `block` is false, so
        // it gives no warning.
        if (errno != EINTR && errno != EAGAIN)
            qWarning("QtLockedFile::lock(): fcntl: %s", std::strerror(errno));
        return false;
    }
    m_lockMode = mode;
    return true;
}

bool QtLockedFile::unlock()
{
    if (!isOpen()) {
        qWarning("QtLockedFile::unlock(): file is not opened");
        return false;
    }
    if (m_lockMode != kLockNone && !SetWholeFileLock(handle(), F_UNLCK, true)) {
        qWarning("QtLockedFile::unlock(): fcntl: %s", std::strerror(errno));
        return false;
    }
    m_lockMode = kLockNone;
    return true;
}
