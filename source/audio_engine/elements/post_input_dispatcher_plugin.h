#pragma once

#include "audio_engine/ae_abstract_plugin.h"

/// Sits right after the source of a queue: during real-time playback it keeps a copy of the chain's input for the
/// wet/dry combiner, and it passes the audio on unchanged. Queue thread.
class TPostInputDispatcherPlugin : public TAbstractPlugin {
public:
    static const TPluginKey& Key();

    TPostInputDispatcherPlugin(IAudioQueue* queue, quint64 serial);

    qint32 ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap* speakerMap) override;
    qint32 ap_prepareProcessing(TAudioQueueContext* context) override;
    qint32 ap_resetCounters(void* startRecord) override;
    qint32 ap_process(TAudioQueueBlock* block) override;
    void ap_setParameter(TOpcodesReference*) override {}
    void ap_getParameter(TOpcodesReference*) override {}

    /// Set by the start of a play session that decided the master section's automatic post-input state.
    bool forced = false;

private:
    qint32 m_spectralMode = 0;
    bool m_realTimePlayback = false;
    bool m_pendingRingSized = false;
};
