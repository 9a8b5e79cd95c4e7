#pragma once

#include "base/settings/auto_setting.h"
#include "base/texts/time_context.h"

#include <QString>

#include <cstdint>

class QObject;
class QWidget;
class TTaggedInputStream;
class TTaggedOutputStream;

/// The time format of a time ruler: its unit, the display flags of each unit, an offset that moves the ruler's zero,
/// and the time base that converting samples needs. A plain value.
struct TTimeRulerFormat {
    enum EUnit : int { kUnitClock = 1, kUnitTimecode = 2, kUnitBarsAndBeats = 4 };

    // Flag words that the time-format dialog composes.
    static constexpr int kTimecode = 0x2;
    static constexpr int kTimecodeAbsoluteFrames = 0x1004002;
    static constexpr int kTimecodeWithUnits = 0x2C002;
    static constexpr int kAddQuarterFrames = 0x800;
    static constexpr int kAddHundredthFrames = 0x1000;
    static constexpr int kClockWithUnits = 961;
    static constexpr int kClockCompact = 1572866;
    static constexpr int kBarsAndBeats = 0x400008;
    static constexpr int kBarsAndBeatsWithTicks = int(0x80400008u);

    int64_t offset = 0; ///< Added to a position before it is shown.
    int unit = kUnitClock;
    int formatFlags = kClockWithUnits; ///< Follows the unit's own flags below.
    int timecodeFlags = kTimecode;
    int clockFlags = kClockWithUnits;
    int barsAndBeatsFlags = kBarsAndBeats;
    TTimeContext timeBase;
    int bpf = 4;

    bool operator==(const TTimeRulerFormat&) const = default;
};

// Each is a chunk of the name and index. Reading keeps the values of missing tags and tells whether the chunk was
// there.
void WriteTimeRulerFormat(const TTimeRulerFormat& format, TTaggedOutputStream& stream, const char* name, int index);
bool ReadTimeRulerFormat(TTimeRulerFormat& format, TTaggedInputStream& stream, const char* name, int index);

/// Runs the time-format dialog on a copy and takes it over when accepted, with the format flags of its unit. A
/// negative cursor position offers no offset; `tab` -1 chooses the tab from the unit. Main thread.
bool EditTimeRulerFormat(QWidget* parent, QObject* document, TTimeRulerFormat* format, int64_t cursorPosition, int tab);

/// "position [length] / name", the read-out of a ruler; lengths of a minute or more in whole seconds.
QString FormatRulerPosition(const TTimeRulerFormat& format, int64_t position, int64_t reference, const QString& name);

/// The default formats of new rulers (setting "TimeRulerFormat"), a chunk of the global settings. Views copy one
/// when they are made and may store theirs back. Main thread.
class TAutoSetting_TimeRulerFormat : public TAutoSetting {
public:
    TAutoSetting_TimeRulerFormat();

    void ReadFromStream(TTaggedInputStream& stream) override;
    void WriteToStream(TTaggedOutputStream& stream) override;

    static TTimeRulerFormat& WaveMain();
    static TTimeRulerFormat& WaveAlternative();
    static TTimeRulerFormat& Montage();
};
