#pragma once

#include "base/threads/thread.h"

#include <condition_variable>
#include <map>
#include <mutex>

/// Calls functions at a fixed period, on a thread of its own and in the order in which they were added.
class TPollingThread final : public TThread {
public:
    explicit TPollingThread(qint64 periodMilliseconds);
    ~TPollingThread() override;

    /// The callback stays for the thread's life; the result is its id. Any thread, but not from a callback.
    qint64 AddCallback(std::function<void()> callback);

    /// Ends the thread and waits for it.
    void Stop();

private:
    int Execute() override;

    const std::chrono::milliseconds m_period;
    std::map<qint64, std::function<void()>> m_callbacks;
    std::condition_variable m_condition;
    std::mutex m_mutex;
};
