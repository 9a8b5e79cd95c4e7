/*
 * Weights and squares a block channel by channel in m_work, then feeds the squares to a collector
 * with windows of 3 s and to one with windows of 400 ms. publishResults() copies their findings
 * into the atomic results and follows the extremes; with worker threads, the newest window may
 * still be missing there. create() builds everything for the present channel count, and
 * setSpeakerArrangement() repeats it when that count changes. A non-null m_integratedCollector
 * stands for a complete meter, because create() sets it last and destroy() drops it first.
 */
#include "components/dsp/meters/loudness.h"

#include "components/dsp/buffers/thread_scratch.h"
#include "components/dsp/vector/denormals.h"
#include "components/dsp/vector/vector_math.h"

#include <bit>

namespace Quillmark::DSP {

namespace {

// A speaker that is not listed keeps its weight, which create() sets to 1.
constexpr struct {
    uint64_t speaker;
    float weight;
} kSpeakerWeights[] = {
    {1 << 3, 0},     // Low-frequency effects
    {1 << 18, 0},    // Second low-frequency effects
    {1 << 4, 1.41f}, // Left surround
    {1 << 5, 1.41f}, // Right surround
};

void publish(float loudness, std::atomic<float>& current, std::atomic<float>& minimum, std::atomic<float>& maximum)
{
    current = loudness;
    // Silence shows as the current value but leaves the extremes alone; otherwise the first pause
    // would pull the minimum down to -144.
    if (loudness == kNoLoudness)
        return;
    if (loudness > maximum)
        maximum = loudness;
    if (loudness < minimum)
        minimum = loudness;
}

} // namespace

Loudness::Loudness(double sampleRate, int maxBlockSize, int channelCount, bool useWorkerThreads)
    : Algo(sampleRate, maxBlockSize), m_useWorkerThreads(useWorkerThreads), m_channelCount(channelCount)
{
}

EAlgoResult Loudness::setSpeakerArrangement(int inputs, int, uint64_t speakerMask)
{
    // This also builds the meter if create() has not run yet, so both collectors exist when the
    // weights are passed on below.
    if (inputs != m_channelCount || !m_integratedCollector) {
        m_channelCount = inputs;
        create();
    }
    for (const auto& [speaker, weight] : kSpeakerWeights) {
        // Channels follow the order of their speaker bits, so the number of set bits below a
        // speaker is its channel. In the mask 0x3F, bit 3 has three set bits below it and is
        // channel 3, and the surrounds on bits 4 and 5 are channels 4 and 5.
        const int channel = std::popcount(speakerMask & (speaker - 1));
        // The mask may name more speakers than there are channels, while m_weights has one entry
        // for each channel.
        if ((speakerMask & speaker) && channel < m_channelCount)
            m_weights[channel] = weight;
    }
    m_rangeCollector->setWeights(m_weights);
    m_integratedCollector->setWeights(m_weights);
    return kAlgoOk;
}

EAlgoResult Loudness::create()
{
    // The filters are appended below, so those of an earlier build have to go first.
    destroy();
    m_work.SetSize(m_channelCount, m_maxBlockSize);
    m_weights.assign(m_work.ChannelCount(), 1);
    for (int channel = 0; channel < m_channelCount; ++channel)
        m_filters.emplace_back(m_sampleRate);

    const auto makeCollector = [this]<typename T>(std::unique_ptr<T>& member) {
        auto collector = std::make_unique<T>(m_sampleRate, m_maxBlockSize, m_channelCount, m_useWorkerThreads);
        collector->create();
        // The member receives the collector only after its create() has run, with buffers and any
        // worker in place.
        member = std::move(collector);
    };
    makeCollector(m_rangeCollector);
    makeCollector(m_integratedCollector);
    reset();
    return kAlgoOk;
}

EAlgoResult Loudness::destroy()
{
    m_integratedCollector.reset();
    m_rangeCollector.reset();
    m_filters.clear();
    m_weights.clear();
    m_work = {};
    return kAlgoOk;
}

void Loudness::reset()
{
    for (KWeighting& filter : m_filters)
        filter.reset();
    if (m_integratedCollector) {
        m_rangeCollector->reset();
        m_integratedCollector->reset();
    }
    momentary = shortTerm = integrated = momentaryMaximum = shortTermMaximum = kNoLoudness;
    momentaryMinimum = shortTermMinimum = kNoMinimum;
    loudnessRange = rangeUpperLevel = rangeLowerLevel = 0;
}

void Loudness::measure(const float* const* channels, int frames)
{
    if (!m_integratedCollector || frames <= 0)
        return;
    for (int channel = 0; channel < m_channelCount; ++channel) {
        const ScopedDenormalsAreZero fastSilence;
        m_filters[channel].filter(channels[channel], m_work[channel], frames);
        Vector::square(m_work[channel], frames);
    }
    m_rangeCollector->processInput(m_work.Channels(), frames);
    m_integratedCollector->processInput(m_work.Channels(), frames);
    publishResults();
}

void Loudness::measureFromDoubles(const double* const* channels, int frames)
{
    measure(MakeThreadLocalChannelCopy(channels, m_channelCount, frames), frames);
}

void Loudness::publishResults()
{
    publish(m_rangeCollector->displayShortTerm(), shortTerm, shortTermMinimum, shortTermMaximum);
    loudnessRange = m_rangeCollector->loudnessRange();
    // An energy of 0, as before the first counted window, reads as -144.
    rangeLowerLevel = loudnessOfPower(m_rangeCollector->lowerEnergy());
    rangeUpperLevel = loudnessOfPower(m_rangeCollector->upperEnergy());

    publish(m_integratedCollector->windowLoudness(), momentary, momentaryMinimum, momentaryMaximum);
    integrated = m_integratedCollector->integratedLoudness();
}

} // namespace Quillmark::DSP
