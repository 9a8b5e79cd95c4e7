#pragma once

#include "base/files/caches/file_statistic.h"
#include "base/files/caches/pooled_file_buffer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

/// Hands out the large buffers of the file layer in five sizes and takes them back, so that steady file traffic
/// allocates none. It must outlive its buffers. Any thread.
class TFileBufferPool final : public ICowAlignedBufferPool<char> {
public:
    enum ESizeClass { k32kB, k64kB, k256kB, k1MB, k4MB, kClassCount };
    static constexpr std::array<int, kClassCount> kClassSizes = {32768, 65536, 262144, 1048576, 4194304};

    TFileBufferPool();
    ~TFileBufferPool();

    /// A buffer of the smallest class that holds the size, or of exactly that size beyond the largest.
    /// Throws when memory runs out.
    TPooledFileBuffer reuseOrAlloc(int size) override;
    void GiveBack(TPooledFileBuffer& buffer) override;

    /// Has at least this many buffers of a class ready, memory permitting.
    void Reserve(int count, ESizeClass sizeClass);
    /// Frees the buffers that are not in use.
    void Purge();

    /// Shows the buffers in use as monitored values, while the logging rules name "Log.FileSystemRT". Main thread.
    void setupLogChannels();
    void ResetStatistics();

    /// Suppresses the one warning about a request beyond the largest class.
    std::atomic<bool> quietSystemAllocations = false;

private:
    void Account(int sizeClass, int change);

    std::mutex m_mutex;
    std::array<std::vector<TPooledFileBuffer>, kClassCount> m_freeLists;
    std::array<int, kClassCount> m_countsInUse = {};
    int64_t m_bytesInUse = 0;
    std::shared_ptr<std::atomic<bool>> m_statisticsActive; ///< Shared with the logging rules, which may outlive it.
    std::array<TFileStatistic, kClassCount> m_classChannels;
    TFileStatistic m_totalChannel;
};

/// The pool of the process.
TFileBufferPool& GetFileBufferPool();

/// A buffer from the pool of the process. When memory runs out it is the null buffer, unless `rethrow` is set.
TPooledFileBuffer ReuseOrAllocNoThrow(int size, bool rethrow = false);
