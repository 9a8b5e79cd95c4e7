/*
 * Serves one queue of buffers for many files on a single thread. Enqueue counts a buffer in its
 * owner's m_pendingWrites and Execute uncounts it after the write, so WaitUntilWritten covers the
 * buffer being written as well as the queued ones. The queue, the counts and both flags are
 * guarded by m_queueLock, which is released during the write itself.
 */
#include "base/files/caches/parallel_writer_thread.h"

#include "base/core/exception.h"
#include "base/files/caches/file_write_cache.h"

TParallelWriterThread::TParallelWriterThread() : TThread("Parallel Writer") {}

TParallelWriterThread::~TParallelWriterThread()
{
    Finish();
}

void TParallelWriterThread::StartIfNeeded()
{
    // Execute begins by taking the queue lock, so the new thread cannot clear m_serving before it
    // is set here.
    const std::scoped_lock lock(m_startLock, m_queueLock);
    if (m_serving)
        return;
    m_stop = false;
    Start(EThreadPriority::Highest);
    m_serving = isRunning();
}

bool TParallelWriterThread::Enqueue(std::unique_ptr<TFileWriteBuffer> buffer)
{
    std::unique_lock lock(m_queueLock);
    m_progress.wait(lock, [this] { return m_queue.size() < kMaxQueued; });
    // Without a running thread the caller writes the buffer itself, outside the lock.
    if (!m_serving) {
        lock.unlock();
        return Write(*buffer);
    }
    TFileWriteCache& owner = *buffer->owner;
    if (owner.m_failed)
        return false;
    m_queue.push_back(std::move(buffer));
    ++owner.m_pendingWrites;
    m_workAvailable.notify_one();
    return true;
}

void TParallelWriterThread::WaitUntilWritten(const TFileWriteCache& cache)
{
    std::unique_lock lock(m_queueLock);
    m_progress.wait(lock, [&] { return cache.m_pendingWrites == 0; });
}

void TParallelWriterThread::Finish()
{
    const std::lock_guard finishing(m_startLock);
    {
        const std::lock_guard lock(m_queueLock);
        m_stop = true;
    }
    m_workAvailable.notify_one();
    wait();
}

int TParallelWriterThread::Execute()
{
    std::unique_lock lock(m_queueLock);
    for (;;) {
        m_workAvailable.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty())
            break;
        std::unique_ptr<TFileWriteBuffer> buffer = std::move(m_queue.front());
        m_queue.pop_front();
        m_progress.notify_all();

        lock.unlock();
        TFileWriteCache& owner = *buffer->owner;
        Write(*buffer);
        buffer.reset();
        lock.lock();

        // Once the count is 0 and the lock is free, a waiting owner may be destroyed, so it must
        // not be used after this.
        --owner.m_pendingWrites;
        m_progress.notify_all();
    }
    // Cleared under the same lock that showed the queue empty, so no buffer can be queued after
    // the last look.
    m_serving = false;
    return 0;
}

bool TParallelWriterThread::Write(const TFileWriteBuffer& buffer)
{
    // What comes after a lost buffer would only hide the gap.
    if (buffer.owner->m_failed)
        return false;
    try {
        buffer.owner->Write(buffer);
        return true;
    } catch (const TException&) {
        return false;
    }
}
