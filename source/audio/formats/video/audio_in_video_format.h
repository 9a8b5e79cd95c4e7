#pragma once

class TFileName;
struct FIO_THostInfo;
struct FIO_TPluginInfo;
struct TSamplePattern;

// The audio-in-video format module: the sound track of a video file opened as an audio file, read through the video
// client. It only reads. Any thread; each decoder belongs to one caller at a time.

/// Fills the record of the format for index 0 and answers 1; 0 for any other index.
int Aiv_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);

/// Whether the file holds a video stream. With sound, the pattern receives that of its first audio stream; without,
/// its channels stay empty.
bool ProbeVideoFile(const TFileName& fileName, TSamplePattern& pattern);
