/*
 * Moves samples between separate channel buffers and packed bytes in either direction. The public
 * functions for double and float forward to shared templates, which settle the channel selection
 * and offsets first. WithCodec then picks the codec once per call or channel, so the inner loops
 * run without testing the format for each sample. Reading handles one channel at a time with a
 * stride, while writing interleaves the whole set in one go.
 */
#include "components/dsp/conversion/sample_conversion.h"

#include "components/dsp/conversion/sample_codecs.h"
#include "components/dsp/vector/vector_math.h"

namespace {

using Count = std::ptrdiff_t;
using SampleCodecs::WithCodec;

// Mono and stereo get loops of their own, which the compiler can vectorise because it knows their strides.

template <typename Codec, typename T>
void Interleave(const T* const* channels, Count channelCount, Count offset, Count frames, uint8_t* __restrict bytes)
{
    // Needs at least one channel, which Write has checked. The bytes must not overlap the samples,
    // since __restrict promises the compiler that storing bytes changes no input.
    const T* first = channels[0] + offset;
    if (channelCount == 1) {
        for (Count i = 0; i < frames; ++i)
            Codec::Store(first[i], bytes + i * Codec::kBytes);
    } else if (channelCount == 2) {
        const T* second = channels[1] + offset;
        for (Count i = 0; i < frames; ++i) {
            Codec::Store(first[i], bytes + 2 * i * Codec::kBytes);
            Codec::Store(second[i], bytes + (2 * i + 1) * Codec::kBytes);
        }
    } else {
        for (Count channel = 0; channel < channelCount; ++channel) {
            const T* samples = channels[channel] + offset;
            // Sample 2 of channel 1 among 3 channels is number 2 * 3 + 1 = 7, which starts at byte
            // 21 in a three-byte format.
            for (Count i = 0; i < frames; ++i)
                Codec::Store(samples[i], bytes + (i * channelCount + channel) * Codec::kBytes);
        }
    }
}

// Takes every stride-th sample, starting at the first byte given. The lambda is compiled
// separately for each type of step: an integral_constant makes the stride part of the type, while
// other strides remain a run-time value.
template <typename Codec, typename T>
void Extract(const uint8_t* bytes, Count stride, Count frames, T* __restrict samples)
{
    const auto run = [&](auto step) {
        for (Count i = 0; i < frames; ++i)
            samples[i] = Codec::template Load<T>(bytes + i * step * Codec::kBytes);
    };
    if (stride == 1)
        run(std::integral_constant<Count, 1>());
    else if (stride == 2)
        run(std::integral_constant<Count, 2>());
    else
        run(stride);
}

template <typename T>
void Write(const T* const* channels, int channel, Count sourceOffset, Count channelCount, Count frames,
           void* destination, Count destinationOffset, uint32_t format)
{
    // A single channel is written as if it were the only one. The destination offset then counts
    // single samples: offset 10 in a 16-bit format is byte 20, whatever channel count was passed.
    if (channel >= 0) {
        channels += channel;
        channelCount = 1;
    }
    // Also keeps Interleave from reading channels[0] of an empty table.
    if (frames <= 0 || channelCount <= 0)
        return;
    WithCodec(format, [&]<typename Codec>(Codec) {
        uint8_t* bytes = static_cast<uint8_t*>(destination) + destinationOffset * channelCount * Codec::kBytes;
        Interleave<Codec>(channels, channelCount, sourceOffset, frames, bytes);
    });
}

template <typename T>
void ReadChannel(const void* source, Count firstSample, Count stride, Count frames, T* samples, uint32_t format)
{
    // Tested before the format, so a null source clears the samples even when the format is
    // unknown.
    if (!source)
        return Quillmark::DSP::Vector::zero(samples, frames);
    WithCodec(format, [&]<typename Codec>(Codec) {
        Extract<Codec>(static_cast<const uint8_t*>(source) + firstSample * Codec::kBytes, stride, frames, samples);
    });
}

template <typename T>
void Read(const void* source, Count sourceOffset, Count channelCount, int sourceChannel, Count frames,
          T* const* channels, Count destinationOffset, int destinationChannel, uint32_t format)
{
    if (frames <= 0)
        return;
    // The start is counted in samples over all channels: frame 4, channel 1 of stereo is sample 9.
    // ReadChannel then steps by the channel count to stay on that channel.
    const auto read = [&](int from, int to) {
        ReadChannel(source, sourceOffset * channelCount + from, channelCount, frames, channels[to] + destinationOffset,
                    format);
    };
    // A negative destination channel means the same index as the source. When all channels are
    // read, the destination channel is ignored.
    if (sourceChannel >= 0)
        return read(sourceChannel, destinationChannel >= 0 ? destinationChannel : sourceChannel);
    for (int channel = 0; channel < channelCount; ++channel)
        read(channel, channel);
}

} // namespace

void ConvertAudioSamples(const double* const* channels, int channel, int sourceOffset, int channelCount, int frames,
                         void* destination, int destinationOffset, uint32_t format)
{
    Write(channels, channel, sourceOffset, channelCount, frames, destination, destinationOffset, format);
}

void ConvertFloatAudioSamples(const float* const* channels, int channel, int sourceOffset, int channelCount, int frames,
                              void* destination, int destinationOffset, uint32_t format)
{
    Write(channels, channel, sourceOffset, channelCount, frames, destination, destinationOffset, format);
}

void ReadAudioSamples(const void* source, int sourceOffset, int channelCount, int sourceChannel, int frames,
                      double* const* channels, int destinationOffset, int destinationChannel, uint32_t format)
{
    Read(source, sourceOffset, channelCount, sourceChannel, frames, channels, destinationOffset, destinationChannel,
         format);
}

void ReadFloatAudioSamples(const void* source, int sourceOffset, int channelCount, int sourceChannel, int frames,
                           float* const* channels, int destinationOffset, int destinationChannel, uint32_t format)
{
    Read(source, sourceOffset, channelCount, sourceChannel, frames, channels, destinationOffset, destinationChannel,
         format);
}

int SampleAsInt16(const void* data, int stride, int index, uint32_t format)
{
    int sample = 0;
    if (data) {
        WithCodec(format, [&]<typename Codec>(Codec) {
            // Widened before multiplying, so that a large index times the stride does not overflow
            // int.
            sample = Codec::LoadInt16(static_cast<const uint8_t*>(data) + Count(index) * stride * Codec::kBytes);
        });
    }
    return sample;
}
