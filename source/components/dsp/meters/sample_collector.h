#pragma once

#include "components/dsp/meters/algo.h"
#include "components/dsp/tools/block_gatherer.h"

namespace Quillmark::DSP {

enum class ECollectMode { Collecting = 0, Bypass = 1 };

/// The base of meter stages that work on blocks of one length, whatever runs they are given. The output lags the input
/// by one block; in bypass there is none.
class SampleCollector : public Algo<double> {
public:
    /// Becoming inactive clears the blocks.
    void setActive(bool active) override;
    /// Refuses unequal counts. Another count reallocates at once.
    EAlgoResult setChannelCount(int inputs, int outputs) override;
    int getChannelCount() const { return m_channelCount; }
    int getLatency() const override { return m_latency; }
    void setCollectMode(ECollectMode mode) { applyCollectMode(mode); }

    EAlgoResult create() override;
    EAlgoResult destroy() override;
    void reset() override { m_blocks.clear(); }
    void applyPendingReset() override;

    void process(const float* const* inputs, float* const* outputs, int frames) override;
    /// Analysis only: full blocks go to analyseBlock and nothing comes out.
    void processInput(const float* const* inputs, int frames);

protected:
    SampleCollector(double sampleRate, int maxBlockSize, int channelCount, int blockLength);

    virtual void processBlock(float** inputBlocks, float** outputBlocks, int length) = 0;
    virtual void analyseBlock(float** blocks, int length) {}
    /// Extended by whoever has memory of their own for each channel.
    virtual void allocateBuffers() { m_blocks.allocate(m_channelCount, m_blockLength); }
    virtual void releaseBuffers() { m_blocks.release(); }
    /// Returns the latency of the mode.
    virtual int applyCollectMode(ECollectMode mode);

    const int m_blockLength;
    int m_channelCount;
    int m_latency = 0;

private:
    void collect(const float* const* inputs, float* const* outputs, int frames);
    void collectInput(const float* const* inputs, int frames);
    void markDirty() { m_dirty = true; }

    ECollectMode m_mode = ECollectMode::Collecting;
    BlockGatherer m_blocks;
    bool m_dirty = true;
};

} // namespace Quillmark::DSP
