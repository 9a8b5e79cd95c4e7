#pragma once

#include "base/threads/thread.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class TFileWriteCache;
struct TFileWriteBuffer;

/// Writes the full buffers of all files opened with kFileParallelWrite, in the order of their arrival, so that
/// recording and rendering do not wait for the disk. Any thread.
class TParallelWriterThread : public TThread {
public:
    TParallelWriterThread();
    ~TParallelWriterThread() override;

    void StartIfNeeded();
    /// Waits while the queue is full. False when an earlier buffer of the same file was lost.
    bool Enqueue(std::unique_ptr<TFileWriteBuffer> buffer);
    void WaitUntilWritten(const TFileWriteCache& cache);
    /// Empties the queue and ends the thread. Files that are still open then write their buffers themselves.
    void Finish();

protected:
    int Execute() override;

private:
    static constexpr size_t kMaxQueued = 4;

    static bool Write(const TFileWriteBuffer& buffer);

    std::mutex m_startLock; ///< Keeps starting and finishing apart.
    std::mutex m_queueLock;
    std::condition_variable m_workAvailable;
    std::condition_variable m_progress;
    std::deque<std::unique_ptr<TFileWriteBuffer>> m_queue;
    bool m_serving = false;
    bool m_stop = false;
};
