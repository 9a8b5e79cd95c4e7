#pragma once

#include "components/dsp/meters/sample_collector.h"

#include <vector>

namespace Quillmark::DSP {

/// Forms the weighted mean power of one window over all channels.
class Collector {
public:
    /// Each channel of the rings holds the mean squares of the window's hops.
    float windowPower(const TChannelBuffers<float>& rings) const;

    /// One for each channel.
    std::vector<float> weights;
};

/// Turns squared samples into the powers of overlapping windows, one for each hop. It cannot be bypassed.
class CollectorOverlap : public SampleCollector {
public:
    void setActive(bool active) override;
    void reset() override;

    /// While held, hops are ignored.
    void setHold(bool hold) { m_hold = hold; }
    /// Takes as many as it has channels; a change of the channel count sets them back to 1.
    void setWeights(const std::vector<float>& weights);

protected:
    /// The lengths are in frames; a window is a whole number of hops.
    CollectorOverlap(double sampleRate, int maxBlockSize, int channelCount, int windowLength, int overlapLength);

    /// Called after every hop. Until the first window is complete the power is 0.
    virtual void evaluateWindow(float power) = 0;

    void allocateBuffers() override;
    void releaseBuffers() override;

private:
    void processBlock(float** inputBlocks, float**, int length) override { addHop(inputBlocks, length); }
    void analyseBlock(float** blocks, int length) override { addHop(blocks, length); }
    int applyCollectMode(ECollectMode mode) override;
    void addHop(const float* const* blocks, int length);

    const int m_windowLength;
    const int m_blocksPerWindow;
    bool m_hold = false;
    TChannelBuffers<float> m_rings;
    int m_ringPosition = 0;
    int m_warmUpCount = 0;
    Collector m_collector;
};

} // namespace Quillmark::DSP
