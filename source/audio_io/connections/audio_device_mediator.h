#pragma once

#include "audio_io/playback/playback_control.h"

#include <QObject>
#include <QPointer>

#include <functional>

class TAudioQueueThread;
struct TAudioQueueContext;
struct TPluginReference;

/// Between playback control and the device layer: starts the device at the stream's rate, has the playback queue
/// stream, mirrors the device state and the playback queue's status, and answers whether a document plays.
/// One in the process, made on first use. Main thread.
class TAudioDeviceMediator : public QObject {
    Q_OBJECT

public:
    TAudioDeviceMediator();
    ~TAudioDeviceMediator() override;

    /// The mediator, made with the device layer on first use.
    static TAudioDeviceMediator& Instance();
    /// The mediator when it exists, else null; for shut-down and queries that must not start the device layer.
    static TAudioDeviceMediator* Existing();
    static void Destroy();

    /// Has the playback queue stream the context, after starting the device at the stream's rate. The callback
    /// learns whether the queue reached the status it aims at; it is not called when nothing was tried.
    void triggerPlayback(const TAudioQueueContext& context, EStreamingSource source, std::function<void(bool)> done);
    /// Runs an action (1 media, 2 live streaming, 3 suspend) on the playback queue; true when its status was
    /// reached. False without a playback queue.
    bool executePlaybackAction(qint32 action, const TAudioQueueContext* context = nullptr);
    /// The master section's playback queue, made with the master section when there is none.
    TAudioQueueThread* ensurePlaybackQueue();

    /// Suspends the playback queue and has the device run at the rate; true when it does. An unsupported rate is
    /// reported to the user.
    bool sync_changeSampleRate(int sampleRate);

    bool isPlaying() const;
    bool isPlayingDocument(const TAudioObject* document) const;
    bool isStreamingDocument(const TAudioObject* document) const;

    /// 0 before the first device report, 2 running, 1 stopped.
    qint32 m_deviceState = 0;
    qint32 m_playbackQueueStatus = 0;
    qint32 m_activeSampleRate = 0;
    /// The rate at which live streaming was last started; 0 before the first start.
    qint32 m_liveStreamingSampleRate = 0;
    qint32 m_lastKnownBrixBlockSize = 0;
    /// Frames per block with which audio queues stream in real time; 0 none computed.
    qint32 m_queueBlockFrames = 0;
    qint32 m_bufferedBlocks = 0;
    QPointer<TAudioObject> m_recordingMontage;

signals:
    void signalPlaybackStartOrStopped(bool playing);
    /// The playback queue reported a status.
    void signalPlaybackQueueNewStatus(qint32 status);
    /// Jog and shuttle was switched on or off, or could not be switched on.
    void signalJogAndShuttleChange();

private:
    void onDeviceState(int blockSize, int sampleRate);
    void onDeviceReset();
    void onQueueStatus(qint32 status);
    TPluginReference* playbackSource() const;
    bool queueFitsFormat(const TSamplePattern& format) const;
    /// Rebuilds the chain's formats from the document that the session plays.
    void adaptPlaybackQueue();
    bool startDeviceAt(qint32 sampleRate);

    QPointer<TAudioQueueThread> m_playbackQueue;
    bool m_wasPlaying = false;
};

/// The real-time block length of the queues for a device rate and block size, and the blocks buffered ahead.
void ComputeQueueBuffering(qint32 sampleRate, qint32 blockSize, double guardMilliseconds, qint32& queueBlockFrames,
                           qint32& bufferedBlocks);
