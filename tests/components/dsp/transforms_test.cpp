/*
 * Checks the fast transforms against a spectrum computed straight from the definition, and the
 * analysis windows against known means and samples. Bin supplies the reference for one frequency,
 * and each comparison first undoes the layout, scale and sign of the transform it tests. Noise
 * with fixed seeds is the transforms' input, so a failure can be repeated.
 */
#include "components/dsp/transforms/analysis_window.h"
#include "components/dsp/transforms/fft.h"
#include "components/dsp/transforms/hartley.h"
#include "components/dsp/transforms/split_radix_fft.h"

#include "test_signals.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Quillmark::DSP;
using namespace Quillmark::DSP::Tool::Transform;

namespace {

using TComplex = std::complex<double>;

/// One bin, by the definition.
template <typename T>
TComplex Bin(const std::vector<T>& signal, int k)
{
    TComplex sum;
    // Reducing t * k modulo the length keeps the angle within one turn, which preserves precision.
    for (size_t t = 0; t < signal.size(); ++t)
        sum += double(signal[t]) * std::polar(1.0, -kTwoPi * (t * k % signal.size()) / signal.size());
    return sum;
}

// Returns void because the ASSERT macros leave the function with a plain return.
template <typename T>
void ExpectPackedSpectrum(uint32_t requestedLength, uint32_t length, double tolerance)
{
    FFT<T> fft;
    fft.requestedLength = requestedLength;
    ASSERT_FALSE(fft.create());
    ASSERT_EQ(fft.length(), length);
    const std::vector<T> signal = Noise<T>(length);
    for (int misalignment : {0, 1}) {
        // The spectrum takes length + 2 values, a real and imaginary pair for each of the length /
        // 2 + 1 bins. The third extra element leaves room to shift the output by one.
        std::vector<T> memory(length + 3, 7);
        T* spectrum = memory.data() + misalignment;
        fft.forward(signal.data(), spectrum);
        for (uint32_t k = 0; k <= length / 2; ++k)
            ASSERT_LT(std::abs(TComplex(spectrum[2 * k], spectrum[2 * k + 1]) - Bin(signal, k)), tolerance) << k;
    }
}

std::vector<float> Window(int type, int n, float* factor = nullptr)
{
    std::vector<float> window(n);
    makeWindow(EWindowType(type), window.data(), n, factor);
    return window;
}

} // namespace

TEST(FFT, PlansOnManyThreadsAndMatchesTheDefinition)
{
    // Ten transforms are planned on threads of their own, which join when the vector goes out of
    // scope. Requested lengths round up to a power of two: 0 becomes 1 and 200 becomes 256.
    std::vector<std::jthread> threads;
    for (auto lengths : {std::pair{0, 1}, {2, 2}, {8, 8}, {200, 256}, {1000, 1024}}) {
        threads.emplace_back(ExpectPackedSpectrum<float>, lengths.first, lengths.second, 1e-4);
        threads.emplace_back(ExpectPackedSpectrum<double>, lengths.first, lengths.second, 1e-11);
    }
}

TEST(FFT, ABankPlansOnlyWhenItsShapeChanges)
{
    FFTBank bank;
    ASSERT_TRUE(bank.configure(5, 4));
    // The 7 is a marker: it survives a second configure with the same shape, so the buffer wasn't
    // rebuilt.
    bank.floatFFT(1).buffer()[0] = 7;
    ASSERT_TRUE(bank.configure(5, 4));
    EXPECT_EQ(bank.floatFFT(1).buffer()[0], 7);

    bank.release();
    ASSERT_TRUE(bank.configure(5, 4));
    EXPECT_EQ(bank.floatFFT(3).order(), 5u);
    EXPECT_FALSE(bank.doubleFFT(3).created);
    EXPECT_FALSE(bank.configure(40, 1));
    EXPECT_GE(measureFFTSpeed(), 1 / 2460.0);
}

TEST(SplitRadix, MatchesTheDefinitionAndInverts)
{
    for (int n = 2; n <= 2048; n *= 2) {
        const std::vector<double> signal = Noise(n);
        std::vector<double> precise = signal;
        std::vector<float> single(signal.begin(), signal.end());
        splitRadixRealFFT(precise.data(), n);
        splitRadixRealFFT(single.data(), n);
        // Real parts lie at 0 to n / 2 and imaginary parts run backwards from the end, so for n =
        // 8 bin 1 is at 1 and 7. Bins 0 and n / 2 have no imaginary part, and the modulo picks
        // them out.
        for (int k = 0; k <= n / 2; ++k)
            ASSERT_LT(std::abs(TComplex(precise[k], k % (n / 2) ? precise[n - k] : 0) - Bin(signal, k)), 1e-10) << n;
        EXPECT_LT(LargestDifference(single, precise), 1e-4) << n;

        splitRadixRealInverseFFT(precise.data(), n);
        // The inverse doesn't scale, so a round trip multiplies the signal by n.
        for (int t = 0; t < n; ++t)
            ASSERT_NEAR(precise[t] / n, signal[t], 1e-12) << n;
    }
    // Six isn't a power of two, and the data must come back untouched.
    std::vector<double> six = Noise(6);
    splitRadixRealFFT(six.data(), 6);
    EXPECT_EQ(six, Noise(6));
}

TEST(AnalysisWindow, EachShapeHasItsKnownMean)
{
    const std::map<int, double> means = {
        {0, 1},       {1, 0.5},     {2, 0.54},    {3, 0.5},     {4, 0.42},    {5, 0.3636},  {6, 0.6667},
        {7, 0.2507},  {8, 0.3136},  {9, 0.6366},  {10, 0.4244}, {11, 1},      {12, 0.375},  {13, 0.2395},
        {14, 0.381},  {15, 1},      {16, 0.375},  {17, 0.5},    {18, 0.2712}, {19, 0.2384}, {20, 0.3133},
        {21, 0.2089}, {22, 0.4892}, {23, 0.3734}, {24, 0.4890}, {99, 1}};
    for (auto [type, mean] : means) {
        float factor = 0;
        const std::vector<float> window = Window(type, 8192, &factor);
        // The factor is the reciprocal of the window's mean, so a mean of 0.5 gives a factor of 2.
        // Type 99 comes out with a mean of 1, just as type 0 does.
        EXPECT_NEAR(1 / factor, mean, 1e-3) << type;
        EXPECT_NEAR(window[4096], 1, 1e-3) << type;
    }
}

TEST(AnalysisWindow, SymmetricAndPeriodicFormsDiffer)
{
    // Type 3 spreads over n - 1 steps, so the squared sine of 60 and 120 degrees gives .75 twice
    // between two zeros. Type 6 spreads over n steps, so its peak falls on index 2 and the closing
    // zero is left out.
    EXPECT_LT(LargestDifference(Window(3, 4), std::vector{0., .75, .75, 0.}), 1e-7);
    EXPECT_EQ(Window(6, 4), (std::vector{0.f, 0.75f, 1.f, 0.75f}));
    EXPECT_FLOAT_EQ(Window(5, 4)[2], 1);
    float factor = 0;
    // An empty window has no mean to invert, and the factor is 1.
    Window(3, 0, &factor);
    EXPECT_EQ(factor, 1);
}

TEST(Hartley, GivesTheMagnitudeAndPhaseOfTwoSignalsAtOnce)
{
    constexpr int n = 64;
    const std::vector<double> first = Noise(n, 1, 1), second = Noise(n, 1, 2);
    std::vector<TComplex> source(n), result(n);
    for (int t = 0; t < n; ++t)
        source[t] = {first[t], second[t]};

    // The real and imaginary parts carry two independent signals. A Hartley value is the real
    // minus the imaginary part of the Fourier bin, here divided by n.
    fastHartleyTransform(kBothParts, n, source.data(), result.data());
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR(result[k].imag() * n, Bin(second, k).real() - Bin(second, k).imag(), 1e-12) << k;

    const double reported = hartleyToMagnitudePhase(0, n, result.data());
    double largest = 0;
    for (int k = 1; k < n / 2; ++k) {
        // The conversion works in place: index k gets the magnitude, scaled by 2 / n, and index n
        // / 2 + k gets the phase in degrees with its sign reversed.
        const double degrees = result[n / 2 + k].real();
        EXPECT_TRUE(degrees >= 0 && degrees < 360);
        EXPECT_LT(std::abs(std::polar(result[k].real() * n / 2, -degrees * kTwoPi / 360) - Bin(first, k)), 1e-12) << k;
        largest = std::max(largest, result[k].real());
    }
    EXPECT_EQ(reported, largest);
}

TEST(Hartley, TapersOnlyTheEnds)
{
    const auto gains = [](int flags, int percent) {
        std::vector<TComplex> block(16, {1, 1});
        applyTaperWindow(flags, percent, 16, block.data(), block.data());
        std::vector<double> real;
        // Only one part is tapered, so the product is the gain itself; with both tapered, .25
        // would come out as .0625.
        for (TComplex element : block)
            real.push_back(element.real() * element.imag());
        return real;
    };
    // 25 percent of 16 makes four tapered samples at each end.
    EXPECT_EQ(gains(kTaperTriangular, 25),
              (std::vector<double>{0, .25, .5, .75, 1, 1, 1, 1, 1, 1, 1, 1, .75, .5, .25, 0}));
    EXPECT_EQ(gains(kTaperTriangular, 0), std::vector<double>(16, 1));
    // Index 14 mirrors index 1, and a four-sample taper is the rising half of an eight-point
    // window.
    EXPECT_NEAR(gains(kTaperBlackman, 25)[14], Window(4, 8)[1], 1e-7);
}

TEST(Hartley, BandEdgesAreReadable)
{
    // Four logarithmic steps to the octave give 1189.2, 1414.2 and 1681.8 on the way to 2000,
    // rounded here to three digits.
    EXPECT_EQ(makeFrequencyBands(kLogarithmicBands, 1, 4, 1000), (std::vector{1000, 1190, 1410, 1680, 2000}));
    // Two even steps give 103.5 and 138, which become 105 and 140.
    EXPECT_EQ(makeFrequencyBands(0, 1, 2, 69), (std::vector{69, 105, 140}));
    // Zero octaves still yield two edges, both 12345 rounded to 12500.
    EXPECT_EQ(makeFrequencyBands(0, 0, 2, 12345), (std::vector{12500, 12500}));
}
