/*
 * Computes sum and difference frame by frame in one template shared by float and double, with the
 * mode choosing only the gain.
 */
#include "components/dsp/conversion/sum_difference.h"

#include <cstddef>

namespace Quillmark::DSP {

namespace {

template <typename T>
void convert(const T* left, const T* right, size_t frames, T* sum, T* difference, ESumDifferenceMode mode)
{
    if (mode != ESumDifferenceMode::Unscaled && mode != ESumDifferenceMode::Halved)
        return;
    const T gain = mode == ESumDifferenceMode::Halved ? T(0.5) : T(1);
    for (size_t i = 0; i < frames; ++i) {
        // Both inputs are read before either output is written, so the destination may be the
        // source buffers themselves. Halved turns 0.75 and 0.25 into 0.5 and 0.25.
        const T l = left[i];
        const T r = right[i];
        sum[i] = (l + r) * gain;
        difference[i] = (l - r) * gain;
    }
}

} // namespace

void convertToSumDifference(const float* const* source, uint32_t frames, float* const* destination,
                            ESumDifferenceMode mode)
{
    convert(source[0], source[1], frames, destination[0], destination[1], mode);
}

void convertToSumDifference(const double* const* source, uint32_t frames, double* const* destination,
                            ESumDifferenceMode mode)
{
    convert(source[0], source[1], frames, destination[0], destination[1], mode);
}

} // namespace Quillmark::DSP
