#pragma once

#include "components/dsp/buffers/raw_buffer.h"
#include "components/dsp/filters/fir_filter.h"
#include "components/dsp/meters/algo.h"

namespace Quillmark::DSP {

/// Raises the rate of one channel by a whole factor from 1 to 25 with a windowed sinc. The input samples pass
/// unchanged, centre() output samples late.
class UpsamplerSinc : public Algo<double> {
public:
    UpsamplerSinc(double sampleRate, int maxBlockSize, int factor);

    /// Becoming inactive resets.
    void setActive(bool active) override;
    /// Refuses everything but one channel.
    EAlgoResult setChannelCount(int inputs, int outputs) override;
    /// Refuses a factor that is out of range.
    EAlgoResult create() override;
    EAlgoResult destroy() override;
    void reset() override { m_filter.reset(); }
    void processSingle(const double* const* inputs, double* const* outputs, int frames) override;

    /// Writes frames * factor samples.
    void upsampleInto(const double* input, double* output, int frames) { m_filter.filter(input, output, frames); }
    /// The same, for at most the maximum block size, into a buffer that is valid until the next call.
    const double* upsample(const double* input, int frames);

    int centre() const;

private:
    int m_factor;
    Tool::Filter::FIRFilter<512> m_filter;
    TRawBuffer<double> m_output;
};

} // namespace Quillmark::DSP
