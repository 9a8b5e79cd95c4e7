#pragma once

#include <QtGlobal>

/// What the producer of device blocks reads port audio from: the patch bay renders it. The producer thread calls the
/// three operations in turn for every block: the context, one read per piece of each port's buffers, the advance.
/// None of them may block.
class IAudioStreamReader {
public:
    /// Mode 0 normal, 1 reference; the timeline position and the frames of the block being read.
    virtual void SetReadContext(qint32 mode, qint64 position, qint32 frames) = 0;
    /// Writes `frames` samples of buffer `buffer` of a device output port, at a stream position or in sequence, into
    /// `destination`. `done` frames of the read context are delivered already and `left` frames remain in the
    /// device block. False when it wrote nothing, so that the caller silences the buffer.
    virtual bool ReadPort(qint16 port, qint32 buffer, qint64 position, bool byPosition, double* destination,
                          qint32 frames, qint32 done, qint32 left) = 0;
    /// Consumes the frames of the read context.
    virtual void Advance(bool byPosition) = 0;

protected:
    ~IAudioStreamReader() = default;
};
