#pragma once

#include "audio_engine/ae_abstract_plugin.h"

/// The last element of the playback queue: hands every block to the device side through the patch bay's playback
/// stream and the port buffer exchange. Before a run it checks that the device runs at the queue's rate and answers
/// SampleRateChangeNeeded when it does not. It skips the positions of the chain's latency at the start of a stream
/// and measures the queue's processing load. Blocks run on the queue thread and neither lock nor allocate.
class TPlaybackOutputPlugin : public TAbstractSinkPlugin {
public:
    static const TPluginKey& Key();

    TPlaybackOutputPlugin(IAudioQueue* queue, quint64 serial);

    qint32 ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap* speakerMap) override;
    qint32 ap_prepareProcessing(TAudioQueueContext* context) override;
    qint32 ap_resetCounters(void* startRecord) override;
    qint32 ap_process(TAudioQueueBlock* block) override;
    qint32 ap_getLatency() override;
    void ap_setParameter(TOpcodesReference*) override {}
    void ap_getParameter(TOpcodesReference*) override {}

    /// The load values, busy time per block time, for the load display. One producer (this element), one reader.
    static bool TakeProcessingLoad(double& value);

private:
    qint32 prepareMediaStreaming(const TAudioQueueContext* context);
    void measureLoad(qint32 frames);

    qint64 m_previousBlockTime = 0;
    qint64 m_pendingTime = 0;
    qint64 m_currentBlockTime = 0;
    bool m_measuring = false;
    bool m_hasPreviousTime = false;
    qint64 m_windowBusyTime = 0;
    qint32 m_windowFrames = 0;
    qint32 m_windowLength = 0;
    qint64 m_framesWritten = 0;
    qint32 m_startSkip = 0;
    bool m_startSkipArmed = false;
    qint32 m_previousStreamState = 0;
};
