/*
 * Connects the block gatherer to the virtual block methods: runs of samples go in, and the
 * subclass is called whenever a block is full.
 */
#include "components/dsp/tools/audio_sample_collector.h"

namespace Quillmark::DSP::Audio {

template <typename T>
void SampleCollector<T>::setActive(bool active)
{
    if (!active)
        m_blocks.clear();
    Algo<T>::setActive(active);
}

template <typename T>
EAlgoResult SampleCollector<T>::setChannelCount(int inputs, int outputs)
{
    if (inputs != outputs)
        return kAlgoRefused;
    if (inputs != this->m_channelCount) {
        // The release comes before the new count is stored, so an override of releaseBuffers()
        // still sees the old one. An unchanged count keeps the samples already gathered.
        releaseBuffers();
        this->m_channelCount = inputs;
        allocateBuffers();
    }
    return kAlgoOk;
}

template <typename T>
bool SampleCollector<T>::create()
{
    allocateBlocks();
    return false;
}

template <typename T>
bool SampleCollector<T>::destroy()
{
    releaseBlocks();
    return false;
}

template <typename T>
void SampleCollector<T>::collect(const T* const* inputs, T* const* outputs, int frames)
{
    m_blocks.feed(inputs, outputs, frames, [this](T** in, T** out, int length) { processBlock(in, out, length); });
}

template <typename T>
void SampleCollector<T>::collectInput(const T* const* inputs, int frames)
{
    // Null outputs make the gatherer skip copying anything out.
    m_blocks.feed(inputs, nullptr, frames, [this](T** in, T**, int length) { analyseBlock(in, length); });
}

template class SampleCollector<float>;

} // namespace Quillmark::DSP::Audio
