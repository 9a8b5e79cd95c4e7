#pragma once

#include "audio_engine/ae_abstract_plugin.h"
#include "components/dsp/buffers/channel_ring.h"
#include "plugins/builtin/pi_playback_speed_config.h"

/// Speeds playback up by leaving out quiet passages: frames whose smoothed level stays under the threshold are
/// removed, and the audio around each removed passage is joined with a short crossfade. Passing audio is delayed by
/// one window (10 ms). Sits behind the playback source; the playback queue bypasses it at normal speed. Queue thread.
class TAudioSkipperPlugin : public TAbstractPlugin {
public:
    static const TPluginKey& Key();
    static TPluginReference* Create(IAudioQueue* queue);
    /// Lets the chain builder make the element from its key.
    static void Register();

    TAudioSkipperPlugin(IAudioQueue* queue, quint64 serial);

    qint32 ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap* speakerMap) override;
    qint32 ap_prepareProcessing(TAudioQueueContext* context) override;
    qint32 ap_resetCounters(void* startRecord) override;
    qint32 ap_process(TAudioQueueBlock* block) override;
    void ap_setParameter(TOpcodesReference*) override {}
    void ap_getParameter(TOpcodesReference*) override {}

    bool IsActive() const { return m_active; }

    TPlaybackSpeedConfig config;

private:
    void StoreFrame(const double* const* input, qint32 frame);
    void FadeOutHeld();
    void CrossfadeSkipped();
    qint32 Flush(double* const* output, qint32 outputOffset);

    TSizedChannelBuffers m_delay;
    qint32 m_stored = 0;
    qint32 m_flushCount = 0;
    qint32 m_produced = 0;
    TChannelRing<double> m_skipped;
    bool m_active = false;
    bool m_skipping = false;
    double m_envelope = 1.0;
    double m_coefficient = 0.0;
    qint32 m_window = 0;
    qint32 m_channels = 0;
    float m_highThreshold = 0.0f;
    float m_lowThreshold = 0.0f;
};
