#pragma once

struct FIO_THostInfo;
struct FIO_TPluginInfo;

// The Sound Designer II format module, for files in MacBinary form: a 128-byte header, the data fork of big-endian
// samples and a resource fork whose strings give the depth, the rate and the channels. The host moves the samples
// itself. Any thread.

/// Fills the record of the format for index 0 and answers 1; 0 for any other index.
int SD2_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);
