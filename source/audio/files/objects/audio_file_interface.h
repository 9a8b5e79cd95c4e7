#pragma once

#include <cstdint>

class TFileName;
class TAudioSegmentListIterator;

/// One source of audio data as segment lists and their readers see it. Any thread may call these, concurrently with
/// other readers and with the owner.
class IAudioFile {
public:
    /// Sets up the iterator's window of raw samples at its current position, and may narrow its run to the frames
    /// that the window holds. `readAheadHint` is in frames, 0 for none. Leaves the iterator unchanged when the samples
    /// cannot be loaded.
    virtual void ReadSamples(TAudioSegmentListIterator& iterator, bool reverse, int64_t readAheadHint,
                             uint8_t passThrough) = 0;
    /// In sample frames.
    virtual int64_t GetLength() const = 0;
    /// Of the open disk file; empty when there is none.
    virtual TFileName GetFileName() const = 0;
    virtual void Hook() {}
    virtual ~IAudioFile() = default;
};
