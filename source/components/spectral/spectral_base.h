#pragma once

#include "components/dsp/tools/display_progress.h"
#include "components/spectral/stft.h"

#include <cstdint>

namespace Quillmark::Spectral {

/// How a spectral tool cuts its input into frames and which windows shape them.
struct SpectralParameters {
    uint32_t windowLength = 1024;
    uint32_t zeroPadding = 0;
    uint32_t hop = 256;
    int32_t analysisWindowType = StftWindow::Hann;
    int32_t synthesisWindowType = StftWindow::Hamming;
    /// Used only with the custom window type.
    WindowFunction analysisWindowFunction;
    WindowFunction synthesisWindowFunction;
};

/// The base of the spectral editing tools. It owns the two short-time transforms and the magnitude and phase
/// matrices between them; a tool's process() analyses its input into them, changes them under a mask with one column
/// per frame and one row per bin, and synthesises its output from them. Configure, create() for the longest input
/// (signalLength), process() any number of times, destroy().
class SpectralBase : public BaseDynamicTool {
public:
    ~SpectralBase() override;

    bool create() override;
    bool destroy() override;
    void reset() override;

    /// Takes effect at the next create().
    virtual void setSignalLength(uint32_t length) { signalLength = length; }
    virtual void setParameters(const SpectralParameters& value) { parameters = value; }
    virtual void setMultiThread(const MultiThreadFactory& factory, int tasks);
    /// The mask value that leaves a bin as it is.
    virtual float getNeutralMaskValue() { return 0.0f; }
    /// background is read only by tools that copy one signal into another; otherwise null. length <= signalLength.
    virtual void process(const float* input, SmallColumnMatrix* mask, const float* background, float* output,
                         uint32_t length, DSP::Data::IDisplayProgress& progress) = 0;
    /// The samples of context to add on each side of a selection of this length.
    virtual uint32_t getContextLength(uint32_t selectionLength);

    SpectralParameters& getParameters() { return parameters; }
    uint32_t getNumberOfFrames(uint32_t length) const
    {
        return stftFrameCount(length, parameters.windowLength, parameters.hop);
    }
    uint32_t getNumberOfBins() const { return stftBinCount(parameters.windowLength, parameters.zeroPadding); }

    STFTMT stft;
    ISTFTMT istft;
    SmallColumnMatrix magnitudes;
    SmallColumnMatrix phases;
    SpectralParameters parameters;
    uint32_t signalLength = 441000;

protected:
    SpectralBase() = default;
};

} // namespace Quillmark::Spectral
