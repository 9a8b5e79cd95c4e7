#pragma once

#include "components/dsp/tools/small_matrix.h"

#include <cstdint>
#include <initializer_list>

namespace Quillmark::Spectral {

/// Prepares each matrix as a spectrum of frames x bins that process() resizes by its counts only, and unless
/// create is false creates them in order, stopping at the first failure. True when one failed.
bool createSpectrumMatrices(std::initializer_list<DSP::Data::SmallColumnMatrix*> matrices, uint32_t frames,
                            uint32_t bins, bool create);
/// Destroys in order, stopping at the first failure. True when one failed.
bool destroySpectrumMatrices(std::initializer_list<DSP::Data::SmallColumnMatrix*> matrices);

/// Blends the processed spectrum with the input spectrum over the first cells values: the processed one weighs
/// mask / maximum, the input one what remains to 1. Phases are blended as plain numbers. Overwrites weights and the
/// input copies.
void blendWithInput(float* magnitudes, float* phases, float* inputMagnitudes, float* inputPhases, float* weights,
                    const float* mask, float maximum, size_t cells);

float largestValue(const float* values, size_t count);

} // namespace Quillmark::Spectral
