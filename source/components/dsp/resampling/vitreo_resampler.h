#pragma once

#include "components/dsp/resampling/abstract_resampler.h"

#include <memory>

struct soxr;

/// The high-quality converter that users know as the "Vitreo Resampler". It works on the calling thread, and its output
/// is not delayed: output frame 0 lines up with input frame 0.
class TVitreoResampler2 : public TAbstractResampler {
public:
    static constexpr int kBestQuality = 3;

    /// The quality runs from 0 to kBestQuality; any other value means 1.
    TVitreoResampler2(int channels, int inputRate, int outputRate, int quality);

    bool create() override;
    int flush(double* const* out, int* outFrames) override;
    int process(const double* const* in, double* const* out, int* inFrames, int* outFrames) override;

    int channelCount() const { return m_channelCount; }
    int inputRate() const { return m_inputRate; }
    int outputRate() const { return m_outputRate; }
    int quality() const { return m_quality; }

private:
    int m_inputRate;
    int m_outputRate;
    int m_channelCount;
    int m_quality;
    std::unique_ptr<soxr, void (*)(soxr*)> m_converter;
};
