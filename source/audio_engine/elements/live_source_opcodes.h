#pragma once

#include "audio_engine/ae_opcodes.h"

/// The parameters of the live source element: the recording bus to read (an index into the recording buses of the
/// current audio connections) and the sample rate to run at. A new block starts at the saved live-input bus and the
/// live sample rate. Main thread for construction; otherwise under the owning element's settings mutex.
class TLiveSourceOpcodes : public TAbstractOpcodes {
public:
    enum EParameter : qint32 { Bus = 0, SampleRate = 1 };

    TLiveSourceOpcodes();
    TLiveSourceOpcodes(const TLiveSourceOpcodes& other) = default;

    /// A new block with its defaults; the caller owns it.
    static TOpcodesReference* CreateLiveSourceParameters();

    TOpcodesReference* Clone() const override;
    void CopyValuesFrom(const TOpcodesReference* source) override;
    bool IsParameterActive(qint32 index) const override { return quint32(index) < 2; }
    QString GetDisplayName(qint32 index) const override;
    const char* GetKeyName(qint32 index) const override;
    void GetParameterInfo(qint32 index, TParameterInfo* info) const override;
    double GetValue(qint32 index) override;
    void SetValue(qint32 index, double value) override;
    /// Index 1 writes the rate as zero-terminated decimal digits; the buffer holds at least 12 bytes.
    void GetData(qint32 index, void* buffer, qint32 count) override;
    QVector<std::pair<double, QString>> GetValueList(qint32 index) const override;
    qint32 GetValueListKind(qint32 index) const override;

    qint32 busIndex = 0;
    qint32 sampleRate = 44100;
};
