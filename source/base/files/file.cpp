/*
 * Opens, reads, writes, resizes, replaces and closes a file through one descriptor and one logical
 * position. Open settles the flags, gets the descriptor and attaches the caches that the flags ask
 * for; Close finishes the writes before it takes these away. Bytes given to writeInCache may still
 * be in memory, so Read, Write, Resize and seeks from the end complete them first. A failed write
 * is remembered in m_writeFailed until the next Open, and Close reports it.
 */
#include "base/files/file.h"

#include "base/core/exception.h"
#include "base/core/type_id.h"
#include "base/files/caches/file_read_cache.h"
#include "base/files/caches/file_write_cache.h"
#include "base/files/file_hooks.h"
#include "base/files/file_messages.h"
#include "base/files/file_notifier.h"
#include "base/files/system_file.h"
#include "base/logging/log.h"

#include <QFile>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr unsigned kDeleteAtClose = kFileTemporary | kFileDeleteUnlessKept;
constexpr int kInUseRetryMs = 100;

// Fills in what the caller left out. The read cache brings kFileLocked, which makes Open create
// the mutex, and a file without an access mode is opened for reading and writing.
unsigned AddImpliedFlags(unsigned flags)
{
    if (flags & kFileReadCache)
        flags |= kFileLocked;
    if (flags & kFileTempName)
        flags |= kFileCreate;
    if (!(flags & kFileAccessMask))
        flags |= kFileReadWrite;
    if (!(flags & kFileShareMask))
        flags |= kFileShareDefault;
    return flags;
}

int GetSystemFlags(unsigned flags)
{
    if (flags & kFileRead)
        return O_RDONLY | (flags & kFileCreate ? O_TRUNC : 0);
    // A generated name must not lead to a file or a link that somebody has slipped in since.
    const int exclusive = flags & kFileTempName ? O_EXCL : 0;
    // Writing alone always empties the file, while reading and writing keeps the content unless
    // kFileCreate is set. Reopen depends on this difference.
    if (flags & kFileWrite)
        return O_WRONLY | O_CREAT | O_TRUNC | exclusive;
    return O_RDWR | O_CREAT | (flags & kFileCreate ? O_TRUNC : 0) | exclusive;
}

/// A running program, a lease or another client of a file server holds the file.
bool MeansInUse(int systemError)
{
    return systemError == EBUSY || systemError == ETXTBSY || systemError == EWOULDBLOCK;
}

// Makes a second attempt only when the file is in use. errno is put back after the pause, which
// may change it, because Open reads it to explain the failure.
int OpenWithRetry(const TFileName& name, unsigned flags)
{
    for (int attempt = 1;; ++attempt) {
        const int descriptor = SystemFile::Open(name, GetSystemFlags(flags));
        const int error = errno;
        if (descriptor >= 0 || !MeansInUse(error))
            return descriptor;
        QThread::msleep(kInUseRetryMs);
        errno = error;
        if (attempt == 2)
            return -1;
    }
}

// Builds the exception without throwing it, so that Open can also just log the message.
TException DescribeOpenFailure(const TFileName& name, unsigned flags, int systemError)
{
    if (MeansInUse(systemError)) {
        const QString message =
            QFile::tr("%1\nThis file could not be accessed. It is already in use by this application or another.");
        return TException(message.arg(name.ToQString()), QFile::PermissionsError);
    }
    return TException(FileMessages::ExplainOpenFailure(name, flags & kFileCreate),
                      systemError == EMFILE ? QFile::ResourceError : QFile::OpenError);
}

} // namespace

TFile::TFile() = default;

// Delegating to the default constructor completes the object, so the destructor runs even if Open
// throws.
TFile::TFile(const TFileName& name, unsigned flags, int64_t readCacheLimit) : TFile()
{
    Open(name, flags, readCacheLimit);
}

// The flags that would delete the file at closing or change its derived name are taken out.
TFile::TFile(const TDerivedFileRule& rule, const TFileStamp& source, unsigned flags, int64_t readCacheLimit)
    : TFile(MakeDerivedName(rule, source), flags & ~(kDeleteAtClose | kFileTempName), readCacheLimit)
{
}

TFile::~TFile()
{
    Close();
}

bool TFile::Open(const TFileName& name, unsigned flags, int64_t readCacheLimit)
{
    // The mutex stays because the caller may be holding it, as ReplaceWith does.
    Close(true);
    m_name = flags & kFileTempName ? GetTempName(name) : name;
    m_flags = AddImpliedFlags(flags) & ~kFileUnprotect;
    m_position = 0;
    m_readCacheLimit = readCacheLimit;
    m_writeFailed = false;

    bool unprotected = false;
    // The flag is set again only if the protection was really lifted here, so RestoreProtection
    // does not protect a file that was writable before.
    if ((flags & kFileUnprotect) && Exists(m_name) && SetWritable(m_name, false, &unprotected) && unprotected)
        m_flags |= kFileUnprotect;

    m_descriptor = OpenWithRetry(m_name, m_flags);
    if (!IsOpen()) {
        // Saved at once, since restoring the protection may overwrite errno.
        const int systemError = errno;
        RestoreProtection();
        if (!(flags & kFileNoThrow))
            ThrowOpenFailure(m_name, m_flags, systemError);
        qCInfo(LogCategoryPaths) << "File could not open:" << GetName();
        if (!(flags & kFileQuiet))
            qCInfo(LogCategoryPaths) << DescribeOpenFailure(m_name, m_flags, systemError).message;
        return false;
    }

    m_id = NextUniqueId();
    if ((m_flags & kFileLocked) && !m_mutex)
        m_mutex = std::make_unique<std::recursive_mutex>();
    if (IsLogging())
        LogLine("opened", m_name.ToUtf8());
    SendFileEvent(m_name, EFileEvent::Opened, m_flags);
    AttachCaches();
    return true;
}

void TFile::ThrowOpenFailure(const TFileName& name, unsigned flags, int systemError)
{
    qCInfo(LogCategoryPaths) << "File could not open:" << name.ToQString();
    const TException failure = DescribeOpenFailure(name, flags, systemError);
    TException::Throw(failure.message, failure.code);
}

void TFile::AttachCaches()
{
    if (m_flags & kFilePassiveCache)
        m_block = std::make_unique<TCachedRange>();
    if (m_flags & kFileReadCache)
        m_readCache = std::make_unique<TFileReadCache>(*this, m_readCacheLimit);
    if (m_flags & kFileParallelWrite)
        m_writeCache = std::make_unique<TFileWriteCache>(*this, true);
}

bool TFile::Close(bool keepMutex)
{
    if (!IsOpen())
        return !m_writeFailed;

    LogEvent("close");
    const bool discard = m_flags & kDeleteAtClose;
    // Bytes of a file that is about to be deleted need not be written. Buffers already passed on
    // are still waited for below.
    if (m_writeCache && discard)
        m_writeCache->Discard();
    // Must come before the caches and the descriptor go, because writing a buffer uses the
    // descriptor and clears the read cache.
    CompleteWrites();
    m_writeCache.reset();
    m_readCache.reset();
    m_block.reset();
    m_id = 0;

    // Frees the space even if somebody else still has the file open.
    if (discard)
        SystemFile::Resize(m_descriptor, m_name, 0);
    // Network file systems report the failure of earlier writes only now.
    if (!SystemFile::Close(std::exchange(m_descriptor, -1), m_name) && !(m_flags & kFileRead))
        m_writeFailed = true;

    try {
        SendFileEvent(m_name, EFileEvent::Closed, m_flags);
        if (discard)
            Remove(m_name, false, true);
        else
            RestoreProtection();
    } catch (const TException&) {
        // It comes from the application's hook, and says nothing about the file.
    }
    // A caller that holds the lock passes keepMutex, as destroying a locked mutex is undefined
    // behaviour.
    if (!keepMutex)
        m_mutex.reset();
    TGlobalFileNotifier::Instance().AnnounceClose(*this);
    return !m_writeFailed;
}

void TFile::RestoreProtection()
{
    if (m_flags & kFileUnprotect)
        SetWritable(m_name, true);
}

// Without a mutex the result is an empty lock, so callers need not ask whether the file is shared.
// The mutex is recursive, so methods that lock may call each other.
std::unique_lock<std::recursive_mutex> TFile::Lock() const
{
    return m_mutex ? std::unique_lock(*m_mutex) : std::unique_lock<std::recursive_mutex>();
}

// Buffered writes are not counted, so callers that need them complete the writes first. A closed
// file has size 0.
int64_t TFile::GetSize() const
{
    struct stat status;
    return IsOpen() && ::fstat(m_descriptor, &status) == 0 ? status.st_size : 0;
}

QString TFile::GetName() const
{
    return m_name.ToQString();
}

const TFileName& TFile::GetNameForMessages() const
{
    return m_nameForMessages.IsEmpty() ? m_name : m_nameForMessages;
}

bool TFile::GetOpenFileTimes(QDateTime* created, QDateTime* lastRead, QDateTime* lastModified) const
{
    return GetTimes(m_name, created, lastRead, lastModified);
}

// On failure the position stays as it was and the result is -1. In a file of 100 bytes, -150 from
// the end is held at 0, but -150 from position 100 fails. A position beyond the end is allowed.
int64_t TFile::Seek(int64_t offset, ESeekOrigin origin, bool report)
{
    bool overflow = false;
    if (origin == ESeekOrigin::Current) {
        overflow = __builtin_add_overflow(offset, m_position, &offset);
    } else if (origin == ESeekOrigin::End) {
        CompleteWrites();
        overflow = __builtin_add_overflow(offset, GetSize(), &offset);
        offset = std::max<int64_t>(offset, 0);
    }
    if (!IsOpen() || overflow || offset < 0) {
        FileMessages::Fail(report, QFile::tr("The program was unable to seek properly in the file. If this problem "
                                             "persists, please check the integrity of the disk, it might be damaged."));
        return -1;
    }
    return m_position = offset;
}

bool TFile::Read(void* destination, int64_t count, bool report)
{
    const int64_t result = ReadSome(destination, count, report);
    // A negative result has already been reported by ReadSome; only a short read remains to be
    // reported.
    if (result >= 0 && result != count)
        FailRead(report);
    return result >= 0 && result == count;
}

// Returns fewer bytes than asked for at the end of the file, and moves the position by what it
// got.
int64_t TFile::ReadSome(void* destination, int64_t count, bool report)
{
    if (count <= 0)
        return count == 0 ? 0 : FailRead(report);

    CompleteWrites();
    LogRange("$ Read (NO cache)", m_position, count);
    const int64_t result = ReadAtOffset(m_position, destination, count);
    if (result < 0)
        return FailRead(report);
    m_position += result;
    return result;
}

int64_t TFile::ReadAtOffset(int64_t offset, void* destination, int64_t count) const
{
    return SystemFile::Read(m_descriptor, m_name, offset, destination, count);
}

int TFile::FailRead(bool report) const
{
    FileMessages::Fail(report, QFile::tr("The program was unable to read %1 properly. If this problem persists, please "
                                         "check the integrity of the disk; it might be damaged.")
                                   .arg(GetNameForMessages().ToQString()));
    return -1;
}

void TFile::Write(const void* source, int64_t count)
{
    if (count == 0)
        return;
    // Older buffered bytes for the same place would otherwise be written later, over the new ones.
    CompleteWrites();
    WriteAtOffset(m_position, source, count);
    m_position += count;
}

// Also called by the write cache, possibly on the writer thread, so it takes its own offset and
// leaves m_position alone.
void TFile::WriteAtOffset(int64_t offset, const void* source, int64_t count)
{
    const int64_t written = SystemFile::Write(m_descriptor, m_name, offset, source, count);
    // Comes before the check because even a failed write may have changed part of the file.
    NoteContentChanged();
    if (written != count) {
        m_writeFailed = true;
        TException::Throw(FileMessages::CannotWrite(GetNameForMessages(), count, written > 0 ? written : -1));
    }
}

void TFile::NoteContentChanged()
{
    ++m_contentVersion;
    if (m_readCache)
        m_readCache->Clear();
}

// A null source means flush. The position moves on as soon as the bytes are accepted, before they
// reach the disk, and stays when Append throws.
void TFile::writeInCache(const void* source, int64_t count)
{
    if (!m_writeCache)
        m_writeCache = std::make_unique<TFileWriteCache>(*this, false);
    if (!source) {
        m_writeCache->Flush();
        return;
    }
    m_writeCache->Append(m_position, static_cast<const char*>(source), count);
    m_position += std::max<int64_t>(count, 0);
}

// Flush throws for a loss that is already known; the result of Wait adds one that happens while
// the last buffers are being written.
void TFile::WaitForWrites()
{
    if (!m_writeCache)
        return;
    m_writeCache->Flush();
    if (!m_writeCache->Wait())
        ThrowDiskFull(kErrorDiskFull, GetNameForMessages());
}

void TFile::CompleteWrites()
{
    // A failure is kept for WaitForWrites and Close. It must not stand in the way of what follows, such as mending the
    // header of a recording that has filled the disk.
    if (m_writeCache)
        m_writeCache->Complete();
}

void TFile::Resize(int64_t size)
{
    CompleteWrites();
    const bool resized = SystemFile::Resize(m_descriptor, m_name, size) && GetSize() == size;
    NoteContentChanged();
    if (!resized) {
        m_writeFailed = true;
        TException::Throw(QFile::tr("An error occurred. The file could not be resized."));
    }
    // Shrinking to 200 bytes takes a position of 500 back to 200; growing leaves it.
    m_position = std::min(m_position, size);
}

void TFile::SetSizeAndReopen(int64_t size, unsigned newFlags, bool reopen)
{
    // Throws if a buffer was lost, so that an incomplete file is not kept as if it were finished.
    WaitForWrites();
    if (GetSize() != size)
        Resize(size);
    if (!reopen)
        return;

    const unsigned oldFlags = m_flags;
    // Keeps this Close from deleting the file. With kSameFlags the old flags bring the mark back
    // for the reopened file.
    m_flags &= ~kFileDeleteUnlessKept;
    if (!Close(true))
        TException::Throw(FileMessages::CannotWrite(GetNameForMessages(), size, -1));
    if (newFlags != kStayClosed)
        Reopen(newFlags == kSameFlags ? oldFlags : newFlags);
}

bool TFile::Reopen(unsigned flags)
{
    // Each of these would lose the content that has just been put in place.
    flags &= ~(kFileCreate | kFileTempName);
    if (flags & kFileWrite)
        flags = (flags & ~kFileWrite) | kFileReadWrite;
    return Open(m_name, flags);
}

// Puts the other file in place of this one by renaming, then opens it under the old name. On false
// the old file may be open again, so the caller has to look.
bool TFile::ReplaceWith(const TFileName& other)
{
    const auto lock = Lock();
    const unsigned flags = m_flags;
    m_flags &= ~kDeleteAtClose;
    const bool intact = Close(true);

    // Renaming onto a link would replace the link itself, so its target is used.
    const TFileName realName = SystemFile::FollowLinks(m_name);
    // The content goes to disk before the rename and the folder entry after it, so that a crash
    // does not leave the name on a file whose bytes were never stored.
    bool replaced = SystemFile::Flush(other);
    if (replaced) {
        SystemFile::CopyAccessRights(realName, other);
        replaced = Rename(other, realName, false, false);
    }
    if (replaced) {
        SystemFile::FlushFolderOf(realName);
        return Reopen(flags);
    }
    if (Exists(m_name))
        Reopen(flags | kFileNoThrow);
    // Reopening added kFileNoThrow; the flag goes back to what the caller had chosen.
    m_flags = (m_flags & ~kFileNoThrow) | (flags & kFileNoThrow);
    // Open has reset the mark, so a write that failed before the attempt is noted again.
    m_writeFailed = !intact;
    return false;
}

bool TFile::IsLogging() const
{
    return (m_flags & kFileLog) && LogCategoryFileSystem().isInfoEnabled();
}

void TFile::LogLine(std::string_view text, const QByteArray& detail) const
{
    // The text is printed with its length because a string_view need not end in a zero.
    if (IsLogging())
        qCInfo(LogCategoryFileSystem, "id:%lld %.*s %s", qlonglong(m_id), int(text.size()), text.data(),
               detail.constData());
}

void TFile::LogEvent(std::string_view text) const
{
    if (IsLogging())
        qCInfo(LogCategoryFileSystem, "id:%lld %.*s", qlonglong(m_id), int(text.size()), text.data());
}

void TFile::LogRange(std::string_view text, int64_t offset, int64_t count, const QByteArray& remark) const
{
    if (IsLogging())
        LogLine(text,
                QString::asprintf("from: %lld (size: %lld)", qlonglong(offset), qlonglong(count)).toUtf8() + remark);
}

// Returns normally for other codes. The write cache and WaitForWrites pass kErrorDiskFull and
// count on the exception.
void TFile::ThrowDiskFull(int errorCode, const TFileName& name)
{
    if (errorCode == kErrorDiskFull || errorCode == kErrorHandleDiskFull) {
        TException::Throw(
            QFile::tr("There is not enough disk space on partition \"%1\".").arg(name.GetVolume(false).ToQString()));
    }
}
