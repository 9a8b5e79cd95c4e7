#pragma once

#include "components/dsp/meters/collector_overlap.h"
#include "components/dsp/meters/loudness_histogram.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Quillmark::DSP {

class CollectorProcessThread;

/// What the two loudness collectors share: the histogram, and the choice of gating on the measuring thread or on a
/// worker. The measuring thread never waits for the worker; a window that finds it busy is dropped.
class GatingCollector : public CollectorOverlap {
public:
    /// Called after every hop, on the thread that gates.
    using Callback = std::function<void(float windowLoudness, float result)>;

    ~GatingCollector() override;

    EAlgoResult create() override;
    EAlgoResult destroy() override;
    void reset() override;

    /// Not while measuring.
    void setCallback(Callback callback) { m_callback = std::move(callback); }
    /// Of the last window, in LUFS. Any thread.
    float windowLoudness() const { return m_windowLoudness; }
    /// Only for the thread that gates.
    const LoudnessHistogram& histogram() const { return m_histogram; }

protected:
    /// Without a worker's name there is no worker.
    GatingCollector(double sampleRate, int maxBlockSize, int channelCount, int windowLength, int overlapLength,
                    const char* workerName);

    /// Updates the results now that a window of this power is in the histogram; returns the one for the callback.
    virtual float gate(float power) = 0;
    virtual void clearResults() = 0;
    /// The worker calls gate(), so a subclass stops it in its destructor.
    void stopWorker();

private:
    friend CollectorProcessThread;

    void evaluateWindow(float power) override;
    void processPending();
    void addWindow(float power);

    std::atomic<float> m_windowLoudness = kNoLoudness;
    LoudnessHistogram m_histogram;
    Callback m_callback;
    const char* m_workerName;
    std::unique_ptr<CollectorProcessThread> m_worker;
    std::mutex m_busy; ///< Guards the pending window and the histogram while there is a worker.
    std::optional<float> m_pendingPower;
};

} // namespace Quillmark::DSP
