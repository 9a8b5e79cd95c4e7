#pragma once

#include "components/dsp/buffers/channel_buffers.h"

#include <algorithm>

/// Channel buffers that are partly filled: the first frameCount frames hold audio, and the first consumed of those
/// have been used already.
template <typename T>
struct TChannelBlock {
    int frameCount = 0;
    int consumed = 0;
    TChannelBuffers<T> buffers;

    TChannelBlock() = default;
    TChannelBlock(int channels, int capacity) : buffers(channels, capacity, EBufferClear::All) {}

    int Capacity() const { return buffers.FrameCount(); }

    /// Moves the frames not yet consumed to the front, then changes the capacity. Added room is silent.
    void Resize(int capacity)
    {
        if (consumed > 0) {
            for (int channel = 0; channel < buffers.ChannelCount(); ++channel)
                std::copy(buffers[channel] + consumed, buffers[channel] + frameCount, buffers[channel]);
            frameCount -= consumed;
            consumed = 0;
        }
        buffers.SetFrameCount(capacity, true);
        frameCount = std::min(frameCount, capacity);
    }
};
