#pragma once

#include <cstdint>

struct FIO_THostInfo;
struct FIO_TPluginInfo;

// The FLAC format module: lossless FLAC files, read and written by path through libFLAC, with their Vorbis comments.
// Any thread; each decoder and encoder belongs to one caller at a time.

/// Fills the record of the FLAC format for index 0 and answers 1; 0 for any other index.
int Flac_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);

/// The settings block of the FLAC encoder: the compression level, 0 to 8, and reserved bytes carried along.
struct TFlacEncodingSettings {
    int32_t compressionLevel = 5;
    char reserved[40] = {};
};
static_assert(sizeof(TFlacEncodingSettings) == 44);
