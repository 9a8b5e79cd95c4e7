/*
 * Formats integers, decimals, audio levels, byte sizes and durations for display. Apart from
 * nanoseconds, which use QString directly, each kind of value has one helper that builds a
 * TFormattedText; the public functions copy it to a buffer or convert it to a QString, so their
 * results agree. Levels also need the character width, because the infinity sign and the
 * replacement text depend on it.
 */
#include "base/texts/number_texts.h"

#include "base/strings/tstring.h"
#include "base/texts/formatted_text.h"

#include <cmath>
#include <limits>

using namespace NumberFormat;

namespace {

constexpr int kLargestRomanNumeral = 3999;
// About -138.5 dB. Gains from zero up to this value are shown as silence.
constexpr double kSilentGain = 0x1p-23;
constexpr double kSilentDecibels = -144;

enum class EWidth { EightBit, Utf16 };

// Subtracts the largest numeral that still fits until nothing is left, so the table must stay in
// descending order with pairs such as CM among the single letters. 1994 gives M, CM, XC and IV.
// Zero and negative values add nothing.
void AppendRomanNumeral(TFormattedText& text, int value, bool upperCase)
{
    static constexpr struct {
        int value;
        const char* upper;
        const char* lower;
    } kNumerals[] = {{1000, "M", "m"}, {900, "CM", "cm"}, {500, "D", "d"},  {400, "CD", "cd"}, {100, "C", "c"},
                     {90, "XC", "xc"}, {50, "L", "l"},    {40, "XL", "xl"}, {10, "X", "x"},    {9, "IX", "ix"},
                     {5, "V", "v"},    {4, "IV", "iv"},   {1, "I", "i"}};

    if (value > kLargestRomanNumeral)
        return;
    for (const auto& numeral : kNumerals) {
        for (; value >= numeral.value; value -= numeral.value)
            text.Append(upperCase ? numeral.upper : numeral.lower);
    }
}

TFormattedText IntegerText(qint64 value, int minimumDigits, TNumberFormat format)
{
    TFormattedText text;
    // The clamp comes before the narrowing to int: 4294967297 would otherwise turn into 1 and show
    // as "I". As 4000 it is above the limit and gives no text. Roman numerals ignore the minimum
    // digits.
    if (format & kRoman)
        AppendRomanNumeral(text, int(std::clamp<qint64>(value, 0, kLargestRomanNumeral + 1)), format & kUpperCaseRoman);
    else
        text.AppendInteger(value, minimumDigits, format);
    return text;
}

TFormattedText DecimalText(TNumberFormat format, double value)
{
    TFormattedText text;
    text.AppendDecimal(value, format);
    return text;
}

TFormattedText ReplacementText(const char* replacement, EWidth width)
{
    TFormattedText text;
    // The 8-bit form takes the UTF-8 bytes as they are; the other must convert them first. Null
    // leaves the text empty.
    if (replacement && width == EWidth::EightBit)
        text.Append(replacement);
    else if (replacement)
        text.AppendQString(TWString(replacement).ToQString());
    return text;
}

TFormattedText SilenceText(EWidth width)
{
    TFormattedText text;
    if (width == EWidth::EightBit) {
        text.Append("-oo");
    } else {
        text.Append(u'-');
        text.Append(u'\u221E');
    }
    return text;
}

// The kinds are tested in a fixed order, gain, percent, decibels, then samples, and the first one
// set decides. With none of them set, the value appears as a plain decimal without a unit.
TFormattedText LevelText(TLevelKind kind, TNumberFormat format, const char* replacement, double value, EWidth width)
{
    using namespace LevelKind;
    const auto withUnit = [format](TFormattedText text, const char* unit) {
        if (!(format & kNoUnit))
            text.Append(unit);
        return text;
    };
    const char* decibelUnit = kind & kUnitLu ? " LU" : kind & kUnitLufs ? " LUFS" : " dB";

    if (kind & kGainAsDecibels) {
        if (value < 0)
            return ReplacementText(replacement, width);
        // Tested before the logarithm, which would be minus infinity for a gain of 0. A gain of
        // 0.5 goes on to give 20 * log10(0.5), about -6.02 dB.
        if (value <= kSilentGain)
            return withUnit(SilenceText(width), " dB");
        return withUnit(DecimalText(format, 20 * std::log10(value)), decibelUnit);
    }
    if (kind & kPercent)
        return withUnit(DecimalText(format, 100 * value), " %");
    if (kind & kDecibels) {
        if (value >= std::numeric_limits<float>::max())
            return ReplacementText(replacement, width);
        return withUnit(value <= kSilentDecibels ? SilenceText(width) : DecimalText(format, value), decibelUnit);
    }

    // Full scale is a power of two: 0.5 as a 16-bit sample is 0.5 * 32768 = 16384. Rounding comes
    // before the conversion to an integer, which would otherwise cut off the fraction.
    static constexpr std::pair<TLevelKind, double> kFullScales[] = {
        {kSample8Bit, 0x1p7}, {kSample16Bit, 0x1p15}, {kSample20Bit, 0x1p19}, {kSample24Bit, 0x1p23}};
    for (const auto& [sampleKind, fullScale] : kFullScales) {
        if (kind & sampleKind)
            return IntegerText(TruncateToInt64(std::round(value * fullScale)), 0, format);
    }
    return DecimalText(format, value);
}

TFormattedText SizeText(TNumberFormat format, double bytes)
{
    constexpr double kUnitStep = 1024;
    TFormattedText text;
    const auto appendUnit = [&](const char* unit) {
        if (!(format & kCompact))
            text.Append(u' ');
        text.Append(unit);
    };

    // Takes precedence over the automatic unit. Even one byte counts as 1 kB, and 1025 bytes as 2
    // kB. Digits are grouped whatever the caller's format says.
    if (format & kWholeKilobytes) {
        text.AppendInteger(TruncateToInt64(std::ceil(bytes / kUnitStep)), 0, kGroupDigits);
        appendUnit("kB");
    } else if (!(format & kAutomaticUnit)) {
        // The caller's decimals are not used here, and kCompact does not remove the blank.
        text.AppendDecimal(bytes, Decimals(2));
        text.Append(" bytes");
    } else if (bytes < kUnitStep) {
        text.AppendInteger(TruncateToInt64(bytes));
        // Zero stands alone, without a unit.
        if (bytes != 0)
            appendUnit("B");
    } else {
        static constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB"};
        size_t unit = 0;
        double size = bytes / kUnitStep;
        // Stops at the last unit, so sizes beyond it stay in TB: 2 to the power of 51 bytes is
        // 2048 TB. 1572864 bytes become 1536 kB and then 1.5 MB.
        for (; size >= kUnitStep && unit + 1 < std::size(kUnits); ++unit)
            size /= kUnitStep;
        // Only the decimals and trailing zeros pass, so that a sign or scientific flag has no
        // effect on sizes.
        text.AppendDecimal(size, format & (kDecimalsMask | kTrailingZeros));
        appendUnit(kUnits[unit]);
    }
    return text;
}

TFormattedText DurationText(int signedMilliseconds)
{
    constexpr int kTenthsShownBelowMs = 10000;
    TFormattedText text;
    const auto appendField = [&](qint64 value, const char* unit) {
        text.AppendInteger(value);
        text.Append(unit);
    };

    // Widened first, because the absolute value of the smallest int does not fit into an int.
    const qint64 milliseconds = std::abs(qint64(signedMilliseconds));
    if (signedMilliseconds < 0)
        text.Append(u'-');

    if (milliseconds == 0) {
        text.Append("0 ms");
    } else if (milliseconds < kTenthsShownBelowMs) {
        // Tenths are cut off, not rounded: 9999 ms is "9.9 s", so this branch cannot produce "10.0
        // s".
        appendField(milliseconds / 1000, ".");
        appendField(milliseconds % 1000 / 100, " s");
    } else {
        // Rounding before the split lets a carry reach the higher fields: 3599600 ms become 3600 s
        // and show as "1 h 0 s". Hours and minutes are left out when zero, seconds are not.
        const qint64 seconds = (milliseconds + 500) / 1000;
        if (const qint64 hours = seconds / 3600)
            appendField(hours, " h ");
        if (const qint64 minutes = seconds / 60 % 60)
            appendField(minutes, " mn ");
        appendField(seconds % 60, " s");
    }
    return text;
}

} // namespace

int IntToStringA(int value, char* buffer, int minimumDigits, TNumberFormat format)
{
    return IntegerText(value, minimumDigits, format).CopyTo(buffer);
}

int IntToStringW(int value, char16_t* buffer, int minimumDigits, TNumberFormat format)
{
    return IntegerText(value, minimumDigits, format).CopyTo(buffer);
}

int Int64ToStringA(qint64 value, char* buffer, int minimumDigits, TNumberFormat format)
{
    // Roman numerals are for 32-bit integers, so the flag is dropped and the value is written in
    // digits.
    return IntegerText(value, minimumDigits, format & ~kRoman).CopyTo(buffer);
}

int Int64ToStringW(qint64 value, char16_t* buffer, int minimumDigits, TNumberFormat format)
{
    return IntegerText(value, minimumDigits, format & ~kRoman).CopyTo(buffer);
}

QString IntToQString(qint64 value, int minimumDigits, TNumberFormat format)
{
    return IntegerText(value, minimumDigits, format).ToQString();
}

int DoubleToStringA(char* buffer, TNumberFormat format, double value)
{
    return DecimalText(format, value).CopyTo(buffer);
}

int DoubleToStringW(char16_t* buffer, TNumberFormat format, double value)
{
    return DecimalText(format, value).CopyTo(buffer);
}

QString DoubleToQString(TNumberFormat format, double value)
{
    return DecimalText(format, value).ToQString();
}

void AudioLevelToStringA(char* buffer, TLevelKind kind, TNumberFormat format, const char* replacement, double value)
{
    LevelText(kind, format, replacement, value, EWidth::EightBit).CopyTo(buffer);
}

void AudioLevelToStringW(char16_t* buffer, TLevelKind kind, TNumberFormat format, const char* replacement, double value)
{
    LevelText(kind, format, replacement, value, EWidth::Utf16).CopyTo(buffer);
}

QString AudioLevelToQString(TLevelKind kind, TNumberFormat format, const char* replacement, double value)
{
    return LevelText(kind, format, replacement, value, EWidth::Utf16).ToQString();
}

void SizeToStringA(char* buffer, TNumberFormat format, double bytes)
{
    SizeText(format, bytes).CopyTo(buffer);
}

void SizeToStringW(char16_t* buffer, TNumberFormat format, double bytes)
{
    SizeText(format, bytes).CopyTo(buffer);
}

QString SizeToQString(TNumberFormat format, double bytes)
{
    return SizeText(format, bytes).ToQString();
}

void MillisecondsToDurationW(char16_t* buffer, int milliseconds)
{
    DurationText(milliseconds).CopyTo(buffer);
}

QString MillisecondsToQString(int milliseconds)
{
    return DurationText(milliseconds).ToQString();
}

QString NanosecondsToQString(qint64 nanoseconds, int precision)
{
    // Largest first, as the first unit that fits is taken: 90 seconds show as 1.5 min. The
    // patterns are decoded as UTF-8 because of the micro sign.
    static constexpr std::pair<qint64, const char*> kUnits[] = {
        {60'000'000'000, "%1 min"}, {1'000'000'000, "%1 sec"}, {1'000'000, "%1 ms"}, {1'000, "%1 µs"}};

    if (nanoseconds == 0)
        return QStringLiteral("0");
    for (const auto& [size, pattern] : kUnits) {
        if (nanoseconds >= size)
            return QString::fromUtf8(pattern).arg(double(nanoseconds) / double(size), 0, 'g', precision);
    }
    // Reached below 1000 ns, and by negative values of any size.
    return QStringLiteral("%1 ns").arg(nanoseconds);
}
