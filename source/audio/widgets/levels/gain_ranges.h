#pragma once

#include <QString>

// The ladder of symmetric decibel ranges of the gain controls: ±3, 6, 12, 18, 24, 32, 40, 48, 56 and 64 dB.

/// "±12 dB", or "±12" without the unit. An index outside the ladder gives the largest range.
QString GainRangeText(int index, bool withUnit);
/// The range for a linear gain: the current one while the gain fits it, else the smallest that holds it.
int ChooseGainRange(int currentIndex, float gain);
