#pragma once

#include <cstdint>

struct FIO_THostInfo;
struct FIO_TPluginInfo;

// The Ogg Vorbis format module: decoding through libvorbisfile to 16-bit samples, encoding planar floats through
// libvorbisenc. All file access goes through the host's callbacks. Any thread; each decoder and encoder belongs to one
// caller at a time.

/// Fills the record of the Ogg Vorbis format for index 0 and answers 1; 0 for any other index.
int Ogg_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);

/// The encoder settings block: thirteen little-endian 32-bit fields.
struct TOggEncodingSettings {
    int32_t mode = 1;          ///< 1 variable bit rate steered by quality, 0 average bit rate.
    int32_t bitRate = 128000;  ///< For the average bit rate, in bits per second.
    int32_t quality = 600;     ///< Quality times 1000, for the variable bit rate.
    int32_t reserved[10] = {}; ///< Carried along unchanged.
};
static_assert(sizeof(TOggEncodingSettings) == 52);
