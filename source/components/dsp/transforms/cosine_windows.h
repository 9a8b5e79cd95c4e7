#pragma once

#include <cmath>
#include <numbers>
#include <span>

namespace Quillmark::DSP {

inline constexpr double kHammingTerms[] = {0.54, 0.46};
inline constexpr double kHannTerms[] = {0.5, 0.5};
inline constexpr double kBlackmanTerms[] = {0.42, 0.5, 0.08};
inline constexpr double kFourTermBlackmanHarrisTerms[] = {0.35875, 0.48829, 0.14128, 0.01168};

/// terms[0] - terms[1] cos x + terms[2] cos 2x - ..., where x makes one turn as the position runs from 0 to 1.
inline double cosineWindow(std::span<const double> terms, double position)
{
    double value = 0;
    for (size_t k = 0; k < terms.size(); ++k)
        value += (k % 2 ? -terms[k] : terms[k]) * std::cos(2 * std::numbers::pi * k * position);
    return value;
}

} // namespace Quillmark::DSP
