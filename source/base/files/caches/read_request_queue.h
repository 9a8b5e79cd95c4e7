#pragma once

#include "base/files/file_types.h"

#include <atomic>
#include <mutex>
#include <vector>

/// The ranges that are to be read ahead. A reader never waits for the queue: it rather loses its request.
class TReadRequestQueue {
public:
    TReadRequestQueue();

    /// False when the queue is busy or holds the same request.
    bool Enqueue(const TByteRange& range);
    /// Has the task run although there is nothing to read.
    void Wake();

    bool HasWork() const { return m_hasWork; }
    /// For the task: the pending requests, valid until the next call. An empty range asks for no reading.
    const std::vector<TByteRange>& TakeAll();

private:
    bool Add(const TByteRange& range, bool onlyIfIdle);

    std::mutex m_mutex;
    std::vector<TByteRange> m_pending;
    std::vector<TByteRange> m_processing;
    std::atomic<bool> m_hasWork = false;
};
