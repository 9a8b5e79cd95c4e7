#pragma once

#include "audio/files/registry/fio_plugin.h"

// Writing MP3 files through LAME, for the MP3 format module: interleaved 32-bit floats in, frames out through the
// host's write callback at explicit positions. Any thread; each encoder belongs to one caller at a time.

void* Mp3InitEncoding(TFioTarget target, TFIO_FileProperties* properties, QString* error, IAudioFileStreamer* stream);
int32_t Mp3Encode(void* encoder, const void* samples, int32_t frames, int32_t* framesTaken, int64_t* position,
                  QString* error);
/// Drains the encoder, writes the final VBR header over its placeholder and closes the output.
int32_t Mp3EndEncoding(void* encoder, int64_t framesWritten, int64_t* bytesWritten, QString* error);
