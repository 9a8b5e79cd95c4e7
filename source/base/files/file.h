#pragma once

#include "base/file_names/file_name.h"
#include "base/files/file_interface.h"
#include "base/files/file_types.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

class QDateTime;
class TFileNameList;
class TFileReadCache;
class TFileWriteCache;
class TPooledFileBufferView;
struct TCachedRange;
struct TDerivedFileRule;
struct TFileStamp;
struct TFolderWalkOptions;
struct TFolderWalkProgress;

/// An unbuffered file on disk, and (as static functions) everything that is done to files by name.
///
/// One thread uses a file at a time, or the callers hold its mutex around each seek and read. With a mutex,
/// readAligned may be called from any number of threads, as long as none of them closes or replaces the file.
///
/// A function with a `report` argument throws a TException with a message for the user when it is set, and otherwise
/// returns false or -1. To replace a user's file, use SaveFile or TSafeSave, never kFileCreate.
class TFile : public IFile {
public:
    /// Given a byte count, returns a view with room for as many bytes; given 0, the view to point at cached bytes.
    using TBufferProvider = std::function<TPooledFileBufferView&(int count)>;
    /// True for a name that is taken although no such file exists yet.
    using TReservedNameChecker = std::function<bool(const TFileName&)>;

    /// For SetSizeAndReopen, in place of the new flags.
    static constexpr unsigned kSameFlags = 0;
    static constexpr unsigned kStayClosed = ~0u;

    TFile();
    /// `readCacheLimit` bounds the bytes held for read-ahead; 0 stands for 4 MiB.
    TFile(const TFileName& name, unsigned flags, int64_t readCacheLimit = 0);
    /// Opens the file that the rule derives from a source. Such a file is never temporary.
    TFile(const TDerivedFileRule& rule, const TFileStamp& source, unsigned flags, int64_t readCacheLimit = 0);
    /// Closes, and has no way to tell of a failure: a writer calls Close itself.
    ~TFile() override;
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    /// `flags` is a set of EFileFlags. Throws unless kFileNoThrow is among them.
    bool Open(const TFileName& name, unsigned flags, int64_t readCacheLimit = 0);
    /// Writes what is still buffered, unless the file is temporary. False when any write or resize of this opening
    /// has failed. Never throws.
    bool Close(bool keepMutex = false);
    void DeleteOnClose() { m_flags |= kFileTemporary; }

    bool IsOpen() const { return m_descriptor >= 0; }
    int GetDescriptor() const { return m_descriptor; }
    unsigned GetFlags() const { return m_flags; }
    const TFileName& GetFileName() const { return m_name; }
    /// Counts the bytes that still wait in the write cache.
    int64_t GetPosition() const { return m_position; }
    /// Null without kFileLocked.
    std::recursive_mutex* GetMutex() const { return m_mutex.get(); }
    /// Holds the mutex if the file has one.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() const;
    /// The size on disk.
    int64_t GetSize() const override;
    QString GetName() const override;
    TFileId GetId() const override { return {this, m_id}; }
    bool GetOpenFileTimes(QDateTime* created, QDateTime* lastRead, QDateTime* lastModified) const;

    /// Returns the new position.
    int64_t Seek(int64_t offset, ESeekOrigin origin = ESeekOrigin::Start, bool report = true);
    /// Fails unless all the bytes arrive.
    bool Read(void* destination, int64_t count, bool report = true);
    /// Returns the number of bytes read, which is smaller than `count` only at the end of the file.
    int64_t ReadSome(void* destination, int64_t count, bool report = true);
    /// Writes all the bytes or throws.
    void Write(const void* source, int64_t count);
    void Resize(int64_t size);
    /// Completes the writes and gives the file its final size. With `reopen` it is then closed, surviving
    /// kFileDeleteUnlessKept, and opened again with its content. Throws on any failure.
    void SetSizeAndReopen(int64_t size, unsigned newFlags, bool reopen);
    /// Renames the other file over this one and reopens. After a failure the old content is still open.
    bool ReplaceWith(const TFileName& other);

    /// Collects bytes in buffers of 4 MiB; a null source passes on the current buffer. Throws when a write fails,
    /// and from then on if it failed in the background.
    void writeInCache(const void* source, int64_t count);
    /// Returns when everything given to writeInCache has been written, in the background or not. Throws otherwise.
    void WaitForWrites();

    /// Reads at any offset through a block buffer of 64 KiB (kFilePassiveCache). Reaching the end of the file is no
    /// failure: `countRead` tells. Leaves the position alone.
    bool ReadCached(int64_t offset, void* destination, int count, bool report, int* countRead = nullptr,
                    TCacheContext context = {});
    /// Reads through the read cache into the provider's view, or points that view at bytes read ahead. Returns the
    /// number of bytes delivered. Leaves the position alone.
    int readAligned(int64_t offset, const TBufferProvider& provider, int count, const TReadOptions& options);
    /// A passively cached range that holds the given one, or an empty range.
    TByteRange GetCachedRange(int64_t first, int64_t last);

    /// Trace lines on "Log.FileSystem", for files opened with kFileLog.
    bool IsLogging() const;
    void LogLine(std::string_view text, const QByteArray& detail) const;
    void LogEvent(std::string_view text) const;

    /// Throws the message about a full disk if the code is one of these two.
    static void ThrowDiskFull(int errorCode, const TFileName& name);
    static constexpr int kErrorDiskFull = 112;
    static constexpr int kErrorHandleDiskFull = 39;

    // Files and folders by name (file_system.cpp). Any thread.

    static bool Exists(const TFileName& path, EPathKind kind = EPathKind::File);
    static bool IsFolder(const TFileName& path);
    /// A folder that stands for one file, such as a plug-in: its name has an extension and it holds "Contents".
    static bool IsBundle(const TFileName& path);
    static bool IsReadOnly(const TFileName& path);
    /// True when both names lead to one existing file, by whatever links.
    static bool IsSameFile(const TFileName& first, const TFileName& second);
    /// Grants the owner write access, or with `makeReadOnly` takes it from everybody.
    static bool SetWritable(const TFileName& path, bool makeReadOnly = false, bool* changed = nullptr);
    static bool CreateFolder(const TFileName& path, bool report);
    /// A missing file counts as removed. Of a symbolic link, only the link goes.
    static bool Remove(const TFileName& path, bool report, bool makeWritableAndRetry = true);
    /// An existing destination, read-only or not, is replaced once the copy is complete. Fails for one and the same
    /// file.
    static bool Copy(const TFileName& source, const TFileName& destination, bool makeWritableAndRetry, bool report);
    /// Replaces an existing destination. Never moves between volumes; `sameVolumeRequired` says so in the message.
    static bool Rename(const TFileName& source, const TFileName& destination, bool sameVolumeRequired, bool report);
    static int64_t GetFileSize(const TFileName& path, bool report = false);
    static uint64_t GetFreeSpace(const TFileName& path, uint64_t* totalBytes = nullptr, bool* succeeded = nullptr);
    /// The last component as the folder spells it.
    static QString GetNameOnDisk(const TFileName& path);

    static bool GetTimes(const TFileName& path, QDateTime* created, QDateTime* lastRead, QDateTime* lastModified);
    static QDateTime GetModificationTime(const TFileName& path);
    /// The same times in units of 100 ns since 1601.
    static bool GetTimeStamps(const TFileName& path, uint64_t* created, uint64_t* lastRead, uint64_t* lastModified);
    /// Sets whole seconds; a missing time takes the value of the other. Linux cannot set the creation time.
    static bool SetTimes(const TFileName& path, const QDateTime* created, const QDateTime* accessed,
                         const QDateTime* modified);
    /// Sets the times of one or two files to now, which it returns.
    static QDateTime Touch(const TFileName& path, const TFileName& second = {});

    // New names (file_naming.cpp).

    /// The path itself if nothing is there, else the first free of name_1.ext, name_2.ext and so on.
    static TFileName GetFreeName(const TFileName& path);
    /// The first free of "name<separator>1.ext" and so on; empty when the folder cannot be created.
    static TFileName MakeNumberedName(const TFileName& folder, const TWString& name, const TWString& separator,
                                      const TWString& knownExtensions = {},
                                      const std::vector<TReservedNameChecker>& checkers = {},
                                      bool alwaysNumber = false);
    /// `includeValues` mixes the source's time and size into the name whatever the rule says.
    static TFileName MakeDerivedName(const TDerivedFileRule& rule, const TFileStamp& source,
                                     bool includeValues = false);

    // Folder trees (folder_walk.cpp). Pattern texts are wildcards separated by any of "|;,". Nothing is deleted through
    // a symbolic link inside the tree: the link counts as a file.

    /// Returns whether anything remains in the folder.
    static bool WalkFolder(const TFileName& folder, const TFolderWalkOptions& options,
                           TFolderWalkProgress* progress = nullptr);
    static void CopyFolder(const TFileName& source, TFolderWalkProgress* progress, bool intoSubfolder,
                           const TFileName& destination, bool recurse, const TWString& patterns, bool processUnmatched,
                           bool force);
    static void DeleteFiles(const TFileName& folder, TFolderWalkProgress* progress, bool removeFolderItself,
                            bool recurse, const TWString& patterns, bool force, bool removeEmptiedFolders);
    /// True when the tree holds no file.
    static bool RemoveEmptyFolders(const TFileName& folder, TFolderWalkProgress* progress, bool removeFolderItself);
    /// Deletes the files whose names begin with the identifier of this installation.
    static void DeleteAppTempFiles(const TFileName& folder);

    // Whole files (whole_file.cpp).

    /// Creates the folder and tries a file in it. Never throws.
    static bool CheckFolderWritable(const TFileName& folder, bool report = false);
    /// Empty on any failure. A `maxCount` of 0 stands for the whole file.
    static QByteArray LoadBytes(const TFileName& path, unsigned maxCount = 0);
    /// Empty when the file is missing; throws when it cannot be read.
    static void LoadString(const TFileName& path, TAString& text);
    /// Copies to the destination's current position.
    static void CopyRange(TFile& destination, TFile& source, int64_t offset, int64_t count);
    /// Replaces the file by the bytes, or throws and leaves it as it was. With a backup extension (see
    /// TFileName::SetBackupExtension) the file must exist, and its old content is kept under that name.
    static void SaveFile(const TFileName& path, const void* bytes, int64_t count, const char* backupExtension = nullptr,
                         bool extraFlag = false, bool createFolder = false);
    /// Asks the application whether an existing file may be overwritten, and makes the backup that it wants.
    /// Without `backUpByCopying` the file itself becomes the backup.
    static bool PrepareOverwrite(const TFileName& path, bool refuseWhenInUse, TBackupPolicy policy = {},
                                 const char* backupExtension = nullptr, bool backUpByCopying = false);

    // Text files (text_file.cpp), all in UTF-8. Every writer goes through SaveFile.

    /// A missing or empty file leaves `lines` as they were. Only the 8-bit form skips a byte-order mark.
    static void ReadLines(const TFileName& path, std::vector<TAString>& lines, bool trim, bool skipEmpty);
    static void ReadLines(const TFileName& path, std::vector<TWString>& lines, bool trim, bool skipEmpty);
    /// Appends one name for each line that is not blank.
    static void ReadFileNames(const TFileName& path, TFileNameList& names);
    /// Ends lines with CR LF, creates the folder and throws on failure. Only the 8-bit form writes a byte-order mark,
    /// and only for text beyond ASCII.
    static void WriteLines(const TFileName& path, const std::vector<TAString>& lines);
    static void WriteLines(const TFileName& path, const std::vector<TWString>& lines);
    static void WriteLines(const TFileName& path, const QStringList& lines);
    /// These fail quietly, with an empty result.
    static QStringList ReadTextLines(const TFileName& path);
    static QStringList ReadUtf8Lines(const TFileName& path);
    static QString ReadText(const TFileName& path);
    /// These end lines with LF, and fail quietly.
    static bool WriteText(const TFileName& path, const QString& text, bool byteOrderMark);
    static bool WriteTextLines(const TFileName& path, const QStringList& lines, bool byteOrderMark);
    static bool SaveTextLines(const TFileName& path, const QStringList& lines, QString* errorMessage = nullptr);

    // Checksums (file_checksums.cpp).

    /// The 16-byte digest of the bytes outside the excluded ranges; empty for an empty or unreadable file. A line for
    /// a checksum list is appended to `listing`.
    static QByteArray Md5Digest(const TFileName& path, QString* listing = nullptr,
                                std::vector<TByteRange> excluded = {});
    static uint32_t Crc32(const TFileName& path, bool* failed = nullptr);

private:
    friend class TFileReadCache;
    friend class TFileWriteCache;
    friend class TSafeSave;

    static constexpr int kReadBlockSize = 65536;

    [[noreturn]] static void ThrowOpenFailure(const TFileName& name, unsigned flags, int systemError);
    void AttachCaches();
    bool Reopen(unsigned flags);
    void RestoreProtection();
    const TFileName& GetNameForMessages() const;
    int FailRead(bool report) const;
    void CompleteWrites();
    int64_t ReadAtOffset(int64_t offset, void* destination, int64_t count) const;
    void WriteAtOffset(int64_t offset, const void* source, int64_t count);
    void NoteContentChanged();

    bool RefillBlock(int64_t offset, const TReadOptions& options);
    bool tryReadingDistributedData(TPooledFileBufferView& destination, const TByteRange& range);
    bool tryReadingPrefetchedData(const TBufferProvider& provider, const TByteRange& range,
                                  const TReadOptions& options);
    int scheduleReadTaskAfterActualReading(int64_t offset, TPooledFileBufferView& destination, int count,
                                           const TReadOptions& options);
    void LogRange(std::string_view text, int64_t offset, int64_t count, const QByteArray& remark = {}) const;

    int m_descriptor = -1;
    TFileName m_name;
    TFileName m_nameForMessages;       ///< The file that this one is going to replace, if any.
    std::atomic<unsigned> m_flags = 0; ///< The read-ahead task looks at kFileLog.
    int64_t m_id = 0;
    int64_t m_position = 0;
    int64_t m_readCacheLimit = 0;
    std::atomic<bool> m_writeFailed = false;
    std::atomic<uint64_t> m_contentVersion = 0; ///< Rises with every change, so that no cache serves older bytes.
    uint64_t m_blockVersion = 0;
    std::unique_ptr<std::recursive_mutex> m_mutex;
    std::unique_ptr<TCachedRange> m_block;
    std::unique_ptr<TFileReadCache> m_readCache;
    std::unique_ptr<TFileWriteCache> m_writeCache;
};

/// The first name in the folder that is not taken: prefix.extension, prefix_1.extension and so on. The defaults are
/// the application's temporary folder, a unique id and "$$$".
TFileName GetTempName(const TFileName& folder = {}, const TWString& prefix = {}, const TWString& extension = {});
