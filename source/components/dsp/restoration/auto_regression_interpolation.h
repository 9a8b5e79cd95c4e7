#pragma once

#include "components/dsp/filters/yule_walker.h"

namespace Quillmark::ErrorCorrection {

/// Fills a short gap in one channel by predicting into it from both sides and cross-fading the two predictions.
/// Set the gap length, create, interpolate each channel, destroy. Boolean results are true on FAILURE.
class AutoRegressionInterpolation {
public:
    AutoRegressionInterpolation();

    /// Also decides the model's order and the context; the work grows with the square of the gap.
    void setGapLength(uint32_t frames);
    /// The frames needed on each side of the gap.
    uint32_t getContextLength() const { return m_contextLength; }

    bool create();
    bool destroy();

    /// Both contexts are in time order. Fails when the counts are not those set up, or when the prediction is not
    /// made of ordinary numbers; the output is then to be discarded.
    bool interpolate(const float* before, uint32_t beforeCount, const float* after, uint32_t afterCount, float* out,
                     uint32_t gap);

private:
    bool predict(double* history);

    uint32_t m_gapLength = 0;
    uint32_t m_order = 128;
    uint32_t m_contextLength = 1024;
    DSP::Tool::Filter::AutoRegressionYuleWalkerFilterDesign m_design;
    DSP::AlignedBuffer<double> m_coefficients;
    DSP::AlignedBuffer<double> m_forwardHistory;
    DSP::AlignedBuffer<double> m_backwardHistory;
};

} // namespace Quillmark::ErrorCorrection
