#pragma once

#include "audio_io/ports/block_ring.h"
#include "audio_io/ports/port_buffer_container.h"

#include <span>

/// Device blocks of recorded input, oldest first: the containers that came back from the device. A container's
/// device counter is its sequence id, its session byte its tag and its position its time stamp.
struct TInputHistory : TBlockRing<TPortBufferContainer> {
    /// Frames of the oldest block that the owner has consumed; readers without a cursor start there.
    qint32 headOffset = 0;
};

/// Where a reader goes on in the history: the sequence id of the next block and the frame in it; -1 when invalid.
struct TInputCursor {
    qint64 blockId = -1;
    qint32 offset = -1;
    bool IsValid() const { return blockId >= 0; }
};

enum class EInputReadMode : qint32 {
    None = 0,       ///< Read what is there; missing frames are left as they are.
    WaitForAny = 1, ///< Wait for new blocks only while nothing has been read.
    WaitForAll = 2, ///< Wait until every frame has been read.
    NoWait = 3,     ///< Read what is there; missing frames become silence.
};

/// Copies frames of the history into the destination, one port group per destination channel, from the cursor on,
/// and moves the cursor. With a tag the read starts at the oldest block carrying it, and the time stamp, when asked
/// for, comes from the first such block visited. Returns the frames copied per channel, or -1 when the device layer
/// stops streaming while the read waits. The thread of an audio queue.
int ReadInputHistory(TInputHistory& history, std::span<const qint16> portGroups, double* const* destination,
                     int channelCount, int destinationOffset, int frames, EInputReadMode mode, TInputCursor& cursor,
                     quint8 tag, quint64* timeStamp);

/// The device layer's history of every captured block.
TInputHistory& GlobalInputHistory();
/// Moves the blocks that came back from the device into the global history, growing it one block at a time so that
/// none is lost. The thread of an audio queue.
void PullInputBlocks();
/// Waits until the device has played past the last block pulled; true when the device layer stops streaming.
bool WaitForInput();
