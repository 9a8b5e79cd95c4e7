#pragma once

#include "audio_engine/ae_audio_queue_status.h"

#include <QByteArray>

#include <utility>

/// The requests that elements make of their queue through queueRequest.
enum class EAudioQueueRequest : qint32 {
    Rearrange = 1,
    ProcessAfterElement = 2,
    GetLatency = 3,
    GetLatencyBeforeOutput = 4,
    GetTimeRatio = 5,
    GetMetaPassInfo = 6,
    GetContext = 7,
    GetContextFlags = 8,
    SetRequestEntry = 9,
    GetRequestHash = 10,
    ResetMonitorPoints = 11,
    PluginRestart = 12,
    SetRequestFlag = 13,
    GetRequestFlag = 14,
    SetSourceSpeakerMap = 15,
};

/// A (position, time stamp) pair that a queue recorded for one of its blocks.
using THistoryPair = std::pair<qint64, qint64>;

/// What elements know of the queue that runs them. The queue thread calls the elements, so most of these run there;
/// each operation says where else it may be called.
class IAudioQueue {
public:
    virtual qint64 queueRequest(EAudioQueueRequest request, void* data = nullptr, qint64 value = 0) = 0;
    /// "PQ" or "RQ" and the id; for log lines.
    virtual QByteArray logPrefix() const = 0;
    virtual qint64 queueId() const = 0;
    /// The playback queue's pipelines that other queues feed; null for other queues.
    virtual void* spontaneousPipelines() = 0;
    /// Any thread that owns the producer side of this queue's event ring; drops the value when the ring is full.
    virtual bool pushSpontaneousBlock(void* block) = 0;
    virtual bool pushDeletePipeline(qint64 pipelineKey) = 0;
    virtual bool registerBusPointer(qint64 key, void* pointer) = 0;
    virtual bool hasError() const = 0;
    virtual EAudioQueueStatus status() const = 0;
    virtual bool holdFlag() const = 0;
    virtual void addToCounter(qint32 amount) = 0;
    virtual void setStreamValue(qint32 value) = 0;
    virtual void clearStreamFlag() = 0;
    virtual qint32 counterValue() const = 0;
    /// The play session that the queue's blocks belong to, 0 for none; the device plays only the current one's.
    virtual quint8 playSession() const = 0;
    virtual void appendHistory(qint64 key, qint64 value) = 0;
    virtual THistoryPair findHistory(qint64 key) const = 0;

protected:
    ~IAudioQueue() = default;
};
