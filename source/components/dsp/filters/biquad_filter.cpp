/*
 * Clears the filter's running state, also on creation before the base class takes over; the taps
 * stay.
 */
#include "components/dsp/filters/biquad_filter.h"

namespace Quillmark::DSP::Tool::Filter {

bool IIRBiQuadFilter::create()
{
    reset();
    return BaseDynamicTool::create();
}

void IIRBiQuadFilter::reset()
{
    m_delayLine[0] = m_delayLine[1] = 0;
}

} // namespace Quillmark::DSP::Tool::Filter
