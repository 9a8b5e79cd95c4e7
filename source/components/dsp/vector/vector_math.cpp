/*
 * Reduces runs to one number and applies finite filters, in blocks of 16 independent lanes that
 * fit vector registers. Sums, dot products and maxima only hand reduce() a term and a way to
 * combine, while convolve() picks at run time between two builds of one loop. Places left over
 * after the last whole block are handled one by one.
 */
#include "components/dsp/vector/vector_math.h"

#include <array>
#include <functional>
#include <numeric>

namespace Quillmark::DSP::Vector {

namespace {

// The compiler may not reorder floating-point sums, so the independent lanes that it needs are spelled out.
constexpr Count kLanes = 16;

template <typename T, typename Term, typename Combine>
T reduce(Count count, Term term, Combine combine)
{
    // The lanes start at 0, so 0 must be neutral for combine. It is for sums, and for maxima of
    // magnitudes, which are never negative.
    std::array<T, kLanes> lanes{};
    Count i = 0;
    for (; i + kLanes <= count; i += kLanes) {
#pragma GCC unroll 16
        for (Count lane = 0; lane < kLanes; ++lane)
            lanes[lane] = combine(lanes[lane], term(i + lane));
    }
    T result = std::accumulate(lanes.begin(), lanes.end(), T(0), combine);
    // A count of 35 leaves i at 32 and three terms for this loop; a count below 1 skips both loops
    // and yields 0.
    for (; i < count; ++i)
        result = combine(result, term(i));
    return result;
}

template <typename Term>
double total(Count count, Term term)
{
    return reduce<double>(count, term, std::plus<double>());
}

template <typename T>
T largestMagnitude(const T* values, Count count)
{
    const auto magnitude = [=](Count i) { return std::abs(values[i]); };
    // A comparison with NaN is false, so largest stays and NaN never enters a lane.
    return reduce<T>(count, magnitude, [](T largest, T next) { return next > largest ? next : largest; });
}

// Forced inline so that convolveWide() compiles this body for its own target.
[[gnu::always_inline]] inline void convolveLanes(const double* taps, Count tapCount, const double* source,
                                                 double* destination, Count count)
{
    Count i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        std::array<double, kLanes> lanes{};
        // Each output adds its taps in the order of k, just as in the tail loop, so its value does
        // not depend on which loop computes it.
        for (Count k = 0; k < tapCount; ++k) {
#pragma GCC unroll 16
            for (Count lane = 0; lane < kLanes; ++lane)
                lanes[lane] += taps[k] * source[i - k + lane];
        }
        std::copy(lanes.begin(), lanes.end(), destination + i);
    }
    for (; i < count; ++i) {
        double value = 0;
        for (Count k = 0; k < tapCount; ++k)
            value += taps[k] * source[i - k];
        destination[i] = value;
    }
}

#ifdef __x86_64__
// The same operations in the same order on wider registers, so every processor gives the same result.
[[gnu::target("avx")]] void convolveWide(const double* taps, Count tapCount, const double* source, double* destination,
                                         Count count)
{
    convolveLanes(taps, tapCount, source, destination, count);
}
#endif

} // namespace

double sum(const float* values, Count count)
{
    return total(count, [=](Count i) { return double(values[i]); });
}

double sum(const double* values, Count count)
{
    return total(count, [=](Count i) { return values[i]; });
}

double dot(const float* a, const float* b, Count count)
{
    // Converted before the multiplication, because the product of two floats is exact in double.
    return total(count, [=](Count i) { return double(a[i]) * b[i]; });
}

double dot(const double* a, const double* b, Count count)
{
    return total(count, [=](Count i) { return a[i] * b[i]; });
}

float maxAbs(const float* values, Count count)
{
    return largestMagnitude(values, count);
}

double maxAbs(const double* values, Count count)
{
    return largestMagnitude(values, count);
}

void convolve(const double* taps, Count tapCount, const double* source, double* destination, Count count)
{
#ifdef __x86_64__
    // The wide build may run only on a processor that has AVX.
    if (__builtin_cpu_supports("avx"))
        return convolveWide(taps, tapCount, source, destination, count);
#endif
    convolveLanes(taps, tapCount, source, destination, count);
}

} // namespace Quillmark::DSP::Vector
