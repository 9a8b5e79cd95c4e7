#pragma once

#include <cstdint>

/// The cursor position and the range that the user memorized in an audio file, for time boxes to paste: each with the
/// sample rate it was taken at. Process-wide; main thread.
struct TMemorizedTimes {
    int64_t position = 0;
    double positionSampleRate = 0; ///< 0 until a position was memorized.
    int64_t first = 0;
    int64_t last = -1; ///< Before `first` until a range was memorized.
    double rangeSampleRate = 0;
};

TMemorizedTimes& MemorizedTimes();
