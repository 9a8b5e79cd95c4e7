#pragma once

#include <cstdint>
#include <functional>

namespace Quillmark::Spectral {

/// The windows of the short-time transforms, by number. Types up to Tukey are computed; Custom and above leave a
/// buffer as it is, and the transforms then take the window from a WindowFunction.
namespace StftWindow {

constexpr int32_t Rectangular = 0;
constexpr int32_t Bartlett = 1;
constexpr int32_t Hann = 2;
constexpr int32_t Hamming = 3;
constexpr int32_t Blackman = 4;
constexpr int32_t BlackmanHarris = 5;
constexpr int32_t SqrtBlackmanHarris = 6;
constexpr int32_t TriangleOverBlackmanHarris = 7;
constexpr int32_t Kaiser7_5 = 8;
constexpr int32_t Kaiser2Pi = 9;
constexpr int32_t Kaiser3_5Pi = 10;
constexpr int32_t Kaiser5Pi = 11;
constexpr int32_t Parzen = 12;
constexpr int32_t Welch = 13;
constexpr int32_t Sine = 14;
constexpr int32_t Nuttall = 15;
constexpr int32_t BlackmanNuttall = 16;
constexpr int32_t FlatTop = 17;
constexpr int32_t Gaussian = 18;
constexpr int32_t BartlettHann = 19;
constexpr int32_t Tukey = 20;
constexpr int32_t Custom = 21;
} // namespace StftWindow

/// A custom window: given a source of length ones, writes length window values to the destination.
using WindowFunction = std::function<void(const float* source, float* destination, uint32_t length)>;

/// destination[n] = source[n] * w[n] for n < length; source and destination may be the same buffer.
void applyWindow(const float* source, float* destination, uint32_t length, int32_t type);
void applyWindow(const double* source, double* destination, uint32_t length, int32_t type);

} // namespace Quillmark::Spectral
