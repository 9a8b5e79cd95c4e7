#pragma once

#include <cstdint>

/// A buffer of this many characters holds every text of the number, level, size, time and frequency formatters.
inline constexpr int kFormattedTextSize = 128;

/// The word that configures all those formatters: `NumberFormat::Decimals(1) | NumberFormat::kPlusSign`.
/// It is stored in settings, so its values are fixed.
using TNumberFormat = std::uint32_t;

namespace NumberFormat {

enum EFlag : TNumberFormat {
    kDecimalsMask = 0xF,
    kSignificantDigitsMask = 0xF0, ///< Decimal numbers; 0 means fixed decimals.
    kGroupDigits = 0x40,           ///< Integers without minimum digits: "1 234". Shares a bit with the field above.
    kPlusSign = 0x200,             ///< Before positive values, never before zero.
    kCompact = 0x400,              ///< Sizes and note names without blanks.
    kAutomaticUnit = 0x800,        ///< Sizes: B, kB, MB, GB or TB.
    kTrailingZeros = 0x1000,       ///< "1.50". Note names: the cents even when they are 0.
    kNoUnit = 0x2000,              ///< Levels.
    kBlankPadding = 0x4000,        ///< Integers: blanks in place of leading zeros.
    kScientific = 0x8000,          ///< "1.50e+03".
    kRoman = 0x10000,              ///< 32-bit integers from 1 to 3999; others give no text.
    kUpperCaseRoman = 0x20000,     ///< Together with kRoman.
    kBlanksBetweenMarks = 0x40000, ///< Clock times in the marks style.
    kWholeKilobytes = 0x80000,     ///< Sizes, rounded up.
    kShowZeroFields = 0x100000,    ///< Clock times: every field, padded with zeros.
    kKeepGaps = 0x200000,          ///< Clock times: no zero fields between the others.
};

constexpr TNumberFormat Decimals(int count)
{
    return TNumberFormat(count) & kDecimalsMask;
}

constexpr TNumberFormat SignificantDigits(int count)
{
    return (TNumberFormat(count) << 4) & kSignificantDigitsMask;
}

} // namespace NumberFormat

/// What a level value is and how it is shown: one kind, and for decibels optionally a loudness unit.
using TLevelKind = std::uint32_t;

namespace LevelKind {

enum EFlag : TLevelKind {
    kGainAsDecibels = 0x1, ///< A linear gain.
    kDecibels = 0x2,
    kPercent = 0x4,    ///< A linear value; 1 is 100 %.
    kSample8Bit = 0x8, ///< This and the next three: a full-scale value as an integer sample.
    kSample16Bit = 0x10,
    kSample20Bit = 0x20,
    kSample24Bit = 0x40,
    kUnitLu = 0x100,
    kUnitLufs = 0x200,
};

} // namespace LevelKind
