/*
 * Turns a linear gain into decibels and picks a step of the range ladder for it, or writes a step
 * as text.
 */
#include "audio/widgets/levels/gain_ranges.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBounds[10] = {3, 6, 12, 18, 24, 32, 40, 48, 56, 64};
constexpr int kLargest = 9;
constexpr double kSilenceDecibels = -144.0;

/// In single precision, as the gain is: 1.4125376 is then exactly 3 dB.
float GainToDecibels(float gain)
{
    if (gain == 1.0f)
        return 0.0f;
    if (double(gain) < 1e-50)
        return float(kSilenceDecibels);
    return std::max(float(kSilenceDecibels), std::log(gain) * 8.685889638065035f);
}

} // namespace

QString GainRangeText(int index, bool withUnit)
{
    // The unsigned cast turns a negative index into a huge one, so one comparison catches both
    // ends.
    const int bound = unsigned(index) < unsigned(kLargest) ? kBounds[index] : kBounds[kLargest];
    QString text = QChar(0x00B1) + QString::number(bound);
    if (withUnit)
        text += QStringLiteral(" dB");
    return text;
}

int ChooseGainRange(int currentIndex, float gain)
{
    const float magnitude = std::fabs(GainToDecibels(gain));
    if (currentIndex >= 0 && currentIndex <= kLargest) {
        // Rounding to hundredths keeps the current range on tiny excesses: at index 0, 3.004 dB
        // stays in ±3, while a fresh choice gives ±6.
        const float rounded = std::round(magnitude * 100.0f) / 100.0f;
        if (rounded <= kBounds[currentIndex])
            return currentIndex;
    }
    for (int index = 0; index < kLargest; ++index) {
        if (float(kBounds[index]) >= magnitude)
            return index;
    }
    // Whatever exceeds 56 dB ends here, silence with its magnitude of 144 included.
    return kLargest;
}
