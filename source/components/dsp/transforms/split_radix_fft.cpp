/*
 * Computes real split-radix transforms in place. The forward path reorders the samples by bit
 * reversal, turns pairs into transforms of length 2 and then doubles the size stage by stage, each
 * stage joining one transform of half the size and two of a quarter. The axes functions handle the
 * bins at multiples of 45°, the rotation functions those between, and a stage needs both. The
 * inverse runs the same steps backwards.
 */
#include "components/dsp/transforms/split_radix_fft.h"

#include "components/dsp/transforms/bit_reversal.h"

#include <bit>
#include <complex>
#include <cstddef>
#include <numbers>

namespace Quillmark::DSP {

namespace {

using Index = std::ptrdiff_t;

/// Cosine and sine of an angle and of three times the angle.
template <typename T>
struct Twiddle {
    T cos1, sin1, cos3, sin3;
};

/// The four quarters of a group.
template <typename T>
struct Quarters {
    Quarters(T* start, Index length) : a(start), b(a + length), c(b + length), d(c + length) {}

    T *a, *b, *c, *d;
};

bool isTransformable(int n)
{
    // The lower bound is needed because the cast turns the most negative int into 2^31, which has
    // a single bit.
    return n >= 2 && std::has_single_bit(unsigned(n));
}

/// Visits the groups that a stage of this size works on. Split-radix leaves the others to the next stage.
template <typename Visit>
void forEachGroup(Index n, Index size, Visit visit)
{
    // With n = 16 and size = 4 the first pass visits 0 and 8, the second 12, and the next start,
    // 60, ends the loop. Places 4 to 7 are left out because they are the two upper quarters of the
    // group of 8 at 0. start must be updated before stride, as it is derived from the old stride.
    for (Index start = 0, stride = 2 * size; start < n; start = 2 * stride - size, stride *= 4) {
        for (Index group = start; group < n; group += stride)
            visit(group);
    }
}

/// Calls butterfly(quarters, i, mirror, twiddle) for every pair of places that lie between the multiples of 45°.
template <typename T, typename Butterfly>
void forEachRotation(T* x, Index n, Index size, Butterfly butterfly)
{
    const Index quarter = size / 4;
    const std::complex<double> step = std::polar(1.0, 2 * std::numbers::pi / size);
    std::complex<double> once = step;
    // Stops before quarter / 2, where i and mirror would be the same place: size 16 gives only i =
    // 1 with mirror 3, sizes 4 and 8 give nothing. The factors advance in double even for float
    // data, which keeps the accumulated rounding small.
    for (Index i = 1; i < quarter / 2; ++i, once *= step) {
        const std::complex<double> thrice = once * once * once;
        const Twiddle<T> w{T(once.real()), T(once.imag()), T(thrice.real()), T(thrice.imag())};
        forEachGroup(n, size, [&](Index group) { butterfly(Quarters(x + group, quarter), i, quarter - i, w); });
    }
}

template <typename T>
void combinePairs(T* x, Index n)
{
    forEachGroup(n, 2, [=](Index i) {
        const T first = x[i];
        x[i] = first + x[i + 1];
        x[i + 1] = first - x[i + 1];
    });
}

template <typename T>
void forwardAxes(Quarters<T> q, Index eighth)
{
    // *q.b needs no change: it already holds the real part of bin size / 4.
    const T sum = *q.d + *q.c;
    *q.d -= *q.c;
    *q.c = *q.a - sum;
    *q.a += sum;
    if (eighth == 0)
        return;

    constexpr T kRootHalf = std::numbers::sqrt2_v<T> / 2;
    // Bin size / 8 turns by 45°, where cosine and sine are equal, so one factor serves both.
    const T t1 = (q.c[eighth] + q.d[eighth]) * kRootHalf;
    const T t2 = (q.c[eighth] - q.d[eighth]) * kRootHalf;
    q.d[eighth] = q.b[eighth] - t1;
    q.c[eighth] = -q.b[eighth] - t1;
    q.b[eighth] = q.a[eighth] - t2;
    q.a[eighth] += t2;
}

template <typename T>
void forwardRotation(Quarters<T> q, Index i, Index mirror, const Twiddle<T>& w)
{
    // A quarter transform has the real part of bin i at i and the imaginary part at mirror. The
    // bin of c is turned back by the angle, that of d by three times the angle.
    const T re1 = q.c[i] * w.cos1 + q.c[mirror] * w.sin1;
    const T im1 = q.c[mirror] * w.cos1 - q.c[i] * w.sin1;
    const T re3 = q.d[i] * w.cos3 + q.d[mirror] * w.sin3;
    const T im3 = q.d[mirror] * w.cos3 - q.d[i] * w.sin3;
    // The order of these writes matters: q.b and then q.a are overwritten only after their old
    // values have been used.
    q.d[mirror] = q.b[mirror] + (im1 + im3);
    q.c[i] = (im1 + im3) - q.b[mirror];
    q.d[i] = q.b[i] - (re1 - re3);
    q.c[mirror] = -q.b[i] - (re1 - re3);
    q.b[mirror] = q.a[i] - (re1 + re3);
    q.a[i] += re1 + re3;
    q.b[i] = q.a[mirror] + (im1 - im3);
    q.a[mirror] -= im1 - im3;
}

// Undoes forwardAxes() but for a factor: a and b come back doubled, c and d four times as large.
// Since their transforms have half and a quarter of the size, the factors of all stages multiply
// to n everywhere.
void inverseAxes(Quarters<double> q, Index eighth)
{
    const double difference = *q.a - *q.c;
    *q.a += *q.c;
    *q.b *= 2;
    *q.c = difference - 2 * *q.d;
    *q.d = difference + 2 * *q.d;
    if (eighth == 0)
        return;

    const double t1 = (q.b[eighth] - q.a[eighth]) * std::numbers::sqrt2;
    const double t2 = (q.d[eighth] + q.c[eighth]) * std::numbers::sqrt2;
    q.a[eighth] += q.b[eighth];
    q.b[eighth] = q.d[eighth] - q.c[eighth];
    q.c[eighth] = -t2 - t1;
    q.d[eighth] = t1 - t2;
}

void inverseRotation(Quarters<double> q, Index i, Index mirror, const Twiddle<double>& w)
{
    const double t1 = q.a[i] - q.b[mirror];
    const double t2 = q.a[mirror] - q.b[i];
    const double t3 = q.d[mirror] + q.c[i];
    const double t4 = q.d[i] + q.c[mirror];
    q.a[i] += q.b[mirror];
    q.a[mirror] += q.b[i];
    // b is rebuilt from the old c and d, so this must precede the writes to those.
    q.b[mirror] = q.d[mirror] - q.c[i];
    q.b[i] = q.d[i] - q.c[mirror];
    q.c[i] = (t1 - t4) * w.cos1 + (t2 - t3) * w.sin1;
    q.c[mirror] = (t1 - t4) * w.sin1 - (t2 - t3) * w.cos1;
    q.d[i] = (t1 + t4) * w.cos3 - (t2 + t3) * w.sin3;
    q.d[mirror] = (t2 + t3) * w.cos3 + (t1 + t4) * w.sin3;
}

template <typename T>
void forward(T* x, int n)
{
    if (!isTransformable(n))
        return;
    permuteBitReversed(x, n);
    combinePairs(x, n);
    for (Index size = 4; size <= n; size *= 2) {
        forEachGroup(n, size, [=](Index group) { forwardAxes(Quarters(x + group, size / 4), size / 8); });
        forEachRotation(x, n, size, forwardRotation<T>);
    }
}

} // namespace

void splitRadixRealFFT(float* x, int n)
{
    forward(x, n);
}

void splitRadixRealFFT(double* x, int n)
{
    forward(x, n);
}

void splitRadixRealInverseFFT(double* x, int n)
{
    if (!isTransformable(n))
        return;
    for (Index size = n; size >= 4; size /= 2) {
        forEachGroup(n, size, [=](Index group) { inverseAxes(Quarters(x + group, size / 4), size / 8); });
        forEachRotation(x, n, size, inverseRotation);
    }
    combinePairs(x, n);
    permuteBitReversed(x, n);
}

} // namespace Quillmark::DSP
