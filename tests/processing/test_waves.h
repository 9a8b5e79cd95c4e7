#pragma once

#include "audio/files/creating/create_audio_file.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "components/dsp/conversion/sample_format.h"
#include "wave/document/wave.h"

#include <functional>
#include <vector>

// Small waves with known samples for the tests of the processes, and a way to read them back.

/// A float wave of the channels and frames whose samples the function gives.
inline TRef<TWave> MakeWave(int channels, int frames, int rate, const std::function<double(int, int)>& sample)
{
    TChannelBuffers<double> buffer(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer[c][i] = sample(c, i);
    TSamplePattern pattern = channels == 1 ? kMonoSamplePattern : kDefaultSamplePattern;
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    pattern.sampleRate = rate;
    return TRef<TWave>(new TWave(CreateAudioFileFromBuffer(buffer, -1, pattern), {}));
}

/// The samples of one channel as the wave holds them now.
inline std::vector<float> ChannelSamples(const TWave& wave, int channel)
{
    TChannelBuffers<float> buffer;
    const int64_t length = wave.Content().segmentLists.value(channel)->GetLength();
    if (length == 0)
        return {};
    EXPECT_TRUE(TWave::ReadRangeIntoBuffer(wave.VersionControl().CurrentHandle(),
                                           {0, length - 1, uint64_t(1) << channel}, buffer));
    return std::vector<float>(buffer[0], buffer[0] + length);
}
