/*
 * Runs tasks posted from any thread on one background thread, through a bounded ring that takes no
 * lock to claim a cell. Post fills a cell and signals m_work; Execute wakes, empties the ring with
 * TryTake and waits again. Each cell's sequence number tells whether it is free or filled for the
 * current lap.
 */
#include "meters/meter_process_thread.h"
#include "audio/values/pools/audio_buffer_pool.h"
#include "audio_engine/ae_audio_engine.h"
#include "base/settings/auto_setting.h"
#include <cstdlib>

std::atomic<TMeterProcessThread*> TMeterProcessThread::s_instance = nullptr;

namespace {

// Lives from the loading of the settings to their saving, and stores nothing.
TAutoSetting gMeterProcessThreadSetting(
    200, "MeterProcessThread", [] { TMeterProcessThread::Create(); }, [] { TMeterProcessThread::Destroy(); });

} // namespace

void TMeterEvent::Signal()
{
    std::unique_lock lock(m_mutex);
    // Signals don't add up: several before a Wait wake it once, so the waiter must look for all
    // the work there is.
    if (m_signalled)
        return;
    m_signalled = true;
    if (m_notifyUnlocked) {
        // Unlocking first spares the woken thread from blocking at once on the mutex.
        lock.unlock();
        m_condition.notify_all();
    } else {
        m_condition.notify_all();
    }
}

void TMeterEvent::Wait()
{
    std::unique_lock lock(m_mutex);
    // A signal sent before the wait isn't lost, because the flag stays set until it is seen.
    m_condition.wait(lock, [this] { return m_signalled; });
    if (m_autoReset)
        m_signalled = false;
}

TMeterProcessThread::TMeterProcessThread() : TThread("MeterProcessThread")
{
    // The sequences must start at 0, the value Post expects of a free cell in lap 0.
    m_cells = new TCell[kCapacity];
}

TMeterProcessThread::~TMeterProcessThread()
{
    Stop();
    // Tasks still waiting are destroyed unrun: the manager's jobs give their buffers back.
    delete[] m_cells;
}

void TMeterProcessThread::StartAndWait()
{
    Start(EThreadPriority::High);
    m_started.Wait();
}

void TMeterProcessThread::Stop()
{
    if (!isRunning())
        return;
    // The request must precede the wake-up, or the thread could find no stop request and go back
    // to waiting.
    RequestStop();
    TMeterTask wake([] {});
    if (!Post(wake))
        m_work.Signal();
    wait();
}

void TMeterProcessThread::Create()
{
    if (Instance())
        return;
    auto* thread = new TMeterProcessThread;
    s_instance.store(thread, std::memory_order_release);
    thread->StartAndWait();
}

void TMeterProcessThread::Destroy()
{
    TMeterProcessThread* thread = s_instance.load(std::memory_order_acquire);
    if (!thread)
        return;
    // The thread has ended before the pointer is cleared, so the Stop in the destructor returns at
    // once.
    thread->Stop();
    s_instance.store(nullptr, std::memory_order_release);
    delete thread;
}

// Ticket kCapacity + 3 means cell 3 in lap 1: free at sequence 2, filled at 3, free for lap 2 at
// 4. On false the task is left untouched with the caller.
bool TMeterProcessThread::Post(TMeterTask& task)
{
    quint64 c = m_producerCounter.load(std::memory_order_relaxed);
    TCell* cell;
    for (;;) {
        cell = &m_cells[c % kCapacity];
        const quint64 lap = c / kCapacity;
        const quint64 sequence = cell->sequence.load(std::memory_order_acquire);
        if (sequence == 2 * lap) {
            if (m_producerCounter.compare_exchange_weak(c, c + 1, std::memory_order_relaxed))
                break;
        } else {
            const quint64 now = m_producerCounter.load(std::memory_order_relaxed);
            // An unmoved counter means that the cell still holds last lap's task, so the ring is
            // full; otherwise another producer took the ticket and the loop tries the next.
            if (now == c)
                return false;
            c = now;
        }
    }
    cell->task = std::move(task);
    // The release store publishes the task moved in above; storing it earlier would let the
    // consumer read a half-written cell.
    cell->sequence.store(2 * (c / kCapacity) + 1, std::memory_order_release);
    m_work.Signal();
    return true;
}

bool TMeterProcessThread::TryTake(TMeterTask& target)
{
    quint64 c = m_consumerCounter.load(std::memory_order_relaxed);
    TCell* cell;
    for (;;) {
        cell = &m_cells[c % kCapacity];
        const quint64 lap = c / kCapacity;
        const quint64 sequence = cell->sequence.load(std::memory_order_acquire);
        if (sequence == 2 * lap + 1) {
            if (m_consumerCounter.compare_exchange_weak(c, c + 1, std::memory_order_relaxed))
                break;
        } else {
            const quint64 now = m_consumerCounter.load(std::memory_order_relaxed);
            if (now == c)
                return false;
            c = now;
        }
    }
    target = std::move(cell->task);
    cell->sequence.store(2 * (c / kCapacity) + 2, std::memory_order_release);
    return true;
}

int TMeterProcessThread::Execute()
{
    m_started.Signal();
    if (TAudioEngine* engine = TAudioEngine::Instance())
        engine->realTimeBufferPool().PrepareThread();
    while (!IsStopRequested()) {
        m_work.Wait();
        // Declared inside the loop so that the last task, with the buffer it may hold, is
        // destroyed before the next wait.
        TMeterTask local;
        while (TryTake(local))
            local();
    }
    return 0;
}
