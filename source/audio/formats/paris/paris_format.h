#pragma once

#include <cstdint>

class TAudioFile;
class TFile;
struct FIO_THostInfo;
struct FIO_TPluginInfo;
struct TFIO_FileProperties;
struct TSamplePattern;

// Ensoniq Paris files: a 2048-byte header in front of 16-bit samples, which the host reads and writes itself, or of
// 24-bit samples packed ten to 32 bytes for each channel, which this module packs and unpacks. Failures of the header
// throw TException with a translated message. Any thread; each decoder and encoder belongs to one caller at a time.

/// Fills the record of the format for index 0 and answers 1; 0 for any other index.
int Paf_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);

/// Sets the audio file, and the properties when given, up from the header of the file at its start. With a frame
/// count of -1 the frames are counted from the file's size.
void Paf_ReadHeader(TAudioFile& file, TFile& input, TFIO_FileProperties* properties, int64_t frames);
/// Writes the header for the pattern at the start of the file. `count` comes in as a frame count and goes out as the
/// size in bytes of the file that holds that many frames.
void Paf_WriteHeader(TFile& output, const TSamplePattern& pattern, int64_t& count);
