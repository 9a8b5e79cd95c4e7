#pragma once

#include "audio/files/registry/fio_plugin.h"

#include <vector>

struct TMp3Settings;

// Writing MP3 files through LAME, for the MP3 format module: interleaved 32-bit floats in, frames out through the
// host's write callback at explicit positions. Any thread; each encoder belongs to one caller at a time.

void* Mp3InitEncoding(TFioTarget target, TFIO_FileProperties* properties, QString* error, IAudioFileStreamer* stream);
int32_t Mp3Encode(void* encoder, const void* samples, int32_t frames, int32_t* framesTaken, int64_t* position,
                  QString* error);
/// Drains the encoder, writes the final VBR header over its placeholder and closes the output.
int32_t Mp3EndEncoding(void* encoder, int64_t framesWritten, int64_t* bytesWritten, QString* error);

/// One output format that the LAME encoder offers.
struct TMp3FormatRow {
    int32_t sampleRate = 0;
    int32_t channelMode = 0; ///< 1 mono, 2 stereo, 4 dual mono; 3 is read as stereo with intensity coding.
    int32_t formatTag = 2;
    int32_t bitRate = 0; ///< In bits per second.
    int32_t reserved = 0;
};

/// The formats that LAME offers for a source: by sample rate up to the source's, by channel mode (stereo modes only
/// for two or more channels), by bit rate ascending.
std::vector<TMp3FormatRow> Mp3FormatList(int32_t sourceRate, int32_t sourceChannels);
/// The version text of the linked LAME library.
QString Mp3EncoderVersion();
/// Whether the encoder accepts the settings for a source of that rate and channel count.
bool Mp3CanEncode(const TMp3Settings& settings, int32_t sourceRate, int32_t sourceChannels);
