/*
 * Delays audio through a ring of frames. Prepare fills the ring with silence or has Process
 * swallow the first input into it. A later block then starts with frames from the ring, continues
 * with its own input and leaves its last frames in the ring.
 */
#include "components/dsp/buffers/delay_line.h"

#include <algorithm>

void TDelayLine::Prepare(int channels, bool preFill, int delay)
{
    m_delay = std::max(delay, 0);
    m_ring.Prepare(channels, m_delay);
    m_preFillLeft = preFill ? m_delay : 0;
    if (!preFill)
        m_ring.WriteSilence(m_delay);
    m_scratch.SetSize(channels, std::max(m_delay, m_scratch.FrameCount()));
}

TDelayLine::TOutput TDelayLine::Process(const double* const* input, int offset, int frames)
{
    frames = std::max(frames, 0);
    if (m_scratch.FrameCount() < frames)
        m_scratch.SetFrameCount(frames + frames / 2, true);

    const int swallowed = m_ring.Write(input, offset, std::min(frames, m_preFillLeft));
    m_preFillLeft -= swallowed;
    offset += swallowed;
    frames -= swallowed;

    // With a delay of 3 and a block of 5, 3 frames come from the ring, 2 straight from the input,
    // and the last 3 inputs refill the ring.
    const int delayed = m_ring.Read(m_scratch.Channels(), 0, frames);
    const int direct = frames - delayed;
    for (int channel = 0; channel < m_scratch.ChannelCount(); ++channel)
        std::copy_n(input[channel] + offset, direct, m_scratch[channel] + delayed);
    m_ring.Write(input, offset + direct, delayed);

    m_lastOutput = frames;
    return {m_scratch.Channels(), frames, m_scratch.ChannelCount()};
}
