#pragma once

#include <cstdint>

namespace Quillmark::Mp2 {

/// One line of the threshold tables of the first psychoacoustic model: a spectral line, its critical-band rate in
/// Bark and the threshold in quiet in dB.
struct TMp2ThresholdRecord {
    int32_t line;
    double bark;
    double quiet;
};

struct TMp2ThresholdTable {
    const TMp2ThresholdRecord* records;
    int32_t count;
};

extern const double kMp2AnalysisWindow[512];
/// Indexed by the sample-rate index for ID 1, and by it plus 4 for ID 0.
extern const TMp2ThresholdTable kMp2ThresholdTables[7];

} // namespace Quillmark::Mp2
