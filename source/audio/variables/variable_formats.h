#pragma once

#include "base/strings/tstring.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <ctime>

// The formats of dates, times, durations and track numbers that variables and reports choose by a numeric id. Any
// thread; the locale-dependent forms use the system locale.

/// Ids 200 to 213; any other id is 200. The strftime patterns format `time`, ids 209 and 210 format `dateTime`.
QString FormatDate(const QDateTime& dateTime, const std::time_t* time, int formatId);
/// Ids 300 to 303; any other id is 300.
QString FormatTime(const std::time_t* time, int formatId);
/// Ids 100 to 114 as a time, 129 (the samples) and 130 (samples times multiplier) as a count; other ids give an empty
/// text. A rate of -1 is 44,100 Hz, another negative rate its absolute value; a multiplier of 0 is 1. A suffix is
/// appended in parentheses.
TWString FormatDuration(int64_t samples, int formatId, int sampleRate, int multiplier, const QString* suffix);
/// Ids 2 to 9 pad with zeros to that many digits, 10 and 11 give Roman numerals in upper and lower case.
TWString FormatTrackNumber(int number, int formatId);
