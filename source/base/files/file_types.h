#pragma once

#include <compare>
#include <cstdint>

/// How a TFile is opened. Bits that are not listed are kept with the file and have no effect on it.
enum EFileFlags : unsigned {
    kFileUpdate = 0x1,    ///< Same as kFileReadWrite.
    kFileRead = 0x2,      ///< Wins over the other kinds of access.
    kFileWrite = 0x4,     ///< Write only. Creates a missing file and empties an existing one.
    kFileReadWrite = 0x8, ///< The default. Creates a missing file.
    kFileAccessMask = 0xF,
    kFileCreate = 0x10, ///< Empties an existing file: a user's file is replaced through TSafeSave instead.
    kFileShareDefault = 0x20,
    kFileShareMask = 0x1E0,        ///< Sharing modes; nothing enforces them.
    kFileTemporary = 0x200,        ///< Deleted at close.
    kFileDeleteUnlessKept = 0x400, ///< Deleted at close, except at the close of SetSizeAndReopen.
    kFileTempName = 0x800,         ///< The name is a folder in which a new file is created.
    kFileUnprotect = 0x1000,       ///< A read-only file is writable while it is open.
    kFileLocked = 0x2000,          ///< The file has a recursive mutex.
    kFileReadCache = 0x8000,       ///< Caching and read-ahead for readAligned. Implies kFileLocked.
    kFileParallelWrite = 0x10000,  ///< The buffers of writeInCache are written by the parallel writer.
    kFileLog = 0x20000,            ///< Traces the file on "Log.FileSystem".
    kFileNoThrow = 0x40000,        ///< A failure to open gives false.
    kFilePassiveCache = 0x100000,  ///< The file has the block buffer of ReadCached.
    kFileQuiet = 0x200000,         ///< With kFileNoThrow: the failure message is not logged.
};

enum class ESeekOrigin { Start = 0, Current = 1, End = 2 };

enum class EPathKind { File = 0, Folder = 1, FileOrBundle = 2, Any = 3 };

/// The unit to which cached reads are aligned.
constexpr int kFileAlignment = 4096;

/// A stretch of a file; both ends belong to it.
struct TByteRange {
    int64_t first = 0;
    int64_t last = -1;

    bool IsEmpty() const { return last < first; }
    int64_t GetSize() const { return last - first + 1; }
    bool Contains(const TByteRange& other) const { return first <= other.first && last >= other.last; }
    auto operator<=>(const TByteRange&) const = default;
};

enum ECacheKind : uint8_t {
    kPassiveCacheContext = 0, ///< What was read is kept for later reads of any thread.
    kSeqCacheContext = 1,     ///< The next range in the reading direction is fetched in the background.
    kNoCache = 255,
};

struct TCacheContext {
    ECacheKind kind = kPassiveCacheContext;
    int timeToLiveMs = 0; ///< How long a passively cached range is kept if nobody uses it.
};

/// How a cached read behaves.
struct TReadOptions {
    TCacheContext cache;
    bool report = false;
    bool backward = false;
    int overlap = 0; ///< Bytes that the next sequential request will share with this one.
    bool noReadAhead = false;
};

enum class EFolderWalkMode {
    Copy = 0,
    DeleteFilesAndFolders = 3, ///< Deletes files, then the folders that became empty.
    DeleteFiles = 4,
    RemoveEmptyFolders = 5,
};

enum class EBackupDecision { Replace = 1, MakeBackup = 2, Cancel = 3 };

/// The user's preference about backups, which the file layer passes on to BackupDecisionHook.
struct TBackupPolicy {
    static constexpr unsigned kNever = 1;

    unsigned mode = kNever;
    int storedChoice = 0;
};
