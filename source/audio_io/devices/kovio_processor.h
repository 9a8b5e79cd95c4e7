#pragma once

#include "audio_io/devices/device_interfaces.h"
#include "audio_io/devices/streaming_events.h"

#include <QVarLengthArray>

#include <atomic>
#include <mutex>

class TTimeValueMonitoredChannel;

/// The play position that the device thread publishes after every block that played a container.
struct TPlayPositionRecord {
    qint64 stampDelta = -1;
    qint64 timeDelta = -1;
    qint64 position = -1;
    quint8 session = 0;
    quint8 flag = 0;
};

/// The one object that the device manager calls on its real-time thread, once per block: it plays the next container
/// of the port buffer exchange, captures the inputs into it, hands it to the live-input sinks and publishes the play
/// position. Other threads reach it only through its two queues, atomics and try-locks: it never waits on a lock and
/// allocates nothing in the steady state. Lives from settings load to settings save.
class alignas(64) TKovioProcessor : public Quillmark::Kovio::IProcessor {
public:
    static constexpr int kQueueSlots = 21;

    explicit TKovioProcessor(TPortBufferExchange& exchange);
    ~TKovioProcessor() override;
    Q_DISABLE_COPY_MOVE(TKovioProcessor)

    /// The settings registry's load and save callbacks.
    static void create();
    static void destroy();
    /// The process-wide processor, or null.
    static TKovioProcessor* Instance();

    Quillmark::tresult queryInterface(Quillmark::TInterfaceId iid, void** object) override;
    quint32 addRef() override { return 1; }
    quint32 release() override { return 1; }
    /// Device thread.
    Quillmark::tresult process(qint64 a, qint64 b) override;

    /// Main thread, just before the device manager starts.
    void doBeforeLaunchingThread();
    /// Blocks the caller for up to about 100 ms, one block and 200 ms more. Milliseconds, or -1.
    double measureExternalFxLatency(QVector<qint16> sendPorts, QVector<qint16> returnPorts);

    /// A copy of the play position; locks. Any thread but the device thread.
    TPlayPositionRecord PlayPosition();
    /// Writes what the device thread had to say, which it never logs itself. Main thread.
    void LogDeviceThreadEvents();
    /// Whether an emergency stop is waiting to be seen by the main thread; clears it.
    bool TakeEmergencyStop() { return m_emergencyUnseen.exchange(false); }

    TStreamingQueue commandQueue{kQueueSlots};
    TStreamingQueue returnQueue{kQueueSlots};
    TRef<Kovio::TSpeakerMap> speakerMap;
    std::atomic<Quillmark::IDeviceManager*> deviceManager = nullptr;
    std::atomic<qint32> clientReadyToProcess = 0;
    std::atomic<bool> pausedForSettings = false;

    // Read by tests and by the device system.
    qint32 BlockSize() const { return m_blockSize; }
    qint64 BlockCounter() const { return m_blockCounter; }
    quint8 CurrentSession() const { return m_currentSession; }
    bool InEmergency() const { return m_emergency; }
    int SinkCount() const { return m_liveInputSinks.size(); }
    int SinkCapacity() const { return m_sinkCapacity; }

private:
    void handleStreamingEvent(TInplaceAny& event);
    void handleNoBuffer();
    void runLatencyBlock();
    void copyInputPorts(TPortBufferContainer& container);
    void stopwatchLap(TTimeValueMonitoredChannel& channel, qint64 now);
    void appendSink(TRef<ILiveInputSink> sink);
    static void LogNoBufferOnce();

    enum : int { kPreliminaryChecksDone = 1, kNoBuffer = 2 };

    TPortBufferExchange& m_exchange;
    TRef<TTimeValueMonitoredChannel> m_callbackDurationChannel;
    TRef<TTimeValueMonitoredChannel> m_intervalChannel;
    QVarLengthArray<TRef<ILiveInputSink>, 10> m_liveInputSinks;
    int m_sinkCapacity = 10;
    bool m_threadSetUp = false;
    std::weak_ptr<TPortBufferContainerPool::TStack> m_poolStack;
    qint64 m_stopwatchMark = 0;
    bool m_stopwatchStarted = false;
    qint64 m_sessionStartTime = 0;
    qint64 m_sessionStartStamp = 0;
    qint64 m_blockCounter = 0;
    QVarLengthArray<TInplaceAny, 4> m_deferredEvents;
    std::mutex m_playPositionMutex;
    TPlayPositionRecord m_playPosition;
    QVector<qint16> m_latencySendPorts;
    QVector<qint16> m_latencyReturnPorts;
    std::atomic<qint32> m_latencyState = 0;
    std::atomic<bool> m_latencyBusy = false;
    qint32 m_latencyCountdown = 0;
    qint32 m_framesSincePulse = 0;
    qint32 m_blockSize = 0;
    std::atomic<qint32> m_latencyResult = -1;
    bool m_emergency = false;
    /// Set with every emergency and cleared when the main thread has seen it, so that a full return queue cannot
    /// lose one.
    std::atomic<bool> m_emergencyUnseen = false;
    bool m_preliminaryChecksDone = false;
    std::atomic<int> m_unloggedEvents = 0;
    /// The old size in the high half, the new one in the low half; 0 when there is nothing to log.
    std::atomic<qint64> m_lateBlockSizes = 0;
    quint8 m_currentSession = 0;
};
