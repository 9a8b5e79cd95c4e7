#pragma once

#include "base/strings/tstring.h"

#include <QString>

#include <cstdint>
#include <ctime>

int64_t CurrentMSecsSinceEpoch();

/// Sixteen hexadecimal digits that are unique in the process and, coming from the wall clock, across runs.
/// They are the bytes of a time id (10 ns ticks since 2000), least significant first. Any thread.
TAString NewUniqueTimeId();
QString NewUniqueTimeIdString();

/// The time id of noon on 1 January 2018. Stored ids below it come from the older numbering.
int64_t TimeIdOfReferenceDate();

/// Formats with a strftime pattern; empty on failure.
TWString FormatLocalTime(std::time_t time, const char* pattern);
