/*
 * Builds a Blackman-windowed sinc of 20 * factor + 1 taps and lets a FIR filter run it as an
 * interpolator. create() comes first, since it fills the taps and sizes the buffer that upsample()
 * returns. The filter carries its history from one block to the next until reset().
 */
#include "components/dsp/meters/upsampler_sinc.h"

#include "base/core/exception.h"
#include "components/dsp/transforms/cosine_windows.h"

namespace Quillmark::DSP {

namespace {

constexpr int kZeroCrossings = 10; ///< On each side of the centre.
constexpr double kPi = std::numbers::pi_v<float>;

} // namespace

UpsamplerSinc::UpsamplerSinc(double sampleRate, int maxBlockSize, int factor)
    : Algo(sampleRate, maxBlockSize), m_factor(factor)
{
}

void UpsamplerSinc::setActive(bool active)
{
    Algo::setActive(active);
    if (!active)
        reset();
}

EAlgoResult UpsamplerSinc::setChannelCount(int inputs, int outputs)
{
    return inputs == 1 && outputs == 1 ? kAlgoOk : kAlgoRefused;
}

EAlgoResult UpsamplerSinc::create()
{
    const int last = 2 * centre();
    // A factor of 25 needs 501 taps and fits into 512, while 26 would need 521.
    if (m_factor < 1 || last >= int(m_filter.taps.size()))
        return kAlgoRefused;

    for (int i = 0; i <= last; ++i) {
        const double angle = kPi * (i - centre()) / m_factor;
        // The sine is all but zero at whole multiples of m_factor from the centre, which lets the
        // input samples through; the centre itself would be 0 / 0.
        const double sinc = i == centre() ? 1 : std::sin(angle) / angle;
        m_filter.taps[i] = sinc * cosineWindow(kBlackmanTerms, kPi / std::numbers::pi * i / last);
    }
    m_filter.tapsLength = last + 1;
    m_filter.upsampling = m_factor;
    if (m_filter.create())
        CheckAllocation(nullptr);
    m_output.SetSize(m_maxBlockSize * m_factor, false);
    return kAlgoOk;
}

EAlgoResult UpsamplerSinc::destroy()
{
    m_filter.destroy();
    m_output = {};
    return kAlgoOk;
}

void UpsamplerSinc::processSingle(const double* const* inputs, double* const* outputs, int frames)
{
    upsampleInto(inputs[0], outputs[0], frames);
}

const double* UpsamplerSinc::upsample(const double* input, int frames)
{
    upsampleInto(input, m_output.Data(), frames);
    return m_output.Data();
}

int UpsamplerSinc::centre() const
{
    return kZeroCrossings * m_factor;
}

} // namespace Quillmark::DSP
