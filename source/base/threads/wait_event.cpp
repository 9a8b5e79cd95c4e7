/*
 * Implements a flag guarded by a mutex, with a condition variable for its waiters, and a job
 * result announced through two such flags.
 */
#include "base/threads/wait_event.h"

#include <algorithm>
#include <chrono>

void TWaitEvent::Set(bool on)
{
    std::unique_lock lock(m_mutex);
    const bool wake = on && !m_signalled;
    m_signalled = on;
    if (!wake)
        return;
    // Otherwise the lock is held while notifying, so a woken waiter cannot return and destroy the
    // event too early.
    if (m_notifyAfterUnlock)
        lock.unlock();
    m_condition.notify_all();
}

bool TWaitEvent::WaitFor(qint64 milliseconds)
{
    // A much longer time would overflow the clock and end the wait at once.
    constexpr std::chrono::milliseconds kLongestWait = std::chrono::years(100);

    std::unique_lock lock(m_mutex);
    m_condition.wait_for(lock, std::min(std::chrono::milliseconds(milliseconds), kLongestWait),
                         [this] { return m_signalled; });
    return EndWait();
}

void TWaitEvent::Wait()
{
    std::unique_lock lock(m_mutex);
    m_condition.wait(lock, [this] { return m_signalled; });
    EndWait();
}

bool TWaitEvent::EndWait()
{
    // Needs the caller's lock. With auto-reset, the first of two waiters clears the flag and the
    // second sleeps on.
    const bool signalled = m_signalled;
    if (m_autoReset)
        m_signalled = false;
    return signalled;
}

void TCompletionEvents::Signal(EResult result)
{
    // Stored first, so that a woken party does not read Pending.
    m_result = result;
    m_first.Set(true);
    m_second.Set(true);
}
