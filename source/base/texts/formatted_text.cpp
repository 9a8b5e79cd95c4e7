/*
 * Formats integers and floating-point numbers into the fixed buffer of TFormattedText. Outside
 * scientific notation, a finite number is split into an integral part and a fraction held as an
 * integer, which are written on either side of the point. The split does the rounding, so the
 * writing only has to place sign, digits and padding.
 */
#include "base/texts/formatted_text.h"

#include "base/logging/log.h"
#include "base/math/significant_digits.h"

#include <charconv>
#include <cmath>

using namespace NumberFormat;

namespace {

constexpr int kMaximumScientificDecimals = 10;
constexpr double kLargestIntegralPart = 0x1p64;

/// A number that is not negative, split at the point: `fraction` stands for `decimals` digits.
struct TDecimalParts {
    double integral = 0;
    std::int64_t fraction = 0;
    int decimals = 0;
};

// Adding half of the last decimal before the split lets the rounding carry: 1.996 with two
// decimals is raised to 2.001 and gives 2 and 0.
TDecimalParts SplitFixed(double value, int decimals)
{
    const double scale = PowerOfTen(decimals);
    const double raised = value + 0.5 / scale;
    const double integral = std::floor(raised);
    return {integral, TruncateToInt64((raised - integral) * scale), decimals};
}

TDecimalParts SplitSignificant(double value, int digits, int minimumDecimals)
{
    int exponent = 0;
    const double rounded = RoundToSignificantDigits(digits, ERounding::Nearest, 1, nullptr, &exponent, value);
    const int decimals = std::max(minimumDecimals, -exponent);
    const double integral = std::floor(rounded);
    // Rounded, since the scaled fraction can lie just below the integer it stands for and
    // truncation would lose one.
    return {integral, TruncateToInt64(std::round((rounded - integral) * PowerOfTen(decimals))), decimals};
}

TDecimalParts Split(double value, TNumberFormat format)
{
    const int decimals = int(format & kDecimalsMask);
    const int digits = int(format & kSignificantDigitsMask) >> 4;
    const bool keepZeros = format & kTrailingZeros;

    TDecimalParts parts =
        digits ? SplitSignificant(value, digits, keepZeros ? decimals : 0) : SplitFixed(value, decimals);
    // Drops a zero together with its decimal: 1.50 goes from 50 with two decimals to 5 with one,
    // and a zero fraction ends with none.
    while (!keepZeros && parts.decimals > 0 && parts.fraction % 10 == 0) {
        parts.fraction /= 10;
        --parts.decimals;
    }
    return parts;
}

} // namespace

std::int64_t TruncateToInt64(double value)
{
    constexpr double kLimit = 0x1p62;
    // NaN has to be caught first because it passes through clamp, and converting it to an integer
    // is undefined.
    return std::isnan(value) ? 0 : std::int64_t(std::clamp(value, -kLimit, kLimit));
}

void TFormattedText::AppendInteger(std::int64_t value, int minimumDigits, TNumberFormat format)
{
    const bool hasSign = value < 0 || (value > 0 && (format & kPlusSign));
    if (hasSign)
        Append(value < 0 ? u'-' : u'+');

    char digits[20];
    // Negated as unsigned, because the magnitude of the smallest int64 does not fit the signed
    // type.
    const std::uint64_t magnitude = value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value);
    const int count = int(std::to_chars(digits, std::end(digits), magnitude).ptr - digits);

    const char16_t padding = (format & kBlankPadding) && !hasSign ? u' ' : u'0';
    for (int width = count; width < std::min(minimumDigits, kFormattedTextSize / 2); ++width)
        Append(padding);

    const bool grouped = (format & kGroupDigits) && minimumDigits == 0;
    for (int i = 0; i < count; ++i) {
        if (grouped && i > 0 && (count - i) % 3 == 0)
            Append(u' ');
        Append(char16_t(digits[i]));
    }
}

void TFormattedText::AppendDecimal(double value, TNumberFormat format)
{
    if (format & kScientific) {
        // Unlike printf, to_chars ignores the locale.
        char text[32];
        const int decimals = std::min(int(format & kDecimalsMask), kMaximumScientificDecimals);
        Append({text, std::to_chars(text, std::end(text), value, std::chars_format::scientific, decimals).ptr});
        return;
    }

    const bool finite = std::isfinite(value);
    const TDecimalParts parts = finite ? Split(std::abs(value), format) : TDecimalParts{};
    // A finite number that rounds to zero gets no sign, so -0.001 with two decimals shows no
    // minus.
    if (!finite || parts.integral != 0 || parts.fraction != 0) {
        if (value < 0)
            Append(u'-');
        else if (format & kPlusSign)
            Append(u'+');
    }
    if (!finite) {
        Append(u'?');
        return;
    }

    AppendIntegralPart(parts.integral);
    if (parts.decimals > 0) {
        Append(u'.');
        // The minimum width restores leading zeros: 1.05 has the fraction 5 with two decimals and
        // needs "05".
        AppendInteger(parts.fraction, parts.decimals);
    }
}

void TFormattedText::AppendIntegralPart(double value)
{
    // The limit has 20 digits, so the text fits the buffer below.
    if (value > kLargestIntegralPart) {
        LOG_NO_GO_ZONE_ONCE();
        value = kLargestIntegralPart;
    }
    char text[24];
    Append({text, std::to_chars(text, std::end(text), value, std::chars_format::fixed, 0).ptr});
}
