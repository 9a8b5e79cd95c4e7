#pragma once

#include <cstdint>
#include <vector>

class QWidget;
class TWave;
struct TWaveCopyRange;

/// The peak measures of FindPeaks.
enum EPeakKind : int32_t {
    kSamplePeakStored = 0, ///< The largest absolute sample; values the files keep may answer a whole-file request.
    kTruePeak = 1,         ///< The inter-sample peak, by oversampling.
};

/// Measures the peak of each channel of the range's mask, lowest first, as linear amplitudes (1.0 is full scale),
/// without changing the wave. Edit mode 1 measures mid and side. Any other kind is a sample peak read from the audio.
/// Empty when the measurement was cancelled or failed. Main thread; shows its progress with the dialog as parent.
std::vector<double> FindPeaks(QWidget* dialog, TWave& wave, int32_t kind, int32_t editMode,
                              const TWaveCopyRange& range);
