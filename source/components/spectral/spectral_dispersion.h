#pragma once

#include "components/spectral/spectral_gain.h"

#include <memory>

namespace Quillmark::Spectral {

struct SpectralDispersionFineTuning {
    bool restorePhases = false;
    /// Decides at create() whether the copies for the blend exist.
    bool mixWithInput = false;
};

/// Smears the selected cells in time: scales the spectrum by the largest mask value and gives every selected cell a
/// phase from a permutation of evenly spaced phases that differs from frame to frame but not from call to call.
class SpectralDispersion : public PhaseRestoringTool {
public:
    ~SpectralDispersion() override;

    bool create() override;
    bool destroy() override;
    void process(const float* input, SmallColumnMatrix* mask, const float* background, float* output, uint32_t length,
                 DSP::Data::IDisplayProgress& progress) override;

    void setFineTuning(const SpectralDispersionFineTuning& fineTuning)
    {
        restorePhases = fineTuning.restorePhases;
        mixWithInput = fineTuning.mixWithInput;
    }

    std::unique_ptr<uint32_t[]> permutation;
    SmallColumnMatrix inputMagnitudes;
    SmallColumnMatrix inputPhases;
    SmallColumnMatrix weights;
    bool restorePhases = false;
    bool mixWithInput = false;
};

} // namespace Quillmark::Spectral
