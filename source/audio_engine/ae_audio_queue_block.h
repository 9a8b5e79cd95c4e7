#pragma once

#include "audio_engine/ae_audio_queue_context.h"
#include "components/dsp/buffers/channel_buffers.h"

#include <array>
#include <memory>

class TReadMapSystem;

/// The block that a queue hands to every element for every block it runs: positions, frame counts, the per-block
/// flags, the time metrics and the sample buffers. The queue thread owns its own block and reuses it; elements may
/// build private ones. One thread at a time; the real-time side only reads and writes fields and samples.
struct TAudioQueueBlock {
    /// Mode 1 works in place on the input buffers, mode 2 writes to separate output buffers; other modes have none.
    TAudioQueueBlock(qint32 sampleRate, qint32 maxFrames, qint32 channels, qint32 bufferMode);
    ~TAudioQueueBlock();
    Q_DISABLE_COPY_MOVE(TAudioQueueBlock)

    /// Sizes the buffers of the current mode for the channels and frames and points the channel tables at them.
    void SizeBuffers(qint32 channels, qint32 frames, EBufferClear clear);

    /// The source's position when the chain took its start; -1 for none.
    qint64 chainPosition = -1;
    /// The source's position of this block; -1 for none.
    qint64 blockPosition = -1;
    qint64 stopPosition = -1;
    qint32 status = 0;
    qint64 markTime = 0;
    qint64 markCarry = 0;
    qint64 lastTime = 0;
    bool markValid = false;
    bool markStarted = false;
    qint32 frames = 0;
    qint32 requestedFrames = 0;
    qint32 frameCapacity = 0;
    qint32 sampleRate = 0;
    qint32 frameCounter = 0;
    /// The flag bytes of the queue's context; the first is metering.
    std::array<quint8, 7> queueFlags{};
    qint32 startValue = 0;
    quint64 mutedChannels = 0;
    qint32 channelMode = 0;
    /// The device side's buffer of a real-time queue.
    TChannelBuffers<double> deviceBuffers;
    std::shared_ptr<TReadMapSystem> readMapSystem;
    /// 1 while live streaming.
    qint32 live = 0;
    TPxnTimeMetrics timeMetrics;
    qint32 channelCapacity = 0;
    qint32 channelCount = 0;
    qint32 maxBlockFrames = 0;
    qint32 bufferMode = 0;
    TChannelBuffers<double> inputSet;
    TChannelBuffers<double> outputSet;
    /// The channels that elements read, and those they write; null output channels mean in place.
    double** inputBuffers = nullptr;
    double** outputBuffers = nullptr;
    qint32 streamValue = 0;
    qint32 requestOptions = 0;
    bool elementFlag1 = false;
    bool elementFlag2 = false;
    bool firstBlockFlag = false;
    bool streamFlag = true;
    bool meteringSuspended = false;
    bool peaksPosted = false;
    bool feedMeterManager = false;
    bool chainComplete = true;
    bool previousChainComplete = true;
    bool switchedFromLive = false;

    bool Metering() const { return queueFlags[0] != 0; }
};
