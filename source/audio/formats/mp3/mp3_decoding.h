#pragma once

#include "audio/files/registry/fio_plugin.h"

// Reading MPEG audio through libmpg123, for the MP3 format module. The input is the host's file, read through the
// host's callbacks. Any thread; each decoder belongs to one caller at a time.

/// Fills channels, rate and length of an MPEG audio stream; 0, or -1 when the file holds none.
int32_t Mp3GetFileProperties(TFioSource source, TFIO_FileProperties* properties, const TFIO_ReadRequest* request);
/// A decoder that delivers interleaved 32-bit floats, or null.
void* Mp3InitDecoding(TFioSource source, const TFIO_FileProperties* properties, EFioDecodeMode mode, IFile* hostFile);
int32_t Mp3Decode(void* decoder, char* buffer, int32_t frames, double* progress, int32_t available);
int32_t Mp3EndDecoding(void* decoder);
