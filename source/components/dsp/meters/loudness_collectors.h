#pragma once

#include "components/dsp/meters/gating_collector.h"

// Both take squared, K-weighted samples. Any thread may read their results.

namespace Quillmark::DSP {

/// Momentary and integrated loudness (ITU-R BS.1770), from windows of 400 ms every 100 ms. Its callback receives those
/// two values.
class CollectorIntegrated final : public GatingCollector {
public:
    CollectorIntegrated(double sampleRate, int maxBlockSize, int channelCount, bool useWorker);
    ~CollectorIntegrated() override { stopWorker(); }

    float integratedLoudness() const { return m_integrated; }
    /// The last window lies below the relative gate, so it does not count toward the integrated loudness.
    bool isGated() const { return m_gated; }

private:
    float gate(float power) override;
    void clearResults() override;

    std::atomic<float> m_integrated = kNoLoudness;
    std::atomic<bool> m_gated = false;
};

/// Short-term loudness and loudness range (EBU Tech 3342), from windows of 3 s every second. Its callback receives
/// those two values.
class CollectorLoudnessRange final : public GatingCollector {
public:
    CollectorLoudnessRange(double sampleRate, int maxBlockSize, int channelCount, bool useWorker);
    ~CollectorLoudnessRange() override { stopWorker(); }

    /// Off by 0.001 LU up and down in turn, so that a display sees each new window as a change.
    float displayShortTerm() const { return m_displayShortTerm; }
    float loudnessRange() const { return m_loudnessRange; }
    /// The powers at the 10th and at the 95th percentile.
    float lowerEnergy() const { return m_lowerEnergy; }
    float upperEnergy() const { return m_upperEnergy; }

private:
    float gate(float power) override;
    void clearResults() override;
    void updateRange();

    std::atomic<float> m_displayShortTerm = kNoLoudness;
    std::atomic<float> m_loudnessRange = 0;
    std::atomic<float> m_lowerEnergy = 0;
    std::atomic<float> m_upperEnergy = 0;
    float m_jitter = 0.001f;
};

} // namespace Quillmark::DSP
