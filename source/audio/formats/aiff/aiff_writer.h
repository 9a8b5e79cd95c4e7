#pragma once

#include <QByteArray>

#include <cstdint>

class TAudioFile;
class TFile;
class TFileName;
struct TRiffChunkSet;
struct TSamplePattern;
struct TSamplerMetaData;

// The header of AIFF and AIFC files, from "FORM" up to the first byte of audio: the COMM chunk, the chunks that an
// AIFF source brought along, MARK and INST for the loops, and the SSND chunk header. The audio-file layer writes the
// samples behind it. The caller's chunk set and sampler value are never changed. Caller's thread.

/// The header for `frames` frames. `frames` receives the length that the whole file will have. Throws TException
/// when the file would be too large for the 32-bit sizes of the format.
QByteArray BuildAiffHeader(const TSamplePattern& pattern, const TRiffChunkSet& chunks, int64_t& frames,
                           const TSamplerMetaData* sampler);
/// Creates or replaces the file with only the header. Throws TException.
void WriteAiffHeaderFile(const TFileName& fileName, const TSamplePattern& pattern, const TRiffChunkSet& chunks,
                         int64_t& frames, const TSamplerMetaData* sampler);
/// Rewrites the header at the start of the open file for the data bytes written so far. The header must have the
/// length of the one in the file. True, or throws TException.
bool UpdateAiffHeader(const TAudioFile& file, TFile& disk, int64_t dataBytes, const TSamplerMetaData* sampler);
