#include "audio_engine/ae_realtime_threads.h"

#include <atomic>

namespace RealTimeThreads {
namespace {

// Slots instead of a sorted array: a reader walks them without a lock while a writer claims or frees one.
std::atomic<qint64> gSlots[kCapacity];
std::atomic<qint64> gPlaybackThread = 0;

// Set by the thread itself, so that asking costs one read of its own memory.
thread_local bool tIsRealTime = false;

} // namespace

bool Add(qint64 threadId)
{
    if (threadId == 0)
        return false;
    tIsRealTime = true;
    if (Contains(threadId))
        return true;
    for (std::atomic<qint64>& slot : gSlots) {
        qint64 expected = 0;
        if (slot.compare_exchange_strong(expected, threadId, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

void Remove(qint64 threadId)
{
    tIsRealTime = false;
    for (std::atomic<qint64>& slot : gSlots) {
        qint64 expected = threadId;
        slot.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
    }
}

bool Contains(qint64 threadId)
{
    if (threadId == 0)
        return false;
    for (const std::atomic<qint64>& slot : gSlots)
        if (slot.load(std::memory_order_acquire) == threadId)
            return true;
    return false;
}

bool IsCurrentThreadRealTime()
{
    return tIsRealTime;
}

qint64 PlaybackThreadId()
{
    return gPlaybackThread.load(std::memory_order_acquire);
}

void SetPlaybackThreadId(qint64 threadId)
{
    gPlaybackThread.store(threadId, std::memory_order_release);
}

} // namespace RealTimeThreads
