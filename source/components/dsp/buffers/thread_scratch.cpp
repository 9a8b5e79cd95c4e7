/*
 * Lends each thread one set of reusable buffers, through which double audio is turned into floats.
 * The channel copy and the float view both work on that set, so a second view on the same thread
 * overwrites the first one's samples.
 */
#include "components/dsp/buffers/thread_scratch.h"

#include "components/dsp/vector/vector_math.h"

TThreadScratch* threadScratchBuffers()
{
    thread_local TThreadScratch scratch;
    return &scratch;
}

float** MakeThreadLocalChannelCopy(const double* const* channels, int channelCount, int frames)
{
    if (!channels)
        return nullptr;
    TChannelBuffers<float>& copy = threadScratchBuffers()->floatInput;
    copy.SetSize(channelCount, frames);
    for (int channel = 0; channel < channelCount; ++channel) {
        if (channels[channel])
            Quillmark::DSP::Vector::convert(channels[channel], copy[channel], copy.FrameCount());
    }
    return copy.Channels();
}

TFloatChannelView::TFloatChannelView(const double* const* source, double* const* destination, int channelCount,
                                     int frames)
    : destination(destination), channelCount(channelCount), frames(frames)
{
    TThreadScratch& scratch = *threadScratchBuffers();
    // Both sets get the same shape before any pointer is taken from them.
    scratch.floatInput.SetSize(channelCount, frames);
    scratch.floatOutput.SetSize(channelCount, frames);
    MakeThreadLocalChannelCopy(source, channelCount, frames);
    // Taken from the set rather than from the copy's result, which is null for a null source.
    inputs = scratch.floatInput.Channels();
    outputs = scratch.floatOutput.Channels();
}
