#pragma once

#include "components/spectral/phase_restorator.h"
#include "components/spectral/spectral_base.h"

namespace Quillmark::Spectral {

struct SpectralGainFineTuning {
    bool restorePhases = true;
};

/// Multiplies each cell of the spectrum by its mask value (1 leaves it as it is), optionally re-estimates the phases,
/// and resynthesises.
class SpectralGain : public SpectralBase {
public:
    ~SpectralGain() override;

    bool create() override;
    bool destroy() override;
    void reset() override;
    void setMultiThread(const MultiThreadFactory& factory, int tasks) override;
    float getNeutralMaskValue() override { return 1.0f; }
    /// The input is read whole before the output is written, so the two may be the same buffer.
    void process(const float* input, SmallColumnMatrix* mask, const float* background, float* output, uint32_t length,
                 DSP::Data::IDisplayProgress& progress) override;
    uint32_t getContextLength(uint32_t selectionLength) override;

    void setFineTuning(const SpectralGainFineTuning& fineTuning) { restorePhases = fineTuning.restorePhases; }

    PhaseRestorator phaseRestorator;
    bool restorePhases = true;
};

/// Creates the base part of a tool with a phase restorator, then the restorator, which it configures in any case.
bool createWithPhaseRestorator(SpectralBase& tool, PhaseRestorator& restorator, bool baseFailed);

} // namespace Quillmark::Spectral
