#pragma once

class TAudioFile;
class TFileName;

// The header of AIFF and AIFC files: sample format, channels, rate, frame count, where the samples start, the loops
// of the INST and MARK chunks, and every other chunk, which the object keeps for writing them back. The audio-file
// layer reads the samples itself. Runs on the caller's thread and touches only the object and the file.

/// The form type and the chunk kind that the object's chunk set gets for an AIFF file.
inline constexpr int kAiffChunkOrigin = 4;

/// Fills the object from the file's header. Throws TException on any failure; the object is then partly filled and
/// the caller discards it.
void ReadAiffInfo(TAudioFile& file, const TFileName& fileName);
