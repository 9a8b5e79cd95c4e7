#pragma once

#include "components/dsp/buffers/channel_ring.h"

/// Delays multichannel audio by a fixed number of frames, to compensate for latency elsewhere.
class TDelayLine {
public:
    /// Valid until the next call of Process or Prepare.
    struct TOutput {
        double** channels = nullptr;
        int frames = 0;
        int channelCount = 0;
    };

    /// Without preFill the output starts with the delay in silence. With it the first frames are swallowed instead,
    /// so the output starts at once and comes out short by the delay.
    void Prepare(int channels, bool preFill, int delay);
    /// Allocates only when a block is longer than all before it.
    TOutput Process(const double* const* input, int offset, int frames);

    int Delay() const { return m_delay; }
    int PreFillLeft() const { return m_preFillLeft; }
    int LastOutput() const { return m_lastOutput; }
    /// The frames that have gone in and not yet come out.
    TChannelRing<double>& Ring() { return m_ring; }

private:
    TChannelRing<double> m_ring;
    TSizedChannelBuffers m_scratch;
    int m_delay = 0;
    int m_preFillLeft = 0;
    int m_lastOutput = 0;
};
