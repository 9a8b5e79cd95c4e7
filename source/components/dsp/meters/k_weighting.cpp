/*
 * Prepares and runs the two second-order filters that weight one channel before its power is
 * taken. The constructor takes the taps of both from the table or computes both for the sample
 * rate, and filter() passes each sample through the shelf and then the high pass. The filters
 * carry their state from call to call, so an object serves a single channel, whose blocks must
 * arrive in order, until reset() starts afresh.
 */
#include "components/dsp/meters/k_weighting.h"

#include <cmath>
#include <numbers>

namespace Quillmark::DSP {

using Tool::Filter::BiQuadTaps;

namespace {

// The recommendation tabulates the taps for this rate only. Other rates get the analogue filters that fit them.
constexpr double kTabulatedRate = 48000;
constexpr BiQuadTaps kTabulatedShelf{1.5351249f, -2.6916962f, 1.1983929f, -1.6906593f, 0.7324808f};
constexpr BiQuadTaps kTabulatedHighPass{1, -2, 1, -1.9900475f, 0.9900723f};

// The taps have no place for a0, so the others are divided by it, which makes it 1.
BiQuadTaps normalised(double b0, double b1, double b2, double a0, double a1, double a2)
{
    return {float(b0 / a0), float(b1 / a0), float(b2 / a0), float(a1 / a0), float(a2 / a0)};
}

// Whatever the rate, the gain is 1 at 0 Hz and the square of kRootGain at half the sample rate:
// 1.585, or +4 dB.
BiQuadTaps designShelf(double sampleRate)
{
    constexpr double kCentre = 1500;
    constexpr double kRootGain = 1.2589254117941673; // Half of +4 dB.
    // The square root of kRootGain divided by a Q of about 0.708.
    constexpr double kSlope = 1.5844274617976644;

    const double angle = 2 * std::numbers::pi * kCentre / sampleRate;
    const double c = std::cos(angle);
    const double t = kSlope * std::sin(angle);
    const double plus = kRootGain + 1;
    const double minus = kRootGain - 1;
    return normalised(kRootGain * (plus + minus * c + t), -2 * kRootGain * (minus + plus * c),
                      kRootGain * (plus + minus * c - t), plus - minus * c + t, 2 * (minus - plus * c),
                      plus - minus * c - t);
}

// The first three taps add up to 0, which removes a constant offset entirely; at half the sample
// rate the gain is 1.
BiQuadTaps designHighPass(double sampleRate)
{
    constexpr double kCorner = 38;
    constexpr double kTwiceQ = 1.0001457938474734;

    const double angle = 2 * std::numbers::pi * kCorner / sampleRate;
    const double c = std::cos(angle);
    const double alpha = std::sin(angle) / kTwiceQ;
    return normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

} // namespace

KWeighting::KWeighting(double sampleRate)
{
    m_shelf.setTaps(sampleRate == kTabulatedRate ? kTabulatedShelf : designShelf(sampleRate));
    m_highPass.setTaps(sampleRate == kTabulatedRate ? kTabulatedHighPass : designHighPass(sampleRate));
    m_shelf.create();
    m_highPass.create();
}

void KWeighting::reset()
{
    m_shelf.reset();
    m_highPass.reset();
}

void KWeighting::filter(const float* __restrict source, float* __restrict destination, int count)
{
    for (int i = 0; i < count; ++i)
        destination[i] = float(m_highPass.step(m_shelf.step(source[i])));
}

} // namespace Quillmark::DSP
