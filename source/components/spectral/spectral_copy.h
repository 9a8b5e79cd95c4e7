#pragma once

#include "components/spectral/spectral_gain.h"

namespace Quillmark::Spectral {

struct SpectralCopyFineTuning {
    bool copyMagnitudes = true;
    bool copyPhases = true;
    /// Mixes complex values rather than magnitudes and phases apart; decides at create() which matrices exist.
    bool complexMix = false;
    /// Adds the input to the background rather than crossfading.
    bool additive = false;
    bool restorePhases = true;
};

/// Mixes the spectrum of the input into that of the background under the mask: 1 takes the input, 0 keeps the
/// background, values between crossfade.
class SpectralCopy : public PhaseRestoringTool {
public:
    ~SpectralCopy() override;

    bool create() override;
    bool destroy() override;
    /// input and background both hold length samples.
    void process(const float* input, SmallColumnMatrix* mask, const float* background, float* output, uint32_t length,
                 DSP::Data::IDisplayProgress& progress) override;

    void setFineTuning(const SpectralCopyFineTuning& fineTuning)
    {
        copyMagnitudes = fineTuning.copyMagnitudes;
        copyPhases = fineTuning.copyPhases;
        complexMix = fineTuning.complexMix;
        additive = fineTuning.additive;
        restorePhases = fineTuning.restorePhases;
    }

    SmallColumnMatrix backgroundMagnitudes;
    SmallColumnMatrix backgroundPhases;
    SmallColumnMatrix weights;
    SmallColumnMatrix scratch;
    SmallColumnMatrix backgroundScratch;
    SmallColumnMatrix realSum;
    SmallColumnMatrix imaginarySum;
    bool copyMagnitudes = true;
    bool copyPhases = true;
    bool complexMix = false;
    bool additive = false;
    bool restorePhases = true;
};

} // namespace Quillmark::Spectral
