/*
 * Implements the two-value parameter block of the live source: a recording bus index and a sample
 * rate. Values travel as doubles through GetValue and SetValue, which also keep a changed flag per
 * parameter: writing sets it, reading clears it. The descriptive methods take their ranges and
 * choices from the current audio connections and the sample rate menu at each call, so their
 * answers can change while the block's values stay the same.
 */
#include "audio_engine/elements/live_source_opcodes.h"

#include "audio/values/sample_rate_menu.h"
#include "audio/widgets/rates/sample_rate_menu_editor.h"
#include "audio_engine/ae_builtin_keys.h"
#include "audio_engine/elements/live_input_settings.h"
#include "audio_io/connections/audio_connections_config.h"
#include "base/strings/qstring_tools.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>

namespace {

/// The names of the recording buses in order; an unnamed bus is "Recording Bus #n", n counting the unnamed ones.
QStringList RecordingBusNames()
{
    QStringList names;
    // Counts unnamed buses only, not positions: the names "", "Mic", "" become "Recording Bus #1",
    // "Mic", "Recording Bus #2".
    int unnamed = 0;
    for (const TRecordingBus& bus : TAudioConnectionsConfig::Current().recordingBuses) {
        QString name = bus.name;
        if (name.isEmpty())
            name = QCoreApplication::translate("Audio", "Recording Bus #%1").arg(++unnamed);
        names.append(TitleOrUntitled(name));
    }
    return names;
}

} // namespace

TLiveSourceOpcodes::TLiveSourceOpcodes() : TAbstractOpcodes(2)
{
    SetKey(BuiltInKey(EBuiltInKey::LiveSource));
    // The setting stores a bus id but the block stores an index, so the id is resolved here once.
    // Going through SetValue leaves both parameters marked as changed.
    SetValue(Bus, RecordingBusIndexOf(liveInputBusId));
    SetValue(SampleRate, GetSampleRateForLiveSourcePlugin());
}

TOpcodesReference* TLiveSourceOpcodes::CreateLiveSourceParameters()
{
    return (new TLiveSourceOpcodes)->Reference();
}

TOpcodesReference* TLiveSourceOpcodes::Clone() const
{
    auto* copy = new TLiveSourceOpcodes(*this);
    // The member-wise copy also takes over the original's mode, so it is set explicitly here.
    copy->SetMode(SelectAll);
    return copy->Reference();
}

void TLiveSourceOpcodes::CopyValuesFrom(const TOpcodesReference* source)
{
    if (!source || !source->block)
        return;
    // Reading through GetValue lets the source be another kind of block. Indices this block does
    // not have are dropped by SetValue.
    for (qint32 i = 0; i < source->count; ++i)
        SetValue(i, source->block->GetValue(i));
}

QString TLiveSourceOpcodes::GetDisplayName(qint32 index) const
{
    switch (index) {
    case Bus: return QCoreApplication::translate("Audio", "Bus");
    case SampleRate: return QCoreApplication::translate("Audio", "Sample Rate");
    default: return {};
    }
}

const char* TLiveSourceOpcodes::GetKeyName(qint32 index) const
{
    switch (index) {
    case Bus: return "Bus";
    case SampleRate: return "SampleRate";
    default: return nullptr;
    }
}

void TLiveSourceOpcodes::GetParameterInfo(qint32 index, TParameterInfo* info) const
{
    if (!info)
        return;
    if (index == Bus) {
        info->type = EParameterType::Integer;
        info->minimum = 0.0;
        // Without buses the maximum is -1, below the minimum of 0; -1 is also the value of the
        // single placeholder entry in GetValueList.
        info->maximum = double(float(TAudioConnectionsConfig::Current().recordingBuses.size() - 1));
        info->step = 1.0;
        info->unit = "";
        info->flag1 = 0;
    } else if (index == SampleRate) {
        const QVector<int32_t>& rates = GetSampleRateMenu();
        info->type = EParameterType::IntegerWithText;
        // The first and last menu entries serve as the limits, which relies on the menu being in
        // ascending order.
        info->minimum = rates.isEmpty() ? 0.0 : double(float(rates.first()));
        info->maximum = rates.isEmpty() ? 0.0 : double(float(rates.last()));
        info->step = 1.0;
        info->unit = "";
        info->hint = 1;
        info->flag1 = 0;
    }
}

double TLiveSourceOpcodes::GetValue(qint32 index)
{
    if (!IsValidIndex(index))
        return 0.0;
    SetChanged(index, false);
    // The detour through float is exact for whole numbers up to 16777216, which covers usual
    // sample rates such as 192000.
    return double(float(index == Bus ? busIndex : sampleRate));
}

void TLiveSourceOpcodes::SetValue(qint32 index, double value)
{
    if (!IsValidIndex(index))
        return;
    // The flag is set even when the new value equals the old one. Fractions are cut towards zero,
    // so 1.9 selects bus 1.
    SetChanged(index, true);
    (index == Bus ? busIndex : sampleRate) = qint32(std::trunc(value));
}

void TLiveSourceOpcodes::GetData(qint32 index, void* buffer, qint32 count)
{
    if (!IsValidIndex(index))
        return;
    SetChanged(index, false);
    // snprintf cuts the text to count - 1 digits and still terminates it. The longest qint32 text
    // has 11 characters, hence the 12 bytes asked of the caller.
    if (index == SampleRate && buffer && count > 0)
        std::snprintf(static_cast<char*>(buffer), size_t(count), "%d", sampleRate);
}

QVector<std::pair<double, QString>> TLiveSourceOpcodes::GetValueList(qint32 index) const
{
    QVector<std::pair<double, QString>> list;
    if (index == Bus) {
        const QStringList names = RecordingBusNames();
        // The value of an entry is the bus's position, the same index that busIndex holds.
        for (int i = 0; i < names.size(); ++i)
            list.append({double(i), names[i]});
        if (list.isEmpty())
            list.append({-1.0, QCoreApplication::translate("Audio", "No Audio Bus Defined")});
    } else if (index == SampleRate) {
        for (const int32_t rate : GetSampleRateMenu())
            list.append({double(rate), SampleRateText(rate)});
    }
    return list;
}

qint32 TLiveSourceOpcodes::GetValueListKind(qint32 index) const
{
    switch (index) {
    case Bus: return 2;
    case SampleRate: return 1;
    default: return 0;
    }
}
