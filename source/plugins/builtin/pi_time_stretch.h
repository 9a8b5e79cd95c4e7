#pragma once

#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_opcodes.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "plugins/builtin/pi_playback_speed_config.h"

#include <memory>

namespace RubberBand {
class RubberBandStretcher;
}

/// The nine parameters of the time stretch: time and pitch factors, formants and the stretch engine's modes.
class TTimeStretchOpcodes : public TAbstractOpcodes {
public:
    enum EParameter : qint32 {
        TimeFactor = 0,
        PitchFactor = 1,
        Formants = 2,
        Engine = 3,
        Mode = 4,
        ZtxMode = 5,
        Quality = 6,
        Algorithm = 7,
        Accuracy = 8,
        kCount = 9,
    };

    /// Variant 0 is "Time Stretch", 1 "Pitch Correction".
    explicit TTimeStretchOpcodes(qint32 variant = 0);
    TTimeStretchOpcodes(const TTimeStretchOpcodes& other) = default;

    TOpcodesReference* Clone() const override;
    void CopyValuesFrom(const TOpcodesReference* source) override;
    bool IsParameterActive(qint32 index) const override { return quint32(index) < kCount; }
    QString GetDisplayName(qint32 index) const override;
    const char* GetKeyName(qint32 index) const override;
    void GetParameterInfo(qint32 index, TParameterInfo* info) const override;
    double GetValue(qint32 index) override;
    void SetValue(qint32 index, double value) override;

    double timeFactor = 1.0;
    double pitchFactor = 1.0;
    bool preserveFormants = false;
    quint32 ztxMode = 0;
    quint32 qualityMode = 1;
    qint32 algorithm = 0;
    qint32 accuracy = 0;
    qint32 engine = 0;
    qint32 mode = 0;
};

/// Changes the duration and the pitch of the audio streaming through it. In the playback chain it takes its factors
/// from the selected playback-speed preset at every prepare; as a processor it uses its own parameters. Only media
/// streaming is stretched. Queue thread.
class TTimeStretchPlugin : public TAbstractPlugin {
public:
    TTimeStretchPlugin(IAudioQueue* queue, qint32 variant, const TOpcodesReference* initial, quint64 serial);
    ~TTimeStretchPlugin() override;

    static TPluginReference* CreateTimeStretch(IAudioQueue* queue, TOpcodesReference* initial, quint64 serial);
    static TPluginReference* CreatePitchCorrection(IAudioQueue* queue, TOpcodesReference* initial, quint64 serial);
    static TOpcodesReference* CreateTimeStretchOpcodes();
    static TOpcodesReference* CreatePitchCorrectionOpcodes();

    qint32 ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap* speakerMap) override;
    qint32 ap_prepareProcessing(TAudioQueueContext* context) override;
    qint32 ap_resetCounters(void* startRecord) override;
    qint32 ap_process(TAudioQueueBlock* block) override;
    qint32 ap_finalizeProcessingPass(qint32, qint32) override;
    qint32 ap_afterProcessing(bool isLastPass, bool runFailed) override;
    qint32 ap_removedFromQueue() override;
    double ap_getTimeRatio() override;
    void ap_setParameter(TOpcodesReference*) override {}
    void ap_getParameter(TOpcodesReference*) override {}

    TTimeStretchOpcodes& Opcodes() { return *m_opcodes; }
    bool IsPrepared() const { return m_prepared; }
    bool HasStretcher() const { return m_stretcher != nullptr; }
    double EffectiveTimeFactor() const { return m_effectiveTimeFactor; }
    /// The smallest product of the two factors folded to at most 1, truncated to two decimals.
    static double MinimumCombinedFactor(double timeFactor, double pitchFactor);

    TPlaybackSpeedConfig config;

private:
    static constexpr qint32 kStretchBlock = 512;

    void DestroyStretcher();
    /// Runs need frames of the FIFO through the stretcher and drops them.
    void FeedStretcher(qint32 need);
    qint32 InputNeed() const;

    TTimeStretchOpcodes* m_opcodes = nullptr;
    std::unique_ptr<RubberBand::RubberBandStretcher> m_stretcher;
    TChannelBuffers<float> m_scratch;
    TChannelBuffers<float> m_fifo;
    qint32 m_fifoFill = 0;
    TChannelBuffers<float> m_stretched;
    std::vector<double*> m_outputs;
    std::vector<const float*> m_fifoPointers;
    std::vector<float*> m_stretchedPointers;
    qint32 m_blockSize = 0;
    qint64 m_framesIn = 0;
    qint64 m_framesOut = 0;
    double m_effectiveTimeFactor = 1.0;
    bool m_prepared = false;
};
