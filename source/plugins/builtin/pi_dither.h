#pragma once

#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_opcodes.h"

#include <QMutex>

#include <array>
#include <vector>

/// The four settings of the dither: bit depth, dither noise, noise shaping and whether it is active.
class TDitherOpcodes : public TAbstractOpcodes {
public:
    enum EParameter : qint32 { BitDepth = 0, DitherNoise = 1, NoiseShaping = 2, Active = 3 };

    TDitherOpcodes();
    TDitherOpcodes(const TDitherOpcodes& other) = default;

    TOpcodesReference* Clone() const override;
    void CopyValuesFrom(const TOpcodesReference* source) override;
    bool IsParameterActive(qint32 index) const override { return index >= 0 && index < 4; }
    QString GetDisplayName(qint32 index) const override;
    const char* GetKeyName(qint32 index) const override;
    void GetParameterInfo(qint32 index, TParameterInfo* info) const override;
    double GetValue(qint32 index) override;
    void SetValue(qint32 index, double value) override;
    void SetData(qint32 index, const void* data, qint32 count) override;
    /// The value text; reading the bit depth's text also stores the depth it shows.
    void GetData(qint32 index, void* buffer, qint32 count) override;
    qint32 GetDataSize(qint32 index, qint32* count, qint32* size) override;

    std::array<qint32, 4> values{16, 1, 3, 0};
    qint32 reserved = 0;
};

/// Requantizes to 8 to 24 bits with optional triangular or high-pass triangular dither and error-feedback noise
/// shaping tuned for 44.1 and 48 kHz. Passes audio unchanged while not active. ap_process runs on the queue thread
/// and holds the parameter mutex for the block; parameter changes take it too.
class TDitherPlugin : public TAbstractPlugin {
public:
    static constexpr int kMaxTaps = 9;

    TDitherPlugin(IAudioQueue* queue, const TOpcodesReference* initial, quint64 serial);
    ~TDitherPlugin() override;

    static TPluginReference* Create(IAudioQueue* queue, TOpcodesReference* initial, quint64 serial);
    static TOpcodesReference* CreateOpcodes();
    /// The loaded filter row for a rate (0 at 44.1 kHz, 1 at 48 kHz), a group (0 for noise kinds 0 and 1, 1 for
    /// kind 2) and an order (0 to 3).
    static const std::array<float, kMaxTaps>& ShapingCoefficients(int rateIndex, int group, int order);

    qint32 ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap* speakerMap) override;
    qint32 ap_prepareProcessing(TAudioQueueContext* context) override;
    qint32 ap_process(TAudioQueueBlock* block) override;
    qint32 ap_removedFromQueue() override;
    void ap_setParameter(TOpcodesReference* parameters) override;
    void ap_getParameter(TOpcodesReference* parameters) override;

    TDitherOpcodes* opcodes() { return m_opcodes; }
    /// Runs the selected routine in place on the channels; the caller holds the parameter mutex.
    void processChannels(double* const* channels, qint32 channelCount, qint32 frames);

private:
    using TRoutine = void (TDitherPlugin::*)(double* samples, qint32 channel, qint32 frames);

    double requantize(double steps) const;
    double drawUniform();
    void passThrough(double*, qint32, qint32) {}
    template <int NoiseKind>
    void plain(double* samples, qint32 channel, qint32 frames);
    template <int NoiseKind>
    void shaped(double* samples, qint32 channel, qint32 frames);
    template <int NoiseKind>
    double noise(qint32 channel);
    void chooseRoutine();
    void clearErrorState();

    TDitherOpcodes* m_opcodes = nullptr;
    QMutex m_parameterMutex;
    qint32 m_bitDepth = 16;
    qint32 m_noiseKind = 0;
    qint32 m_shapingOrder = 0;
    bool m_shapingActive = false;
    qint32 m_rateIndex = -1;
    qint32 m_active = 0;
    double m_step = 1.0 / 32768.0;
    double m_invStep = 32768.0;
    std::vector<double> m_lastUniform;
    std::vector<double> m_lastError;
    qint32 m_tapCount = kMaxTaps;
    std::array<double, kMaxTaps> m_coefficients{};
    std::vector<std::array<double, kMaxTaps>> m_errorHistory;
    double m_uniformScale = 1.0 / 4294967296.0;
    quint32 m_generatorMultiplier = 663608941u;
    quint32 m_generatorState = 524287u;
    TRoutine m_routine = &TDitherPlugin::passThrough;
};
