/*
 * Chooses one of two engines at construction and sends every block to it, so exactly one of
 * m_interpolator and m_highQuality is set. The interpolator can stop at a full output and ask to
 * be called again, whereas Convert() takes the whole block and lets the output grow. The first End
 * switches the high-quality engine to Flush() for good, so such a converter serves a single
 * stream.
 */
#include "components/dsp/resampling/sample_rate_converter.h"

#include "components/dsp/resampling/vitreo_resampler.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

constexpr int kConvertedFrames = 2048;

std::atomic<int> defaultQuality = TVitreoResampler2::kBestQuality;

// The high-quality engine takes its rates as int, so 44100 qualifies and 44100.5 does not; NaN
// fails the first comparison.
bool IsWholeRate(double rate)
{
    return rate > 0 && rate <= std::numeric_limits<int>::max() && rate == std::floor(rate);
}

} // namespace

TSampleRateConverter::TSampleRateConverter(int channels, int64_t totalLength, int sourceRate, int* latency, int quality,
                                           double targetRate)
    : m_channels(channels), m_sourceRate(sourceRate), m_targetRate(targetRate)
{
    if (IsWholeRate(targetRate))
        TryHighQuality(quality > TVitreoResampler2::kBestQuality ? DefaultQuality() : quality);
    if (!m_highQuality) {
        // The ratio is in input frames for each output frame: 48000 to 32000 gives 1.5. Rates that
        // are not positive fall back to 1.
        const double ratio = sourceRate > 0 && targetRate > 0 ? sourceRate / targetRate : 1;
        m_interpolator = std::make_unique<TSincInterpolator>(channels, totalLength, ratio, nullptr, false);
    }
    if (latency)
        *latency = Latency();
}

// The ratio of 1 only fixes the table's cut-off, since the speed function supplies every step.
TSampleRateConverter::TSampleRateConverter(int channels, int64_t totalLength, int sourceRate, int* latency,
                                           TSpeedFunction speed, bool absorbWhenFull)
    : m_channels(channels), m_sourceRate(sourceRate),
      m_interpolator(std::make_unique<TSincInterpolator>(channels, totalLength, 1, std::move(speed), absorbWhenFull))
{
    if (latency)
        *latency = Latency();
}

TSampleRateConverter::~TSampleRateConverter() = default;

void TSampleRateConverter::TryHighQuality(int quality)
{
    auto resampler = std::make_unique<TVitreoResampler2>(m_channels, m_sourceRate, int(m_targetRate), quality);
    if (!resampler->create())
        return;
    m_converted.SetSize(m_channels, kConvertedFrames);
    m_cursors.resize(m_channels);
    // Handed over last, so that a refusal leaves the pointer null and the constructor builds the
    // interpolator.
    m_highQuality = std::move(resampler);
}

EBlockResult TSampleRateConverter::Process(const double* const* input, int frames, TChannelBlock<double>& output,
                                           EBlockMode mode, int* pendingLeft)
{
    EBlockResult result;
    if (m_interpolator)
        result = m_interpolator->Process(input, frames, output, mode);
    else if (mode == EBlockMode::End || m_flushing)
        result = Flush(output);
    else
        result = Convert(input, frames, output);

    if (pendingLeft)
        *pendingLeft = m_interpolator ? m_interpolator->PendingFrames() : 0;
    return result;
}

EBlockResult TSampleRateConverter::ProcessBlock(TSampleRateConverter& converter, const TChannelBlock<double>& input,
                                                TChannelBlock<double>& output, EBlockMode mode)
{
    return converter.Process(input.buffers.Channels(), input.frameCount, output, mode);
}

EBlockResult TSampleRateConverter::Convert(const double* const* input, int frames, TChannelBlock<double>& output)
{
    output.frameCount = output.consumed = 0;
    // Each round yields at most kConvertedFrames, so a block may take several; done moves on by
    // what the engine really took.
    for (int done = 0; done < frames;) {
        for (int channel = 0; channel < m_channels; ++channel)
            m_cursors[channel] = input[channel] + done;
        int offered = frames - done;
        int produced = kConvertedFrames;
        done += m_highQuality->process(m_cursors.data(), m_converted.Channels(), &offered, &produced);

        // Earlier rounds are already in the output, so Resize has to keep them.
        if (output.frameCount + produced > output.Capacity())
            output.Resize(output.frameCount + produced);
        for (int channel = 0; channel < m_channels; ++channel)
            std::copy_n(m_converted[channel], produced, output.buffers[channel] + output.frameCount);
        output.frameCount += produced;
    }
    return output.frameCount > 0 ? EBlockResult::InputTaken : EBlockResult::NoOutput;
}

EBlockResult TSampleRateConverter::Flush(TChannelBlock<double>& output)
{
    m_flushing = true;
    // The count goes in as the room and comes back as the frames written. The output needs some
    // capacity, because a count of 0 ends the stream.
    output.frameCount = output.Capacity();
    m_highQuality->flush(output.buffers.Channels(), &output.frameCount);
    return output.frameCount > 0 ? EBlockResult::CallAgain : EBlockResult::Finished;
}

void TSampleRateConverter::SetTotalLength(int64_t frames)
{
    if (m_interpolator)
        m_interpolator->SetTotalLength(frames);
}

int TSampleRateConverter::Latency() const
{
    // The high-quality engine needs no lead-in from the caller.
    return m_interpolator ? m_interpolator->Latency() : 0;
}

int64_t TSampleRateConverter::Consumed() const
{
    return m_interpolator ? m_interpolator->Consumed() : 0;
}

int TSampleRateConverter::DefaultQuality()
{
    return defaultQuality;
}

void TSampleRateConverter::SetDefaultQuality(int quality)
{
    defaultQuality = quality;
}
