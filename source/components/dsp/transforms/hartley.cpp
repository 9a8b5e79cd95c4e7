/*
 * Tapers blocks of samples, transforms them to Hartley spectra, converts those to magnitude and
 * phase, and lays out frequency bands. The first three steps follow one another and can share one
 * array. forEachComponent() lets the transform and the conversion treat the two signals of an
 * array alike, one after the other.
 */
#include "components/dsp/transforms/hartley.h"

#include "components/dsp/transforms/bit_reversal.h"
#include "components/dsp/transforms/cosine_windows.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace Quillmark::DSP {

namespace {

using Element = std::complex<double>;

/// The real or the imaginary parts of an array, as an array.
struct Component {
    // std::complex stores its two parts as neighbouring doubles, so a step of 2 stays within one
    // part.
    double& operator[](int index) const { return first[2 * index]; }
    double* first;
};

template <typename Visit>
void forEachComponent(int flags, Element* values, Visit visit)
{
    auto* real = reinterpret_cast<double*>(values);
    visit(Component{real});
    if (flags & kBothParts)
        visit(Component{real + 1});
}

double taperGain(int flags, int i, int windowLength)
{
    // i counts from the edge of the block. windowLength is at least 2 here, which keeps both
    // divisors in this function above zero.
    const double position = double(i) / (windowLength - 1);
    if (flags & kTaperHamming)
        return cosineWindow(kHammingTerms, position);
    if (flags & kTaperHann)
        return cosineWindow(kHannTerms, position);
    if (flags & kTaperBlackman)
        return cosineWindow(kBlackmanTerms, position);
    if (flags & kTaperBlackmanHarris)
        return cosineWindow(kFourTermBlackmanHarrisTerms, position);
    return flags & kTaperTriangular ? double(i) / (windowLength / 2) : 1;
}

// An analysis asks for the same gains for every block.
const std::vector<double>& taperGains(int flags, int percent, int n)
{
    // The initial key of zeros can match only n = 0, which applyTaperWindow() turns away, so the
    // empty vector is not indexed. The returned reference holds good until the next call on the
    // same thread.
    thread_local std::tuple<int, int, int> cached;
    thread_local std::vector<double> gains;
    if (cached != std::tuple(flags, percent, n)) {
        gains.assign(n, 1);
        // The window spans both fades, hence 50 and not 100: 10 percent of 1000 samples gives 200,
        // whose rising half covers the first 100 samples and is mirrored onto the last 100. The
        // product is formed in 64 bits so that it cannot overflow.
        const int windowLength = percent == 0 ? 0 : std::max(2, int(int64_t(percent) * n / 50));
        // Above 50 percent the window is longer than the block, and the fades meet in the middle
        // before they reach their top.
        for (int i = 0; i < std::min(windowLength, n) / 2; ++i)
            gains[i] = gains[n - 1 - i] = taperGain(flags, i, windowLength);
        cached = {flags, percent, n};
    }
    return gains;
}

// term is passed by value because callers also pass the same element as high, which is overwritten
// first.
void butterfly(double& low, double& high, double term)
{
    high = low - term;
    low += term;
}

/// Joins neighbouring transforms of length half into transforms of twice the length.
void joinHalves(Component y, int n, int half)
{
    // With E and O as the two halves, bin j becomes E[j] + cos(a) O[j] + sin(a) O[half - j], where
    // a is j * pi / half, and the bin half places above it gets the minus sign.
    const Element step = std::polar(1.0, std::numbers::pi / half);
    for (int low = 0; low < n; low += 2 * half) {
        const int high = low + half;
        butterfly(y[low], y[high], y[high]);
        // Here the cosine is 0 and the sine 1. For half = 1 this would be the pair just joined,
        // and would join it twice.
        if (half > 1)
            butterfly(y[low + half / 2], y[high + half / 2], y[high + half / 2]);

        Element turn = step;
        // Bins j and half - j need the same two inputs, so both are read before four elements
        // change together. For half = 4, j = 1 handles indices 1, 3, 5 and 7.
        for (int j = 1; j < half / 2; ++j, turn *= step) {
            const double u = y[high + j];
            const double v = y[high + half - j];
            butterfly(y[low + j], y[high + j], turn.real() * u + turn.imag() * v);
            butterfly(y[high - j], y[high + half - j], turn.imag() * u - turn.real() * v);
        }
    }
}

int roundToReadable(int frequency)
{
    // 443 becomes 445, 1234 becomes 1230 and 12345 becomes 12500.
    const int unit = frequency < 100 ? 1 : frequency < 1000 ? 5 : frequency < 10000 ? 10 : 500;
    return (frequency + unit / 2) / unit * unit;
}

} // namespace

void applyTaperWindow(int flags, int percent, int n, const Element* source, Element* destination)
{
    if (n <= 0)
        return;
    const std::vector<double>& gains = taperGains(flags, percent, n);
    for (int i = 0; i < n; ++i) {
        destination[i].real(source[i].real() * gains[i]);
        if (flags & kBothParts)
            destination[i].imag(source[i].imag() * gains[i]);
    }
}

void fastHartleyTransform(int flags, int n, const Element* source, Element* destination)
{
    if (source != destination)
        std::copy_n(source, n, destination);
    // Moves whole elements, so without kBothParts the second signal is left reordered but not
    // transformed.
    permuteBitReversed(destination, n);
    forEachComponent(flags, destination, [=](Component y) {
        for (int half = 1; half < n; half *= 2)
            joinHalves(y, n, half);
        // The transform is its own inverse up to a factor n, so one scaled and one unscaled pass
        // restore the signal: 3, 1 becomes 2, 1 and then 3, 1 again.
        if (!(flags & kHartleyUnscaled)) {
            for (int i = 0; i < n; ++i)
                y[i] /= n;
        }
    });
}

double hartleyToMagnitudePhase(int flags, int n, Element* values)
{
    constexpr double kTiny = 1e-32;
    if (n < 4)
        return 0;

    const int half = n / 2;
    // Afterwards index half + k holds bin n - k, the partner of bin k, so each pair can be
    // replaced in place by its magnitude and phase.
    std::reverse(values + half + 1, values + n);
    double largest = 0;
    forEachComponent(flags, values, [&](Component y) {
        for (int k = 1; k < half; ++k) {
            const double sum = y[k] + y[half + k];
            // Keeps the quotient below from being 0 / 0 in a silent bin, which then gets a phase
            // of 0.
            const double even = std::abs(sum) < kTiny ? kTiny : sum;
            const double odd = y[k] - y[half + k];
            // atan covers only -90 to 90 degrees, so a negative even part is turned by half a
            // circle. An even part of 3 and an odd part of -4 give magnitude 5 and phase 306.87;
            // -3 and -4 give 233.13.
            const double phase = std::atan(odd / even) * 180 / std::numbers::pi + (even < 0 ? 180 : 360);
            y[k] = std::sqrt(even * even + odd * odd);
            y[half + k] = phase >= 360 ? phase - 360 : phase;
            largest = std::max(largest, y[k]);
        }
        y[half] = std::abs(y[half]);
    });
    return largest;
}

std::vector<int> makeFrequencyBands(int flags, int octaves, int stepsPerOctave, double startFrequency)
{
    const int bands = std::max(octaves * stepsPerOctave, 1);
    const double span = std::ldexp(startFrequency, octaves) - startFrequency;
    std::vector<int> edges(bands + 1);
    for (int i = 0; i <= bands; ++i) {
        // From 100 Hz over 2 octaves in 2 steps, the logarithmic edges are 100, 140, 200, 280 and
        // 400, the linear ones 100, 175, 250, 325 and 400.
        const double frequency = flags & kLogarithmicBands
                                     ? startFrequency * std::exp2(double(i) / std::max(stepsPerOctave, 1))
                                     : startFrequency + i * span / bands;
        // Narrow bands can end up with equal edges: from 10 Hz in 12 steps, the first two are both
        // 10.
        edges[i] = roundToReadable(int(frequency));
    }
    return edges;
}

} // namespace Quillmark::DSP
