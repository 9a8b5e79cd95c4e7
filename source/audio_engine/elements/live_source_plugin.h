#pragma once

#include "audio_engine/ae_abstract_plugin.h"

#include <QString>
#include <QVarLengthArray>

#include <memory>

class ILiveInputSink;
class TLiveSourceOpcodes;

/// A copy of one recording bus of the current audio connections, without its id.
struct TRecordingBusInfo {
    struct TChannel {
        quint8 speaker = 0;
        qint16 port = 0;
    };
    QVarLengthArray<TChannel, 64> channels;
    QString name;
    qint32 attribute = 1;
};

/// The recording bus at the index of the current audio connections; an empty one (no channels, attribute 1) when the
/// index is negative or not below the bus count. Main thread, or under the caller's lock of the configuration.
TRecordingBusInfo GetRecordingBusInfo(qint32 index);

/// The source element that brings the device's input ports into an audio queue, as the recording bus of its
/// parameter "Bus" at the rate of its parameter "SampleRate". In a real-time rendering queue of its own it runs in
/// private mode: a sink registered with the device thread feeds it every captured block. Elsewhere (the master
/// section's live-input slot) it reads the live blocks of the port buffer exchange that the playback output element
/// of its queue keeps filled. Blocks run on the queue thread; parameters may come from the main thread and are taken
/// under the settings mutex. The queue or the slot owns it; the sink is unregistered before it goes.
class TLiveSourcePlugin : public TAbstractSourcePlugin {
public:
    struct TPrivateInput;

    TLiveSourcePlugin(IAudioQueue* queue, const TOpcodesReference* initial, quint64 serial);
    ~TLiveSourcePlugin() override;

    /// The factory of the plug-in registry and the queues; the initial parameters may be null.
    static TPluginReference* CreateLiveSourceElement(IAudioQueue* queue, TOpcodesReference* initial, quint64 serial);

    qint32 ap_dispatch(qint32 command, void* data, qint32 value, void* extra) override;
    qint32 ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap* speakerMap) override;
    qint32 ap_prepareProcessing(TAudioQueueContext* context) override;
    qint32 ap_process(TAudioQueueBlock* block) override;
    qint32 ap_afterProcessing(bool isLastPass, bool runFailed) override;
    qint32 ap_stopMediaStreaming() override;
    void ap_setParameter(TOpcodesReference* parameters) override;
    void ap_getParameter(TOpcodesReference* parameters) override;
    void ap_bypassChanged(bool bypassed) override;

    bool IsPrivateMode() const { return m_privateMode; }
    /// Ends the waits of a block for input. Any thread.
    void RequestStop();
    TLiveSourceOpcodes* Opcodes() const { return m_opcodes; }
    const QVarLengthArray<qint16, 64>& ChannelMap() const { return m_channelMap; }
    const QVarLengthArray<qint16, 64>& UsagePorts() const { return m_usagePorts; }
    /// Private mode: the sink that the device thread feeds; null in shared mode.
    TRef<ILiveInputSink> Sink() const;
    /// Private mode: the containers of the stream still held, the queued and the listed ones.
    qint32 PendingContainers() const;

private:
    qint32 busParameter() const;
    void applyBus(const TRecordingBusInfo& bus);
    void rebuildChannelMap(const TRecordingBusInfo& bus);
    void rebuildUsage(const TRecordingBusInfo& bus);
    bool requestRebuild();
    void flushStaleInput();
    qint32 readPrivate(double* const* channels, qint32 channelCount, qint32 frames);
    qint32 readShared(double* const* channels, qint32 channelCount, qint32 frames);
    void fadeInFirstBlock(double* const* channels, qint32 frames);
    void announceActivation();

    TLiveSourceOpcodes* m_opcodes = nullptr;
    QVarLengthArray<qint16, 64> m_channelMap;
    QVarLengthArray<qint16, 64> m_usagePorts;
    std::unique_ptr<TPrivateInput> m_input;
    qint64 m_readStamp = -1;
    qint32 m_readOffset = -1;
    qint64 m_blocksDelivered = 0;
    qint32 m_appliedBus = 0;
    qint32 m_preRollTarget = 0;
    std::atomic<bool> m_stopRequested = false;
    bool m_started = false;
    bool m_privateMode = false;
    bool m_flushPending = false;
    bool m_bypassState = false;
    bool m_bypassStateKnown = false;
};
