#pragma once

#include "components/dsp/filters/fir_filter.h"
#include "components/dsp/restoration/error_record.h"
#include "components/dsp/tools/audio_sample_collector.h"

#include <array>
#include <vector>

namespace Quillmark::ErrorCorrection {

/// Finds impulsive noise on three time scales. Each detector takes the logarithm of the waveform's arc length over a
/// short window, and reports where that rises well above its own mean over a long window. An event is reported 768 to
/// 1024 frames after its start; the output is silence.
class ClickDetection : public DSP::Audio::SampleCollector<float> {
public:
    ClickDetection();

    /// Records are appended to this vector, which stays the caller's.
    void setResults(std::vector<ErrorRecord>* results) { m_results = results; }
    /// Takes effect at the next create().
    DSP::EAlgoResult setChannelCount(int inputs, int outputs) override;

    bool create() override;
    bool destroy() override;
    void reset() override;

    /// From 0 to 100, for crackles, clicks and pops.
    std::array<double, 3> sensitivity{50, 50, 50};

protected:
    void processBlock(float** inputBlocks, float** outputBlocks, uint32_t length) override;

private:
    struct Detector {
        EErrorKind kind;
        DSP::Tool::Filter::MeanFilter<64> shortFilter;
        DSP::Tool::Filter::MeanFilter<512> longFilter;
    };

    const double* measureActivity(Detector& detector, const double* history, double thresholdFactor);
    void findEvents(const double* activity, int channel, EErrorKind kind);
    void report(int first, int end, int channel, EErrorKind kind);

    std::vector<ErrorRecord>* m_results = nullptr;
    int64_t m_processedSamples = 0;
    std::array<Detector, 3> m_detectors;
    std::vector<DSP::AlignedBuffer<double>> m_history;
    DSP::AlignedBuffer<double> m_activity;
    DSP::AlignedBuffer<double> m_threshold;
};

} // namespace Quillmark::ErrorCorrection
