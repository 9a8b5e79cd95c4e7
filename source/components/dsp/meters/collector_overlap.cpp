/*
 * Measures the power of overlapping windows without keeping their samples. A hop of squared
 * samples shrinks to one mean per channel in a ring as long as the window, and the weighted
 * average over the ring goes to evaluateWindow(). The hop is the window less its overlap: 4410
 * frames overlapping by 3307 give hops of 1103, and rounding makes that four hops where plain
 * division would give three.
 */
#include "components/dsp/meters/collector_overlap.h"

#include "components/dsp/vector/vector_math.h"

namespace Quillmark::DSP {

// The channels add up rather than average: two channels of weight 1 whose hops all hold 0.1 give
// 0.2. A sum does not depend on order, so the ring needs no unrolling.
float Collector::windowPower(const TChannelBuffers<float>& rings) const
{
    float power = 0;
    for (int channel = 0; channel < rings.ChannelCount(); ++channel)
        power += float(Vector::sum(rings[channel], rings.FrameCount())) * weights[channel];
    return power / rings.FrameCount();
}

// At some rates the hop is rounded up, so that a window is slightly less than a whole number of them.
CollectorOverlap::CollectorOverlap(double sampleRate, int maxBlockSize, int channelCount, int windowLength,
                                   int overlapLength)
    : SampleCollector(sampleRate, maxBlockSize, channelCount, std::max(windowLength - overlapLength, 1)),
      m_windowLength(windowLength), m_blocksPerWindow(std::max((windowLength + m_blockLength / 2) / m_blockLength, 1))
{
}

void CollectorOverlap::setActive(bool active)
{
    SampleCollector::setActive(active);
    if (!active)
        m_rings.Zero();
}

void CollectorOverlap::reset()
{
    SampleCollector::reset();
    m_rings.Zero();
    m_ringPosition = m_warmUpCount = 0;
}

void CollectorOverlap::setWeights(const std::vector<float>& weights)
{
    std::copy_n(weights.begin(), std::min(weights.size(), m_collector.weights.size()), m_collector.weights.begin());
}

void CollectorOverlap::allocateBuffers()
{
    SampleCollector::allocateBuffers();
    m_rings.SetSize(m_channelCount, m_blocksPerWindow);
    m_collector.weights.assign(m_rings.ChannelCount(), 1);
    m_hold = false;
    // Virtual, so a subclass also drops the results it gained with the old buffers.
    reset();
}

void CollectorOverlap::releaseBuffers()
{
    SampleCollector::releaseBuffers();
    m_rings = {};
}

int CollectorOverlap::applyCollectMode(ECollectMode)
{
    // The mode is not stored, so m_mode keeps its value and a request to bypass has no effect.
    return m_latency = m_windowLength;
}

void CollectorOverlap::addHop(const float* const* blocks, int length)
{
    if (m_hold)
        return;
    for (int channel = 0; channel < m_rings.ChannelCount(); ++channel)
        m_rings[channel][m_ringPosition] = float(Vector::sum(blocks[channel], length) / length);
    // Once the ring is full, the position points at the oldest hop, which the next one replaces.
    m_ringPosition = (m_ringPosition + 1) % m_blocksPerWindow;
    m_warmUpCount = std::min(m_warmUpCount + 1, m_blocksPerWindow);
    evaluateWindow(m_warmUpCount == m_blocksPerWindow ? m_collector.windowPower(m_rings) : 0);
}

} // namespace Quillmark::DSP
