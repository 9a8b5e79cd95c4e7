#pragma once

class TAudioFile;

/// Tells the first open wave that reads the file how far the build of its peak file has got, and has it redrawn.
/// Returns whether such a wave was found. Main thread.
bool UpdatePeakFileProgress(const TAudioFile& file, bool notify, float progress);
