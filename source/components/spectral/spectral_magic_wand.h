#pragma once

#include "components/dsp/tools/display_progress.h"
#include "components/spectral/matrix_convolution.h"
#include "components/spectral/stft.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Quillmark::Spectral {

struct MagicWandParameters {
    int32_t windowLength = 1024;
    int32_t hop = 256;
    /// The analysis window type.
    int32_t window = StftWindow::Hann;
    /// The seed moves to the quietest cell within this many frames and bins; negative leaves it as it is.
    int32_t seedSearchRadius = 1;
    int32_t kernelRadius = 5;
    float kernelVariance = 1.0f;
    float threshold = 0.1f;
};

struct MagicWandSeed {
    int32_t frame = 0;
    int32_t bin = 0;
    /// The largest distance in dB from the seed level for a step in time and a step in frequency.
    float timeTolerance = 0;
    float frequencyTolerance = 0;
};

/// Selects, from one clicked cell, the connected region of cells whose level stays near that of the seed, softened
/// by a Gaussian and thresholded into a mask of 0 and 1.
class SpectralMagicWand : public BaseDynamicTool {
public:
    void setSignalLength(int32_t length) { signalLength = length; }
    void setParameters(const MagicWandParameters& value) { parameters = value; }
    MagicWandParameters& getParameters() { return parameters; }
    int getContextLength(int) const { return parameters.windowLength; }

    bool create() override;
    bool destroy() override;
    void reset() override;

    /// Writes the selection into the mask, made by the caller with a column per frame and a row per bin of length.
    void process(const float* input, uint32_t length, const MagicWandSeed* seed, SmallColumnMatrix* mask,
                 DSP::Data::IDisplayProgress& progress);

    STFTMT stft;
    MatrixConvolution convolution;
    SmallColumnMatrix levels;
    SmallColumnMatrix phases;
    SmallColumnMatrix region;
    SmallColumnMatrix kernel;
    std::vector<std::pair<int32_t, int32_t>> fillStack;
    MagicWandParameters parameters;
    int32_t signalLength = 441000;

private:
    void grow(int32_t frame, int32_t bin, uint32_t frames, uint32_t bins, const MagicWandSeed& seed);
};

} // namespace Quillmark::Spectral
