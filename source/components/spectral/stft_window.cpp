/*
 * Multiplies sample buffers by a window function chosen by number, in float or double. Both
 * applyWindow overloads forward to apply, which has makeWindow fill a temporary vector with
 * weights and then multiplies the samples by them. When makeWindow returns false, the samples pass
 * through unweighted. The window is rebuilt on each call and no state is kept between calls.
 */
#include "components/spectral/stft_window.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace Quillmark::Spectral {

namespace {

using namespace StftWindow;
using std::numbers::pi;

template <typename T, size_t Count>
T cosineSum(const double (&terms)[Count], T n, T m)
{
    T sum = 0;
    T sign = 1;
    for (size_t k = 0; k < Count; ++k) {
        sum += sign * T(terms[k]) * T(std::cos(2 * pi * double(k) * double(n) / double(m)));
        sign = -sign;
    }
    return sum;
}

constexpr double kHann[] = {0.5, 0.5};
constexpr double kHamming[] = {0.54, 0.46};
constexpr double kBlackman[] = {0.42, 0.5, 0.08};
constexpr double kBlackmanHarris[] = {0.35875, 0.48829, 0.14128, 0.01168};
constexpr double kNuttall[] = {0.355768, 0.487396, 0.144232, 0.012604};
constexpr double kBlackmanNuttall[] = {0.3635819, 0.4891775, 0.1365995, 0.0106411};
// The alternating sum of these terms is about -0.0004, so this window is slightly negative at its
// ends.
constexpr double kFlatTop[] = {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368};

// Maps n from 0..m to x from -1..1 and divides by the Bessel value at beta, which makes the centre
// exactly 1 and the ends 1 / I0(beta). A larger beta therefore lowers the ends.
template <typename T>
T kaiser(T beta, T n, T m)
{
    const T x = (2 * n - m) / m;
    // The clamp keeps rounding near the ends from handing the square root a negative number.
    const T inner = std::max(T(0), 1 - x * x);
    return T(std::cyl_bessel_i(0.0, double(beta * std::sqrt(inner))) / std::cyl_bessel_i(0.0, double(beta)));
}

/// Fills w with the window of the type; returns false when the type leaves the buffer unchanged.
template <typename T>
bool makeWindow(std::vector<T>& w, uint32_t length, int32_t type)
{
    // m is the last index, not the length: 5 samples give m = 4 and the centre c = 2.
    const T m = T(length) - 1;
    const T c = m / 2;
    auto forEach = [&](auto value) {
        for (uint32_t n = 0; n < length; ++n)
            w[n] = value(T(n));
    };
    // With one sample m is 0 and the divisions by m would yield NaN; with two, Bartlett and Hann
    // would consist of their two zero ends and silence the buffer.
    if (type >= 1 && type <= 4 && length < 3)
        return false;
    switch (type) {
    case Rectangular: forEach([](T) { return T(1); }); return true;
    case Bartlett: forEach([&](T n) { return 1 - std::abs(2 * n / m - 1); }); return true;
    case Hann: forEach([&](T n) { return cosineSum(kHann, n, m); }); return true;
    case Hamming: forEach([&](T n) { return cosineSum(kHamming, n, m); }); return true;
    case Blackman: forEach([&](T n) { return cosineSum(kBlackman, n, m); }); return true;
    case BlackmanHarris: forEach([&](T n) { return cosineSum(kBlackmanHarris, n, m); }); return true;
    case SqrtBlackmanHarris:
        // The sum falls to about 0.00006 at the ends, so the clamp guards the root against
        // rounding below 0.
        forEach([&](T n) { return std::sqrt(std::max(T(0), cosineSum(kBlackmanHarris, n, m))); });
        return true;
    case TriangleOverBlackmanHarris: {
        // Only the middle half is non-zero, which avoids dividing by the tiny Blackman-Harris
        // values near the ends. For length 16, half is 8 and quarter is 4, so indices 4 to 11 are
        // computed and the rest become 0.
        const int64_t half = length / 2;
        const int64_t quarter = length / 4;
        for (uint32_t n = 0; n < length; ++n) {
            const auto i = int64_t(n);
            w[n] = i >= half - quarter && i < half + quarter
                       ? (1 - std::abs(T(n) - c) / (m / 4)) / cosineSum(kBlackmanHarris, T(n), m)
                       : T(0);
        }
        return true;
    }
    case Kaiser7_5: forEach([&](T n) { return kaiser(T(7.5), n, m); }); return true;
    case Kaiser2Pi: forEach([&](T n) { return kaiser(T(2 * pi), n, m); }); return true;
    case Kaiser3_5Pi: forEach([&](T n) { return kaiser(T(3.5 * pi), n, m); }); return true;
    case Kaiser5Pi: forEach([&](T n) { return kaiser(T(5 * pi), n, m); }); return true;
    // Built in three stretches: a cubic rise, a middle polynomial, and a tail copied backwards
    // from the rise. For length 9, m is 8: indices 0 and 1 rise, 2 to 6 are the middle, and 7 and
    // 8 take the values of 1 and 0.
    case Parzen: {
        // Dividing by half the length rather than by m / 2 keeps x below 1, so the end samples
        // stay above 0.
        const T halfLength = T(length) / 2;
        auto x = [&](uint32_t n) { return std::abs(T(n) - c) / halfLength; };
        uint32_t n = 0;
        uint32_t last = 0;
        for (; n < length && T(n) < m / 4; ++n) {
            w[n] = 2 * std::pow(1 - x(n), T(3));
            last = n;
        }
        if (n == 0)
            n = 1;
        else
            n = last + 1;
        for (; n < length && T(n) <= 3 * m / 4; ++n)
            w[n] = 1 - 6 * x(n) * x(n) + 6 * x(n) * x(n) * x(n);
        const uint32_t first = n;
        for (; n < length; ++n) {
            // Signed arithmetic lets the index drop below 0 instead of wrapping around; such
            // samples get 0.
            const int64_t mirrored = int64_t(last) - int64_t(n - first);
            w[n] = mirrored >= 0 ? w[size_t(mirrored)] : T(0);
        }
        return true;
    }
    case Welch:
        forEach([&](T n) {
            const T x = 2 * n / m - 1;
            return 1 - x * x;
        });
        return true;
    case Sine: forEach([&](T n) { return T(std::sin(pi * double(n) / double(m))); }); return true;
    case Nuttall: forEach([&](T n) { return cosineSum(kNuttall, n, m); }); return true;
    case BlackmanNuttall: forEach([&](T n) { return cosineSum(kBlackmanNuttall, n, m); }); return true;
    case FlatTop: forEach([&](T n) { return cosineSum(kFlatTop, n, m); }); return true;
    case Gaussian: forEach([&](T n) { return std::exp(T(-0.5) * (n - c) * (n - c)); }); return true;
    case BartlettHann:
        forEach([&](T n) {
            return T(0.62) - T(0.48) * std::abs(n / m - T(0.5)) +
                   T(0.38) * T(std::cos(2 * pi * double(n / m - T(0.5))));
        });
        return true;
    // Raised-cosine tapers cover the outer quarters around a flat middle of 1. The offsets 0.25
    // and 1.25 make each taper meet the middle at 1 and reach 0 at n = 0 and n = m.
    case Tukey: {
        uint32_t n = 0;
        for (; n < length && T(n) < m / 4; ++n)
            w[n] = T(0.5) * (1 + T(std::cos(4 * pi * (double(n) / double(m) - 0.25))));
        for (; n < length && T(n) <= 3 * m / 4; ++n)
            w[n] = 1;
        for (; n < length; ++n)
            w[n] = T(0.5) * (1 + T(std::cos(4 * pi * (double(n) / double(m) - 1.25))));
        return true;
    }
    default: return false;
    }
}

template <typename T>
void apply(const T* source, T* destination, uint32_t length, int32_t type)
{
    // The window formulas need at least one sample, since m would be -1 here.
    if (length == 0)
        return;
    // The window is computed apart, so that a buffer shared by source and destination is read before it is written.
    std::vector<T> w(length);
    if (!makeWindow(w, length, type)) {
        // In place, the samples already stand where they belong.
        if (source != destination)
            std::copy(source, source + length, destination);
        return;
    }
    for (uint32_t n = 0; n < length; ++n)
        destination[n] = source[n] * w[n];
}

} // namespace

void applyWindow(const float* source, float* destination, uint32_t length, int32_t type)
{
    apply(source, destination, length, type);
}

void applyWindow(const double* source, double* destination, uint32_t length, int32_t type)
{
    apply(source, destination, length, type);
}

} // namespace Quillmark::Spectral
