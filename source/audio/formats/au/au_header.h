#pragma once

#include <cstdint>

class TAudioFile;
class TFile;
class TFileName;
struct TSamplePattern;

// The 24-byte big-endian header of AU files (magic ".snd"), whose µ-law, 16-bit or 24-bit samples the audio-file
// layer reads and writes itself. Failures throw TException with a translated message. Caller's thread.

/// Fills the object from the header. With `checkDataSize` the data that the header declares must be in the file.
void ReadAuHeader(TAudioFile& file, const TFileName& fileName, bool checkDataSize);
/// Creates the file with a 32-byte header for `frames` frames; `frames` receives the length of the finished file.
void WriteAuHeader(const TFileName& fileName, const TSamplePattern& pattern, int64_t& frames);
/// Stores the data size in the header of the open file. True, or throws TException.
bool UpdateAuHeader(const TAudioFile& file, TFile& disk, int64_t dataBytes);
