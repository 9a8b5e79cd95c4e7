/*
 * Predicts the gap from the audio before it and, reversed in time, from the audio after it, then
 * fades from one prediction to the other. setGapLength() fixes the sizes that create() allocates
 * and interpolate() insists on. Both sides share m_coefficients, which predict() designs afresh
 * for each.
 */
#include "components/dsp/restoration/auto_regression_interpolation.h"

#include "components/dsp/vector/vector_math.h"

#include <bit>

namespace Quillmark::ErrorCorrection {

namespace {

constexpr uint32_t kContextPerOrder = 8;

// Tests the value as a float, since that is what gets written: 1e300 turns infinite and 1e-40
// subnormal, so both are refused.
bool isOrdinary(double value)
{
    const float sample = float(value);
    return sample == 0 || std::isnormal(sample);
}

/// An S-curve from 1 at the first frame of the gap to 0 at the last.
double forwardWeight(uint32_t index, uint32_t gap)
{
    // A gap of 5 gives the weights 1, 0.9375, 0.5, 0.0625 and 0. A single frame takes half of each
    // side, which avoids a division by zero.
    const double position = gap > 1 ? double(index) / (gap - 1) : 0.5;
    return position < 0.5 ? 1 - 0.5 * std::pow(2 * position, 3) : 0.5 * std::pow(2 - 2 * position, 3);
}

} // namespace

AutoRegressionInterpolation::AutoRegressionInterpolation()
{
    // The last lag comes first, so that a prediction is a dot product with the history.
    m_design.reverseOutput = true;
}

void AutoRegressionInterpolation::setGapLength(uint32_t frames)
{
    m_gapLength = frames;
    // A gap of 100 frames gives order 256 and 2048 frames of context on each side.
    m_order = std::bit_ceil(2 * frames);
    m_contextLength = kContextPerOrder * m_order;
}

bool AutoRegressionInterpolation::create()
{
    const size_t historyLength = size_t(m_contextLength) + m_gapLength;
    m_design.order = m_order;
    return m_design.create() || !m_coefficients.allocate(m_order) || !m_forwardHistory.allocate(historyLength) ||
           !m_backwardHistory.allocate(historyLength);
}

bool AutoRegressionInterpolation::destroy()
{
    m_coefficients.release();
    m_forwardHistory.release();
    m_backwardHistory.release();
    return m_design.destroy();
}

bool AutoRegressionInterpolation::interpolate(const float* before, uint32_t beforeCount, const float* after,
                                              uint32_t afterCount, float* out, uint32_t gap)
{
    const bool asSetUp = beforeCount == m_contextLength && afterCount == m_contextLength && gap == m_gapLength;
    if (!asSetUp || m_backwardHistory.size() != size_t(m_contextLength) + gap)
        return true;

    std::copy_n(before, beforeCount, m_forwardHistory.data());
    // Reversed, the later audio runs towards the gap, so predict() serves for it too. Its first
    // prediction belongs to the last gap frame, hence the index gap - 1 - i below.
    std::reverse_copy(after, after + afterCount, m_backwardHistory.data());
    bool ordinary = predict(m_forwardHistory.data());
    ordinary &= predict(m_backwardHistory.data());

    const double* forward = m_forwardHistory.data() + m_contextLength;
    const double* backward = m_backwardHistory.data() + m_contextLength;
    for (uint32_t i = 0; i < gap; ++i) {
        const double weight = forwardWeight(i, gap);
        const double value = weight * forward[i] + (1 - weight) * backward[gap - 1 - i];
        ordinary &= isOrdinary(value);
        out[i] = float(value);
    }
    return !ordinary;
}

// Continues the context at the start of the history through the gap. True when all values are ordinary.
bool AutoRegressionInterpolation::predict(double* history)
{
    m_design.design(history, int(m_contextLength), m_coefficients.data(), int(m_order));
    double* gap = history + m_contextLength;
    // Each prediction is history for the next, so the values must be made in order. The first
    // product starts at m_contextLength - m_order, inside the context.
    for (uint32_t i = 0; i < m_gapLength; ++i)
        gap[i] = DSP::Vector::dot(gap + i - m_order, m_coefficients.data(), m_order);
    return std::all_of(gap, gap + m_gapLength, isOrdinary);
}

} // namespace Quillmark::ErrorCorrection
