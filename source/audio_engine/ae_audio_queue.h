#pragma once

#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_audio_queue_context.h"
#include "audio_engine/ae_audio_queue_handshake.h"
#include "audio_engine/ae_audio_queue_interface.h"
#include "audio_engine/ae_engine_error.h"
#include "audio_engine/ae_plugin_reference.h"
#include "audio_engine/ae_spsc_queue.h"
#include "base/core/inplace_any.h"
#include "base/core/ref_counted.h"
#include "base/threads/thread.h"
#include "base/time/stopwatch.h"

#include <QHash>
#include <QVarLengthArray>
#include <QVector>

#include <atomic>
#include <memory>
#include <vector>

class TTimeValueMonitoredChannel;

using TCommandRing = LockFree::TSpScBoundedQueue<TInplaceAny>;
using TThreadPriority = qint32;

/// The meta-pass record of a rendering run; the queue only copies its values into the records it hands on.
struct TMetaPassInfo {
    qint64 first = 0;
    std::array<quint8, 16> second{};
    qint32 passTotal = 1;
};

/// Registers another queue's event ring with this queue, under that queue's id.
struct TEventRegisterEventQueue {
    qint64 key = 0;
    std::shared_ptr<TCommandRing> ring;
};

struct TEventUnregisterEventQueue {
    qint64 key = 0;
};

struct TEventUpdateReadMapSystem {
    std::shared_ptr<TReadMapSystem> system;
};

struct TEventUpdateMutedChannelMask {
    quint64 mask = 0;
    qint32 channelMode = 0;
};

struct TEventStopPosition {
    qint64 position = -1;
};

struct TEventSpontaneousAudioBlock {
    void* block = nullptr;
};

struct TEventDeleteSpontaneousPipeline {
    qint64 key = 0;
};

/// An element to insert while the chain is rearranged: before `before` (null: at the end), with its stage.
struct TElementInsertRequest {
    TPluginReference* before = nullptr;
    qint32 stage = 0;
    TPluginReference* element = nullptr;
};

/// What a rearrangement found: whether every element took the format, whether the rate at the end of the chain
/// differs from the source's, and the element inserted.
struct TRearrangeResult {
    bool ok = true;
    bool sampleRateChanged = false;
    TPluginReference* inserted = nullptr;
};

/// What the queue monitor shows of a queue: its status and one row for each element, bypassed ones included.
struct TQueueMonitorSnapshot {
    struct TRow {
        TPluginKey key;
        bool active = false;
        bool inserted = false;
        bool prepared = false;
        bool internalMetering = false;  ///< The element collects peaks of its own.
        bool externalMetering = false;  ///< The meters are fed at the element.
        std::array<qint32, 4> values{}; ///< input and output channels, input and output sample rate
        bool operator==(const TRow&) const = default;
    };
    qint32 status = 0;
    QVector<TRow> rows;
    bool operator==(const TQueueMonitorSnapshot&) const = default;
};

/// One audio queue: a chain of elements that runs on a thread of its own. The object lives in the main thread; its
/// run loop, and every element call made from it, runs on the queue's thread. Other threads change the queue only
/// inside a command of its handshake, and reach the loop through single-producer rings, one for each producing
/// thread. The engine creates it; the loop has it deleted on the main thread when it ends.
class TAudioQueueThread : public TThread, public IAudioQueue {
    Q_OBJECT

public:
    TAudioQueueThread(const TAudioQueueContext& context, const QByteArray& name,
                      const TMetaPassInfo* metaPass = nullptr, qint32 metaPassIndex = 0);
    ~TAudioQueueThread() override;

    /// Makes the elements from the germs, inserts them and starts the thread, which then rests suspended. Main
    /// thread, once. False when set-up failed (the error is reported) or the thread did not start.
    bool setupPluginsAndLaunchThread(const QVector<TPluginNodeGerm>& germs, TThreadPriority priority);
    /// Removes and deletes every element. Main thread.
    void cleanupPlugins();

    /// Runs one action (1 start media streaming, 2 start live streaming, 3 suspend, 4 destroy) on the main thread and
    /// answers the status after it; a caller on another thread waits for it.
    EAudioQueueStatus executeAction(qint32 action, const TAudioQueueContext* newContext = nullptr);
    void notifyNewStatus(EAudioQueueStatus status);
    /// Queue thread: the end of a streaming run, handed on to the main thread.
    void finishStreaming(bool finalize);
    /// Main thread, inside a command: prepares the elements of the current pass and starts streaming.
    bool prepareAudioQueueStreaming(bool live);
    /// Main thread: what follows the end of a stream; ends the command that finishStreaming opened.
    static void updatePassCount(TAudioQueueThread* queue, bool success);

    /// Any thread: the queue stops its run with error 1001.
    void cancelProcessing();
    /// Any thread: suspends the queue and ends its loop; from another thread the work is posted to the main thread.
    void destroyQueue();
    /// Main thread: ends a run that the loop stopped after an error or a cancellation.
    void stopAfterFailure();

    /// The thread that set the queue up: hands a command to the loop and wakes it.
    void PostCommand(TInplaceAny&& command) override;
    void kickEventLoop() { m_Handshake.kickEventLoop(); }
    /// Any thread: for a ring whose single producer is the thread of this id.
    void registerCommandRing(qint64 producerId, std::shared_ptr<TCommandRing> ring);

    qint32 error() const { return m_Error.load(std::memory_order_acquire); }
    const TAudioQueueContext& context() const { return m_Context; }
    const std::vector<TPluginNode>& elements() const { return m_Elements; }
    qint32 blockSize() const { return m_BlockSize; }
    qint32 latency() const { return m_Latency; }
    qint32 outputDelay() const { return m_OutputDelay; }
    TAudioQueueHandshake& handshake() { return m_Handshake; }
    /// Set by the device mediator's emergency stop; the loop then drops every block's result.
    void setPending(qint32 pending) { m_Pending.store(pending, std::memory_order_release); }
    bool isDevicePlayback() const { return m_Context.IsDevicePlayback(); }

    void computeLatencies();
    void computeTailAndOffsets();
    /// Main thread; opens its own command. Inserts the requested element, if any, and carries the format from the
    /// source through every active element.
    TRearrangeResult rearrangeQueue(const TElementInsertRequest* request = nullptr);
    /// Inside a command: carries the format from the first active element through every active element but `skip`.
    /// False when an element refused it (the error is reported).
    bool carryFormat(TPluginReference* skip = nullptr);
    /// Inside a command only.
    std::vector<TPluginNode>& mutableElements() { return m_Elements; }
    /// The output rate of the last active resampler of the stage (7: any), or 0.
    qint32 elementSampleRate(qint32 stage) const;
    QStringList elementNameList() const;
    TQueueMonitorSnapshot monitorSnapshot() const;

    // IAudioQueue
    qint64 queueRequest(EAudioQueueRequest request, void* data = nullptr, qint64 value = 0) override;
    QByteArray logPrefix() const override;
    qint64 queueId() const override { return UniqueId(); }
    void* spontaneousPipelines() override { return nullptr; }
    bool pushSpontaneousBlock(void* block) override;
    bool pushDeletePipeline(qint64 pipelineKey) override;
    bool registerBusPointer(qint64 key, void* pointer) override;
    bool hasError() const override { return error() != 0; }
    EAudioQueueStatus status() const override { return EAudioQueueStatus(m_Handshake.status()); }
    bool holdFlag() const override { return m_HoldFlag; }
    void addToCounter(qint32 amount) override { m_ElementCounter.fetch_add(amount); }
    void setStreamValue(qint32 value) override { m_Process.streamValue = value; }
    void clearStreamFlag() override { m_Process.streamFlag = false; }
    qint32 counterValue() const override { return m_ElementCounter.load(); }
    quint8 playSession() const override { return m_PlaySession; }
    void appendHistory(qint64 key, qint64 value) override;
    THistoryPair findHistory(qint64 key) const override;

    /// Capacity of the position history; the preparation sizes it for two seconds of blocks.
    void resizeHistory(qint32 capacity);

signals:
    void signalNewStatus(EAudioQueueStatus status);
    void signalMonitorNeedsUpdate();
    /// The ending queue has deleted its elements; on the main thread.
    void signalElementsReleased();

protected:
    int Execute() override;
    /// The thread body: handles events, runs blocks, and returns the error code when the loop ends.
    virtual qint32 runLoop();
    /// One event from a ring; 1 when the table of rings changed.
    virtual qint32 handleCommand(TInplaceAny& command);
    virtual void afterElementsCreated() {}
    virtual void beforeMediaStreaming() {}
    /// Puts the requested element into the chain; the base inserts nothing and answers null.
    virtual TPluginReference* insertRequestedElement(const TElementInsertRequest&, TPluginReference*)
    {
        return nullptr;
    }

private:
    void loopEntry();
    void drainRings();
    void runBlock();
    void evaluateBlock(qint32 result);
    void exitLoop();
    void endOfStream(bool success);
    /// The block size of a start: the device's, up to 4096 frames, for a real-time queue; else 4096.
    void applyBlockSize();
    void startMediaStreaming();
    void startLiveStreaming();
    void suspend();
    void emitStatusSignals();
    bool stopsWalk(const TPluginNode& node, bool inSuspend) const;
    bool isExempt(const TPluginNode& node) const;
    void insertElements();
    void planPasses();
    void failElement(const TPluginNode* node, qint32 code);

    struct THistory {
        std::vector<THistoryPair> pairs;
        qint32 count = 0;
        qint32 capacity = 0;
        qint32 writeIndex = 0;
        bool reuse = true;
    };

    std::vector<std::pair<qint64, std::shared_ptr<TCommandRing>>> m_CommandRings;
    QVarLengthArray<std::pair<qint64, void*>, 8> m_BusMap;
    bool m_BusMapActive = false;
    TAudioQueueBlock m_Process{0, 0, 0, -1};
    TAudioQueueContext m_Context;
    THistory m_History;
    std::vector<TPluginNode> m_Elements;
    std::shared_ptr<TCommandRing> m_EventRing;
    TCommandRing* m_OwnerRing = nullptr;
    qint64 m_OwnerId = 0;
    TAudioQueueHandshake m_Handshake;
    TStopwatch m_StreamingTime{EStopwatchUnit::Nanoseconds};
    /// The playback queue's time per block.
    TRef<TTimeValueMonitoredChannel> m_TimingChannel;
    std::atomic<qint32> m_Error = 0;
    qint32 m_BlockSize = 128;
    std::atomic<qint32> m_ElementCounter = 0;
    bool m_HoldFlag = false;
    quint8 m_PlaySession = 0;
    TMetaPassInfo m_MetaPass;
    TStopwatch m_LifeTime{EStopwatchUnit::Seconds};
    qint32 m_ReportedStatus = 0;
    std::atomic<qint32> m_Pending = 0;
    qint32 m_OutputDelay = 0;
    qint32 m_Latency = 0;
    qint32 m_LatencyBeforeOutput = 0;
    qint32 m_MetaPassIndex = 0;
    qint32 m_PassIndex = 0;
    qint32 m_PassCount = 1;
    std::atomic<bool> m_ElementStatePending = false;
    std::atomic<bool> m_Condemned = false;
    std::atomic<bool> m_Cancelled = false;
    bool m_CountsLiveInput = false;
    bool m_RequestFlag = false;
    /// The element whose block result was an error, for the report.
    TPluginKey m_FailedKey;
};
