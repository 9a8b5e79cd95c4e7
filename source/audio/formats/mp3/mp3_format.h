#pragma once

#include <cstdint>

struct FIO_THostInfo;
struct FIO_TPluginInfo;

// The MP3 format module: MPEG audio files decoded through libmpg123 and written through LAME. It reads and writes
// through the host's callbacks, never by path. Any thread; each decoder and encoder belongs to one caller at a time.

/// Fills the record of the MP3 format for index 0 and answers 1; 0 for any other index.
int Mp3_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);

/// The encoder settings block, 44 bytes, little-endian. `encoder` chooses between two encoders that are both LAME here.
struct TMp3Settings {
    int32_t bitRate = 128000;
    int32_t sampleRate = 44100;
    int32_t formatTag = 2;
    int32_t channelMode = 2; ///< 1 mono, 2 stereo, 3 stereo with intensity coding, 4 dual mono.
    int32_t method = 0;      ///< 0 fastest to 2 highest quality.
    int32_t reserved20 = 2;
    int32_t encoder = 0;
    int32_t vbrQuality = 100; ///< 100, 80, 60, 40 or 20, for variable bit rate.
    uint8_t constantBitRate = 1;
    uint8_t intensityStereo = 1;
    uint8_t reserved34 = 0;
    uint8_t reserved35 = 0;
    uint8_t checksum = 0;
    uint8_t privateBit = 0;
    uint8_t copyright = 0;
    uint8_t original = 0;
    uint8_t noLongFrames = 1;
    uint8_t vbrHeaderInfo = 1;
    uint8_t sizeCompensation = 1;
    uint8_t padding = 0;
};
static_assert(sizeof(TMp3Settings) == 44);
