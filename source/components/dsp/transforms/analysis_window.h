#pragma once

/// The windows that users choose for spectra and spectrograms. Presets store the values.
enum class EWindowType {
    Rectangular = 0,
    Triangle = 1,
    Hamming = 2,
    Hann = 3,
    Blackman = 4,
    BlackmanHarris = 5,
    Welch = 6,
    Gaussian5 = 7,
    Kaiser5 = 8,
    Sine = 9,
    SineCubed = 10,
    Parzen = 12,
    FlatTopped = 13,
    Rosenfeld = 14,
    Sine4th = 16,
    SineSquared = 17,
    BlackmanHarris7th = 18,
    BlackmanHarris9th = 19,
    Gaussian4 = 20,
    Gaussian6 = 21,
    Kaiser2 = 22,
    Kaiser3_5 = 23,
    BlackmanHarrisSquared = 24, ///< Its square is the four-term window.
};

namespace Quillmark::DSP {

/// Writes n values; an unknown type, or n below 3, gives ones. The factor, when asked for, is the reciprocal of their
/// mean, which restores the amplitude of a windowed signal.
void makeWindow(EWindowType type, float* window, int n, float* factor = nullptr);

} // namespace Quillmark::DSP
