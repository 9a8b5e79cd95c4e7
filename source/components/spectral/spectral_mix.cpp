/*
 * Helpers for tools that work on spectra held as matrices: creating and destroying them in groups,
 * blending a processed spectrum with its input, and finding a maximum. The group functions return
 * true on failure.
 */
#include "components/spectral/spectral_mix.h"

#include <algorithm>
#include <limits>

namespace Quillmark::Spectral {

bool createSpectrumMatrices(std::initializer_list<DSP::Data::SmallColumnMatrix*> matrices, uint32_t frames,
                            uint32_t bins, bool create)
{
    for (DSP::Data::SmallColumnMatrix* matrix : matrices) {
        matrix->dataOnly = true;
        matrix->setShape(frames, bins);
    }
    // Only the shapes were wanted, so this reports no failure; a caller that skips creation after
    // an earlier error must keep that error itself.
    if (!create)
        return false;
    for (DSP::Data::SmallColumnMatrix* matrix : matrices) {
        if (matrix->create())
            return true;
    }
    return false;
}

bool destroySpectrumMatrices(std::initializer_list<DSP::Data::SmallColumnMatrix*> matrices)
{
    for (DSP::Data::SmallColumnMatrix* matrix : matrices) {
        if (matrix->destroy())
            return true;
    }
    return false;
}

void blendWithInput(float* magnitudes, float* phases, float* inputMagnitudes, float* inputPhases, float* weights,
                    const float* mask, float maximum, size_t cells)
{
    // The maximum must not be 0. A mask of 0.5 with a maximum of 2 weighs 0.25, so a processed 8
    // and an input 4 give 2 + 3 = 5.
    for (size_t i = 0; i < cells; ++i)
        weights[i] = mask[i] / maximum;
    for (size_t i = 0; i < cells; ++i) {
        magnitudes[i] *= weights[i];
        phases[i] *= weights[i];
    }
    for (size_t i = 0; i < cells; ++i)
        weights[i] = weights[i] * -1.0f + 1.0f;
    for (size_t i = 0; i < cells; ++i) {
        inputMagnitudes[i] *= weights[i];
        inputPhases[i] *= weights[i];
        magnitudes[i] += inputMagnitudes[i];
        phases[i] += inputPhases[i];
    }
}

float largestValue(const float* values, size_t count)
{
    // This is also the result for a count of 0.
    float largest = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < count; ++i)
        largest = std::max(largest, values[i]);
    return largest;
}

} // namespace Quillmark::Spectral
