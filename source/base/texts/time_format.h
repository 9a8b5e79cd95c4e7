#pragma once

#include <cstdint>

/// The frame rate of a timecode.
enum class EFrameRate : int {
    Custom = 0, ///< The rates of the TTimeContext; so are 14 and 15.
    Fps24 = 1,
    Fps25 = 2,
    Fps29_97 = 3,
    Fps30 = 4,
    Fps75 = 5,
    Fps1000 = 6,
    DvdAudio = 7, ///< One frame is 40 samples at single, 80 at double and 160 at quadruple rates.
    Fps1 = 8,
    Fps23_976 = 9,
    Fps24_975 = 10,
    Fps59_94 = 11,
    Fps50 = 12,
    Fps60 = 13,
};

/// How a time is shown: a mode with its fields and options. It is stored in settings, so its values are fixed.
using TTimeFlags = std::uint32_t;

namespace TimeFlags {

enum EFlag : TTimeFlags {
    // Modes. When several are set, timecode wins, then clock, then samples.
    kClock = 0x1,
    kTimecode = 0x2,
    kSamples = 0x4, ///< Together with kClock: the samples field.
    kMusical = 0x8,
    kModeMask = 0xF,

    // Clock.
    kHours = 0x40, ///< In a timecode it overrides kNoHours.
    kMinutes = 0x80,
    kSeconds = 0x100,
    kMilliseconds = 0x200,
    kMicroseconds = 0x400,
    kMarksStyle = 0x2000000, ///< 1'05"
    kColonStyle = 0x4000000, ///< 1:05
    kNoSecondsMark = 0x40000000,

    // Timecode.
    kQuarterFrames = 0x800,
    kHundredthFrames = 0x1000,
    kUnpadded = 0x4000,
    kUnits = 0x8000,    ///< Unit letters in place of separators; also " smp" after a sample count.
    kCompact = 0x20000, ///< No zero fields; in a clock time of several fields, no blanks before the units.
    kFrameRateMask = 0x3C0000,
    kAbsoluteFrames = 0x1000000,
    kColonBeforeFrames = 0x8000000,
    kNoHours = 0x10000000, ///< Hours are counted in the minutes.
    kNoFrames = 0x20000000,

    // Bars and beats.
    kMusicalPosition = 0x400000, ///< Counted from 1.
    kMusicalDuration = 0x800000,
    kTicks = 0x80000000,

    // FrequencyToString only; with neither it shows the period in one of the modes.
    kHertz = 0x10,
    kNoteName = 0x20,
};

inline constexpr TTimeFlags kClockToSeconds = kClock | kHours | kMinutes | kSeconds;
inline constexpr TTimeFlags kClockToMilliseconds = kClockToSeconds | kMilliseconds;
inline constexpr TTimeFlags kClockToMicroseconds = kClockToMilliseconds | kMicroseconds;

inline constexpr int kFrameRateShift = 18;

constexpr TTimeFlags FrameRate(EFrameRate rate)
{
    return TTimeFlags(rate) << kFrameRateShift;
}

constexpr EFrameRate FrameRateOf(TTimeFlags flags)
{
    return EFrameRate((flags & kFrameRateMask) >> kFrameRateShift);
}

} // namespace TimeFlags
