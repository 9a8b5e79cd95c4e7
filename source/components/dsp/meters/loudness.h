#pragma once

#include "components/dsp/meters/k_weighting.h"
#include "components/dsp/meters/loudness_collectors.h"

namespace Quillmark::DSP {

/// The loudness meter, after ITU-R BS.1770 and EBU R 128. Create it, give it the speaker arrangement and feed it
/// through processInBlocks; reset() starts a new measurement. Measuring neither allocates nor waits.
class Loudness : public Algo<double> {
public:
    static constexpr uint64_t kMonoSpeakers = 0x80000;
    static constexpr uint64_t kStereoSpeakers = 0x3;
    /// The value of a minimum before there is one.
    static constexpr float kNoMinimum = 48;

    Loudness(double sampleRate, int maxBlockSize, int channelCount = 1, bool useWorkerThreads = false);

    /// Weights the low-frequency and surround channels of the mask. Another channel count first rebuilds and resets the
    /// meter; with the same count, weights that the mask does not speak of stay as they were.
    EAlgoResult setSpeakerArrangement(int inputs, int outputs, uint64_t speakerMask) override;
    /// Changes nothing: the count comes with the speaker arrangement.
    EAlgoResult setChannelCount(int, int) override { return kAlgoOk; }
    int getChannelCount() const { return m_channelCount; }

    EAlgoResult create() override;
    EAlgoResult destroy() override;
    void reset() override;

    /// For at most the maximum block size.
    void measure(const float* const* channels, int frames);
    /// The same through the calling thread's scratch buffers.
    void measureFromDoubles(const double* const* channels, int frames);

    /// They exist from create() on, and are replaced when the channel count changes.
    CollectorIntegrated& integratedCollector() { return *m_integratedCollector; }
    CollectorLoudnessRange& rangeCollector() { return *m_rangeCollector; }

    // The results, in LUFS. Any thread may read them, or restart an extreme by storing its first value.
    std::atomic<float> momentary = kNoLoudness;
    std::atomic<float> shortTerm = kNoLoudness;
    std::atomic<float> integrated = kNoLoudness;
    std::atomic<float> momentaryMaximum = kNoLoudness;
    std::atomic<float> momentaryMinimum = kNoMinimum;
    std::atomic<float> shortTermMaximum = kNoLoudness;
    std::atomic<float> shortTermMinimum = kNoMinimum;
    std::atomic<float> loudnessRange = 0; ///< LU
    std::atomic<float> rangeUpperLevel = 0;
    std::atomic<float> rangeLowerLevel = 0;

private:
    void publishResults();

    const bool m_useWorkerThreads;
    int m_channelCount;
    std::vector<float> m_weights;
    std::vector<KWeighting> m_filters;
    TChannelBuffers<float> m_work;
    std::unique_ptr<CollectorLoudnessRange> m_rangeCollector;
    std::unique_ptr<CollectorIntegrated> m_integratedCollector;
};

} // namespace Quillmark::DSP
