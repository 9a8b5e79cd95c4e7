#pragma once

#include "components/dsp/buffers/channel_buffers.h"

#include <algorithm>

namespace Quillmark::DSP {

/// Cuts runs of float samples of any length into blocks of one length: the mechanism of both sample collectors.
class BlockGatherer {
public:
    /// The blocks are silent afterwards. Throws TException when memory runs out.
    void allocate(int channels, int blockLength)
    {
        m_input.SetSize(channels, blockLength);
        m_output.SetSize(channels, blockLength);
        clear();
    }

    void release() { *this = {}; }

    void clear()
    {
        m_input.Zero();
        m_output.Zero();
        m_position = 0;
    }

    /// The frames that the current block holds.
    int position() const { return m_position; }

    /// Calls onFull(input blocks, output blocks, length) for each completed block. The outputs, which may be the inputs
    /// or null, receive what that call left in the output blocks, one block late. Without blocks nothing happens.
    template <typename OnFull>
    void feed(const float* const* inputs, float* const* outputs, int frames, OnFull onFull)
    {
        const int length = m_input.FrameCount();
        for (int done = 0; length > 0 && done < frames;) {
            const int run = std::min(frames - done, length - m_position);
            for (int channel = 0; channel < m_input.ChannelCount(); ++channel) {
                std::copy_n(inputs[channel] + done, run, m_input[channel] + m_position);
                if (outputs)
                    std::copy_n(m_output[channel] + m_position, run, outputs[channel] + done);
            }
            done += run;
            m_position = (m_position + run) % length;
            if (m_position == 0)
                onFull(m_input.Channels(), m_output.Channels(), length);
        }
    }

private:
    TChannelBuffers<float> m_input;
    TChannelBuffers<float> m_output;
    int m_position = 0;
};

} // namespace Quillmark::DSP
