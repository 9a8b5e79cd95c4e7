#pragma once

#include "components/dsp/filters/biquad_filter.h"

namespace Quillmark::DSP {

/// The frequency weighting of ITU-R BS.1770 for one channel: a high shelf for the head, then a high pass.
class KWeighting {
public:
    explicit KWeighting(double sampleRate);

    void reset();
    /// The runs must not overlap. Silence is slow unless the thread treats denormals as zero.
    void filter(const float* source, float* destination, int count);

private:
    Tool::Filter::IIRBiQuadFilter m_shelf;
    Tool::Filter::IIRBiQuadFilter m_highPass;
};

} // namespace Quillmark::DSP
