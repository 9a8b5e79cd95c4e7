#pragma once

#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/mp3/lame_encoder.h"

#include <vector>

struct TMp3Settings;

// Writing MP3 files through LAME, for the MP3 format module: interleaved 32-bit floats in, frames out through the
// host's write callback at explicit positions. Any thread; each encoder belongs to one caller at a time.

void* Mp3InitEncoding(TFioTarget target, TFIO_FileProperties* properties, QString* error, IAudioFileStreamer* stream);
int32_t Mp3Encode(void* encoder, const void* samples, int32_t frames, int32_t* framesTaken, int64_t* position,
                  QString* error);
/// Drains the encoder, writes the final VBR header over its placeholder and closes the output.
int32_t Mp3EndEncoding(void* encoder, int64_t framesWritten, int64_t* bytesWritten, QString* error);

/// The formats that LAME offers for a source: by sample rate up to the source's, by channel mode (stereo modes only
/// for two or more channels), by bit rate ascending.
std::vector<TMp3FormatRow> Mp3FormatList(int32_t encoder, int32_t sourceRate, int32_t sourceChannels);
/// The version text of the encoder, empty when it is not available.
QString Mp3EncoderVersion(int32_t encoder);
/// Whether the encoder accepts the settings for a source of that rate and channel count.
bool Mp3CanEncode(const TMp3Settings& settings, int32_t sourceRate, int32_t sourceChannels);
