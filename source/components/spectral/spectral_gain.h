#pragma once

#include "components/spectral/phase_restorator.h"
#include "components/spectral/spectral_base.h"

namespace Quillmark::Spectral {

/// What the tools that may restore their phases before resynthesis share: the restorator runs on the tool's own
/// settings and task runner.
class PhaseRestoringTool : public SpectralBase {
public:
    void reset() override;
    void setMultiThread(const MultiThreadFactory& factory, int tasks) override;
    uint32_t getContextLength(uint32_t selectionLength) override;

    PhaseRestorator phaseRestorator;

protected:
    /// Configures the restorator in any case, and creates it when nothing failed before. True when something failed.
    bool createPhaseRestorator(bool failedBefore);
};

struct SpectralGainFineTuning {
    bool restorePhases = true;
};

/// Multiplies each cell of the spectrum by its mask value (1 leaves it as it is), optionally re-estimates the phases,
/// and resynthesises.
class SpectralGain : public PhaseRestoringTool {
public:
    ~SpectralGain() override;

    bool create() override;
    bool destroy() override;
    float getNeutralMaskValue() override { return 1.0f; }
    /// The input is read whole before the output is written, so the two may be the same buffer.
    void process(const float* input, SmallColumnMatrix* mask, const float* background, float* output, uint32_t length,
                 DSP::Data::IDisplayProgress& progress) override;

    void setFineTuning(const SpectralGainFineTuning& fineTuning) { restorePhases = fineTuning.restorePhases; }

    bool restorePhases = true;
};

} // namespace Quillmark::Spectral
