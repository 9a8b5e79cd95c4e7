#pragma once

#include <cstdint>

namespace Quillmark::DSP {

enum class ESumDifferenceMode { Unscaled = 2, Halved = 3 };

/// Turns left and right into their sum and their difference (mid and side). Any other mode does nothing.
void convertToSumDifference(const float* const* source, uint32_t frames, float* const* destination,
                            ESumDifferenceMode mode);
void convertToSumDifference(const double* const* source, uint32_t frames, double* const* destination,
                            ESumDifferenceMode mode);

} // namespace Quillmark::DSP
