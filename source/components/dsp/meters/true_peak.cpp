/*
 * Upsamples each channel by four and keeps its largest magnitude together with the frame it fell
 * in. measure() leaves its arguments in m_block and has one worker for each channel run
 * measureChannel(), which touches no Channel but its own. The workers read m_position as the start
 * of the block, so it moves on only after they have run. create() has to come before the first
 * measure(), as it builds the channels and their workers.
 */
#include "components/dsp/meters/true_peak.h"

#include "components/dsp/meters/upsampler_sinc.h"

namespace Quillmark::DSP {

namespace {

/// For fewer samples than this, waking other threads takes longer than the work.
constexpr int kLeastParallelSamples = 16384;

/// Where the peak first occurs; of two equally large the positive one.
std::ptrdiff_t indexOfPeak(const double* samples, int count, double peak)
{
    const double* end = samples + count;
    // Exact comparison works because peak is the magnitude of one of these samples, so one of the
    // two searches finds it.
    const double* positive = std::find(samples, end, peak);
    return (positive != end ? positive : std::find(samples, end, -peak)) - samples;
}

} // namespace

struct TruePeak::Channel {
    Channel(double sampleRate, int maxBlockSize) : upsampler(sampleRate, maxBlockSize, kFactor) { upsampler.create(); }

    UpsamplerSinc upsampler;
    const double* upsampled = nullptr;
    double maximum = 0;
    int64_t position = -1;
};

TruePeak::TruePeak(double sampleRate, int maxBlockSize, int channelCount, EPoolKind pool)
    : Algo(sampleRate, maxBlockSize), m_channelCount(channelCount), m_tasks(pool)
{
}

TruePeak::~TruePeak() = default;

EAlgoResult TruePeak::setChannelCount(int inputs, int outputs)
{
    if (inputs != outputs)
        return kAlgoRefused;
    if (inputs == m_channelCount && !m_channels.empty())
        return kAlgoOk;
    m_channelCount = inputs;
    return create();
}

int TruePeak::getLatency() const
{
    // The centre is 40 oversampled samples, or 10 frames.
    return m_channels.empty() ? 0 : m_channels.front()->upsampler.centre();
}

EAlgoResult TruePeak::create()
{
    destroy();
    for (int index = 0; index < m_channelCount; ++index)
        m_channels.push_back(std::make_unique<Channel>(m_sampleRate, m_maxBlockSize));
    m_tasks.SetWorkerCount(int(m_channels.size()));
    for (int index = 0; index < m_channelCount; ++index)
        m_tasks.SetWorker(index, [this, index] { measureChannel(index); });
    return kAlgoOk;
}

EAlgoResult TruePeak::destroy()
{
    // The workers go first, since each of them reaches into m_channels by index.
    m_tasks.SetWorkerCount(0);
    m_channels.clear();
    m_position = 0;
    return kAlgoOk;
}

void TruePeak::reset()
{
    clearMaxima();
    m_position = 0;
}

void TruePeak::clearMaxima()
{
    for (const auto& channel : m_channels) {
        channel->maximum = 0;
        channel->position = -1;
    }
}

void TruePeak::measure(const double* const* channels, int frames, double* const* peaksOut)
{
    if (frames <= 0)
        return;
    m_block = {channels, frames, peaksOut};
    // Two channels are measured in parallel from 8192 frames on.
    m_tasks.RunOnWorkers({}, int64_t(frames) * m_channelCount >= kLeastParallelSamples);
    m_position += frames;
}

void TruePeak::measureChannel(int index)
{
    Channel& channel = *m_channels[index];
    const double* samples = channel.upsampled = channel.upsampler.upsample(m_block.channels[index], m_block.frames);
    if (m_block.peaksOut) {
        for (int frame = 0; frame < m_block.frames; ++frame) {
            double peak = 0;
            for (int phase = 0; phase < kFactor; ++phase)
                peak = std::max(peak, std::abs(samples[frame * kFactor + phase]));
            m_block.peaksOut[index][frame] = peak;
        }
    }

    const int count = m_block.frames * kFactor;
    const double peak = Vector::maxAbs(samples, count);
    // Strictly greater, so a later equal peak leaves the first position in place and silence
    // leaves it at -1.
    if (peak > channel.maximum) {
        channel.maximum = peak;
        // Whole division turns the oversampled index into a frame: index 10 in a block that starts
        // at frame 480 gives 480 + 10 / 4 = 482.
        channel.position = m_position + indexOfPeak(samples, count, peak) / kFactor;
    }
}

double TruePeak::overallMaximum() const
{
    double maximum = 0;
    for (const auto& channel : m_channels)
        maximum = std::max(maximum, channel->maximum);
    return maximum;
}

double TruePeak::channelMaximum(int channel) const
{
    return m_channels[channel]->maximum;
}

int64_t TruePeak::channelPosition(int channel) const
{
    return m_channels[channel]->position;
}

// Null until the channel's first block; afterwards it points into the upsampler's buffer, which
// the next block overwrites.
const double* TruePeak::upsampledData(int channel) const
{
    return m_channels[channel]->upsampled;
}

} // namespace Quillmark::DSP
