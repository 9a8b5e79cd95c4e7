#pragma once

#include <cstddef>
#include <cstdint>

// Moves audio between channel buffers (full scale is 1.0) and bytes in the format of a sample-format word. Offsets are
// in frames and the bytes need no alignment. A word that names no known format leaves the destination untouched.
// Any thread may call these, the real-time thread included.

/// As a channel index: every channel.
inline constexpr int kAllChannels = -1;

/// Writes one channel as consecutive samples, or interleaves all of them. Integers are saturated, then truncated toward
/// zero.
void ConvertAudioSamples(const double* const* channels, int channel, int sourceOffset, int channelCount, int frames,
                         void* destination, int destinationOffset, uint32_t format);
void ConvertFloatAudioSamples(const float* const* channels, int channel, int sourceOffset, int channelCount, int frames,
                              void* destination, int destinationOffset, uint32_t format);

/// Reads one channel of interleaved frames into destinationChannel, or every channel into the one of the same index.
/// A null source reads as silence. Floating-point input is cleaned: NaN becomes 0 and infinity full scale.
void ReadAudioSamples(const void* source, int sourceOffset, int channelCount, int sourceChannel, int frames,
                      double* const* channels, int destinationOffset, int destinationChannel, uint32_t format);
void ReadFloatAudioSamples(const void* source, int sourceOffset, int channelCount, int sourceChannel, int frames,
                           float* const* channels, int destinationOffset, int destinationChannel, uint32_t format);

/// The top 16 bits of sample number index * stride; 0 for null data or an unknown format.
int SampleAsInt16(const void* data, int stride, int index, uint32_t format);
