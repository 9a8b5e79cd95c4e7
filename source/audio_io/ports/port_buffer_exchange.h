#pragma once

#include "audio_io/ports/container_ring.h"
#include "audio_io/ports/port_buffer_container_pool.h"
#include "audio_io/ports/streaming_log.h"

#include <QVarLengthArray>

#include <condition_variable>
#include <mutex>
#include <vector>

class IAudioStreamReader;
class TFloatValueMonitoredChannel;
class TTimeValueMonitoredChannel;

namespace Quillmark {
class IDeviceManager;
namespace Kovio {
class IDevice;
}
} // namespace Quillmark

namespace Kovio {

/// How containers are written to the output ports: one gain, and for each source port the port that receives it.
/// While the map is in use (not bypassed) a port without a redirection, or with a negative target, is silenced.
class TSpeakerMap : public TRefCounted<> {
public:
    struct TRedirection {
        qint16 source = 0;
        qint16 target = 0;
    };

    double gain = 1.0;
    bool bypass = false;
    /// Sorted by source.
    std::vector<TRedirection> redirections;
};

} // namespace Kovio

/// One device port and the container channel that carries it.
struct TPortEntry {
    double* buffer = nullptr;
    qint16 port = 0;
    qint16 channel = 0;
};
/// Sorted by port.
using TPortTable = QVarLengthArray<TPortEntry, 64>;

struct TWrittenPort {
    qint16 port = 0;
    bool written = false;
};

/// A route from one port to another: input to output for monitoring, output to input for loopback.
struct TPortPair {
    qint16 from = 0;
    qint16 to = 0;
};
using TPortPairs = QVarLengthArray<TPortPair, 4>;

/// What the device system computes for a stream.
struct TStreamPlan {
    qint32 bufferFrames = 0;
    qint32 guardBlocks = 0;
};

/// A stopwatch of the producer's timing channels.
struct TExchangeWatch {
    qint64 mark = 0;
    qint64 accumulated = 0;
    qint64 last = 0;
    bool running = false;
    bool started = false;
};

/// The meeting point of the audio-queue side and the device side of playback; one in the process. The producer (the
/// playback output element, on an audio-queue thread) fills containers, one device block each, and queues them on
/// the output ring; the device thread plays them, copies the inputs into them and hands them back on the live input
/// ring, from which the producer collects them into the live blocks. The main thread prepares it while no stream
/// runs. The device thread never locks: it only wakes a producer that waits for room.
class TPortBufferExchange {
public:
    /// Ramp values of the device side.
    enum ERamp : qint32 { kFadeIn = 0, kPlain = 1, kFadeOut = 2 };

    TPortBufferExchange();
    ~TPortBufferExchange();
    Q_DISABLE_COPY_MOVE(TPortBufferExchange)

    /// The one exchange.
    static TPortBufferExchange& Instance();

    // Main thread, while no stream runs.

    void setupChannels(qint32 blockSize, qint32 sampleRate);
    void prepare(qint32 blockSize, qint32 sampleRate, const TStreamPlan& plan, bool force);
    void buildPortTables(Quillmark::Kovio::IDevice& device);
    void setMultiBufferPorts(const QVarLengthArray<qint16, 64>& ports);
    void setFixedVariantPorts(QVarLengthArray<TWrittenPort, 4>&& ports);
    /// At shut-down: from now on every released container is freed.
    void reset();

    /// The expected number of guard blocks for the option "agd" in milliseconds: at least 3.
    static qint32 ExpectedGuardBlocks(double guardMilliseconds, qint32 sampleRate, qint32 blockSize);

    // Producer thread.

    void writeFromSource(IAudioStreamReader& source, qint64 position, qint32 frames, quint32 flags);
    bool ensureFillContainer(qint64 position, quint32 flags);
    /// Mode 0 waits for room in the output ring, mode 1 until the device has played past the last collected block.
    /// Returns whether a stop was requested.
    bool waitForDevice(qint32 mode);
    void collectInputContainers();
    /// Ends every producer loop and wait. Any thread.
    void requestStop(bool stop);

    // Device thread.

    TRef<TPortBufferContainer> dequeueForDevice(qint64 counter, quint8& session, qint32& consumed, qint32& ramp);
    void requestRegulation(quint8 newSession, quint8 oldSession);
    void writeOutputPorts(TPortBufferContainer& container, qint32 ramp, const Kovio::TSpeakerMap* map);
    void mixMonitorPairs();
    void captureLoopbackPairs(TPortBufferContainer& container);
    /// Stores the device's block counter and wakes a waiting producer.
    void publishDeviceCounter(qint64 counter);

    // Lookups for the container's constructor and the device side.

    /// The port of the output table's entry at the index, or -1.
    qint16 OutputPortAt(int index) const;
    bool IsMultiBufferPort(qint16 port) const;
    static const TPortEntry* FindPort(const TPortTable& table, qint16 port);

    TRef<TWarningsChannel> warningsChannel;
    TRef<TStreamingStateChannel> stateChannel;
    /// The clock reading at which playback was last requested; the playback start command stores it.
    static inline std::atomic<qint64> lastPlaybackStartRequest = 0;
    TPortTable inputPorts;
    TPortTable outputPorts;
    QVarLengthArray<TWrittenPort, 64> writtenPorts;
    /// Input port to output port.
    TPortPairs monitorPairs;
    /// Output port to input port.
    TPortPairs loopbackPairs;

    std::mutex mutex;
    std::condition_variable condition;
    std::atomic<qint64> deviceCounter = 0;
    std::atomic<bool> stopRequested = false;
    std::atomic<int> waiters = 0;

    /// The live blocks: containers that came back from the device, oldest first, for the readers of captured input.
    std::vector<TRef<TPortBufferContainer>> liveBlocks;
    qint32 liveBlocksConsumed = 0;
    qint64 liveBlocksEarliest = -1;

    TContainerRing outputRing{2};
    TContainerRing liveInputRing{3};
    TPortBufferContainerPool pool;

    std::atomic<qint64> lastPlayedPosition = 0;
    std::atomic<qint64> waitStart = 0;
    /// 1-based; set by the audio object being played.
    std::atomic<qint64> listenVariant = 1;
    TExchangeWatch processWatch;
    TExchangeWatch fileStageWatch;
    TExchangeWatch blockedWatch;
    Quillmark::IDeviceManager* deviceManager = nullptr;
    /// Always variant 0, no speaker-map gain, and no ramps when fixedVariantNoRamp is set.
    QVarLengthArray<TWrittenPort, 4> fixedVariantPorts;
    qint64 previousVariant = 0;
    TRef<TFloatValueMonitoredChannel> guardBlocksChannel;
    TRef<TFloatValueMonitoredChannel> liveInputQueueChannel;
    TRef<TTimeValueMonitoredChannel> blockingTimeChannel;
    TRef<TTimeValueMonitoredChannel> processTimeChannel;
    TRef<TTimeValueMonitoredChannel> fileStageTimeChannel;
    std::weak_ptr<TPortBufferContainerPool::TStack> producerPoolStack;
    qint32 maxChannels = 0;
    qint32 blockSize = 0;
    qint32 sampleRate = 0;
    TRef<TPortBufferContainer> fillContainer;
    QVarLengthArray<qint16, 64> multiBufferPorts;
    qint64 lastRecycledCounter = 0;
    std::atomic<qint64> regulationEndCounter = std::numeric_limits<qint64>::max();
    qint32 fillPosition = 0;
    qint32 guardBlocks = 0;
    qint64 fadeOutRequestCounter = 0;
    /// 1 playing or fading in, 2 fade-out due, 3 faded out and passing, 4 faded out and silenced.
    quint8 fadeState = 0;
    quint8 targetSession = 0;
    bool dropOut = false;
    bool regulating = false;
    bool fixedVariantNoRamp = false;
    bool fadeInRamp = false;
    bool fadeOutRamp = false;

private:
    TRef<TPortBufferContainer> silentContainer();

public:
    /// Adds to "KovioMess" without waiting, when it is enabled. Any thread.
    void logState(const char* message, qint64 counter, qint32 session);
    void logState(const char* message, qint64 counter, qint32 session, qint32 value);
    void logStateSinceStartRequest(const char* message, qint64 counter, qint32 session);
    /// Adds to "Warnings" without waiting, when it is enabled. Any thread.
    void logWarning(const char* text);

private:
    static void Lap(TExchangeWatch& watch, qint64 now, qint64& lap);
};

/// Asks the device thread to fade the output out with the next block. Any thread.
void PostFadeOutRequest();

/// True when there are no samples, or every sample is +0.0 (a -0.0 counts as sound).
bool IsSilentBuffer(const double* samples, qint32 count);

/// The successor of a play session: 255 is followed by 1, since 0 means no session.
constexpr quint8 NextPlaySession(quint8 session)
{
    return session == 255 ? 1 : quint8(session + 1);
}
