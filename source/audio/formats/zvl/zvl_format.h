#pragma once

struct FIO_THostInfo;
struct FIO_TPluginInfo;

// The ZVL format module: lossless compressed audio, read only. The file is read through the host's callbacks and
// decoded strictly from its first frame. Any thread; each decoder belongs to one caller at a time.

/// Fills the record of the format for index 0 and answers 1; 0 for any other index.
int Zvl_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);
