#pragma once

struct FIO_THostInfo;
struct FIO_TPluginInfo;

// The AAC format module: raw AAC streams and the MP4 family of files, read and written through the AAC layer of this
// folder. It keeps the encoder settings block in the file properties and opens the settings dialog. Decoding and
// encoding run on any thread; the dialog on the main thread.

/// Fills the record of the AAC format for index 0 and answers 1; 0 for any other index.
int Aac_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);
