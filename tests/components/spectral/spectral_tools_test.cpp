#include "components/spectral/matrix_convolution.h"
#include "components/spectral/phase_restorator.h"
#include "components/spectral/spectral_gain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Quillmark;
using namespace Quillmark::Spectral;

namespace {

SmallColumnMatrix matrix(uint32_t columns, uint32_t rows, float value = 0.0f)
{
    SmallColumnMatrix m;
    m.setShape(columns, rows);
    m.create();
    std::fill(m.data.data(), m.data.data() + m.elementCount(), value);
    return m;
}

std::vector<float> tones(uint32_t length)
{
    std::vector<float> signal(length);
    for (uint32_t i = 0; i < length; ++i)
        signal[i] = 0.4f * float(std::sin(0.05 * i)) + 0.2f * float(std::sin(0.71 * i + 0.3));
    return signal;
}

/// Counts the calls, so that a test sees the steps that a tool reports.
struct CountingProgress : DSP::Data::IDisplayProgress {
    std::vector<int> steps;
    int ends = 0;
    void begin(int) override {}
    void beginStage(int) override {}
    void step(int reached) override { steps.push_back(reached); }
    void end() override { ++ends; }
    bool isCancelled() override { return false; }
};

} // namespace

TEST(MatrixConvolution, ConvolvesWithAZeroBorder)
{
    MatrixConvolution convolution;
    convolution.setRows(10);
    convolution.setColumns(10);
    ASSERT_FALSE(convolution.create());

    SmallColumnMatrix source = matrix(10, 10);
    source.at(5, 5) = 1.0f;
    source.at(0, 0) = 2.0f;
    SmallColumnMatrix destination = matrix(10, 10);

    SmallColumnMatrix identity = matrix(1, 1, 1.0f);
    convolution.apply(&source, &identity, &destination);
    for (size_t i = 0; i < source.elementCount(); ++i)
        EXPECT_EQ(destination.data.data()[i], source.data.data()[i]);

    SmallColumnMatrix ones = matrix(3, 3, 1.0f);
    convolution.apply(&source, &ones, &destination);
    for (uint32_t c = 0; c < 10; ++c) {
        for (uint32_t r = 0; r < 10; ++r) {
            float expected = (c >= 4 && c <= 6 && r >= 4 && r <= 6) ? 1.0f : 0.0f;
            if (c <= 1 && r <= 1)
                expected += 2.0f; // the corner sees only the four elements inside the matrix
            EXPECT_EQ(destination.at(c, r), expected) << c << "," << r;
        }
    }

    // An asymmetric kernel is mirrored: its first element weighs the source element after the output element.
    SmallColumnMatrix shift = matrix(1, 3);
    shift.at(0, 0) = 1.0f;
    convolution.apply(&source, &shift, &destination);
    EXPECT_EQ(destination.at(5, 4), 1.0f);
    EXPECT_EQ(destination.at(5, 5), 0.0f);
    EXPECT_FALSE(convolution.destroy());
}

TEST(PhaseRestorator, KeepsConsistentPhasesAndMendsInventedOnes)
{
    const uint32_t frames = 20;
    const uint32_t length = 1024 + 256 * (frames - 1);
    PhaseRestorator restorator;
    restorator.setNumberOfFrames(frames);
    ASSERT_FALSE(restorator.create());

    STFTMT stft;
    stft.setWindowType(StftWindow::Hann);
    ASSERT_FALSE(stft.create());
    const std::vector<float> signal = tones(length);
    SmallColumnMatrix magnitudes = matrix(frames, 513), phases = matrix(frames, 513);
    stft.process(signal.data(), length, &magnitudes, &phases, false, false);
    const std::vector<float> before(phases.data.data(), phases.data.data() + phases.elementCount());
    const std::vector<float> magnitudesBefore(magnitudes.data.data(),
                                              magnitudes.data.data() + magnitudes.elementCount());

    restorator.restore(&magnitudes, &phases);
    for (uint32_t f = 3; f + 3 < frames; ++f) { // the frames near the ends overlap fewer others
        for (uint32_t b = 0; b < 513; ++b) {
            if (magnitudes.at(f, b) < 5.0f)
                continue; // the phase of a bin without energy means nothing
            const float difference = std::remainder(phases.at(f, b) - before[f * 513 + b], float(2 * M_PI));
            EXPECT_NEAR(difference, 0.0f, 0.01f) << f << "," << b;
        }
    }
    EXPECT_EQ(std::vector<float>(magnitudes.data.data(), magnitudes.data.data() + magnitudes.elementCount()),
              magnitudesBefore);

    std::fill(phases.data.data(), phases.data.data() + phases.elementCount(), 0.0f);
    restorator.restore(&magnitudes, &phases);
    int nonZero = 0;
    for (size_t i = 0; i < phases.elementCount(); ++i)
        nonZero += std::abs(phases.data.data()[i]) > 1e-3f;
    EXPECT_GT(nonZero, int(phases.elementCount() / 2));

    EXPECT_FALSE(restorator.destroy());
    stft.destroy();
}

TEST(SpectralGain, ScalesTheSpectrumByItsMask)
{
    const uint32_t length = 8000;
    SpectralGain tool;
    EXPECT_EQ(tool.getNeutralMaskValue(), 1.0f);
    EXPECT_TRUE(tool.restorePhases);
    tool.setSignalLength(length);
    ASSERT_FALSE(tool.create());
    EXPECT_EQ(tool.getContextLength(123456), 1024u);
    const uint32_t frames = tool.getNumberOfFrames(length);
    const uint32_t bins = tool.getNumberOfBins();
    const std::vector<float> input = tones(length);

    auto run = [&](float gain, bool restore) {
        SmallColumnMatrix mask = matrix(frames, bins, gain);
        tool.setFineTuning({restore});
        std::vector<float> output(length);
        CountingProgress progress;
        tool.process(input.data(), &mask, nullptr, output.data(), length, progress);
        EXPECT_EQ(progress.steps, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(progress.ends, 1);
        tool.reset();
        return output;
    };

    const std::vector<float> unity = run(1.0f, false);
    const std::vector<float> doubled = run(2.0f, false);
    for (uint32_t i = 1024; i + 1024 < length; ++i) {
        ASSERT_NEAR(unity[i], input[i], 1e-3f) << i;
        ASSERT_NEAR(doubled[i], 2 * unity[i], 1e-5f) << i;
    }
    for (bool restore : {false, true}) {
        for (float sample : run(0.0f, restore))
            ASSERT_EQ(sample, 0.0f);
    }

    // In place, and with the phases restored: consistent phases stay, so the signal does too.
    std::vector<float> buffer = input;
    SmallColumnMatrix mask = matrix(frames, bins, 1.0f);
    tool.setFineTuning({true});
    DSP::Data::NoDisplayProgress none;
    tool.process(buffer.data(), &mask, nullptr, buffer.data(), length, none);
    for (uint32_t i = 1024; i + 1024 < length; ++i)
        ASSERT_NEAR(buffer[i], input[i], 2e-2f) << i;
    EXPECT_FALSE(tool.destroy());
}
