#pragma once

#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_opcodes.h"
#include "components/dsp/buffers/channel_buffers.h"

#include <QMutex>

#include <atomic>
#include <vector>

/// The parameters of the master volume: the gain of each channel (a data parameter) and the Mix/Filter mode.
class TMasterVolumeOpcodes : public TAbstractOpcodes {
public:
    static constexpr int kMaxChannels = 64;

    TMasterVolumeOpcodes();
    TMasterVolumeOpcodes(const TMasterVolumeOpcodes& other);

    bool IsEffective() const override;
    TOpcodesReference* Clone() const override;
    void CopyValuesFrom(const TOpcodesReference* source) override;
    bool IsParameterActive(qint32 index) const override { return index >= 0 && index < 2; }
    QString GetDisplayName(qint32 index) const override;
    const char* GetKeyName(qint32 index) const override;
    void GetParameterInfo(qint32 index, TParameterInfo* info) const override;
    double GetValue(qint32 index) override;
    void SetValue(qint32 index, double value) override;
    /// Parameter 0: up to 64 floats, the gains.
    void SetData(qint32 index, const void* data, qint32 count) override;
    /// Parameter 0: `count` floats, the stored gains repeated over the channels; parameter 1: the mode's text.
    void GetData(qint32 index, void* buffer, qint32 count) override;
    qint32 GetDataSize(qint32 index, qint32* count, qint32* size) override;

    /// The text of a Mix/Filter mode, "  OFF  " for one that is not in the table.
    static const char* ModeText(qint32 mode);

    quint32 gainCount = 0;
    std::vector<float> gains;
    qint32 mode = 0;
};

/// The element behind the master section's faders: a gain per channel that moves to its target over one block,
/// followed by the Mix/Filter mode. Its queue thread calls ap_process; the master section sets parameters from the
/// main thread. Both hold the parameter mutex while they touch gains or mode.
class TMasterVolumePlugin : public TAbstractPlugin {
public:
    TMasterVolumePlugin(IAudioQueue* queue, const TOpcodesReference* initial, quint64 serial);
    ~TMasterVolumePlugin() override;

    static TPluginReference* Create(IAudioQueue* queue, TOpcodesReference* initial, quint64 serial);
    static TOpcodesReference* CreateOpcodes();

    /// The element of the real-time rendering that the master section's meters read, or null. Any thread.
    static TMasterVolumePlugin* Current() { return s_current.load(std::memory_order_acquire); }

    qint32 ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap* speakerMap) override;
    qint32 ap_prepareProcessing(TAudioQueueContext* context) override;
    qint32 ap_process(TAudioQueueBlock* block) override;
    qint32 ap_afterProcessing(bool isLastPass, bool runFailed) override;
    void ap_setParameter(TOpcodesReference* parameters) override;
    void ap_getParameter(TOpcodesReference* parameters) override;

    TMasterVolumeOpcodes* opcodes() { return m_opcodes; }
    qint32 mode() const { return m_mode; }

private:
    void checkOutputChannels();
    void sizeWorkBuffers(qint32 channels, qint32 frames);
    void mixFilter(double* const* out, qint32 frames);
    void foldDownToStereo(double* const* out, qint32 frames);

    static std::atomic<TMasterVolumePlugin*> s_current;

    TMasterVolumeOpcodes* m_opcodes = nullptr;
    QMutex m_parameterMutex;
    TChannelBuffers<double> m_work;
    qint32 m_workFrames = 0;
    qint32 m_extraFrames = 0;
    std::vector<float> m_targetGains;
    std::vector<float> m_currentGains;
    qint32 m_mode = 0;
    TSpeakerMap m_inputSpeakers;
    bool m_registered = false;
};
