/*
 * Moves blocks of samples from a producer thread to a writer thread through a fixed pool of
 * buffers. Only buffer indices travel: Post takes one from m_free, fills that buffer and pushes
 * the index to m_full; Execute pops it, lets the owner write the buffer and pushes the index to
 * m_done, from where CollectReturned brings it back to m_free. m_free is touched by the producer
 * alone and needs no lock. Each ring has one pushing and one popping thread, and the mutexes serve
 * the sleeping and waking.
 */
#include "audio/files/writing/audio_consumer_thread.h"

#include "audio/values/sample_pattern.h"

#include <algorithm>
#include <cmath>

// Whole buffers in half a second, held between 3 and 32767 because the indices are int16_t. At
// 44100 Hz, 22050 / 2048 gives 10.
int TAudioConsumerThread::BufferCountFor(int sampleRate)
{
    const int64_t half = std::llround(sampleRate * 0.5);
    if (half < 6144)
        return 3;
    if (half > 67108863)
        return 32767;
    return int(half / kFramesPerBuffer);
}

bool TAudioConsumerThread::TRing::Push(int16_t index)
{
    const int write = m_write.load(std::memory_order_relaxed);
    // One cell stays empty, since equal positions mean an empty ring. The constructor allots one
    // cell more than there are buffers, so all indices fit at once and Post and Execute can ignore
    // the result.
    const int next = (write + 1) % int(m_cells.size());
    if (next == m_read.load(std::memory_order_acquire))
        return false;
    m_cells[size_t(write)] = index;
    // The release store publishes the cell written above to the acquire load in Pop.
    m_write.store(next, std::memory_order_release);
    return true;
}

bool TAudioConsumerThread::TRing::Pop(int16_t* index)
{
    const int read = m_read.load(std::memory_order_relaxed);
    if (read == m_write.load(std::memory_order_acquire))
        return false;
    *index = m_cells[size_t(read)];
    m_read.store((read + 1) % int(m_cells.size()), std::memory_order_release);
    return true;
}

bool TAudioConsumerThread::TRing::IsEmpty() const
{
    return m_read.load(std::memory_order_acquire) == m_write.load(std::memory_order_acquire);
}

TAudioConsumerThread::TAudioConsumerThread(IAudioBlockWriter* owner, const TSamplePattern& pattern)
    : TThread("ReadWriteAudioThread"), m_full(BufferCountFor(pattern.sampleRate) + 1),
      m_done(BufferCountFor(pattern.sampleRate) + 1), m_owner(owner)
{
    const int count = BufferCountFor(pattern.sampleRate);
    m_buffers.resize(size_t(count));
    for (TBuffer& buffer : m_buffers)
        buffer.samples.SetSize(pattern.channels.count, kFramesPerBuffer);
    m_free.reserve(size_t(count));
    for (int i = count - 1; i >= 0; --i)
        m_free.push_back(int16_t(i));
}

TAudioConsumerThread::~TAudioConsumerThread()
{
    Abort();
}

void TAudioConsumerThread::Abort()
{
    RequestStop();
    m_abort = true;
    {
        // Taking the mutex before notifying closes the gap between a waiter's test of the flag and
        // its falling asleep, in which the wake-up would be lost.
        const std::lock_guard lock(m_queueMutex);
        m_queueCondition.notify_all();
    }
    {
        const std::lock_guard lock(m_returnMutex);
        m_returnCondition.notify_all();
    }
    if (HasStarted())
        wait();
}

void TAudioConsumerThread::CollectReturned()
{
    int16_t index;
    while (m_done.Pop(&index))
        m_free.push_back(index);
}

bool TAudioConsumerThread::Post(const double* const* channels, int64_t frames, uint8_t* wouldBlock)
{
    if (m_failed)
        return false;
    if (!HasStarted())
        Start(EThreadPriority::High);
    if (wouldBlock) {
        CollectReturned();
        // Tested once, before the first buffer: a block of more than 2048 frames can still wait in
        // the loop below.
        if (m_free.empty()) {
            *wouldBlock = 0;
            return true;
        }
    }
    int64_t done = 0;
    while (frames > done && !m_failed) {
        CollectReturned();
        if (m_free.empty()) {
            std::unique_lock lock(m_returnMutex);
            m_returnCondition.wait(lock, [&] { return !m_done.IsEmpty() || m_abort; });
            if (m_abort)
                break;
            continue;
        }
        const int16_t index = m_free.back();
        m_free.pop_back();
        TBuffer& buffer = m_buffers[size_t(index)];
        const int count = int(std::min<int64_t>(kFramesPerBuffer, frames - done));
        for (int c = 0; c < buffer.samples.ChannelCount(); ++c) {
            if (channels[c] + done != buffer.samples[c])
                std::copy_n(channels[c] + done, count, buffer.samples[c]);
        }
        buffer.frames = count;
        done += count;
        const std::lock_guard lock(m_queueMutex);
        m_full.Push(index);
        m_queueCondition.notify_one();
    }
    if (wouldBlock)
        *wouldBlock = 1;
    return true;
}

int TAudioConsumerThread::Execute()
{
    while (!IsStopRequested() && !m_failed) {
        int16_t index;
        if (!m_full.Pop(&index)) {
            if (m_abort || m_finish)
                return 0;
            std::unique_lock lock(m_queueMutex);
            m_queueCondition.wait(lock, [&] { return !m_full.IsEmpty() || m_abort || m_finish; });
            continue;
        }
        TBuffer& buffer = m_buffers[size_t(index)];
        if (!IsStopRequested() && !m_owner->WriteBlock(buffer.samples.Channels(), buffer.frames))
            m_failed = true;
        // The index goes back after a failed write too. That wakes a producer waiting in Post,
        // whose loop then ends because m_failed was set first.
        const std::lock_guard lock(m_returnMutex);
        m_done.Push(index);
        m_returnCondition.notify_all();
    }
    return 0;
}

void TAudioConsumerThread::Drain()
{
    {
        const std::lock_guard lock(m_queueMutex);
        m_finish = true;
        m_queueCondition.notify_all();
    }
    if (m_abort)
        return;
    int outstanding = BufferCount();
    for (;;) {
        CollectReturned();
        // Buffers not in m_free are queued, being written or on their way back: with 10 buffers
        // and 7 free, 3 are outstanding. After a failure the queued ones never return, hence the
        // test of m_failed.
        outstanding = BufferCount() - int(m_free.size());
        if (outstanding <= 0 || m_failed || !isRunning())
            return;
        std::unique_lock lock(m_returnMutex);
        m_returnCondition.wait(lock, [&] { return !m_done.IsEmpty() || m_abort || !isRunning(); });
        if (m_abort)
            return;
    }
}
