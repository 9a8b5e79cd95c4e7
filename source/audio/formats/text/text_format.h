#pragma once

struct FIO_THostInfo;
struct FIO_TPluginInfo;

// The text sample dump format: three keyed header lines and one line of numbers per frame, for spreadsheets and for
// files written by hand. It reads and writes only through the host's callbacks. Any thread; each state belongs to one
// caller at a time.

/// Fills the record of the text format for index 0 and answers 1; 0 for any other index.
int Ascii_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);
