/*
 * Compares the filters with slow but simple calculations of the same result: direct convolution,
 * the textbook magnitude formula and a general linear solver. The FIR and mean filters take their
 * settings through public fields, then create() has to be called, which returns true on failure.
 * Input is fed in pieces of changing size, so state that isn't carried from call to call shows up
 * as a difference.
 */
#include "components/dsp/filters/butterworth.h"
#include "components/dsp/filters/fir_filter.h"
#include "components/dsp/filters/yule_walker.h"

#include "test_signals.h"

#include <gtest/gtest.h>

#include <eigen3/Eigen/LU>

#include <complex>

using namespace Quillmark::DSP::Tool::Filter;

namespace {

using TSamples = std::vector<double>;

// With upsampling, input sample i starts at output i * upsampling, as if zeros lay between the
// samples, and whatever runs past the end is dropped. Taps 1, 2, 3 with input 1, 10 and a factor
// of 2 give 1, 2, 3 + 10 = 13, 20.
TSamples Convolved(const TSamples& taps, const TSamples& input, size_t upsampling = 1)
{
    TSamples output(input.size() * upsampling);
    for (size_t i = 0; i < input.size(); ++i) {
        for (size_t k = 0; k < taps.size() && i * upsampling + k < output.size(); ++k)
            output[i * upsampling + k] += taps[k] * input[i];
    }
    return output;
}

template <typename Filter>
TSamples FilteredInUnevenRuns(Filter& filter, const TSamples& input, size_t upsampling = 1)
{
    TSamples output(input.size() * upsampling);
    // The runs are 1, 4, 13, 40 samples and so on, the last one cut to what is left. done must
    // advance before run changes. The length passed counts input samples, also when upsampling.
    for (size_t done = 0, run = 1; done < input.size(); done += run, run = run * 3 + 1)
        filter.filter(&input[done], &output[done * upsampling], std::min(run, input.size() - done));
    return output;
}

/// The gain of the second of two channels, from its impulse response.
double GainAt(TIirButterworthSynthese filter, double frequency)
{
    // The first channel carries noise, so anything leaking from it into the second would spoil the
    // impulse response.
    TSamples other = Noise(4096), response(4096);
    response[0] = 1;
    // Two blocks, filtered in place, make the state cross a block border.
    for (int offset : {0, 2048}) {
        double* channels[] = {&other[offset], &response[offset]};
        filter.Process(channels, channels, 2048);
    }
    // This is the Fourier sum of the response at one frequency. It equals the gain as long as the
    // response has died away within 4096 samples.
    std::complex<double> sum;
    for (size_t t = 0; t < response.size(); ++t)
        sum += response[t] * std::polar(1.0, -kTwoPi * frequency / 44100 * t);
    return std::abs(sum);
}

} // namespace

TEST(FirFilter, ConvolvesAcrossCallsWithAndWithoutUpsampling)
{
    const TSamples taps = Noise(37, 1, 5), input = Noise(3000);
    for (uint32_t upsampling : {1, 4}) {
        FIRFilter<64> filter;
        std::copy(taps.begin(), taps.end(), filter.taps.begin());
        filter.tapsLength = taps.size();
        filter.upsampling = upsampling;
        ASSERT_FALSE(filter.create());
        // The first pass only fills the history with old samples. After reset() the second pass
        // must match a convolution that starts from silence.
        FilteredInUnevenRuns(filter, input, upsampling);
        filter.reset();
        EXPECT_LT(
            LargestDifference(FilteredInUnevenRuns(filter, input, upsampling), Convolved(taps, input, upsampling)),
            1e-13);

        // One tap more than the template argument allows.
        filter.tapsLength = 65;
        EXPECT_TRUE(filter.create());
    }
}

TEST(MeanFilter, IsABoxcar)
{
    const TSamples input = Noise(3000);
    for (auto [order, normalise] : {std::pair{1, true}, {8, false}, {512, true}}) {
        MeanFilter<512> filter;
        filter.order = order;
        filter.normalise = normalise;
        ASSERT_FALSE(filter.create());
        const TSamples boxcar(order, normalise ? 1.0 / order : 1.0);
        EXPECT_LT(LargestDifference(FilteredInUnevenRuns(filter, input), Convolved(boxcar, input)), 1e-13) << order;
    }
}

TEST(Butterworth, FollowsTheIdealMagnitudeResponse)
{
    // The bilinear transform maps a frequency to tan(pi * f / rate), so edges and test frequencies
    // are compared on that scale.
    const auto warp = [](double frequency) { return std::tan(kTwoPi / 2 * frequency / 44100); };
    const double lower = warp(1000), upper = warp(3000);
    for (double frequency : {50, 700, 1000, 1735, 3000, 9000}) {
        const double w = warp(frequency);
        // This is 1 at the upper edge and -1 at the lower one, where the gain is therefore 1 /
        // sqrt(2), and close to 0 at 1735 Hz. The sign is lost in the even power below.
        const double band = (w * w - lower * upper) / (w * (upper - lower));
        // The first frequency given is the higher one, and an unknown type is a low-pass.
        for (auto [type, x] : {std::pair{1, w / upper}, {2, lower / w}, {3, band}, {4, 1 / band}, {9, w / upper}}) {
            // Orders are raised to the next even number and are at least 2, so 0 acts as 2 and 3
            // as 4.
            for (auto [asked, order] : {std::pair{0, 2}, {3, 4}, {6, 6}}) {
                EXPECT_NEAR(GainAt({2, EButterworthType(type), asked, 44100, 3000, 1000}, frequency),
                            1 / std::sqrt(1 + std::pow(x, 2 * order)), 1e-5)
                    << type << ' ' << order << ' ' << frequency;
            }
        }
    }
}

TEST(Butterworth, StaysStableWithEdgesOutOfRange)
{
    // 30000 Hz is above half the rate, 22050 Hz, where the tangent turns negative, and an edge of
    // 0 makes it zero. In both cases 1000 Hz still has to pass.
    EXPECT_NEAR(GainAt({2, EButterworthType::LowPass, 2, 44100, 30000, 0}, 1000), 1, 1e-3);
    EXPECT_NEAR(GainAt({2, EButterworthType::HighPass, 2, 44100, 0, 0}, 1000), 1, 1e-2);
}

TEST(YuleWalker, SolvesTheNormalEquations)
{
    constexpr int kOrder = 33;
    const TSamples signal = Convolved(Sine(40, 0.03), Noise(500));
    const Eigen::Map<const Eigen::VectorXd> x(signal.data(), signal.size());
    Eigen::VectorXd r(kOrder + 1);
    // The sums aren't divided by the length. The same factor would stand on both sides of the
    // equations and cancel.
    for (int lag = 0; lag <= kOrder; ++lag)
        r[lag] = x.head(x.size() - lag).dot(x.tail(x.size() - lag));
    const Eigen::MatrixXd toeplitz = Eigen::MatrixXd::NullaryExpr(
        kOrder, kOrder, [&](Eigen::Index i, Eigen::Index k) { return r[std::abs(i - k)]; });
    // Solves R a = r, where R holds r[|i - k|] and the right side is r[1] to r[33].
    const Eigen::VectorXd expected = toeplitz.partialPivLu().solve(r.tail(kOrder));

    AutoRegressionYuleWalkerFilterDesign design;
    ASSERT_FALSE(design.create());
    TSamples coefficients(kOrder);
    design.design(signal.data(), signal.size(), coefficients.data(), kOrder);
    EXPECT_LT(LargestDifference(coefficients, TSamples(expected.begin(), expected.end())), 1e-9);
}
