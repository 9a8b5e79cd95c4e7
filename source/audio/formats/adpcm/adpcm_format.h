#pragma once

struct FIO_THostInfo;
struct FIO_TPluginInfo;

// The Microsoft ADPCM format module: 16-bit audio of one or two channels as 4-bit codes in the data chunk of a WAV
// file. It recognises no file by itself: the WAV layer hands it the format chunk and the data. Encoders and decoders
// run on any thread, each on its own state.

/// Fills the record of the format for index 0 and answers 1; 0 for any other index.
int Adpcm_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);
