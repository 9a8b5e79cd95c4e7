#pragma once

#include <cstdint>

namespace Quillmark::Mp2 {

/// The twelve fields of a frame header after the sync word. layer is the layer number (1 to 4), errorProtection 1
/// when a check word follows the header.
struct TMp2FrameHeader {
    int32_t ID = 0;
    int32_t layer = 0;
    int32_t errorProtection = 0;
    int32_t bitrate_index = 0;
    int32_t sampling_frequency = 0;
    int32_t padding_bit = 0;
    int32_t private_bit = 0;
    int32_t mode = 0;
    int32_t mode_extension = 0;
    int32_t copyright = 0;
    int32_t original_copy = 0;
    int32_t emphasis = 0;
};

struct TMp2AllocEntry {
    int32_t steps = 0;
    int32_t bits = 0;
    /// 1 when the three samples of a granule share one code, 3 when each has its own.
    int32_t group = 0;
    /// The class of quantisation.
    int32_t quant = 0;
};

/// Entry 0 of a subband holds the width of its allocation field in bits.
struct TMp2AllocTable {
    TMp2AllocEntry entries[32][16];
};

constexpr int kMp2LargestFrame = 1729;

/// kbit/s by ID, layer (1 to 3) and bit-rate index; 0 for free format and the forbidden index.
int mp2BitRate(int id, int layer, int bitrate_index);
/// Hz by ID and sample-rate index; 0 for the reserved index.
int mp2SampleRate(int id, int sampling_frequency);
/// Bytes of a frame, header included.
int mp2FrameLength(const TMp2FrameHeader& header);
/// The Layer II allocation table (0 to 4) for a frame.
int mp2AllocTableNumber(const TMp2FrameHeader& header);
/// Expands a table and returns its subband count.
int mp2ExpandAllocTable(int number, TMp2AllocTable& table);
int mp2JointStereoBound(int mode_extension);

/// The constants C and D of the classes of quantisation, 17 each.
const double* mp2QuantC();
const double* mp2QuantD();
/// The 64 scale factors by index; 63 holds 1e-20.
const double* mp2ScaleFactors();
/// The 512 coefficients of the synthesis window.
const double* mp2SynthesisWindow();

/// The check word over bits of which each array element holds one, most significant first, starting from a register.
uint32_t mp2CrcUpdate(uint32_t crc, const uint8_t* bits, int count);

} // namespace Quillmark::Mp2
