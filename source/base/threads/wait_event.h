#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <mutex>

/// A flag that one thread sets and others wait for.
class TWaitEvent {
public:
    /// `autoReset` clears the flag at the end of every wait. `notifyAfterUnlock` shortens the time for which a setter
    /// holds the lock; a woken waiter must then not destroy the event, because the setter may still be using it.
    explicit TWaitEvent(bool autoReset = false, bool notifyAfterUnlock = false)
        : m_autoReset(autoReset), m_notifyAfterUnlock(notifyAfterUnlock)
    {
    }

    void Set(bool on = true);
    bool IsSet()
    {
        const std::lock_guard lock(m_mutex);
        return m_signalled;
    }

    /// False when the time ran out first.
    bool WaitFor(qint64 milliseconds);
    void Wait();

private:
    bool EndWait();

    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_signalled = false;
    const bool m_autoReset;
    const bool m_notifyAfterUnlock;
};

/// The outcome of an asynchronous job. Two parties can wait for it, each on its own event, and then read the result.
class TCompletionEvents {
public:
    enum class EResult { Pending = 0, Succeeded = 1, Failed = 2 };

    void SignalSucceeded() { Signal(EResult::Succeeded); }
    void SignalFailed() { Signal(EResult::Failed); }

    EResult Result() const { return m_result; }
    TWaitEvent& FirstEvent() { return m_first; }
    TWaitEvent& SecondEvent() { return m_second; }

private:
    void Signal(EResult result);

    TWaitEvent m_first;
    TWaitEvent m_second;
    std::atomic<EResult> m_result = EResult::Pending;
};
