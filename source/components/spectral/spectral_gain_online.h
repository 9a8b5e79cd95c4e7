#pragma once

#include "components/dsp/tools/audio_sample_collector.h"
#include "components/dsp/transforms/fft_complex.h"
#include "components/dsp/vector/aligned_buffer.h"

#include <cstdint>
#include <vector>

namespace Quillmark::Spectral {

/// Applies a gain per frequency bin and channel to a running stream, a hop at a time, with a latency of one window.
/// The gain curves may change before any block. Call setChannelCount, create, reset; then setGains and process as
/// needed; destroy.
class SpectralGainOnline : public DSP::Audio::SampleCollector<float> {
public:
    SpectralGainOnline();

    /// The larger of the two counts; nothing is reallocated, so this comes before create().
    DSP::EAlgoResult setChannelCount(int inputs, int outputs) override;
    int getLatency() const override { return int(windowLength); }

    bool create() override;
    bool destroy() override;
    /// Silences the history and sets every gain back to 1.
    void reset() override;

    /// bins gains for each channel; they take effect with the next block.
    void setGains(const float* const* channelGains);

    const int32_t analysisWindowType;
    const int32_t synthesisWindowType;
    const uint32_t windowLength = 1024;
    const uint32_t hop = 256;
    const uint32_t bins = 513;
    const uint32_t ringSize = 4;

protected:
    void processBlock(float** inputBlocks, float** outputBlocks, uint32_t length) override;

private:
    using Buffer = DSP::AlignedBuffer<double>;

    Buffer& ringFrame(uint32_t slot, int channel) { return frameRing[size_t(slot) * m_channelCount + channel]; }

    std::vector<Buffer> frameRing;
    std::vector<Buffer> history;
    uint32_t ringIndex = 0;
    std::vector<Buffer> gains;
    DSP::Tool::Transform::FFTComplex<double> fft;
    DSP::Tool::Transform::InverseFFTComplex<double> ifft;
    std::vector<Buffer> realSpectrum;
    std::vector<Buffer> imaginarySpectrum;
    Buffer zeroImaginary;
    Buffer scratch;
    Buffer analysisWindow;
    Buffer synthesisWindow;
    double normalisation = 1.0;
    std::vector<Buffer> magnitudes;
    std::vector<Buffer> phases;
};

} // namespace Quillmark::Spectral
