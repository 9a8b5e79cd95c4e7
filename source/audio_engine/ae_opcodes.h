#pragma once

#include "audio_engine/ae_plugin_key.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <utility>
#include <vector>

class TAbstractOpcodes;

/// Which parameters a receiver takes from a block.
enum EOpcodesSelection : qint32 { SelectAll = -3, SelectActive = -2, SelectChanged = -1 };

/// The kinds of parameter value.
enum class EParameterType : quint32 {
    Integer = 1,
    Real = 2,
    Text = 3,
    Bytes = 4,
    RealWithText = 5,
    Double = 6,
    IntegerWithText = 7,
};

/// The record at the head of every parameter block; blocks cross interfaces as pointers to it.
struct TOpcodesReference {
    TPluginKey key = TPluginKey::Null();
    TAbstractOpcodes* block = nullptr;
    qint32 count = 0;
    /// Bit 0: the block of a hosted plug-in, stored with its state blob.
    qint32 flags = 0;
    qint32 bound = 0;
    qint32 mode = SelectAll;
    std::vector<bool> changed;
};

/// How an editor shows one parameter. The caller presets the defaults; the block overwrites what applies.
struct TParameterInfo {
    EParameterType type = EParameterType::Real;
    double minimum = 0.0;
    double maximum = 1.0;
    double step = 1.0;
    const char* unit = "";
    qint32 hint = 0;
    quint8 flag1 = 0;
    quint8 flag2 = 0;
};

/// The parameter block of an element: an indexed, self-describing list of parameters with a changed flag each, and
/// a selection mode that tells a receiver which parameters to take. Whoever creates a block owns it. A block has no
/// lock: an element's block is touched by other threads only under the element's mutex.
class TAbstractOpcodes {
public:
    explicit TAbstractOpcodes(qint32 parameterCount);
    TAbstractOpcodes(const TAbstractOpcodes& other);
    TAbstractOpcodes& operator=(const TAbstractOpcodes&) = delete;
    virtual ~TAbstractOpcodes() = default;

    TOpcodesReference* Reference() { return &m_reference; }
    const TOpcodesReference* Reference() const { return &m_reference; }
    const TPluginKey& Key() const { return m_reference.key; }
    qint32 Count() const { return m_reference.count; }
    qint32 Mode() const { return m_reference.mode; }
    void SetMode(qint32 mode) { m_reference.mode = mode; }

    /// False when the settings leave the signal untouched.
    virtual bool IsEffective() const { return true; }
    /// A new block of the same class and values, with mode -3; the caller owns it.
    virtual TOpcodesReference* Clone() const = 0;
    virtual void CopyValuesFrom(const TOpcodesReference* source) = 0;
    virtual bool IsParameterActive(qint32 index) const = 0;
    virtual QString GetDisplayName(qint32 index) const = 0;
    /// The untranslated storage key; null for an index outside the kind's parameters or one that is not stored.
    virtual const char* GetKeyName(qint32 index) const = 0;
    virtual void GetParameterInfo(qint32 index, TParameterInfo* info) const = 0;
    /// Clears the changed flag of a valid index.
    virtual double GetValue(qint32 index);
    /// Sets the changed flag of a valid index.
    virtual void SetValue(qint32 index, double value);
    virtual void SetData(qint32 index, const void* data, qint32 count);
    /// The data form or the zero-terminated value text.
    virtual void GetData(qint32 index, void* buffer, qint32 count);
    /// 1 with both outputs set when the parameter has a data form; 0 or -1 otherwise.
    virtual qint32 GetDataSize(qint32 index, qint32* count, qint32* size);
    virtual QVector<std::pair<double, QString>> GetValueList(qint32) const { return {}; }
    virtual qint32 GetValueListKind(qint32) const { return 0; }

    bool IsValidIndex(qint32 index) const { return index >= 0 && index < m_reference.bound; }
    /// Whether a receiver that applies values from this block takes the parameter.
    bool IsSelected(qint32 index) const;
    /// Whether an element that writes its values into this block writes the parameter.
    bool IsSelectedForReadBack(qint32 index) const;
    bool IsChanged(qint32 index) const { return IsValidIndex(index) && m_reference.changed[size_t(index)]; }
    void SetChanged(qint32 index, bool changed);

    /// The data form of the parameter as bytes; empty when it has none.
    static QByteArray GetOpcodesData(TAbstractOpcodes* block, qint32 index);
    /// The value text of the parameter (GetData into a buffer of 150 bytes).
    static QByteArray GetValueText(TAbstractOpcodes* block, qint32 index);

protected:
    void SetKey(const TPluginKey& key) { m_reference.key = key; }

private:
    TOpcodesReference m_reference;
};

/// Rounds half away from zero, as parameter blocks store their integer values.
qint32 RoundHalfAway(double value);
