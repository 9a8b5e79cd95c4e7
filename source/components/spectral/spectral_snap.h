#pragma once

#include "components/dsp/tools/display_progress.h"
#include "components/spectral/stft.h"

#include <cstdint>
#include <vector>

namespace Quillmark::Spectral {

struct SnapParameters {
    int32_t windowLength = 1024;
    int32_t hop = 256;
    /// The analysis window type.
    int32_t window = StftWindow::Hann;
};

/// A frame where the spectrum changes most, with the bins of that frame where it is locally smoothest.
struct SnapFrame {
    int32_t frame = 0;
    std::vector<uint32_t> bins;
};

/// Finds the targets that spectral selections snap to: the local maxima of the spectral flux, and in each of those
/// frames the local minima of the contrast between neighbouring bins.
class SpectralSnap : public BaseDynamicTool {
public:
    void setSignalLength(int32_t length) { signalLength = length; }
    SnapParameters& getParameters() { return parameters; }
    int getContextLength(int) const { return parameters.windowLength; }

    bool create() override;
    bool destroy() override;
    void reset() override { stft.reset(); }

    /// Replaces the content of result; fewer than three frames give none.
    void process(const float* input, uint32_t length, std::vector<SnapFrame>* result,
                 DSP::Data::IDisplayProgress& progress);

    STFTMT stft;
    SmallColumnMatrix magnitudes;
    SmallColumnMatrix phases;
    AlignedBuffer<float> frameFlux;
    AlignedBuffer<float> binContrast;
    SnapParameters parameters;
    int32_t signalLength = 441000;
};

} // namespace Quillmark::Spectral
