/*
 * Wraps the Linux file calls so that callers work with TFileName and plain results. Paths pass
 * through Encode on their way to the system. Read and Write loop until the whole count is done,
 * and Overwrite builds on them to pour one file into another block by block, cut it to size and
 * flush it. Operations such as Open and Rename first ask IsFileFaultDue, which can make them fail
 * without a system call. Since the reason for a failure travels in errno, cleanup on a failure
 * path must not disturb it.
 */
#include "base/files/system_file.h"

#include "base/file_names/file_name.h"
#include "base/files/file_faults.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <linux/limits.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace SystemFile {

namespace {

// Bounds FollowLinks, since links may form a circle that would otherwise keep it going forever.
constexpr int kMaxLinkDepth = 40;
constexpr int64_t kCopyBlockSize = 1 << 20;

template <class TCall>
auto Uninterrupted(TCall call)
{
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return result;
}

// close may set errno itself, which would hide the failure that the caller is about to report.
void CloseKeepingError(int descriptor)
{
    const int error = errno;
    ::close(descriptor);
    errno = error;
}

bool FlushDescriptor(int descriptor, const TFileName& path)
{
    if (IsFileFaultDue(EFileOperation::Flush, path))
        return false;
    // Pipes, devices and some network file systems have nothing to flush, and say so.
    return Uninterrupted([&] { return ::fsync(descriptor); }) == 0 || errno == EINVAL || errno == ENOTSUP;
}

/// Returns the number of bytes copied, or -1.
int64_t CopyBytes(int output, const TFileName& destination, int input, const TFileName& source)
{
    const auto block = std::make_unique_for_overwrite<char[]>(kCopyBlockSize);
    // Read comes back short only at the end, so a short block ends the copy. A source of exactly 1
    // MiB takes a second round that reads and writes 0 bytes and returns 1048576 + 0.
    for (int64_t offset = 0;; offset += kCopyBlockSize) {
        const int64_t count = Read(input, source, offset, block.get(), kCopyBlockSize);
        if (count < 0 || Write(output, destination, offset, block.get(), count) != count)
            return -1;
        if (count < kCopyBlockSize)
            return offset + count;
    }
}

void CopyExtendedAttributes(const QByteArray& source, const QByteArray& destination)
{
    QByteArray names(XATTR_LIST_MAX, Qt::Uninitialized);
    const ssize_t length = ::listxattr(source.constData(), names.data(), names.size());
    if (length <= 0)
        return;

    QByteArray value(XATTR_SIZE_MAX, Qt::Uninitialized);
    // The list holds names that each end in a NUL. Dropping the last NUL keeps split from yielding
    // an empty name at the end.
    for (const QByteArray& name : names.left(int(length) - 1).split('\0')) {
        const ssize_t size = ::getxattr(source.constData(), name.constData(), value.data(), value.size());
        if (size >= 0)
            ::setxattr(destination.constData(), name.constData(), value.constData(), size, 0);
    }
}

} // namespace

QByteArray Encode(const TFileName& path)
{
    return QFile::encodeName(path.ToQString());
}

bool IsResource(const TFileName& path)
{
    return path.StartsWith(u":/");
}

std::optional<struct stat> GetStatus(const TFileName& path)
{
    struct stat status;
    return ::stat(Encode(path).constData(), &status) == 0 ? std::optional(status) : std::nullopt;
}

std::optional<struct stat> GetLinkStatus(const TFileName& path)
{
    struct stat status;
    return ::lstat(Encode(path).constData(), &status) == 0 ? std::optional(status) : std::nullopt;
}

bool IsLink(const TFileName& path)
{
    const auto status = GetLinkStatus(path);
    return status && S_ISLNK(status->st_mode);
}

TFileName FollowLinks(const TFileName& path)
{
    TFileName current = path;
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        char text[PATH_MAX];
        const ssize_t length = ::readlink(Encode(current).constData(), text, sizeof text);
        if (length <= 0)
            break;
        // readlink adds no NUL, so the length has to delimit the text.
        const QString link = QFile::decodeName(QByteArray(text, int(length)));
        // A relative link counts from the folder of the link itself, not from the working
        // directory: /a/b pointing to c leads to /a/c.
        current = link.startsWith('/') ? TFileName(link) : TFileName(GetFolder(current), link);
    }
    return current;
}

TFileName GetFolder(const TFileName& path)
{
    const QString text = path.ToQString();
    const int separator = text.lastIndexOf('/');
    // The root keeps its slash: "/a" has its separator at 0, and max turns that into a length of
    // 1, giving "/". "a/b" gives "a".
    return TFileName(separator < 0 ? QStringLiteral(".") : text.left(std::max(separator, 1)));
}

int Open(const TFileName& path, int flags, mode_t permissions)
{
    if (IsFileFaultDue(EFileOperation::Open, path))
        return -1;
    const QByteArray name = Encode(path);
    const int descriptor = Uninterrupted([&] { return ::open(name.constData(), flags | O_CLOEXEC, permissions); });

    struct stat status;
    // A read-only open of a folder succeeds on Linux, so folders are turned away here. errno is
    // set after close, which could change it.
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        errno = EISDIR;
        return -1;
    }
    return descriptor;
}

int64_t Read(int descriptor, const TFileName& path, int64_t offset, void* destination, int64_t count)
{
    if (IsFileFaultDue(EFileOperation::Read, path))
        return -1;
    int64_t done = 0;
    while (done < count) {
        char* const next = static_cast<char*>(destination) + done;
        ssize_t result = Uninterrupted([&] { return ::pread(descriptor, next, count - done, offset + done); });
        // Pipes have no positions and answer ESPIPE. Plain read then takes the next bytes and
        // ignores the offset, so this works for callers that go forward in order.
        if (result < 0 && errno == ESPIPE)
            result = Uninterrupted([&] { return ::read(descriptor, next, count - done); });
        if (result < 0)
            return -1;
        if (result == 0)
            break;
        done += result;
    }
    return done;
}

int64_t Write(int descriptor, const TFileName& path, int64_t offset, const void* source, int64_t count)
{
    if (count > 0 && IsFileFaultDue(EFileOperation::Write, path))
        return 0;
    int64_t done = 0;
    while (done < count) {
        const char* const next = static_cast<const char*>(source) + done;
        ssize_t result = Uninterrupted([&] { return ::pwrite(descriptor, next, count - done, offset + done); });
        if (result < 0 && errno == ESPIPE)
            result = Uninterrupted([&] { return ::write(descriptor, next, count - done); });
        if (result <= 0)
            break;
        done += result;
    }
    return done;
}

bool Resize(int descriptor, const TFileName& path, int64_t size)
{
    return !IsFileFaultDue(EFileOperation::Resize, path) &&
           Uninterrupted([&] { return ::ftruncate(descriptor, size); }) == 0;
}

bool Close(int descriptor, const TFileName& path)
{
    // Linux has released the descriptor even when close reports EINTR, so a second close could hit
    // a file opened meanwhile. The fault is asked for after the real close, so that a simulated
    // failure leaks no descriptor.
    const bool closed = ::close(descriptor) == 0 || errno == EINTR;
    return closed && !IsFileFaultDue(EFileOperation::Close, path);
}

bool Flush(const TFileName& path)
{
    const int descriptor = Open(path, O_RDONLY);
    if (descriptor < 0)
        return false;
    const bool flushed = FlushDescriptor(descriptor, path);
    CloseKeepingError(descriptor);
    return flushed;
}

void FlushFolderOf(const TFileName& path)
{
    // Opened directly because Open refuses folders.
    const int descriptor = ::open(Encode(GetFolder(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

bool Rename(const TFileName& source, const TFileName& destination)
{
    return !IsFileFaultDue(EFileOperation::Rename, destination) &&
           ::rename(Encode(source).constData(), Encode(destination).constData()) == 0;
}

bool Remove(const TFileName& path)
{
    return !IsFileFaultDue(EFileOperation::Remove, path) && ::unlink(Encode(path).constData()) == 0;
}

bool Overwrite(const TFileName& destination, const TFileName& source)
{
    const int input = Open(source, O_RDONLY);
    if (input < 0)
        return false;
    const auto closeInput = qScopeGuard([&] { CloseKeepingError(input); });

    // There is no O_TRUNC: the old bytes stay until they are overwritten, and Resize cuts off the
    // rest. Without O_CREAT a missing destination is a failure.
    const int output = Open(destination, O_WRONLY);
    if (output < 0)
        return false;
    struct stat status;
    // ftruncate fails on devices and pipes, so only regular files are cut.
    const bool isRegular = ::fstat(output, &status) == 0 && S_ISREG(status.st_mode);
    const int64_t size = CopyBytes(output, destination, input, source);
    if (size < 0 || (isRegular && !Resize(output, destination, size)) || !FlushDescriptor(output, destination)) {
        CloseKeepingError(output);
        return false;
    }
    return Close(output, destination);
}

void CopyAccessRights(const TFileName& source, const TFileName& destination)
{
    const auto status = GetStatus(source);
    if (!status)
        return;
    const QByteArray name = Encode(destination);
    CopyExtendedAttributes(Encode(source), name);

    // ACCESSPERMS leaves the nine rwx bits, so set-user-ID, set-group-ID and sticky are not passed
    // on.
    mode_t permissions = status->st_mode & ACCESSPERMS;
    const auto keep = static_cast<uid_t>(-1);
    // Changing the owner usually takes privileges, so the group alone is tried next. If both fail,
    // the group keeps only the bits that others have too: 0664 becomes 0644, and 0640 becomes
    // 0600.
    if (::chown(name.constData(), status->st_uid, status->st_gid) != 0 &&
        ::chown(name.constData(), keep, status->st_gid) != 0) {
        // The file falls to another group, which must not get more than everybody had.
        permissions &= ~S_IRWXG | (permissions & S_IRWXO) << 3;
    }
    ::chmod(name.constData(), permissions);
}

} // namespace SystemFile
