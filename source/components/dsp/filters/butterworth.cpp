/*
 * Designs a Butterworth filter as a chain of sections and runs it over several channels. The
 * constructor warps the edge frequencies, moves each second-order analog prototype to its edge or
 * band, and turns it into a scaled digital section; Process then sends each channel through the
 * sections in order. The channels share the coefficients, but each has its own history per
 * section, so a call continues where the last one stopped.
 */
#include "components/dsp/filters/butterworth.h"

#include "components/dsp/vector/denormals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/// Coefficients by rising power.
using TPolynomial = std::array<double, 5>;

double Prewarp(float frequency, float sampleRate)
{
    // Outside these limits the design has no stable solution.
    if (frequency <= 0)
        frequency = 1;
    if (frequency >= sampleRate / 2)
        frequency = float(0.99 * sampleRate / 2);
    // The bilinear transform compresses the analog axis, and the tangent makes up for that at the
    // edge: 12000 at a rate of 48000 gives tan(pi / 4) = 1.
    return std::tan(std::numbers::pi * frequency / sampleRate);
}

/// Substitutes s / edge for s.
TPolynomial MoveToEdge(const TPolynomial& q, double edge)
{
    return {q[0], q[1] / edge, q[2] / (edge * edge)};
}

/// Substitutes (s² + lower * upper) / (width * s) for s, and multiplies the fractions away.
TPolynomial MoveToBand(const TPolynomial& q, double lower, double upper)
{
    const double product = lower * upper;
    const double width = upper - lower;
    // Numerator and denominator both gain the factor (width * s)², so their ratio stays the same.
    return {q[2] * product * product, q[1] * width * product, q[0] * width * width + 2 * q[2] * product, q[1] * width,
            q[2]};
}

/// Substitutes (1 - z) / (1 + z) for s, z being the unit delay, and multiplies the fractions away.
TPolynomial Bilinear(const TPolynomial& analog, int degree)
{
    TPolynomial digital{};
    for (int power = 0; power <= degree; ++power) {
        // Each term grows into coefficient * (1 - z)^power * (1 + z)^(degree - power). Numerator
        // and denominator need the same degree, or the fractions multiplied away would not cancel.
        TPolynomial term{analog[power]};
        for (int factor = 0; factor < degree; ++factor) {
            // Runs downwards so that term[k - 1] still holds its value from before this factor.
            for (int k = degree; k > 0; --k)
                term[k] += factor < power ? -term[k - 1] : term[k - 1];
        }
        for (int k = 0; k <= degree; ++k)
            digital[k] += term[k];
    }
    return digital;
}

} // namespace

TIirButterworthSynthese::TIirButterworthSynthese(int channels, EButterworthType type, int order, float sampleRate,
                                                 float frequency1, float frequency2)
    : m_isBand(type == EButterworthType::BandPass || type == EButterworthType::BandStop)
{
    const double edge1 = Prewarp(frequency1, sampleRate);
    const double edge2 = Prewarp(frequency2, sampleRate);
    const auto digitise = [&](const TPolynomial& prototype) {
        if (m_isBand)
            return Bilinear(MoveToBand(prototype, std::min(edge1, edge2), std::max(edge1, edge2)), 4);
        return Bilinear(MoveToEdge(prototype, type == EButterworthType::HighPass ? edge2 : edge1), 2);
    };
    const bool fromHighPass = type == EButterworthType::HighPass || type == EButterworthType::BandStop;

    // A section takes a pair of poles, so 3 becomes 4; anything below 1 becomes 2.
    order = order < 1 ? 2 : order + order % 2;
    for (int pair = 0; pair < order / 2; ++pair) {
        // Order 2 gives 1.414 for its only pair; order 4 gives 0.765 and 1.848.
        const double damping = -2 * std::cos((order + 2 * pair + 1) * std::numbers::pi / (2 * order));
        TSection section{digitise(fromHighPass ? TPolynomial{0, 0, 1} : TPolynomial{1}), digitise({1, damping, 1})};
        // A copy, because the loop overwrites denominator[0]. Filter relies on that coefficient
        // being 1 and never reads it.
        const double leading = section.denominator[0] != 0 ? section.denominator[0] : 1;
        for (size_t k = 0; k < section.numerator.size(); ++k) {
            section.numerator[k] /= leading;
            section.denominator[k] /= leading;
        }
        m_sections.push_back(section);
    }
    m_channelHistories.assign(std::max(channels, 0), std::vector<THistory>(m_sections.size()));
}

template <int Degree>
void TIirButterworthSynthese::Filter(const TSection& section, THistory& history, const double* source,
                                     double* destination, int frames)
{
    THistory past = history;
    for (int i = 0; i < frames; ++i) {
        const double x = source[i];
        double y = section.numerator[0] * x;
        // Runs from the oldest value to the newest, so each one is used before its newer neighbour
        // replaces it; y is complete when k = 1 stores it.
        for (int k = Degree; k > 0; --k) {
            y += section.numerator[k] * past.input[k - 1] - section.denominator[k] * past.output[k - 1];
            past.input[k - 1] = k > 1 ? past.input[k - 2] : x;
            past.output[k - 1] = k > 1 ? past.output[k - 2] : y;
        }
        destination[i] = float(y);
    }
    history = past;
}

int TIirButterworthSynthese::Process(const double* const* source, double* const* destination, int frames)
{
    const Quillmark::DSP::ScopedDenormalsAreZero fastSilence;
    const auto filter = m_isBand ? Filter<4> : Filter<2>;
    for (size_t channel = 0; frames > 0 && channel < m_channelHistories.size(); ++channel) {
        for (size_t index = 0; index < m_sections.size(); ++index) {
            // Only the first section reads the source; the later ones work in place on the result
            // so far.
            filter(m_sections[index], m_channelHistories[channel][index],
                   index == 0 ? source[channel] : destination[channel], destination[channel], frames);
        }
    }
    return frames;
}
