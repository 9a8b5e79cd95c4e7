/*
 * Collects requests from readers and wakes an executor thread to serve them. Add gives up when the
 * mutex is taken, and Wake also when a request is pending, since the task will run anyway.
 */
#include "base/files/caches/read_request_queue.h"

#include "base/files/caches/persistent_task_executor.h"
#include "base/threads/common_global.h"

#include <algorithm>

TReadRequestQueue::TReadRequestQueue()
{
    constexpr int kRoom = 64;
    m_pending.reserve(kRoom);
    m_processing.reserve(kRoom);
}

bool TReadRequestQueue::Enqueue(const TByteRange& range)
{
    return Add(range, false);
}

void TReadRequestQueue::Wake()
{
    Add({}, true);
}

bool TReadRequestQueue::Add(const TByteRange& range, bool onlyIfIdle)
{
    {
        const std::unique_lock lock(m_mutex, std::try_to_lock);
        if (!lock || (onlyIfIdle ? !m_pending.empty() : std::ranges::count(m_pending, range) > 0))
            return false;
        m_pending.push_back(range);
        m_hasWork = true;
    }
    TCommonGlobal::Instance().ReadExecutor().WakeOne();
    return true;
}

// Swapping two vectors reuses their memory. m_processing is cleared without the lock, so only one
// thread at a time may call this.
const std::vector<TByteRange>& TReadRequestQueue::TakeAll()
{
    m_processing.clear();
    const std::lock_guard lock(m_mutex);
    m_pending.swap(m_processing);
    m_hasWork = false;
    return m_processing;
}
