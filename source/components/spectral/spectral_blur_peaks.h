#pragma once

#include "components/spectral/spectral_gain.h"

namespace Quillmark::Spectral {

struct SpectralBlurPeaksFineTuning {
    bool restorePhases = false;
    /// Decides at create() whether the copies for the blend exist.
    bool mixWithInput = false;
    float threshold = 1.0e-7f;
};

/// Works on the cells of each frame that stand above the frame's level: a mask value up to 1 flattens them (random
/// phase, magnitude scaled and limited to the level), one above 1 emphasises them (magnitude scaled, phase turned).
class SpectralBlurPeaks : public PhaseRestoringTool {
public:
    ~SpectralBlurPeaks() override;

    bool create() override;
    bool destroy() override;
    void process(const float* input, SmallColumnMatrix* mask, const float* background, float* output, uint32_t length,
                 DSP::Data::IDisplayProgress& progress) override;

    void setFineTuning(const SpectralBlurPeaksFineTuning& fineTuning)
    {
        restorePhases = fineTuning.restorePhases;
        mixWithInput = fineTuning.mixWithInput;
        threshold = fineTuning.threshold;
    }

    SmallColumnMatrix inputMagnitudes;
    SmallColumnMatrix inputPhases;
    SmallColumnMatrix weights;
    bool restorePhases = false;
    bool mixWithInput = false;
    float threshold = 1.0e-7f;
};

} // namespace Quillmark::Spectral
