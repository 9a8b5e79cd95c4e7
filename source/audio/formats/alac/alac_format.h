#pragma once

struct FIO_THostInfo;
struct FIO_TPluginInfo;

// The Apple Lossless format module: reads ALAC tracks of MP4 files through the track reader of this folder, and
// writes nothing. Any thread; each decoder belongs to one caller at a time.

/// Fills the record of the ALAC format for index 0 and answers 1; 0 for any other index, -1 without a record.
int Alac_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);
