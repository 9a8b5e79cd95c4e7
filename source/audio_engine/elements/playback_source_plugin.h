#pragma once

#include "audio/values/sample_pattern.h"
#include "audio_engine/ae_abstract_plugin.h"

#include <QMutex>
#include <QVarLengthArray>

class TAudioObject;
template <typename T>
class TChannelRing;

/// The first element of the playback queue: for every block it fetches the audio of the current play session (the
/// document's streamer), decides the queue's format from the document being played, appends the queue's tail of
/// silence after the end of the stream and reports its position. At most one exists; Current() finds it.
/// Blocks run on the queue thread without locking; preparation and the current reference take the element mutex.
class TPlaybackSourcePlugin : public TAbstractSourcePlugin {
public:
    static const TPluginKey& Key();

    TPlaybackSourcePlugin(IAudioQueue* queue, quint64 serial);
    ~TPlaybackSourcePlugin() override;

    /// The live playback source, or null.
    static TPlaybackSourcePlugin* Current();

    qint32 ap_dispatch(qint32 command, void* data, qint32 value, void* extra) override;
    qint32 ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap* speakerMap) override;
    qint32 ap_prepareProcessing(TAudioQueueContext* context) override;
    qint32 ap_resetCounters(void* startRecord) override;
    qint32 ap_process(TAudioQueueBlock* block) override;
    qint32 ap_afterProcessing(bool isLastPass, bool runFailed) override;
    qint32 ap_stopMediaStreaming() override;
    void ap_setSourceSpeakerMap(const TSpeakerMap& selection) override;
    void ap_clearSourceSpeakerMap() override;
    void ap_setParameter(TOpcodesReference*) override {}
    void ap_getParameter(TOpcodesReference*) override {}

    /// The dry-signal ring of the wet/dry combiner, which registers it, and its reset flag.
    std::atomic<TChannelRing<double>*> dryRing = nullptr;
    std::atomic<qint32*> dryRingReset = nullptr;
    /// When set, the next block answers -2.
    std::atomic<bool> skipNextBlock = false;

    /// The channel count of the last successful preparation; 0 when none was stored.
    static qint32 LastPlaybackChannelCount();

private:
    void refreshFromDocument();
    /// The document being played, or the active one; null when there is none.
    static TAudioObject* FindDocument();
    void rebuildSelectedChannels();
    /// Shapes and empties the combiner's dry ring for a new stream.
    void prepareDryRing(qint32 frames);
    void feedDryRing(double* const* channels, qint32 frames);
    qint32 readDocument(TAudioQueueBlock& block, double* const* channels, qint32 frames, qint64& position);

    TSpeakerMap m_channelSelection;
    qint32 m_documentLayout = 1;
    QVarLengthArray<quint8, 64> m_selectedChannels;
    TSamplePattern m_storedPattern;
    qint32 m_storedSampleRate = 0;
    qint32 m_preparationDepth = 0;
    qint32 m_tailFramesLeft = 0;
    quint64 m_framesDelivered = 0;
    bool m_reconnecting = false;
    bool m_live = false;
    QMutex m_mutex;
};
