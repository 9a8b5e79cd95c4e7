#pragma once

#include <QString>

#include <cstdint>

/// A duration for the user: "0 ms"; below ten seconds "1.5 s" (tenths truncated); then, rounded to the second,
/// "12 s", "1 mn 5 s" or "2 h 3 mn 4 s" (the minutes left out when none remain).
QString FormatDuration(int64_t milliseconds);
