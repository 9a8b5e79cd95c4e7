/*
 * Slides a windowed sinc over a ring of recent input and takes one weighted sum for each output
 * frame. Process() tops up the ring and starts only when it is full, then alternates Interpolate()
 * and Advance() until the output is full, the input runs short or the total length is reached.
 * m_phase holds the position between two input frames and m_consumed the whole frames passed.
 * After End, silence stands in for input.
 */
#include "components/dsp/resampling/sinc_interpolator.h"

#include "components/dsp/vector/vector_math.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kLeastLatency = 128;
constexpr int kLeastHistory = 1024;
constexpr int kHistoryGranule = 128;
constexpr double kLargestRatio = 1e6;

double StepOf(double ratio)
{
    // A ratio of 1.5 gives 180 phases. The limit keeps the step within int; a ratio of 0 or less,
    // or NaN, gives 0, which holds the position.
    return ratio > 0 ? float(std::min(ratio, kLargestRatio) * TSincTable::kPhases) : 0;
}

int HistoryLength(int latency, int halfTaps)
{
    const int firstOutputNeeds = latency + halfTaps + 1;
    return std::max(kLeastHistory, (firstOutputNeeds + kHistoryGranule - 1) / kHistoryGranule * kHistoryGranule);
}

} // namespace

// Initialised in order of declaration: the table, the latency and the history each need the one
// before.
TSincInterpolator::TSincInterpolator(int channels, int64_t totalLength, double ratio, TSpeedFunction speed,
                                     bool absorbWhenFull)
    : m_step(StepOf(ratio)), m_table(int(m_step)), m_latency(std::max(kLeastLatency, m_table.HalfTaps())),
      m_history(channels, HistoryLength(m_latency, m_table.HalfTaps())), m_taps(m_table.TapCount()),
      m_speed(std::move(speed)), m_absorbWhenFull(absorbWhenFull), m_totalLength(totalLength),
      m_leadIn(m_latency - m_table.HalfTaps())
{
}

EBlockResult TSincInterpolator::Process(const double* const* input, int frames, TChannelBlock<double>& output,
                                        EBlockMode mode)
{
    if (mode == EBlockMode::Start) {
        m_pendingOffset = 0;
        m_pendingCount = std::max(frames, 0);
    }
    m_draining = mode == EBlockMode::End;
    if (m_draining)
        BeginDraining();

    output.frameCount = 0;
    bool supplied = FillHistory(input);
    // Happens once. With a latency of 128 and 19 half-taps it drops 109 frames, which puts the
    // middle tap on frame 128, the first real one.
    if (supplied)
        m_history.Skip(std::exchange(m_leadIn, 0));
    while (supplied && !ReachedEnd() && output.frameCount < output.Capacity()) {
        Interpolate(output);
        supplied = Advance(input);
    }

    if (!supplied || ReachedEnd())
        return m_draining ? EBlockResult::Finished : EBlockResult::InputTaken;
    if (m_absorbWhenFull && !m_draining) {
        FillHistory(input);
        if (m_pendingCount == 0)
            return EBlockResult::InputTaken;
    }
    return EBlockResult::CallAgain;
}

void TSincInterpolator::BeginDraining()
{
    m_pendingCount = 0;
    // An unknown length becomes all frames written less the latency, so 5128 written give 5000. It
    // is settled at the first End, before silence enters the history.
    if (m_totalLength < 0)
        m_totalLength =
            std::max<int64_t>(0, m_consumed + m_history.Fill() - m_framesToDrop - m_leadIn - m_table.HalfTaps());
}

// True when the history is full.
bool TSincInterpolator::FillHistory(const double* const* input)
{
    // A step can pass more frames than the history holds: 3000 from a full history of 1024 leave
    // 1976, dropped as 1024 and then 952.
    do {
        m_framesToDrop -= m_history.Skip(m_framesToDrop);
        if (m_draining) {
            m_history.WriteSilence(m_history.FreeFrames());
        } else {
            const int taken = m_history.Write(input, m_pendingOffset, m_pendingCount);
            m_pendingOffset += taken;
            m_pendingCount -= taken;
        }
    } while (m_framesToDrop > 0 && m_history.Fill() > 0);
    return m_history.FreeFrames() == 0;
}

void TSincInterpolator::Interpolate(TChannelBlock<double>& output)
{
    using Quillmark::DSP::Vector::dot;

    m_table.GetTaps(m_phase, m_taps.data());
    const int oldest = m_history.ReadIndex();
    // With 39 taps, a capacity of 1024 and the oldest frame at 1000, 24 taps lie before the wrap
    // and 15 after it.
    const int beforeWrap = std::min(m_table.TapCount(), m_history.Capacity() - oldest);
    const int afterWrap = m_table.TapCount() - beforeWrap;
    for (int channel = 0; channel < m_history.ChannelCount(); ++channel) {
        const double* samples = m_history.Storage()[channel];
        double value = dot(m_taps.data(), samples + oldest, beforeWrap);
        if (afterWrap > 0)
            value += dot(m_taps.data() + beforeWrap, samples, afterWrap);
        output.buffers[channel][output.frameCount] = value;
    }
    ++output.frameCount;
}

// False when the next output frame has to wait for more input.
bool TSincInterpolator::Advance(const double* const* input)
{
    if (m_speed)
        m_step = StepOf(m_speed(m_consumed));
    m_phase += m_step;
    // Phase 100 plus a step of 180 gives 280, which is 2 frames and phase 40.
    const int frames = int(m_phase) / TSincTable::kPhases;
    m_phase -= frames * TSincTable::kPhases;
    m_consumed += frames;

    m_framesToDrop = frames - m_history.Skip(frames);
    return m_history.Fill() >= m_table.TapCount() || FillHistory(input);
}
