/*
 * A timed wait paces the callbacks, and one mutex covers the callback map and the stop request.
 */
#include "base/threads/polling_thread.h"

#include "base/core/type_id.h"

TPollingThread::TPollingThread(qint64 periodMilliseconds) : TThread("Polling Thread"), m_period(periodMilliseconds) {}

TPollingThread::~TPollingThread()
{
    Stop();
}

qint64 TPollingThread::AddCallback(std::function<void()> callback)
{
    const qint64 id = NextUniqueId();
    const std::lock_guard lock(m_mutex);
    m_callbacks[id] = std::move(callback);
    return id;
}

void TPollingThread::Stop()
{
    {
        const std::lock_guard lock(m_mutex);
        // Made under the mutex, so that it cannot slip between the thread's test and its sleep and
        // go unnoticed for a period.
        RequestStop();
        m_condition.notify_one();
    }
    wait();
}

int TPollingThread::Execute()
{
    std::unique_lock lock(m_mutex);
    // The wait starts after the callbacks: a period of 100 ms with 30 ms of work gives a round
    // about every 130 ms. The lock is held while they run.
    while (!m_condition.wait_for(lock, m_period, [this] { return IsStopRequested(); })) {
        for (const auto& [id, callback] : m_callbacks)
            callback();
    }
    return 0;
}
