#pragma once

class TAudioFile;
class TFileName;
class TWave;

// What the audio files do for the wave documents that read them. Main thread.

/// Tells the first open wave that reads the file how far the build of its peak file has got, and has it redrawn.
/// Returns whether such a wave was found.
bool UpdatePeakFileProgress(const TAudioFile& file, bool notify, float progress);

/// Moves a new file, such as a rendered sub-montage, over the wave's file and reloads the wave from it, with the new
/// file's marker file. Nothing happens when the new file cannot be opened or the wave's file cannot be replaced.
void ReplaceWaveAudioFile(TWave& wave, const TFileName& path);
