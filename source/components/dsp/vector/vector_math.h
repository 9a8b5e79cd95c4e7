#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

/// Arithmetic on runs of samples, written so that the compiler vectorises it. A destination may be one of the sources,
/// and a count below 1 does nothing. The real-time thread may call all of it.
namespace Quillmark::DSP::Vector {

using Count = std::ptrdiff_t;

template <typename T>
void fill(T value, T* destination, Count count)
{
    std::fill_n(destination, count, value);
}

template <typename T>
void zero(T* destination, Count count)
{
    fill(T(0), destination, count);
}

/// The runs may overlap.
template <typename T>
void copy(const T* source, T* destination, Count count)
{
    if (count > 0)
        std::memmove(destination, source, count * sizeof(T));
}

template <typename From, typename To>
void convert(const From* source, To* destination, Count count)
{
    for (Count i = 0; i < count; ++i)
        destination[i] = To(source[i]);
}

template <typename T>
void add(const T* a, const T* b, T* destination, Count count)
{
    for (Count i = 0; i < count; ++i)
        destination[i] = a[i] + b[i];
}

/// destination = a - b
template <typename T>
void subtract(const T* a, const T* b, T* destination, Count count)
{
    for (Count i = 0; i < count; ++i)
        destination[i] = a[i] - b[i];
}

template <typename T>
void multiply(const T* a, const T* b, T* destination, Count count)
{
    for (Count i = 0; i < count; ++i)
        destination[i] = a[i] * b[i];
}

template <typename T>
void scale(T factor, T* values, Count count)
{
    for (Count i = 0; i < count; ++i)
        values[i] *= factor;
}

template <typename T>
void square(T* values, Count count)
{
    for (Count i = 0; i < count; ++i)
        values[i] *= values[i];
}

/// destination += source * factor
template <typename T>
void addScaled(const T* source, T factor, T* destination, Count count)
{
    for (Count i = 0; i < count; ++i)
        destination[i] += source[i] * factor;
}

// Sums are accumulated in double precision.
double sum(const float* values, Count count);
double sum(const double* values, Count count);
double dot(const float* a, const float* b, Count count);
double dot(const double* a, const double* b, Count count);

/// The largest magnitude, 0 for an empty run. Values that are not numbers are passed over.
float maxAbs(const float* values, Count count);
double maxAbs(const double* values, Count count);

/// destination[i] = the sum of taps[k] * source[i - k]. The tapCount - 1 values before source must be readable, and
/// the destination must not overlap the source.
void convolve(const double* taps, Count tapCount, const double* source, double* destination, Count count);

} // namespace Quillmark::DSP::Vector
