/*
 * Tabulates one symmetric sinc finely enough that the taps for any phase can be read by linear
 * interpolation. The constructor does the costly work; GetTaps() only reads, moving kPhases
 * entries from tap to tap.
 */
#include "components/dsp/resampling/sinc_table.h"

#include "components/dsp/vector/vector_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr size_t kZeroCrossings = 20;
constexpr double kKaiserBeta = 6.8f;
constexpr double kPi = std::numbers::pi_v<float>;

double BesselI0(double x)
{
    constexpr int kMostTerms = 25;
    double term = 1;
    double sum = 1;
    for (int k = 1; k <= kMostTerms; ++k) {
        // Here term is (x / 2)^k / k!, and its square is what the series adds.
        term *= x / 2 / k;
        sum += term * term;
        if (term * term < 1e-8 * sum)
            break;
    }
    return sum;
}

} // namespace

TSincTable::TSincTable(int step)
{
    // A step of 180 stretches the sinc by 1.5 and lowers the cut-off with it; steps up to 120
    // leave it alone.
    const size_t scale = std::max(kPhases, step);
    m_centre = kZeroCrossings * scale;
    // One frame short of the zero crossings, so index - 1 in GetTaps() stays inside: with a step
    // of 120 the lowest index is 2400 - 2280 - 119 = 1.
    m_halfTaps = int((m_centre - kPhases) / kPhases);
    m_coefficients.resize(2 * m_centre + 2);

    const double windowPeak = BesselI0(kKaiserBeta);
    m_coefficients[m_centre] = 1;
    for (size_t offset = 1; offset <= m_centre; ++offset) {
        const double position = double(offset) / m_centre;
        const double window = BesselI0(kKaiserBeta * std::sqrt(1 - position * position)) / windowPeak;
        const double angle = offset * kPi / scale;
        m_coefficients[m_centre + offset] = m_coefficients[m_centre - offset] = float(std::sin(angle) / angle) * window;
    }

    double gain = m_coefficients[m_centre];
    for (size_t offset = kPhases - 1; offset <= m_centre; offset += kPhases)
        gain += 2 * m_coefficients[m_centre + offset];
    Quillmark::DSP::Vector::scale<double>(float(1 / gain), m_coefficients.data(), m_coefficients.size());
}

void TSincTable::GetTaps(double phase, double* taps) const
{
    const int whole = int(phase);
    const double fraction = phase - whole;
    size_t index = m_centre - size_t(m_halfTaps) * kPhases - whole;
    for (int tap = 0; tap < TapCount(); ++tap, index += kPhases)
        taps[tap] = m_coefficients[index] + fraction * (m_coefficients[index - 1] - m_coefficients[index]);
}
