#pragma once

#include "base/texts/number_format.h"

#include <QString>

// Numbers, levels, sizes and short durations as the user sees them, whatever the locale. Any thread.
//
// The A and W forms write a terminated text into a buffer of kFormattedTextSize characters without allocating;
// where they return a number it is the text's length. Halves are rounded away from zero.

/// Pads with zeros to `minimumDigits`.
int IntToStringA(int value, char* buffer, int minimumDigits = 0, TNumberFormat format = 0);
int IntToStringW(int value, char16_t* buffer, int minimumDigits = 0, TNumberFormat format = 0);
int Int64ToStringA(qint64 value, char* buffer, int minimumDigits = 0, TNumberFormat format = 0);
int Int64ToStringW(qint64 value, char16_t* buffer, int minimumDigits = 0, TNumberFormat format = 0);
QString IntToQString(qint64 value, int minimumDigits = 0, TNumberFormat format = 0);

/// A value that rounds to zero has no sign, and one that is not finite shows as "?".
int DoubleToStringA(char* buffer, TNumberFormat format, double value);
int DoubleToStringW(char16_t* buffer, TNumberFormat format, double value);
QString DoubleToQString(TNumberFormat format, double value);

/// "-6.0 dB", "50 %", "-23 LUFS"; silence is minus infinity ("-oo" in 8 bits). `replacement`, UTF-8 or null, stands
/// for a value that is no level: a negative gain, or decibels from the largest float up.
void AudioLevelToStringA(char* buffer, TLevelKind kind, TNumberFormat format, const char* replacement, double value);
void AudioLevelToStringW(char16_t* buffer, TLevelKind kind, TNumberFormat format, const char* replacement,
                         double value);
QString AudioLevelToQString(TLevelKind kind, TNumberFormat format, const char* replacement, double value);

/// "100 bytes", or with a unit flag "1.5 kB". Units are powers of 1024.
void SizeToStringA(char* buffer, TNumberFormat format, double bytes);
void SizeToStringW(char16_t* buffer, TNumberFormat format, double bytes);
QString SizeToQString(TNumberFormat format, double bytes);

/// "9.9 s", "1 h 2 mn 3 s".
void MillisecondsToDurationW(char16_t* buffer, int milliseconds);
QString MillisecondsToQString(int milliseconds);

/// "1.5 ms", in the largest unit that fits and with `precision` significant digits.
QString NanosecondsToQString(qint64 nanoseconds, int precision);
