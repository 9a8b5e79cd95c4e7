/*
 * Builds the block a queue reuses and binds its channel tables to sample buffers that fit the
 * buffer mode.
 */
#include "audio_engine/ae_audio_queue_block.h"

TAudioQueueBlock::TAudioQueueBlock(qint32 rate, qint32 maxFrames, qint32 channels, qint32 mode)
    : frames(maxFrames), requestedFrames(maxFrames), frameCapacity(maxFrames), sampleRate(rate),
      channelCapacity(channels), channelCount(channels), maxBlockFrames(maxFrames), bufferMode(mode)
{
    SizeBuffers(channels, maxFrames, EBufferClear::None);
}

TAudioQueueBlock::~TAudioQueueBlock() = default;

void TAudioQueueBlock::SizeBuffers(qint32 channels, qint32 frameCount, EBufferClear clear)
{
    // Both tables are cleared first, so mode 1 leaves outputBuffers null, which means in place,
    // and a mode other than 1 or 2 leaves both null.
    inputBuffers = nullptr;
    outputBuffers = nullptr;
    if (bufferMode != 1 && bufferMode != 2)
        return;
    inputSet.SetSize(channels, frameCount, clear);
    inputBuffers = inputSet.Channels();
    if (bufferMode == 2) {
        outputSet.SetSize(channels, frameCount, clear);
        outputBuffers = outputSet.Channels();
    }
}
