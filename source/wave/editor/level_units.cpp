/*
 * Turns a linear level, with full scale at 1.0, into the text of a ruler label. FormatLevelLabel
 * converts the level to the unit and leaves rounding, trimming of zeros and the sign to
 * Significant. It can report the decimals it used, so that a caller can format again with a common
 * number.
 */
#include "wave/editor/level_units.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// Contains no dot, so it reports 0 decimals and never gets padded.
const QString kMinusInfinity = QStringLiteral("-\u221e");

// `value` to `digits` significant digits, with at least `decimals` decimals; a plus sign on request.
QString Significant(double value, int digits, int decimals, bool plus)
{
    // Zero has no logarithm and so no magnitude.
    if (value == 0)
        return decimals > 0 ? QString::number(0.0, 'f', decimals) : QStringLiteral("0");
    // With three digits, -6.02 has magnitude 0 and keeps two decimals; -12.04 has magnitude 1,
    // keeps one and is trimmed to -12.
    const int magnitude = int(std::floor(std::log10(std::abs(value))));
    // At most two decimals unless more are asked for, and then exactly those.
    const int needed = decimals > 0 ? std::min(decimals, 9) : std::clamp(digits - 1 - magnitude, 0, 2);
    const double scale = std::pow(10.0, needed);
    const double rounded = std::round(value * scale) / scale;
    QString text = QString::number(rounded, 'f', needed);
    if (decimals == 0 && text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    if (decimals > 0) {
        const int dot = text.lastIndexOf('.');
        const int have = dot < 0 ? 0 : int(text.size()) - dot - 1;
        if (dot < 0)
            text += '.';
        text += QString(std::max(0, decimals - have), '0');
    }
    // Tests the rounded value, so a tiny positive one that rounds to 0 gets no plus sign.
    if (plus && rounded > 0)
        text.prepend('+');
    return text;
}

} // namespace

QString LevelUnitText(int unit)
{
    switch (unit) {
    case kUnitDecibel: return QStringLiteral("dB ");
    case kUnitPercent: return QStringLiteral("%  ");
    case kUnitNormalised: return QStringLiteral("N  ");
    case kUnit16Bit: return QStringLiteral("16 ");
    case kUnit24Bit: return QStringLiteral("24 ");
    case kUnitHertz: return QStringLiteral("Hz ");
    default: return {};
    }
}

int LevelUnitDigits(int unit)
{
    return unit >= 0 && unit <= 2 ? 3 : unit == 5 ? 3 : 2;
}

QString FormatLevelLabel(int unit, int digits, int decimals, int* decimalsOut, double value)
{
    QString text;
    switch (unit) {
    case kUnitDecibel: {
        // The sign is dropped: 0.5 and -0.5 both read -6.02.
        const double x = std::abs(value);
        // Silence has no finite decibel value: level 0 reads minus infinity, not 0 dB.
        if (x == 1)
            text = Significant(0, digits, decimals, false);
        else if (x < 1e-50 || 20 * std::log10(x) <= -200)
            text = kMinusInfinity;
        else
            text = Significant(20 * std::log10(x), digits, decimals, true);
        break;
    }
    case kUnitPercent: text = Significant(value * 100, digits, decimals, false); break;
    case kUnitNormalised: text = Significant(value, digits, decimals, false); break;
    case kUnit16Bit:
    case kUnit24Bit: {
        const double full = unit == kUnit16Bit ? 32768.0 : 8388608.0;
        double x = value * full;
        // Positive full scale would be 32768 in 16 bits, one more than a sample can hold, so it
        // reads 32767; -1.0 stays -32768.
        if (x == full)
            x = full - 1;
        // Only values below 10 keep a fraction; `decimals` has no effect on the integer units.
        text = std::abs(x) < 10 ? Significant(x, digits, 0, false) : QString::number(std::llround(x));
        break;
    }
    default: break;
    }
    if (decimalsOut) {
        const int dot = text.lastIndexOf('.');
        *decimalsOut = dot <= 0 ? 0 : int(text.size()) - dot - 1;
    }
    return text;
}
