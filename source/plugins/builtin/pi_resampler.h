#pragma once

#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_opcodes.h"
#include "components/dsp/buffers/channel_buffers.h"

#include <QMutex>

#include <array>
#include <memory>

class TVitreoResampler2;

/// The output sample rate (0: the audio connections' rate in a real-time run) and the conversion quality.
class TResamplerOpcodes : public TAbstractOpcodes {
public:
    enum EParameter : qint32 { OutSampleRate = 0, Quality = 1 };

    /// 44100 Hz and the user's preferred quality.
    TResamplerOpcodes();
    TResamplerOpcodes(const TResamplerOpcodes& other) = default;

    TOpcodesReference* Clone() const override;
    void CopyValuesFrom(const TOpcodesReference* source) override;
    bool IsParameterActive(qint32 index) const override { return quint32(index) < 2; }
    QString GetDisplayName(qint32 index) const override;
    const char* GetKeyName(qint32 index) const override;
    void GetParameterInfo(qint32 index, TParameterInfo* info) const override;
    double GetValue(qint32 index) override;
    void SetValue(qint32 index, double value) override;
    void GetData(qint32 index, void* buffer, qint32 count) override;
    QVector<std::pair<double, QString>> GetValueList(qint32 index) const override;
    qint32 GetValueListKind(qint32 index) const override { return index == 0 ? 1 : 0; }

    qint32 rate = 44100;
    qint32 quality = 3;
};

/// Maps the old rate codes (100 to 1900) to rates; every other value stays.
qint32 RateFromLegacyCode(qint32 value);

/// The sample-rate converter of a chain. It accumulates input, converts it with the high-quality resampler and writes
/// the output into the block, which leaves it longer or shorter than it came. The queue thread runs ap_process; the
/// main thread changes parameters; both hold the parameter mutex.
class TResamplerPlugin : public TAbstractPlugin {
public:
    TResamplerPlugin(IAudioQueue* queue, const TOpcodesReference* initial, quint64 serial);
    ~TResamplerPlugin() override;

    static TPluginReference* Create(IAudioQueue* queue, TOpcodesReference* initial, quint64 serial);
    static TOpcodesReference* CreateOpcodes();
    /// The values that a resampler created without parameters starts from.
    static TResamplerOpcodes& DefaultOpcodes();

    qint32 ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap* speakerMap) override;
    qint32 ap_prepareProcessing(TAudioQueueContext* context) override;
    qint32 ap_process(TAudioQueueBlock* block) override;
    qint32 ap_finalizeSourcePass() override;
    qint32 ap_afterProcessing(bool isLastPass, bool runFailed) override;
    qint32 ap_removedFromQueue() override;
    void ap_setParameter(TOpcodesReference* parameters) override;
    void ap_getParameter(TOpcodesReference* parameters) override;
    double ap_getTimeRatio() override;
    void ap_bypassChanged(bool bypassed) override;

    TResamplerOpcodes* opcodes() { return m_opcodes; }
    bool passesThrough() const { return m_passThrough; }

private:
    /// The rate that the parameters ask for, with 0 resolved in a real-time playback run.
    qint32 effectiveRate();
    std::array<quint8, 7> contextFlags() const;
    bool converts() const { return !m_passThrough && outputSampleRate != inputSampleRate; }
    void requestRearrangement();

    TResamplerOpcodes* m_opcodes = nullptr;
    QMutex m_parameterMutex;
    qint32 m_pendingFrames = 0;
    qint32 m_consumedFrames = 0;
    TChannelBuffers<double> m_input;
    TChannelBuffers<double> m_output;
    std::unique_ptr<TVitreoResampler2> m_resampler;
    bool m_passThrough = false;
};
