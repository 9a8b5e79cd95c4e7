/*
 * Passes audio through a block buffer to the subclass: to processBlock() if there are outputs to
 * fill, to analyseBlock() if the audio is only read. The collect mode decides whether audio takes
 * this path, and applyCollectMode() derives the latency from it. create() and destroy() allocate
 * and release the buffers through virtual methods, which a subclass extends with its own.
 */
#include "components/dsp/meters/sample_collector.h"

#include <utility>

namespace Quillmark::DSP {

SampleCollector::SampleCollector(double sampleRate, int maxBlockSize, int channelCount, int blockLength)
    : Algo(sampleRate, maxBlockSize), m_blockLength(blockLength), m_channelCount(channelCount)
{
}

void SampleCollector::setActive(bool active)
{
    // A block begun before the pause must not be completed with audio from after it.
    if (!active)
        m_blocks.clear();
    Algo::setActive(active);
}

EAlgoResult SampleCollector::setChannelCount(int inputs, int outputs)
{
    // Refused before anything is released, so the old count and its buffers stay in use.
    if (inputs != outputs)
        return kAlgoRefused;
    if (inputs != m_channelCount) {
        // The count changes between release and allocation, because allocateBuffers() sizes by it.
        // An equal count keeps the buffers and their contents.
        releaseBuffers();
        m_channelCount = inputs;
        allocateBuffers();
    }
    return kAlgoOk;
}

EAlgoResult SampleCollector::create()
{
    allocateBuffers();
    applyCollectMode(m_mode);
    return kAlgoOk;
}

EAlgoResult SampleCollector::destroy()
{
    releaseBuffers();
    return kAlgoOk;
}

void SampleCollector::applyPendingReset()
{
    // The flag is cleared as it is read, so several interruptions lead to a single reset.
    if (std::exchange(m_dirty, false))
        reset();
}

int SampleCollector::applyCollectMode(ECollectMode mode)
{
    m_mode = mode;
    // Output has to wait until a block is full, which delays it by one block.
    m_latency = mode == ECollectMode::Collecting ? m_blockLength : 0;
    return m_latency;
}

void SampleCollector::process(const float* const* inputs, float* const* outputs, int frames)
{
    if (m_mode == ECollectMode::Collecting)
        collect(inputs, outputs, frames);
    markDirty();
}

void SampleCollector::processInput(const float* const* inputs, int frames)
{
    if (m_mode == ECollectMode::Collecting)
        collectInput(inputs, frames);
    else
        markDirty();
}

void SampleCollector::collect(const float* const* inputs, float* const* outputs, int frames)
{
    m_blocks.feed(inputs, outputs, frames,
                  [this](float** in, float** out, int length) { processBlock(in, out, length); });
}

void SampleCollector::collectInput(const float* const* inputs, int frames)
{
    m_blocks.feed(inputs, nullptr, frames, [this](float** in, float**, int length) { analyseBlock(in, length); });
}

} // namespace Quillmark::DSP
