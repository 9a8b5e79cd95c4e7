/*
 * Stores, edits and prints the time format of a ruler. Three formats at namespace scope hold the
 * defaults, and the settings object defined last loads and saves them as named chunks, using the
 * same read and write functions that serve any other format. The accessors hand out references to
 * those three, so a change made through one is what the next save writes. Editing changes the
 * caller's format, and only once the dialog is accepted.
 */
#include "audio/widgets/time/time_ruler_format.h"

#include "audio/widgets/time/time_format_dialog.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/texts/time_texts.h"
#include "base/time/time_context_stream.h"

#include <cmath>
#include <cstdlib>

namespace {

TTimeRulerFormat g_waveMain;
TTimeRulerFormat g_waveAlternative;
TTimeRulerFormat g_montage;

/// The number format that goes with the ruler's flags: sample counts are grouped.
TNumberFormat SampleGrouping(const TTimeRulerFormat& format)
{
    return (format.formatFlags & TimeFlags::kSamples) ? NumberFormat::kGroupDigits : 0;
}

} // namespace

void WriteTimeRulerFormat(const TTimeRulerFormat& format, TTaggedOutputStream& stream, const char* name, int index)
{
    // The chunk object lives to the end of the function, so the values and the nested time base
    // fall inside it. A tag renamed here alone would no longer be found by ReadTimeRulerFormat.
    const auto chunk = stream.Chunk(name, index);
    stream.WriteInt64(format.offset, "Off");
    stream.WriteInt32(format.unit, "Uni");
    stream.WriteInt32(format.formatFlags, "Tim");
    stream.WriteInt32(format.clockFlags, "Clk");
    stream.WriteInt32(format.timecodeFlags, "tc");
    stream.WriteInt32(format.barsAndBeatsFlags, "bbf");
    stream.WriteInt32(format.bpf, "bpf");
    WriteTimeContext(format.timeBase, stream, "tm");
}

bool ReadTimeRulerFormat(TTimeRulerFormat& format, TTaggedInputStream& stream, const char* name, int index)
{
    const auto chunk = stream.Chunk(name, index);
    // No field has been touched yet, so a missing chunk leaves the format whole.
    if (!chunk)
        return false;
    format.offset = stream.ReadInt64(format.offset, "Off");
    format.unit = stream.ReadInt32(format.unit, "Uni");
    format.formatFlags = stream.ReadInt32(format.formatFlags, "Tim");
    format.clockFlags = stream.ReadInt32(format.clockFlags, "Clk");
    format.timecodeFlags = stream.ReadInt32(format.timecodeFlags, "tc");
    format.barsAndBeatsFlags = stream.ReadInt32(format.barsAndBeatsFlags, "bbf");
    format.bpf = stream.ReadInt32(format.bpf, "bpf");
    ReadTimeContext(format.timeBase, stream, "tm");
    return true;
}

bool EditTimeRulerFormat(QWidget* parent, QObject* document, TTimeRulerFormat* format, int64_t cursorPosition, int tab)
{
    TTimeFormatDialog dialog(parent, document, *format, cursorPosition, tab);
    if (dialog.Exec() != 1)
        return false;
    *format = dialog.Format();
    // Formatting reads formatFlags, while the dialog keeps one word per unit, so the chosen unit's
    // word is copied over.
    switch (format->unit) {
    case TTimeRulerFormat::kUnitBarsAndBeats: format->formatFlags = format->barsAndBeatsFlags; break;
    case TTimeRulerFormat::kUnitTimecode: format->formatFlags = format->timecodeFlags; break;
    case TTimeRulerFormat::kUnitClock: format->formatFlags = format->clockFlags; break;
    default: break;
    }
    return true;
}

QString FormatRulerPosition(const TTimeRulerFormat& format, int64_t position, int64_t reference, const QString& name)
{
    const TTimeFlags flags = TTimeFlags(format.formatFlags);
    const TNumberFormat grouping = SampleGrouping(format);
    // The offset moves the position only; in the length below, a difference of two positions, it
    // would cancel out.
    const QString first = TimeToQString(flags, format.timeBase, grouping, double(position + format.offset));

    double length = double(position - reference);
    const double rate = format.timeBase.sampleRate;
    // Rounds to the nearest second and puts the sign back: at 48000 Hz, -3,057,600 samples are
    // 63.7 s, which become 64 s and so -3,072,000. A rate of zero skips the division.
    if (rate > 0 && std::abs(length) / rate >= 60.0) {
        const double seconds = std::floor(std::abs(length) / rate + 0.5);
        length = std::copysign(std::trunc(seconds * rate), length);
    }
    const QString second = TimeToQString(flags, format.timeBase, grouping, length);
    const QString third = name.isEmpty() ? QString() : "/ " + name;
    return QString("%1 [%2] %3").arg(first, second, third);
}

TAutoSetting_TimeRulerFormat::TAutoSetting_TimeRulerFormat() : TAutoSetting(200, "TimeRulerFormat", ESettingKind::Chunk)
{
}

void TAutoSetting_TimeRulerFormat::ReadFromStream(TTaggedInputStream& stream)
{
    // The results are ignored, since a default whose chunk is absent simply keeps its present
    // value.
    ReadTimeRulerFormat(g_waveMain, stream, "defWaveMainTimeRulerFormat", 0);
    ReadTimeRulerFormat(g_waveAlternative, stream, "defWaveAltTimeRulerFormat", 0);
    ReadTimeRulerFormat(g_montage, stream, "defMontageTimeRulerFormat", 0);
}

void TAutoSetting_TimeRulerFormat::WriteToStream(TTaggedOutputStream& stream)
{
    WriteTimeRulerFormat(g_waveMain, stream, "defWaveMainTimeRulerFormat", 0);
    WriteTimeRulerFormat(g_waveAlternative, stream, "defWaveAltTimeRulerFormat", 0);
    WriteTimeRulerFormat(g_montage, stream, "defMontageTimeRulerFormat", 0);
}

TTimeRulerFormat& TAutoSetting_TimeRulerFormat::WaveMain()
{
    return g_waveMain;
}

TTimeRulerFormat& TAutoSetting_TimeRulerFormat::WaveAlternative()
{
    return g_waveAlternative;
}

TTimeRulerFormat& TAutoSetting_TimeRulerFormat::Montage()
{
    return g_montage;
}

// Defined after the three formats, so within this file it is constructed after them and destroyed
// before them.
TAutoSetting_TimeRulerFormat gTimeRulerFormat;
