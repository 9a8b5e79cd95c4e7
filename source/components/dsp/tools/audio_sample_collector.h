#pragma once

#include "components/dsp/tools/audio_algo.h"
#include "components/dsp/tools/block_gatherer.h"

#include <cstdint>

namespace Quillmark::DSP::Audio {

/// The base of algorithms that work on blocks of one length, whatever runs they are given. The output lags the input by
/// one block, and a run may be processed in place. Exists for float.
template <typename T>
class SampleCollector : public Algo<T> {
public:
    /// Becoming inactive clears the blocks.
    void setActive(bool active) override;
    /// Refuses unequal counts. Another count reallocates at once.
    EAlgoResult setChannelCount(int inputs, int outputs) override;
    int getLatency() const override { return int(m_blockLength); }

    bool create() override;
    bool destroy() override;
    void reset() override { m_blocks.clear(); }
    void process(T* const* inputs, T* const* outputs, int frames) override { collect(inputs, outputs, frames); }
    /// Analysis only: full blocks go to analyseBlock and nothing comes out.
    void processInput(const T* const* inputs, int frames) { collectInput(inputs, frames); }

protected:
    virtual void processBlock(T** inputBlocks, T** outputBlocks, uint32_t length) = 0;
    virtual void analyseBlock(T** inputBlocks, uint32_t length) {}
    /// Overridden by whoever has memory of their own for each channel.
    virtual void allocateBuffers() { allocateBlocks(); }
    virtual void releaseBuffers() { releaseBlocks(); }

    void allocateBlocks() { m_blocks.allocate(this->m_channelCount, int(m_blockLength)); }
    void releaseBlocks() { m_blocks.release(); }
    void collect(const T* const* inputs, T* const* outputs, int frames);
    void collectInput(const T* const* inputs, int frames);
    int position() const { return m_blocks.position(); }

    /// Set by the subclass before create().
    uint32_t m_blockLength = 0;

private:
    BlockGatherer m_blocks;
};

extern template class SampleCollector<float>;

} // namespace Quillmark::DSP::Audio
