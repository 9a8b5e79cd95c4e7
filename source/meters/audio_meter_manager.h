#pragma once
#include "audio/values/pools/audio_buffer_pool.h"
#include "base/events/subject.h"
#include "base/time/stopwatch.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "meters/abstract_meter.h"
#include <QObject>
#include <QRecursiveMutex>
#include <limits>

/// One fed block on its way to the meter thread.
struct TMeterJob {
    TAudioMeterManager* manager = nullptr;
    TRef<TPooledAudioBuffer> buffer;
    qint32 frames = 0;
    quint64 channelMask = 0;
    TStreamTimestamp timestamp;
    bool partial = false;
    TSamplePattern format;
};

/// The gain that makes MixChannels copy instead of mix: 2^53.
inline constexpr double kReplaceGain = 9007199254740992.0;

/// Copies or mixes planar channels, folding or padding when the counts differ.
void MixChannels(qint32 foldMode, qint32 sourceCount, const double* const* source, qint32 sourceOffset, qint32 frames,
                 qint32 targetCount, double gain, double* const* target, qint32 targetOffset);

/// The hub between the sources of audio and the meters. Sources feed it blocks from any thread; it copies each into a
/// pooled buffer and posts it to the meter thread, where the block-aligned meters get blocks of about 40 ms and the
/// direct meters the blocks as they came.
class TAudioMeterManager : public QObject {
    Q_OBJECT

public:
    /// positionSource: 0 follows the play position, 1 for the record window, 2 makes every result due at once.
    explicit TAudioMeterManager(qint32 positionSource);
    ~TAudioMeterManager() override;

    /// The application-wide manager; null before the settings are loaded and after they are saved.
    static TAudioMeterManager* Instance();
    static void Create();
    static void DestroyInstance();

    QRecursiveMutex& Lock() { return m_lock; }
    /// Appends the meter to the block-aligned or direct list; the first meter of a list re-applies the format.
    void Register(TAbstractMeter* meter, bool direct);
    void Unregister(TAbstractMeter* meter);

    void SetStreamFormat(const TSamplePattern* format, EModeMonitoring mode, bool repaint, qint32 blockLength = 0);
    void FeedAudio(const double* const* channels, qint32 offset, qint32 frames, qint32 channelCount,
                   quint64 channelMask, TStreamTimestamp timestamp, bool partial, const TSamplePattern* format,
                   qint32 direct);
    void AccumulateBlock(const double* const* channels, qint32 frames, qint64 first, qint64 second, bool partial);
    void ProcessJob(TMeterJob& job);

    void SetMonitoringMode(QObject* owner, EModeMonitoring mode, bool quiet);
    /// The 40 ms display timer.
    void OnDisplayTimer();

    EModeMonitoring Mode() const { return m_mode; }
    EModeMonitoring ModeBeforeFreeze() const { return m_modeBeforeFreeze; }
    const TSamplePattern& Format() const { return m_format; }
    const TMeterChannels& Channels() const { return m_channels; }
    qint32 BlockLength() const { return m_accumulator.FrameCount(); }
    qint64 TotalFrames() const { return m_totalFrames; }
    bool IsStreaming() const { return m_streaming; }
    bool ClearWhenIdle() const { return m_clearWhenIdle; }
    bool FollowPosition() const { return m_followPosition; }
    bool IsBusy() const { return m_busy; }
    void SetMaxChannels(qint32 channels) { m_maxChannels = channels; }
    /// One more display tick although the source is not active.
    void RequestRefreshOnce() { m_refreshOnce = true; }

    // TODO(meters): carry the wavescope's settings as signalNewWavescopeConfig once the wavescope exists.

private:
    template <class Visit>
    void ForEachMeter(Visit visit);
    void Tick(qint64 first, qint64 second, qint32 elapsedMs);

    QRecursiveMutex m_lock;
    std::vector<TAbstractMeter*> m_blockMeters;
    std::vector<TAbstractMeter*> m_directMeters;
    TSamplePattern m_format;
    TMeterChannels m_channels;
    EModeMonitoring m_mode = EModeMonitoring::None;
    EModeMonitoring m_modeBeforeFreeze = EModeMonitoring::Playback;
    bool m_busy = false;
    TLatentSubjectConnection m_timerSubscription;
    qint32 m_fill = 0;
    TChannelBuffers<double> m_accumulator;
    TStopwatch m_stopWatch{EStopwatchUnit::Nanoseconds, false};
    TStreamTimestamp m_accumulatorTimestamp;
    qint64 m_totalFrames = 0;
    qint32 m_maxChannels = std::numeric_limits<qint32>::max();
    TStopwatch m_tickWatch{EStopwatchUnit::Nanoseconds, false};
    bool m_streaming = false;
    bool m_clearWhenIdle = false;
    bool m_followPosition = false;
    bool m_positionSeen = false;
    bool m_refreshOnce = false;
    const qint32 m_positionSource;
};
