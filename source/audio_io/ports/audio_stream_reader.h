#pragma once

#include <QtGlobal>

/// What the producer of device blocks reads port audio from: the patch bay renders it.
class IAudioStreamReader {
public:
    virtual ~IAudioStreamReader() = default;

    /// Writes `frames` samples of buffer `variant` of a device output port at a stream position into `destination`.
    /// `done` frames of the request are already written and `room` frames are left in the block. Returns false when
    /// it wrote nothing, so that the caller silences the buffer. Producer thread; must not block.
    virtual bool ReadPortSamples(qint32 port, qint32 variant, qint64 position, quint8 advance, double* destination,
                                 qint32 frames, qint32 done, qint32 room) = 0;
};
