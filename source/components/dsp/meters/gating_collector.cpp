/*
 * Sorts window powers into the loudness histogram and has the subclass gate them, on the measuring
 * thread or on a worker. With a worker, evaluateWindow() leaves the power in a slot for one window
 * and wakes the thread, whose processPending() takes it out and calls addWindow(); without one,
 * addWindow() runs at once. The worker holds the mutex while it gates, so reset() may have to wait
 * for a window in progress.
 */
#include "components/dsp/meters/gating_collector.h"

#include "base/threads/thread.h"

#include <QSemaphore>

#include <utility>

namespace Quillmark::DSP {

/// Gates the windows that a collector hands over, from its construction to its destruction.
class CollectorProcessThread final : public TThread {
public:
    CollectorProcessThread(const char* name, GatingCollector& collector) : TThread(name), m_collector(collector)
    {
        Start();
    }

    ~CollectorProcessThread() override
    {
        // The request must come before the wake-up. Otherwise the thread could use up the release,
        // see no request and sleep in acquire() again while wait() waits for it.
        RequestStop();
        wake();
        wait();
    }

    void wake() { m_waitForData.release(); }

private:
    int Execute() override
    {
        for (m_waitForData.acquire(); !IsStopRequested(); m_waitForData.acquire())
            m_collector.processPending();
        return 0;
    }

    GatingCollector& m_collector;
    QSemaphore m_waitForData;
};

GatingCollector::GatingCollector(double sampleRate, int maxBlockSize, int channelCount, int windowLength,
                                 int overlapLength, const char* workerName)
    : CollectorOverlap(sampleRate, maxBlockSize, channelCount, windowLength, overlapLength), m_workerName(workerName)
{
}

GatingCollector::~GatingCollector() = default;

EAlgoResult GatingCollector::create()
{
    CollectorOverlap::create();
    if (m_workerName && !m_worker)
        m_worker = std::make_unique<CollectorProcessThread>(m_workerName, *this);
    return kAlgoOk;
}

EAlgoResult GatingCollector::destroy()
{
    stopWorker();
    return CollectorOverlap::destroy();
}

void GatingCollector::stopWorker()
{
    m_worker.reset();
}

void GatingCollector::reset()
{
    CollectorOverlap::reset();
    const std::lock_guard lock(m_busy);
    m_pendingPower.reset();
    m_histogram = {};
    m_windowLoudness = kNoLoudness;
    clearResults();
}

void GatingCollector::evaluateWindow(float power)
{
    if (!m_worker)
        return addWindow(power);

    if (std::unique_lock lock(m_busy, std::try_to_lock); lock) {
        // Replaces a window that the worker has not fetched yet. The worker is then woken twice
        // for one window, and the second time finds the slot empty and does nothing.
        m_pendingPower = power;
        lock.unlock();
        m_worker->wake();
    }
}

void GatingCollector::processPending()
{
    const std::lock_guard lock(m_busy);
    if (const std::optional<float> power = std::exchange(m_pendingPower, std::nullopt))
        addWindow(*power);
}

void GatingCollector::addWindow(float power)
{
    // Must precede gate(), which relies on windowLoudness() and on a histogram that already holds
    // this window.
    m_windowLoudness = m_histogram.add(power);
    const float result = gate(power);
    // On a worker this runs with m_busy held, so a callback that calls reset() would deadlock.
    if (m_callback)
        m_callback(m_windowLoudness, result);
}

} // namespace Quillmark::DSP
