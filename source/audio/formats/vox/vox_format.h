#pragma once

#include <cstdint>

struct FIO_THostInfo;
struct FIO_TPluginInfo;

// The Dialogic VOX format module: mono telephony audio of 12 bits coded as 4-bit differences, two samples a byte, in
// headerless ".vox" files or in WAV files of format tag 0x17. Encoders and decoders run on any thread, each on its
// own state.

/// Fills the record of the format for index 0 and answers 1; 0 for any other index.
int Vox_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);

/// The signal and step index that encoder and decoder carry from code to code.
struct TVoxCodecState {
    int16_t signal = 0;
    int16_t stepIndex = 0;
};

/// The code of a 12-bit value; updates the state as a decoder of the code will.
uint8_t EncodeVoxNibble(int value, TVoxCodecState& state);
/// The 16-bit sample of a code; updates the state.
int16_t DecodeVoxNibble(uint8_t code, TVoxCodecState& state);
