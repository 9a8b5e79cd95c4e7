#pragma once

#include <complex>
#include <vector>

// The spectrum path of the three-dimensional frequency analysis. The two parts of an element are two independent
// signals, and the second is worked on only with kBothParts. Source and destination may be the same.

namespace Quillmark::DSP {

enum EHartleyFlag {
    kHartleyUnscaled = 0x1, ///< The transform does not divide by n.
    kBothParts = 0x2,
    kLogarithmicBands = 0x4,
    // Of several tapers the first counts.
    kTaperHamming = 0x10,
    kTaperHann = 0x20,
    kTaperBlackman = 0x40,
    kTaperBlackmanHarris = 0x80,
    kTaperTriangular = 0x100,
};

/// Fades in over the first percent of the block, and out over the last.
void applyTaperWindow(int flags, int percent, int n, const std::complex<double>* source,
                      std::complex<double>* destination);

/// n is a power of two.
void fastHartleyTransform(int flags, int n, const std::complex<double>* source, std::complex<double>* destination);

/// Puts the magnitude of bin k at index k and its phase, in degrees from 0 to 360, at index n / 2 + k. Returns the
/// largest magnitude of the bins 1 to n / 2 - 1.
double hartleyToMagnitudePhase(int flags, int n, std::complex<double>* values);

/// The edges of octaves * stepsPerOctave bands (at least one), in Hz and rounded to readable values.
std::vector<int> makeFrequencyBands(int flags, int octaves, int stepsPerOctave, double startFrequency);

} // namespace Quillmark::DSP
