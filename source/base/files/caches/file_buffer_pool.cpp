/*
 * Recycles file buffers through one free list for each size class. reuseOrAlloc takes a buffer
 * from the list of the smallest fitting class or allocates one, and GiveBack returns it to that
 * list. Larger buffers are made to measure and released instead of kept. One mutex guards lists
 * and counts, but allocating and purging do their slow work outside it.
 */
#include "base/files/caches/file_buffer_pool.h"

#include "base/core/exception.h"
#include "base/logging/log_rules.h"
#include "base/threads/common_global.h"

#include <algorithm>

namespace {

/// kClassCount when no class is large enough.
int FindSizeClass(int size)
{
    // Relies on the sizes ascending: 40000 and 65536 both give class 1, while 4194305 gives
    // kClassCount.
    return int(std::ranges::lower_bound(TFileBufferPool::kClassSizes, size) - TFileBufferPool::kClassSizes.begin());
}

} // namespace

TFileBufferPool::TFileBufferPool() : m_statisticsActive(std::make_shared<std::atomic<bool>>(false)) {}

TFileBufferPool::~TFileBufferPool()
{
    Purge();
}

TPooledFileBuffer TFileBufferPool::reuseOrAlloc(int size)
{
    const int sizeClass = FindSizeClass(size);
    TPooledFileBuffer buffer;
    if (sizeClass < kClassCount) {
        const std::lock_guard lock(m_mutex);
        if (auto& freeList = m_freeLists[sizeClass]; !freeList.empty()) {
            // Moving the buffer out and counting it happen under one lock, so no other thread can
            // get the same buffer.
            buffer = std::move(freeList.back());
            freeList.pop_back();
            Account(sizeClass, 1);
            return buffer;
        }
    }

    qCInfo(LogCategoryFileSystem) << "alloc" << size;
    if (sizeClass < kClassCount) {
        // The buffer gets the full class size, not the requested one, because GiveBack recognises
        // pooled buffers by their exact size. Counting follows the allocation, so that a throw
        // leaves the counts alone.
        buffer.EnsureSize(kClassSizes[sizeClass], this);
        const std::lock_guard lock(m_mutex);
        Account(sizeClass, 1);
        return buffer;
    }
    buffer.EnsureSize(size, this);
    static std::atomic<bool> warned = false;
    // The quiet flag is tested first, so a suppressed request does not use up the single warning.
    if (!quietSystemAllocations && !warned.exchange(true))
        LOG_UNEXPECTED() << "Allocating from SYSTEM" << size;
    return buffer;
}

void TFileBufferPool::GiveBack(TPooledFileBuffer& buffer)
{
    const int sizeClass = FindSizeClass(buffer.GetSize());
    // kClassCount must be ruled out first, as it is no valid index. A buffer of 50000 bytes finds
    // class 1 but differs from 65536, so it is released.
    if (sizeClass == kClassCount || kClassSizes[sizeClass] != buffer.GetSize()) {
        buffer.LeavePool();
        qCInfo(LogCategoryMemory).noquote() << QStringLiteral("Releasing SYSTEM Memory %1").arg(buffer.GetSize());
        return;
    }
    const std::lock_guard lock(m_mutex);
    Account(sizeClass, -1);
    m_freeLists[sizeClass].push_back(std::move(buffer));
}

void TFileBufferPool::Reserve(int count, ESizeClass sizeClass)
{
    {
        const std::lock_guard lock(m_mutex);
        m_freeLists[sizeClass].reserve(count);
    }
    try {
        // All buffers are held at once; taken one by one, the same buffer could be handed out
        // again and again. They go back to the pool when the vector ends, also after a failure,
        // and before the statistics are reset.
        std::vector<TPooledFileBuffer> held(count);
        for (TPooledFileBuffer& buffer : held)
            buffer = reuseOrAlloc(kClassSizes[sizeClass]);
    } catch (const TException&) {
        // The pool makes do with the buffers that it has got.
    }
    ResetStatistics();
}

void TFileBufferPool::Purge()
{
    decltype(m_freeLists) freeLists;
    {
        const std::lock_guard lock(m_mutex);
        // The lists are emptied by a swap under the lock, and the buffers then leave the pool and
        // are freed without blocking other threads.
        freeLists.swap(m_freeLists);
    }
    for (auto& freeList : freeLists)
        std::ranges::for_each(freeList, &TPooledFileBuffer::LeavePool);
    ResetStatistics();
}

void TFileBufferPool::setupLogChannels()
{
    constexpr std::array<const char*, kClassCount> kLabels = {"File Buffer   32 kB", "File Buffer   64 kB",
                                                              "File Buffer  256 kB", "File Buffer 1000 kB",
                                                              "File Buffer 4000 kB"};
    const std::lock_guard lock(m_mutex);
    // The total channel is created last and so marks the whole set as done; a second call changes
    // nothing.
    if (m_totalChannel.Exists())
        return;
    for (int sizeClass = 0; sizeClass < kClassCount; ++sizeClass)
        m_classChannels[sizeClass].Create(kLabels[sizeClass]);
    m_totalChannel.Create("File Buffer Tot Size");
    RegisterLogCategorySwitch(LogCategoryFileSystemRT(), [active = m_statisticsActive](bool on) { *active = on; });
}

void TFileBufferPool::ResetStatistics()
{
    const std::lock_guard lock(m_mutex);
    m_countsInUse = {};
    m_bytesInUse = 0;
    for (TFileStatistic& channel : m_classChannels)
        channel.Post(0);
    m_totalChannel.Post(0);
}

// The caller must hold m_mutex, since the counts are plain numbers. The change is 1 for a buffer
// handed out and -1 for one returned.
void TFileBufferPool::Account(int sizeClass, int change)
{
    if (!*m_statisticsActive)
        return;
    m_countsInUse[sizeClass] += change;
    m_bytesInUse += int64_t(change) * kClassSizes[sizeClass];
    m_classChannels[sizeClass].Post(m_countsInUse[sizeClass]);
    m_totalChannel.Post(m_bytesInUse);
}

TFileBufferPool& GetFileBufferPool()
{
    return TCommonGlobal::Instance().BufferPool();
}

TPooledFileBuffer ReuseOrAllocNoThrow(int size, bool rethrow)
{
    try {
        return GetFileBufferPool().reuseOrAlloc(size);
    } catch (const TException&) {
        if (rethrow)
            throw;
        return {};
    }
}
