#pragma once

#include "components/dsp/tools/display_progress.h"
#include "components/spectral/matrix_convolution.h"
#include "components/spectral/phase_restorator.h"

namespace Quillmark::Spectral {

/// Fills the masked cells of a spectrogram from their surroundings by the heat equation: inside the mask magnitudes
/// and phases are replaced again and again by a diffused version of themselves, outside it they stay fixed, and the
/// phases are made consistent with the magnitudes along the way.
class IsotropicPDE : public BaseDynamicTool {
public:
    void setTimeWeight(float value) { timeWeight = value; }
    void setFrequencyWeight(float value) { frequencyWeight = value; }
    void setNumberOfFrames(uint32_t value) { numberOfFrames = value; }
    void setWindowLength(uint32_t value) { windowLength = value; }
    void setHop(uint32_t value) { hop = value; }
    void setAnalysisWindowType(int32_t value) { analysisWindowType = value; }
    void setSynthesisWindowType(int32_t value) { synthesisWindowType = value; }
    void setStepSize(float value) { stepSize = value; }
    void setIterationsPerFrame(uint32_t value) { iterationsPerFrame = value; }
    /// At least 1.
    void setPhaseRestorationInterval(uint32_t value) { phaseRestorationInterval = value; }
    void setMultiThread(const MultiThreadFactory& factory, int tasks)
    {
        phaseRestorator.setMultiThread(factory, tasks);
    }

    uint32_t getNumberOfIterations(uint32_t frames) const { return frames * iterationsPerFrame; }

    bool create() override;
    bool destroy() override;
    void reset() override;

    /// In-paints both matrices in place where the mask is 1, keeps them where it is 0 and blends between. Reports
    /// steps 1 to the number of iterations, and stops after a whole iteration when the progress is cancelled.
    void process(SmallColumnMatrix* magnitudes, SmallColumnMatrix* phases, const SmallColumnMatrix* mask,
                 DSP::Data::IDisplayProgress& progress);

    PhaseRestorator phaseRestorator;
    MatrixConvolution convolution;
    SmallColumnMatrix complement;
    SmallColumnMatrix diffusedMagnitudes;
    SmallColumnMatrix diffusedPhases;
    SmallColumnMatrix maskedMagnitudes;
    SmallColumnMatrix maskedPhases;
    SmallColumnMatrix keptMagnitudes;
    SmallColumnMatrix keptPhases;
    SmallColumnMatrix kernel;
    float timeWeight = 1.0f;
    float frequencyWeight = 0.0001f;
    float stepSize = 0.0625f;
    uint32_t iterationsPerFrame = 16;
    uint32_t phaseRestorationInterval = 1;
    uint32_t numberOfFrames = 2048;
    uint32_t windowLength = 1024;
    uint32_t hop = 256;
    int32_t analysisWindowType = StftWindow::Hann;
    int32_t synthesisWindowType = StftWindow::Hamming;
};

} // namespace Quillmark::Spectral
