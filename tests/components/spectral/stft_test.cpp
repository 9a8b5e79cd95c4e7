/*
 * Checks the complex FFT, the window functions, the short-time transform with its inverse, and the
 * base class that holds them together. Each stage is compared with a result known by formula: the
 * DFT sum, a cosine lying exactly on a bin, or the input itself after a round trip. Objects are
 * configured first, then created, used and destroyed; create() and destroy() return true for
 * failure, hence the many EXPECT_FALSE calls. Callers size the spectrogram matrices themselves
 * with stftFrameCount and stftBinCount before process() fills them.
 */
#include "components/dsp/transforms/fft_complex.h"
#include "components/spectral/spectral_base.h"
#include "components/spectral/stft.h"
#include "components/spectral/stft_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using namespace Quillmark;
using namespace Quillmark::Spectral;
using std::numbers::pi;

TEST(FFTComplex, MatchesTheDefinitionAndInvertsWithScaling)
{
    DSP::Tool::Transform::FFTComplex<double> forward;
    DSP::Tool::Transform::InverseFFTComplex<double> inverse;
    // create() derives the order from the next power of two, 2^4 = 16, but leaves size as
    // requested. Buffers must therefore hold 16 values, not the 12 that size still reports.
    forward.size = 12; // rounded up to 16
    inverse.size = 16;
    ASSERT_FALSE(forward.create());
    ASSERT_FALSE(inverse.create());
    EXPECT_EQ(forward.order, 4);
    EXPECT_EQ(forward.size, 12u);

    const int n = 16;
    std::vector<double> re(n), im(n), outRe(n), outIm(n), backRe(n), backIm(n);
    for (int i = 0; i < n; ++i) {
        re[i] = std::sin(0.3 * i) + 0.1 * i;
        im[i] = std::cos(1.7 * i);
    }
    forward.forward(re.data(), im.data(), outRe.data(), outIm.data());
    for (int k = 0; k < n; ++k) {
        // The reference is the plain DFT sum with a negative exponent and no scale factor.
        std::complex<double> sum;
        for (int i = 0; i < n; ++i)
            sum += std::complex<double>(re[i], im[i]) * std::polar(1.0, -2 * pi * i * k / n);
        EXPECT_NEAR(outRe[k], sum.real(), 1e-9);
        EXPECT_NEAR(outIm[k], sum.imag(), 1e-9);
    }
    // The forward result carries no 1/n, so the input comes back only because the inverse divides
    // by 16.
    inverse.inverse(outRe.data(), outIm.data(), backRe.data(), backIm.data());
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(backRe[i], re[i], 1e-12);
        EXPECT_NEAR(backIm[i], im[i], 1e-12);
    }
    EXPECT_FALSE(forward.destroy());
    EXPECT_FALSE(inverse.destroy());
}

TEST(StftWindow, KnownValuesAndSymmetry)
{
    std::vector<float> w(5, 1.0f);
    // Input and output are the same buffer, so windowing must work in place. The Hann window is
    // the symmetric form with length - 1 in the denominator: 0.5 - 0.5 * cos(2 * pi * n / 4) gives
    // 0, 0.5, 1, 0.5, 0.
    applyWindow(w.data(), w.data(), 5, StftWindow::Hann);
    const float hann[] = {0, 0.5f, 1, 0.5f, 0};
    for (int n = 0; n < 5; ++n)
        EXPECT_NEAR(w[n], hann[n], 1e-6);

    std::vector<float> bartlett(3, 1.0f);
    applyWindow(bartlett.data(), bartlett.data(), 3, StftWindow::Bartlett);
    EXPECT_EQ(bartlett, (std::vector<float>{0, 1, 0}));

    // Custom and a number outside the known types leave the samples as they are instead of
    // clearing them.
    for (int32_t type : {StftWindow::Custom, 25}) {
        std::vector<float> ones(8, 1.0f);
        applyWindow(ones.data(), ones.data(), 8, type);
        EXPECT_EQ(ones, std::vector<float>(8, 1.0f));
    }

    std::vector<float> triangle(8, 1.0f);
    // This window is zero in its outer quarters: of 8 samples only 2 to 5 remain.
    applyWindow(triangle.data(), triangle.data(), 8, StftWindow::TriangleOverBlackmanHarris);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(triangle[n] != 0, n >= 2 && n <= 5) << n;

    for (int32_t type : {StftWindow::Parzen, StftWindow::Tukey, StftWindow::Blackman, StftWindow::Kaiser3_5Pi,
                         StftWindow::FlatTop, StftWindow::BartlettHann}) {
        std::vector<double> v(16, 1.0);
        applyWindow(v.data(), v.data(), 16, type);
        for (int n = 0; n < 16; ++n)
            EXPECT_NEAR(v[15 - n], v[n], 1e-9) << type << " " << n;
    }

    std::vector<float> gaussian(1025, 1.0f);
    // An odd length puts a sample exactly on the centre, 512, where the window is 1. It is so
    // narrow that eight samples further on almost nothing is left.
    applyWindow(gaussian.data(), gaussian.data(), 1025, StftWindow::Gaussian);
    EXPECT_FLOAT_EQ(gaussian[512], 1.0f);
    EXPECT_LT(gaussian[520], 1e-13f);
}

namespace {

// A matrix pair with one column per frame and one row per bin, so at(f, k) reads frame f, bin k.
// The shape has to be set before create().
struct Spectrogram {
    SmallColumnMatrix magnitudes, phases;
    Spectrogram(uint32_t frames, uint32_t bins)
    {
        for (SmallColumnMatrix* m : {&magnitudes, &phases}) {
            m->setShape(frames, bins);
            m->create();
        }
    }
};

} // namespace

TEST(STFTMT, CountsFramesAndBinsAndAnalysesASine)
{
    // A signal shorter than the window still gets one frame. After that each started hop adds one:
    // (441000 - 1024) / 256 is 1718.7, rounded up to 1719, plus the first frame makes 1720.
    EXPECT_EQ(stftFrameCount(1000, 1024, 256), 1u);
    EXPECT_EQ(stftFrameCount(1024 + 256, 1024, 256), 2u);
    EXPECT_EQ(stftFrameCount(441000, 1024, 256), 1720u);
    // Bins follow from window plus padding, halved, plus one: 1000 / 2 + 1 = 501 and 2048 / 2 + 1
    // = 1025.
    EXPECT_EQ(stftBinCount(1000, 0), 501u);
    EXPECT_EQ(stftBinCount(1024, 1024), 1025u);

    STFTMT stft;
    stft.setWindowType(StftWindow::Rectangular);
    stft.setMultiThread(DSP::Tool::defaultMultiThreadFactory, 128);
    ASSERT_FALSE(stft.create());
    EXPECT_EQ(stft.fftSize, 1024u);

    const uint32_t length = 1024 * 4;
    // One period is 16 samples and the hop of 256 holds 16 whole periods, so every frame starts at
    // phase zero and sees the same spectrum.
    std::vector<float> sine(length);
    for (uint32_t i = 0; i < length; ++i)
        sine[i] = float(std::cos(2 * pi * 64 * i / 1024.0));
    const uint32_t frames = stftFrameCount(length, 1024, 256);
    Spectrogram s(frames, 513);
    // A marker value, to show whether process() touches the phases.
    s.phases.data.data()[0] = 42.0f;
    stft.process(sine.data(), length, &s.magnitudes, &s.phases, true, true);
    EXPECT_EQ(s.phases.at(0, 0), 42.0f); // only magnitudes were written
    for (uint32_t f = 0; f < frames; ++f) {
        EXPECT_NEAR(s.magnitudes.at(f, 64), 512.0f, 0.01f) << f; // N/2 for a unit cosine on a bin
        EXPECT_NEAR(s.magnitudes.at(f, 100), 0.0f, 0.01f);
    }
    // With both flags false the phases are written too, and a cosine starting at its peak has
    // phase 0.
    stft.process(sine.data(), length, &s.magnitudes, &s.phases, false, false);
    EXPECT_NEAR(s.phases.at(0, 64), 0.0f, 1e-4f);
    EXPECT_FALSE(stft.destroy());

    STFTMT custom;
    // A custom window makes create() fail; destroy() is still called on the half-made object.
    custom.setWindowType(StftWindow::Custom);
    EXPECT_TRUE(custom.create());
    custom.destroy();
}

TEST(ISTFTMT, ReconstructsItsInput)
{
    struct Case {
        uint32_t windowLength, zeroPadding, hop;
        int32_t analysis, synthesis;
    };
    // Hop is a quarter of the window in each case. The second case has a window that is not a
    // power of two, the third fills half of its transform with zeros.
    for (const Case& c : {Case{1024, 0, 256, StftWindow::Hann, StftWindow::Hamming},
                          Case{1000, 0, 250, StftWindow::Hann, StftWindow::Hann},
                          Case{512, 512, 128, StftWindow::Hamming, StftWindow::Hamming}}) {
        STFTMT stft;
        ISTFTMT istft;
        for (ShortTimeTransformBase* t :
             {static_cast<ShortTimeTransformBase*>(&stft), static_cast<ShortTimeTransformBase*>(&istft)}) {
            t->setWindowLength(c.windowLength);
            t->setZeroPadding(c.zeroPadding);
            t->setHop(c.hop);
            t->setMultiThread(DSP::Tool::defaultMultiThreadFactory, 7);
        }
        stft.setWindowType(c.analysis);
        // The inverse has to be told the analysis window as well as its own, since both shape the
        // overlapped frames that it sums.
        istft.setAnalysisWindowType(c.analysis);
        istft.setSynthesisWindowType(c.synthesis);
        ASSERT_FALSE(stft.create());
        ASSERT_FALSE(istft.create());

        const uint32_t length = 20000;
        // The output starts at 99, far from any input value, so a sample that process() never
        // wrote would fail the comparison. The highest tone, 2.9 radians per sample, lies near bin
        // 473 of 1024, below the 501 bins kept for the 1000-sample window.
        std::vector<float> input(length), output(length, 99.0f);
        // Tones only: a window that is not a power of two keeps fewer bins than its transform has, and so loses the
        // top of the band.
        for (uint32_t i = 0; i < length; ++i)
            input[i] = 0.3f * float(std::sin(0.01 * i)) + 0.2f * float(std::sin(1.3 * i + 1)) +
                       0.1f * float(std::cos(2.9 * i));
        // Frames are counted from the window length alone; zero padding adds bins, not frames.
        const uint32_t frames = stftFrameCount(length, c.windowLength, c.hop);
        Spectrogram s(frames, stftBinCount(c.windowLength, c.zeroPadding));
        stft.process(input.data(), length, &s.magnitudes, &s.phases, false, false);
        istft.process(&s.magnitudes, &s.phases, output.data(), length);
        // Away from the ends, where fewer frames overlap, the overlap-add gives the input back.
        for (uint32_t i = c.windowLength; i + c.windowLength < length; ++i)
            ASSERT_NEAR(output[i], input[i], 2e-3f) << c.windowLength << " at " << i;
        EXPECT_FALSE(stft.destroy());
        EXPECT_FALSE(istft.destroy());
    }
}

namespace {

// A tool that changes nothing: it analyses into the matrices of its base and resynthesises from
// them.
struct PassThrough : SpectralBase {
    void process(const float* input, SmallColumnMatrix*, const float*, float* output, uint32_t length,
                 DSP::Data::IDisplayProgress&) override
    {
        stft.process(input, length, &magnitudes, &phases, false, false);
        istft.process(&magnitudes, &phases, output, length);
    }
};

} // namespace

TEST(SpectralBase, SizesItsMatricesForTheSignalLength)
{
    PassThrough tool;
    EXPECT_EQ(tool.getNeutralMaskValue(), 0.0f);
    EXPECT_EQ(tool.getContextLength(5), 1024u);
    ASSERT_FALSE(tool.create());
    // 1720 columns are what 441000 samples give with a window of 1024 and a hop of 256.
    EXPECT_EQ(tool.magnitudes.columns, 1720u);
    EXPECT_EQ(tool.magnitudes.rows, 513u);
    EXPECT_EQ(tool.phases.elementCount(), size_t(1720) * 513);
    EXPECT_FALSE(tool.destroy());
    EXPECT_FALSE(tool.created);

    SpectralParameters p;
    // The new parameters and length are set while the tool is destroyed, and the next create()
    // sizes everything from them: a padded transform of 2048 points has 1025 bins, and 1000
    // samples fit in one frame.
    p.zeroPadding = 1024;
    tool.setParameters(p);
    tool.setSignalLength(1000);
    ASSERT_FALSE(tool.create());
    EXPECT_EQ(tool.magnitudes.columns, 1u);
    EXPECT_EQ(tool.magnitudes.rows, 1025u);
    EXPECT_EQ(tool.stft.fftSize, 2048u);
    tool.destroy();

    // A create() that fails must leave a state that destroy() can clear without an error.
    p.analysisWindowType = StftWindow::Custom;
    tool.setParameters(p);
    EXPECT_TRUE(tool.create());
    EXPECT_FALSE(tool.destroy());
    EXPECT_FALSE(tool.created);
}
