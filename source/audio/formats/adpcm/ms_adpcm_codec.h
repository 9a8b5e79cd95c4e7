#pragma once

#include <cstdint>

// The block codec of Microsoft ADPCM: 4-bit codes in self-contained blocks of one or two channels, each block opening
// with a predictor number, a delta and two plain samples per channel. Pure functions; any thread.

/// The sizes of one block for a channel count and a sample rate.
struct TAdpcmGeometry {
    int32_t blockBytes = 0;
    int32_t samplesPerBlock = 0; ///< Per channel.
    int32_t averageBytesPerSecond = 0;
};

TAdpcmGeometry AdpcmGeometry(int channels, int sampleRate);

/// The seven predictor pairs of the format, newer sample first.
inline constexpr int16_t kAdpcmCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                                     {240, 0}, {460, -208}, {392, -232}};

/// Encodes `samplesPerBlock` interleaved frames into `blockBytes` bytes. The frames are replaced by what a decoder
/// will reconstruct.
void EncodeAdpcmBlock(int16_t* frames, int channels, int samplesPerBlock, uint8_t* block, int blockBytes);
/// Decodes a whole block into `samplesPerBlock` interleaved frames.
void DecodeAdpcmBlock(const uint8_t* block, int blockBytes, int channels, int samplesPerBlock, int16_t* frames);
