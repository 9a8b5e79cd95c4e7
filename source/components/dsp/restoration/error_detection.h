#pragma once

#include "components/dsp/restoration/click_detection.h"

namespace Quillmark::ErrorCorrection {

/// The error detector of the audio restoration: a click detection together with the list that it fills. Pass about
/// 1024 frames beyond the region of interest, because findings lag by that much.
class ErrorDetection : public DSP::Audio::Algo<float> {
public:
    DSP::EAlgoResult setChannelCount(int inputs, int outputs) override;
    int getLatency() const override { return m_detector.getLatency(); }

    bool create() override;
    bool destroy() override;
    /// Also discards the results.
    void reset() override;
    /// Overwrites the inputs with silence and does not use the outputs.
    void process(float* const* inputs, float* const* outputs, int frames) override;

    /// The owner may read, extend or clear it between calls.
    std::vector<ErrorRecord>* results() { return &m_results; }
    ClickDetection& detector() { return m_detector; }

private:
    ClickDetection m_detector;
    std::vector<ErrorRecord> m_results;
};

} // namespace Quillmark::ErrorCorrection
