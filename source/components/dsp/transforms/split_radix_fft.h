#pragma once

// Real transforms in place that need no plan and no memory (Sorensen et al., 1987). The spectrum holds the real part of
// bin k at index k (0 to n / 2) and its imaginary part at index n - k. Unless n is a power of two, nothing happens.

namespace Quillmark::DSP {

void splitRadixRealFFT(float* x, int n);
void splitRadixRealFFT(double* x, int n);
/// Gives n times the signal.
void splitRadixRealInverseFFT(double* x, int n);

} // namespace Quillmark::DSP
