#pragma once

struct FIO_THostInfo;
struct FIO_TPluginInfo;

// The Wave 64 format module: the 64-bit form of WAV files, whose chunks carry GUIDs and 64-bit sizes. The module only
// reads and writes the header and the markers; the host moves the PCM or floating-point samples itself. Any thread.

/// Fills the record of the Wave 64 format for index 0 and answers 1; 0 for any other index.
int W64_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);
