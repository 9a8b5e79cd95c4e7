#pragma once

#include "base/files/caches/pooled_file_buffer.h"

#include <atomic>
#include <cstdint>
#include <memory>

class TFile;
class TFileWriteCache;

/// Bytes on their way to one place in one file.
struct TFileWriteBuffer {
    static constexpr int kCapacity = 4 << 20;

    TFileWriteCache* owner = nullptr;
    TPooledFileBuffer bytes;
    int64_t offset = 0;
    int fill = 0;
};

/// Gathers the pieces given to TFile::writeInCache and writes each full buffer, itself or through the parallel writer.
/// Once a buffer is lost it accepts nothing more. Owned by the file, and used on the thread that writes the file.
class TFileWriteCache {
public:
    TFileWriteCache(TFile& file, bool parallel);
    ~TFileWriteCache();

    void Append(int64_t offset, const char* source, int64_t count);
    /// Passes on the current buffer, however little it holds.
    void Flush();
    /// Waits for the buffers that have been passed on; false when one was lost.
    bool Wait();
    /// Flushes and waits, without telling of a failure.
    void Complete() noexcept;
    /// Forgets the current buffer.
    void Discard() { m_current.reset(); }

private:
    friend class TParallelWriterThread;

    /// Where a lost buffer came to light, for the log.
    enum EFailurePlace { kOnEntry = 1, kWhileFlushing = 2, kWhileAppending = 3 };

    void StartBuffer(int64_t offset);
    void PassOn(EFailurePlace place);
    void Write(const TFileWriteBuffer& buffer);
    void Refuse(EFailurePlace place);

    TFile& m_file;
    const bool m_parallel;
    std::unique_ptr<TFileWriteBuffer> m_current;
    std::atomic<bool> m_failed = false;
    int m_pendingWrites = 0; ///< Guarded by the lock of the parallel writer.
};
