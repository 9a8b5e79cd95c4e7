#pragma once

#include <cstdint>

struct FIO_THostInfo;
struct FIO_TPluginInfo;

// The MPEG-1 Layer II format module: decoding to 16-bit samples and encoding interleaved floats with our own Layer II
// codec. All file access goes through the host's callbacks. Any thread; each decoder and encoder belongs to one caller
// at a time.

/// The encoder settings block: 144 bytes, little-endian, of which the codec reads the first 20.
struct TMp2Settings {
    int32_t bitRate = 192; ///< kbit/s.
    int32_t psychoModel = 1;
    int32_t channelMode = 0; ///< 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel.
    uint8_t copyright = 0;
    uint8_t original = 0;
    uint8_t checksum = 0;
    uint8_t privateBit = 0;
    int32_t peaks = 1; ///< Every frame carries the channels' peaks as ancillary data.
    uint8_t reserved[124] = {};
};
static_assert(sizeof(TMp2Settings) == 144);

/// Fills the record of the MP2 format for index 0 and answers 1; 0 for any other index.
int Mp2_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);
