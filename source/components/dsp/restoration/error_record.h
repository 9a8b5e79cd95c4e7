#pragma once

#include <cstdint>

namespace Quillmark::ErrorCorrection {

/// One bit each, so that sets of kinds can be stored.
enum EErrorKind : int32_t { kClick = 1, kCrackle = 2, kPop = 4, kClipping = 8 };

/// One disturbance found in the audio. Positions count frames since the detector's reset.
struct ErrorRecord {
    int64_t start = 0;
    int32_t length = 0;
    int32_t channel = 0;
    EErrorKind kind = kClick;
    float prominence = 0; ///< The peak above the event's mean magnitude, in dB.
    float peakLevel = 0;  ///< dBFS
    int64_t peakPosition = 0;

    bool operator==(const ErrorRecord&) const = default;
};

} // namespace Quillmark::ErrorCorrection
