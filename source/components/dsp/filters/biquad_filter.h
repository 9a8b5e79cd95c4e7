#pragma once

#include "components/dsp/tools/base_dynamic_tool.h"

namespace Quillmark::DSP::Tool::Filter {

/// y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]
struct BiQuadTaps {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

/// One second-order section for float samples. It never allocates.
class IIRBiQuadFilter : public BaseDynamicTool {
public:
    bool create() override;
    void reset() override;

    /// Keeps the running state.
    void setTaps(const BiQuadTaps& taps) { m_taps = taps; }
    const BiQuadTaps& taps() const { return m_taps; }

    /// One sample. Sections in a chain run nearly as fast as one when each sample passes all of them in turn.
    double step(double x)
    {
        const double y = m_taps.b0 * x + m_delayLine[0];
        m_delayLine[0] = (m_taps.b1 * x + m_delayLine[1]) - m_taps.a1 * y;
        m_delayLine[1] = m_taps.b2 * x - m_taps.a2 * y;
        return y;
    }

private:
    BiQuadTaps m_taps;
    /// Double, because poles as near to 1 as those of a rumble filter amplify the rounding of the state.
    double m_delayLine[2] = {};
};

} // namespace Quillmark::DSP::Tool::Filter
