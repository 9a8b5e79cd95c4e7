#pragma once

#include "components/dsp/buffers/channel_buffers.h"

/// Working buffers of one thread, for the length of one processing call. Whoever uses a set sizes it first and must
/// not count on its content after calling other processing code.
struct TThreadScratch {
    TChannelBuffers<float> floatInput;
    TChannelBuffers<float> floatOutput;
    TChannelBuffers<float> floatExtra;
    TChannelBuffers<double> doubleInput;
    TChannelBuffers<double> doubleOutput;
    TChannelBuffers<double> doubleExtra;
};

/// The calling thread's scratch, made on first use and destroyed with the thread. Never null.
TThreadScratch* threadScratchBuffers();

/// Converts the channels to single precision in the thread's floatInput set; null channels are skipped and a null
/// table gives null. The result is valid until the thread uses that set again.
float** MakeThreadLocalChannelCopy(const double* const* channels, int channelCount, int frames);

/// Presents double audio to a processor that only knows floats, through the calling thread's scratch.
struct TFloatChannelView {
    TFloatChannelView(const double* const* source, double* const* destination, int channelCount, int frames);

    float** inputs;  ///< The source, converted.
    float** outputs; ///< Room for the processor's result.
    double* const* destination;
    int channelCount;
    int frames;
};
