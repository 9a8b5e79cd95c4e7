#pragma once

#include "components/spectral/isotropic_pde.h"
#include "components/spectral/spectral_base.h"

namespace Quillmark::Spectral {

struct SpectralInpaintingFineTuning {
    int32_t iterationsPerFrame = 16;
    int32_t phaseRestorationInterval = 1;
    float timeWeight = 1.0f;
    float frequencyWeight = 1.0e-4f;
    float stepSize = 0.0625f;
};

/// The context to add on each side of a selection of this length before in-painting it.
uint32_t inpaintingContextLength(uint32_t selectionLength, uint32_t windowLength);

/// Fills the selected cells (mask not 0) from their surroundings by diffusion, and resynthesises.
class SpectralInpainting : public SpectralBase {
public:
    ~SpectralInpainting() override;

    bool create() override;
    bool destroy() override;
    void reset() override;
    void setMultiThread(const MultiThreadFactory& factory, int tasks) override;
    void process(const float* input, SmallColumnMatrix* mask, const float* background, float* output, uint32_t length,
                 DSP::Data::IDisplayProgress& progress) override;
    uint32_t getContextLength(uint32_t selectionLength) override;

    /// Takes effect at the next create().
    void setFineTuning(const SpectralInpaintingFineTuning& fineTuning)
    {
        iterationsPerFrame = fineTuning.iterationsPerFrame;
        phaseRestorationInterval = fineTuning.phaseRestorationInterval;
        timeWeight = fineTuning.timeWeight;
        frequencyWeight = fineTuning.frequencyWeight;
        stepSize = fineTuning.stepSize;
    }

    IsotropicPDE diffusion;
    int32_t iterationsPerFrame = 16;
    int32_t phaseRestorationInterval = 1;
    float timeWeight = 1.0f;
    float frequencyWeight = 1.0e-4f;
    float stepSize = 0.0625f;
};

} // namespace Quillmark::Spectral
