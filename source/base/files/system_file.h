#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

#include <sys/stat.h>

class TFileName;

/// The system calls under the file layer, which nothing else uses. They resume after a signal, leave the reason for a
/// failure in errno, and fail when the installed IFileFaultSource says so.
namespace SystemFile {

QByteArray Encode(const TFileName& path);
/// A name in the program's built-in resources, which the system does not know.
bool IsResource(const TFileName& path);

std::optional<struct stat> GetStatus(const TFileName& path);
/// Of a symbolic link, the status of the link itself.
std::optional<struct stat> GetLinkStatus(const TFileName& path);
bool IsLink(const TFileName& path);
/// Follows the last component as long as it is a symbolic link, even to a file that does not exist.
TFileName FollowLinks(const TFileName& path);
/// The folder that holds the path; "." for a bare name.
TFileName GetFolder(const TFileName& path);

int Open(const TFileName& path, int flags, mode_t permissions = 0666);
/// Short only at the end of the file; -1 on failure.
int64_t Read(int descriptor, const TFileName& path, int64_t offset, void* destination, int64_t count);
/// Returns how many bytes were written; fewer than asked for is a failure.
int64_t Write(int descriptor, const TFileName& path, int64_t offset, const void* source, int64_t count);
bool Resize(int descriptor, const TFileName& path, int64_t size);
/// Gives up the descriptor even when it fails.
bool Close(int descriptor, const TFileName& path);

/// Brings the content of a file to the disk.
bool Flush(const TFileName& path);
/// Brings a new or changed name to the disk, where the file system offers that.
void FlushFolderOf(const TFileName& path);
bool Rename(const TFileName& source, const TFileName& destination);
bool Remove(const TFileName& path);

/// Makes an existing file hold the source's bytes, on the disk. It is cut to size last.
bool Overwrite(const TFileName& destination, const TFileName& source);
/// Passes on the permissions and, as far as allowed, the owner and the extended attributes with their access list.
void CopyAccessRights(const TFileName& source, const TFileName& destination);

} // namespace SystemFile
