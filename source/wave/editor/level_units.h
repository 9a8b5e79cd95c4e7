#pragma once

#include <QString>

/// Units of the level ruler; 5 (hertz) is taken by the spectral displays by themselves.
enum ELevelUnit : int {
    kUnitDecibel = 0,
    kUnitPercent = 1,
    kUnitNormalised = 2,
    kUnit16Bit = 3,
    kUnit24Bit = 4,
    kUnitHertz = 5
};

/// "dB ", "%  ", "N  ", ...; empty above 5.
QString LevelUnitText(int unit);
/// Significant digits of a unit's labels.
int LevelUnitDigits(int unit);

/// The label of one level value (full scale 1.0) in a unit, with `digits` significant digits and at least
/// `decimals` decimals (trailing zeros kept to reach them). `decimalsOut`, when given, receives the characters after
/// the last ".".
QString FormatLevelLabel(int unit, int digits, int decimals, int* decimalsOut, double value);
