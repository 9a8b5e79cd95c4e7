#pragma once

#include "audio/values/pools/audio_buffer_pool.h"
#include "audio_engine/ae_audio_queue_status.h"
#include "audio_engine/ae_plugin_reference.h"

#include <QObject>
#include <QVarLengthArray>

#include <vector>

class TAudioQueueThread;
struct TAudioQueueContext;
struct TMetaPassInfo;

using TThreadSessionId = qint64;

/// A live source that is reading device inputs: its key and its inputs in ascending order.
struct TLiveInputRecord {
    qint64 key = 0;
    QVarLengthArray<qint16, 64> channels;
};

/// The one object through which the application reaches audio processing: it creates the audio queues and keeps
/// them by id, sends them their commands, numbers the play sessions and keeps the list of active live inputs. It does
/// not own the queues, which delete themselves when their loop ends. Main thread.
class TAudioEngine : public QObject {
    Q_OBJECT

public:
    TAudioEngine();
    ~TAudioEngine() override;

    /// The engine, or null before the settings are loaded and after they are saved.
    static TAudioEngine* Instance();
    /// The settings registry's load and save callbacks.
    static void create();
    static void destroy();

    /// A playback queue for a real-time context that is not rendering, else a rendering queue; registered, not yet
    /// started.
    TAudioQueueThread* createAudioQueue(const TAudioQueueContext& context, const TMetaPassInfo* metaPass = nullptr,
                                        qint32 metaPassIndex = 0);
    /// Action 1 start media streaming, 2 start live streaming, 3 suspend, 4 destroy; true when the queue reached the
    /// status the action aims at. The playback queue is never destroyed this way.
    bool executeQueueAction(TThreadSessionId id, qint32 action, const TAudioQueueContext* argument = nullptr);
    /// The id of a queue that is kept (restarted when asked), or 0 when it had to be killed.
    TThreadSessionId resumeOrKillQueue(TThreadSessionId id, bool restart);
    /// Processes events until the queue has left the registry, for at most 3000 ms.
    void waitAudioQueueAlmostKilled(TThreadSessionId id) const;
    /// Destroys every queue and waits for all to go.
    void shutdownAudioQueues();
    /// Starts a new play session (1 to 255, then 1 again) and announces it to the device and the real-time queues.
    quint8 renewPlaySession();
    /// "PQ" for the playback queue, "RQ" for any other, followed by the id.
    QByteArray queueLogTag(TThreadSessionId id) const;

    /// The registered queue of the id, or null.
    TAudioQueueThread* findQueue(TThreadSessionId id) const;
    TAudioQueueThread* playbackQueue() const { return m_playbackQueue; }
    TThreadSessionId playbackQueueId() const { return m_playbackQueueId; }
    /// Makes the queue the persistent playback queue; the master section's set-up does this.
    void setPlaybackQueue(TAudioQueueThread* queue);
    /// The engine owns the master section from here on and deletes it when it shuts its queues down.
    void installMasterSection(QObject* masterSection);
    QObject* masterSection() const { return m_masterSection; }
    const std::vector<std::pair<TThreadSessionId, TAudioQueueThread*>>& queues() const { return m_queues; }

    /// Buffers of 2048 frames for the queue threads and the device callback, which take them without locking.
    TAudioBufferPool& realTimeBufferPool() { return m_realTimeBufferPool; }

    std::vector<TLiveInputRecord>& liveInputs() { return m_liveInputs; }
    qint32 liveQueueCount() const { return m_liveQueueCount; }
    void changeLiveQueueCount(qint32 delta) { m_liveQueueCount += delta; }

signals:
    void signalMonitorNeedsUpdate(TThreadSessionId id);

private:
    void unregister(TThreadSessionId id);

    TAudioBufferPool m_realTimeBufferPool;
    std::vector<std::pair<TThreadSessionId, TAudioQueueThread*>> m_queues;
    TAudioQueueThread* m_playbackQueue = nullptr;
    QObject* m_masterSection = nullptr;
    TThreadSessionId m_playbackQueueId = 0;
    std::vector<TLiveInputRecord> m_liveInputs;
    qint32 m_liveQueueCount = 0;
};

/// Inserts the record at its place by key, unless a record with its key is there already.
void insertLiveInput(std::vector<TLiveInputRecord>& list, TLiveInputRecord record);
/// Erases the record with the key of the given one, if present.
void removeLiveInput(std::vector<TLiveInputRecord>& list, const TLiveInputRecord& record);
/// Whether two ascending channel lists share a channel.
bool LiveInputChannelsIntersect(const QVarLengthArray<qint16, 64>& a, const QVarLengthArray<qint16, 64>& b);
