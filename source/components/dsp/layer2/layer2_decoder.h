#pragma once

#include "components/dsp/layer2/layer2_format.h"

#include <cstdint>
#include <memory>

namespace Quillmark::Mp2 {

struct TMp2FrameInfo {
    TMp2FrameHeader header;
    int32_t mode = 0;
    int32_t channels = 0;
    int32_t jsbound = 0;
    int32_t sblimit = 0;
    /// The number of the expanded table, -1 when none is.
    int32_t allocTableNumber = -1;
    std::unique_ptr<TMp2AllocTable> allocTable;
};

/// A frame unpacked to one byte per bit. A read beyond the end gives 0 and leaves the position.
struct TMp2BitReader {
    const uint8_t* data = nullptr;
    int32_t bytePosition = 0;
    std::unique_ptr<uint8_t[]> bits;
    int32_t size = 0;
    int32_t position = 0;

    uint32_t read(int count);
};

/// The decoder of Layer II (and Layer I) frames into interleaved 16-bit samples. The caller fills the input buffer
/// from its front: inputFill bytes are held, inputFree more fit.
struct TMp2Decoder {
    int32_t synthesisOffset = 64;
    int32_t pcmBlock[2][96] = {};
    uint32_t sampleCodes[2][3][32] = {};
    double requantised[2][32][36] = {};
    double synthesisInput[12][2][3][32] = {};
    double synthesisMatrix[64][32] = {};
    double synthesisBuffers[2][1024] = {};
    TMp2FrameInfo frameInfo;
    TMp2BitReader bitReader;
    uint32_t crc_check = 0;
    uint32_t crcComputed = 0;
    int32_t layerIAllocation[2][32] = {};
    int32_t layerIIAllocation[2][32] = {};
    int32_t scfsi[2][32] = {};
    int32_t scaleFactorIndices[2][3][32] = {};
    int32_t granuleGroups = 0;
    int32_t outputChannels = 2;
    std::unique_ptr<uint8_t[]> input;
    std::unique_ptr<uint8_t[]> staging;
    int32_t inputSize = 4096;
    int32_t stagingSize = 32768;
    int32_t inputFree = 0;
    int32_t inputFill = 0;
    int32_t endOfInput = 0;
    /// Bytes that the current frame takes.
    int32_t frameBytes = 0;
};

/// A new decoder, or null when it could not be made.
TMp2Decoder* NewMp2Decoder();
/// Allocates the buffers and prepares the synthesis. Returns 1; throws the integer 0 when memory runs out.
int Mp2DecoderInit(TMp2Decoder* decoder);
void Mp2DecoderFree(TMp2Decoder* decoder);
/// Decodes the frame at the front of the input buffer into output, which holds one frame. Returns the samples per
/// channel, 0 when more input is needed, -1 at the end or on an error; bytes receives what was written.
int32_t Mp2DecodeFrame(TMp2Decoder* decoder, uint8_t* output, int32_t capacity, int32_t* bytes);

/// The synthesis of one slot of one channel into 32 samples.
void Mp2SynthesisFilter(TMp2Decoder* decoder, const double* subbands, int channel, int32_t* output);

} // namespace Quillmark::Mp2
