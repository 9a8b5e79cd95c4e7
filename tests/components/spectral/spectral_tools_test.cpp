/*
 * Checks the building blocks of spectral editing, convolution, phase restoration and diffusion,
 * and then the complete tools that analyse a signal, change its cells under a mask and synthesise
 * it again. Matrices hold one frame per column and one bin per row. Each tool is configured first,
 * then created, run and destroyed. Several tests read a tool's own matrices after process and
 * compare them with a separate analysis of the same signal, so those matrices must still hold the
 * edited spectrum at that point.
 */
#include "components/spectral/isotropic_pde.h"
#include "components/spectral/matrix_convolution.h"
#include "components/spectral/phase_restorator.h"
#include "components/spectral/spectral_blur_peaks.h"
#include "components/spectral/spectral_copy.h"
#include "components/spectral/spectral_dispersion.h"
#include "components/spectral/spectral_gain.h"
#include "components/spectral/spectral_inpainting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Quillmark;
using namespace Quillmark::Spectral;

namespace {

// Sets the shape before create, then writes each element, so that no test depends on what create
// leaves in the matrix.
SmallColumnMatrix matrix(uint32_t columns, uint32_t rows, float value = 0.0f)
{
    SmallColumnMatrix m;
    m.setShape(columns, rows);
    m.create();
    std::fill(m.data.data(), m.data.data() + m.elementCount(), value);
    return m;
}

// Two sines of amplitude 0.4 and 0.2 keep the signal within 0.6 of zero and put energy into two
// separate regions of the spectrum.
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
    std::vector<int> stages;
    int ends = 0;
    // Set before a run; a tool sees it when it next polls isCancelled.
    bool cancel = false;
    void begin(int) override {}
    void beginStage(int count) override { stages.push_back(count); }
    void step(int reached) override { steps.push_back(reached); }
    void end() override { ++ends; }
    bool isCancelled() override { return cancel; }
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
    // A value in the corner makes the kernel reach past two borders at once.
    source.at(0, 0) = 2.0f;
    SmallColumnMatrix destination = matrix(10, 10);

    SmallColumnMatrix identity = matrix(1, 1, 1.0f);
    // A 1 by 1 kernel of value 1 must reproduce the source. The kernel size then changes from call
    // to call without another create.
    convolution.apply(&source, &identity, &destination);
    for (size_t i = 0; i < source.elementCount(); ++i)
        EXPECT_EQ(destination.data.data()[i], source.data.data()[i]);

    SmallColumnMatrix ones = matrix(3, 3, 1.0f);
    convolution.apply(&source, &ones, &destination);
    for (uint32_t c = 0; c < 10; ++c) {
        for (uint32_t r = 0; r < 10; ++r) {
            // The source cell at (5, 5) reaches the outputs at most one cell away, columns and
            // rows 4 to 6.
            float expected = (c >= 4 && c <= 6 && r >= 4 && r <= 6) ? 1.0f : 0.0f;
            if (c <= 1 && r <= 1)
                expected += 2.0f; // the corner sees only the four elements inside the matrix
            EXPECT_EQ(destination.at(c, r), expected) << c << "," << r;
        }
    }

    // An asymmetric kernel is mirrored: its first element weighs the source element after the output element.
    SmallColumnMatrix shift = matrix(1, 3);
    shift.at(0, 0) = 1.0f;
    // The kernel is centred on its middle row, so row 0 has offset -1 and, mirrored, reads the
    // source one row further on: output row 4 takes source row 5.
    convolution.apply(&source, &shift, &destination);
    EXPECT_EQ(destination.at(5, 4), 1.0f);
    EXPECT_EQ(destination.at(5, 5), 0.0f);
    EXPECT_FALSE(convolution.destroy());
}

TEST(PhaseRestorator, KeepsConsistentPhasesAndMendsInventedOnes)
{
    const uint32_t frames = 20;
    // Exactly enough samples for 20 frames: 1024 + 256 * 19 = 5888, with the last window ending on
    // the last sample.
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
    // Copies are needed because restore writes the new phases into the matrix it is given.
    const std::vector<float> before(phases.data.data(), phases.data.data() + phases.elementCount());
    const std::vector<float> magnitudesBefore(magnitudes.data.data(),
                                              magnitudes.data.data() + magnitudes.elementCount());

    restorator.restore(&magnitudes, &phases);
    // With a window of 1024 and a hop of 256, a frame overlaps three others on each side, so the
    // check covers frames 3 to 16.
    for (uint32_t f = 3; f + 3 < frames; ++f) { // the frames near the ends overlap fewer others
        for (uint32_t b = 0; b < 513; ++b) {
            if (magnitudes.at(f, b) < 5.0f)
                continue; // the phase of a bin without energy means nothing
            // The remainder folds the difference into -pi to pi, so that phases just under pi and
            // just above -pi count as close. The index f * 513 + b relies on each frame being
            // stored as one contiguous column.
            const float difference = std::remainder(phases.at(f, b) - before[f * 513 + b], float(2 * M_PI));
            EXPECT_NEAR(difference, 0.0f, 0.01f) << f << "," << b;
        }
    }
    EXPECT_EQ(std::vector<float>(magnitudes.data.data(), magnitudes.data.data() + magnitudes.elementCount()),
              magnitudesBefore);

    // Phases of zero do not fit these magnitudes, so the restorer has to move them. More than half
    // of the 20 * 513 = 10260 cells must end up away from zero.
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

    // Runs the tool with one constant gain over the whole mask and returns the output. The fine
    // tuning is changed after create, so it has to take effect on the next process. Each run must
    // report the steps 0 to 3 and a single end.
    auto run = [&](float gain, bool restore) {
        SmallColumnMatrix mask = matrix(frames, bins, gain);
        tool.setFineTuning({restore});
        std::vector<float> output(length);
        CountingProgress progress;
        tool.process(input.data(), &mask, nullptr, output.data(), length, progress);
        EXPECT_EQ(progress.steps, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(progress.ends, 1);
        // Clears what the run left behind, since the same tool serves the next gain.
        tool.reset();
        return output;
    };

    const std::vector<float> unity = run(1.0f, false);
    const std::vector<float> doubled = run(2.0f, false);
    // The outer 1024 samples at each end are covered by fewer overlapping windows, so the
    // comparison leaves them out.
    for (uint32_t i = 1024; i + 1024 < length; ++i) {
        ASSERT_NEAR(unity[i], input[i], 1e-3f) << i;
        // Comparing with the unity run instead of the input cancels the reconstruction error,
        // which allows a much tighter tolerance.
        ASSERT_NEAR(doubled[i], 2 * unity[i], 1e-5f) << i;
    }
    for (bool restore : {false, true}) {
        // With all magnitudes at zero the phases have no effect, so the output is exactly zero
        // with or without restoration.
        for (float sample : run(0.0f, restore))
            ASSERT_EQ(sample, 0.0f);
    }

    // In place, and with the phases restored: consistent phases stay, so the signal does too.
    std::vector<float> buffer = input;
    SmallColumnMatrix mask = matrix(frames, bins, 1.0f);
    tool.setFineTuning({true});
    DSP::Data::NoDisplayProgress none;
    // Input and output are the same buffer, so the tool must have read the samples it needs before
    // it overwrites them. The tolerance below is wider because restoration recomputes the phases.
    tool.process(buffer.data(), &mask, nullptr, buffer.data(), length, none);
    for (uint32_t i = 1024; i + 1024 < length; ++i)
        ASSERT_NEAR(buffer[i], input[i], 2e-2f) << i;
    EXPECT_FALSE(tool.destroy());
}

namespace {

/// The spectrum of a signal as the tools' own analysis sees it.
struct Reference {
    SmallColumnMatrix magnitudes, phases;
    Reference(const SpectralBase& tool, const std::vector<float>& signal)
    {
        // The cast is there to call getParameters on a const tool; the parameters are only read.
        const SpectralParameters& p = const_cast<SpectralBase&>(tool).getParameters();
        const uint32_t frames = tool.getNumberOfFrames(uint32_t(signal.size()));
        magnitudes = matrix(frames, tool.getNumberOfBins());
        phases = matrix(frames, tool.getNumberOfBins());
        STFTMT stft;
        // Length, hop and window must match the tool's, because some tests compare its cells with
        // these for exact equality.
        stft.setWindowLength(p.windowLength);
        stft.setHop(p.hop);
        stft.setWindowType(p.analysisWindowType);
        stft.create();
        stft.process(signal.data(), uint32_t(signal.size()), &magnitudes, &phases, false, false);
        stft.destroy();
    }
};

} // namespace

TEST(SpectralBlurPeaks, FlattensOrEmphasisesTheCellsAboveTheLevelOfTheirFrame)
{
    const uint32_t length = 4096;
    const std::vector<float> input = tones(length);
    // Gains up to 1 take the flattening branch and 2 takes the emphasising one.
    for (float gain : {1.0f, 0.5f, 2.0f}) {
        SpectralBlurPeaks tool;
        tool.setSignalLength(length);
        ASSERT_FALSE(tool.create());
        const Reference before(tool, input);
        const uint32_t frames = tool.getNumberOfFrames(length);
        const uint32_t bins = tool.getNumberOfBins();
        SmallColumnMatrix mask = matrix(frames, bins, gain);
        // A mask of 0 means untouched here, not scaled to silence: the checks below expect frame 0
        // unchanged.
        for (uint32_t b = 0; b < bins; ++b)
            mask.at(0, b) = 0.0f; // the first frame is not selected
        std::vector<float> output(length);
        DSP::Data::NoDisplayProgress none;
        tool.process(input.data(), &mask, nullptr, output.data(), length, none);

        for (uint32_t f = 0; f < frames; ++f) {
            float sum = 0;
            for (uint32_t b = 0; b < bins; ++b)
                sum += before.magnitudes.at(f, b);
            // The level is the mean magnitude of the frame, taken before any change.
            const float level = sum / float(bins);
            for (uint32_t b = 0; b < bins; ++b) {
                const float a = before.magnitudes.at(f, b);
                const float phase = before.phases.at(f, b);
                // A cell exactly at the level is left alone, as only larger ones are changed.
                if (f == 0 || !(a > level)) {
                    ASSERT_EQ(tool.magnitudes.at(f, b), a);
                    ASSERT_EQ(tool.phases.at(f, b), phase);
                } else if (gain <= 1) {
                    // The scaled value is capped at the level. With a level of 4 and a gain of
                    // 0.5, a magnitude of 10 gives min(5, 4) = 4, while 6 gives 3 and so falls
                    // below the level.
                    ASSERT_FLOAT_EQ(tool.magnitudes.at(f, b), std::min(a * gain, level));
                    // Flattened cells get new phases from 0 up to but not including pi, so only
                    // the range can be checked.
                    ASSERT_GE(tool.phases.at(f, b), 0.0f);
                    ASSERT_LT(tool.phases.at(f, b), std::numbers::pi_v<float>);
                } else {
                    ASSERT_FLOAT_EQ(tool.magnitudes.at(f, b), 2 * a);
                    // The original phase picks the case: a cosine below the threshold sets the
                    // phase to 0, otherwise it turns by pi. The sum is not wrapped, so it may
                    // exceed pi.
                    const float turned = std::cos(phase) < tool.threshold ? 0.0f : phase + std::numbers::pi_v<float>;
                    ASSERT_FLOAT_EQ(tool.phases.at(f, b), turned);
                }
            }
        }
        EXPECT_FALSE(tool.destroy());
    }
}

TEST(SpectralDispersion, GivesSelectedCellsPermutedPhasesAndScalesByTheLargestMaskValue)
{
    SpectralDispersion tool;
    SpectralParameters p;
    // A tiny transform keeps the expected phases short enough to list: 6 / 2 + 1 = 4 bins, and (10
    // - 6) / 2 + 1 = 3 frames.
    p.windowLength = 6; // four bins
    p.hop = 2;
    tool.setParameters(p);
    const uint32_t length = 10; // three frames
    tool.setSignalLength(length);
    ASSERT_FALSE(tool.create());
    ASSERT_EQ(tool.getNumberOfBins(), 4u);
    const std::vector<float> input = tones(length);
    const Reference before(tool, input);

    SmallColumnMatrix mask = matrix(3, 4, 0.5f);
    for (uint32_t b = 0; b < 4; ++b)
        mask.at(1, b) = 0.0f; // skipped: the generator does not advance
    std::vector<float> first(length), second(length);
    DSP::Data::NoDisplayProgress none;
    tool.process(input.data(), &mask, nullptr, first.data(), length, none);

    const float step = 6.2831855f / 4;
    // One permutation for each selected frame, in units of a quarter turn. Frame 0 gets 0, 3, 2,
    // 1, that is 0, 3/2 pi, pi and 1/2 pi. Frame 2 takes the second row, because frame 1 used
    // none.
    const uint32_t expected[2][4] = {{0, 3, 2, 1}, {3, 2, 1, 0}};
    for (uint32_t b = 0; b < 4; ++b) {
        EXPECT_FLOAT_EQ(tool.phases.at(0, b), float(expected[0][b]) * step);
        EXPECT_EQ(tool.phases.at(1, b), before.phases.at(1, b));
        EXPECT_FLOAT_EQ(tool.phases.at(2, b), float(expected[1][b]) * step);
        // The largest mask value, 0.5, scales all frames alike, even frame 1, whose own mask is 0.
        for (uint32_t f = 0; f < 3; ++f)
            EXPECT_FLOAT_EQ(tool.magnitudes.at(f, b), 0.5f * before.magnitudes.at(f, b));
    }
    // A second run on the same tool must repeat the first, so the generator has to start from the
    // same state in each process call.
    tool.process(input.data(), &mask, nullptr, second.data(), length, none);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(tool.destroy());
}

TEST(SpectralCopy, MixesTheInputIntoTheBackground)
{
    const uint32_t length = 6000;
    const std::vector<float> input = tones(length);
    std::vector<float> background(length);
    for (uint32_t i = 0; i < length; ++i)
        background[i] = 0.3f * float(std::cos(0.2 * i));

    struct Case {
        float mask;
        SpectralCopyFineTuning fineTuning;
        const std::vector<float>* expected;
    };
    // A mask of 1 yields the input and 0 the background, with the third flag off or on. In the
    // last case all flags are off, so a mask of 0.7 still lets none of the input through.
    const Case cases[] = {
        {1.0f, {true, true, false, false, false}, &input},
        {0.0f, {true, true, false, false, false}, &background},
        {1.0f, {true, true, true, false, false}, &input},
        {0.0f, {true, true, true, false, false}, &background},
        {0.7f, {false, false, false, false, false}, &background},
    };
    for (const Case& c : cases) {
        SpectralCopy tool;
        // A new tool for each case gets its fine tuning before create.
        tool.setFineTuning(c.fineTuning);
        tool.setSignalLength(length);
        ASSERT_FALSE(tool.create());
        SmallColumnMatrix mask = matrix(tool.getNumberOfFrames(length), tool.getNumberOfBins(), c.mask);
        std::vector<float> output(length);
        DSP::Data::NoDisplayProgress none;
        tool.process(input.data(), &mask, background.data(), output.data(), length, none);
        for (uint32_t i = 1024; i + 1024 < length; ++i)
            ASSERT_NEAR(output[i], (*c.expected)[i], 1e-3f) << c.mask << " " << c.fineTuning.complexMix << " " << i;
        EXPECT_FALSE(tool.destroy());
    }

    // Half the mask in the separate mix averages magnitudes and phases as numbers; additive sums them.
    for (bool additive : {false, true}) {
        SpectralCopy tool;
        tool.setFineTuning({true, true, false, additive, false});
        tool.setSignalLength(length);
        ASSERT_FALSE(tool.create());
        // Both signals are analysed separately, so that the mix can be predicted cell by cell.
        const Reference own(tool, input), other(tool, background);
        const float gain = additive ? 1.0f : 0.5f;
        SmallColumnMatrix mask = matrix(tool.getNumberOfFrames(length), tool.getNumberOfBins(), gain);
        std::vector<float> output(length);
        DSP::Data::NoDisplayProgress none;
        tool.process(input.data(), &mask, background.data(), output.data(), length, none);
        // The background keeps 1 - 0.5 = 0.5 in the normal mix but its full weight in the additive
        // one. For magnitudes 4 in the background and 2 in the input, that gives 3 and 6.
        const float keep = additive ? 1.0f : 0.5f;
        // The tool mixes into its background matrices, so after process they hold the result and
        // not the background's own spectrum.
        for (size_t i = 0; i < tool.backgroundMagnitudes.elementCount(); ++i) {
            ASSERT_FLOAT_EQ(tool.backgroundMagnitudes.data.data()[i],
                            keep * other.magnitudes.data.data()[i] + gain * own.magnitudes.data.data()[i]);
            ASSERT_FLOAT_EQ(tool.backgroundPhases.data.data()[i],
                            keep * other.phases.data.data()[i] + gain * own.phases.data.data()[i]);
        }
        EXPECT_FALSE(tool.destroy());
    }
}

TEST(IsotropicPDE, FillsTheMaskFromItsSurroundings)
{
    const uint32_t frames = 10, bins = 9;
    IsotropicPDE diffusion;
    // 16 iterations per frame, so 10 frames take 160.
    EXPECT_EQ(diffusion.getNumberOfIterations(10), 160u);
    // A window of 16 gives 16 / 2 + 1 = 9 bins, which matches the matrices below.
    diffusion.setWindowLength(16);
    diffusion.setHop(4);
    diffusion.setNumberOfFrames(frames);
    ASSERT_FALSE(diffusion.create());
    // The centre balances its four neighbours: -2 * (1 + 0.0001) = -2.0002. Neighbouring frames
    // weigh 1 and neighbouring bins 0.0001, so a gap fills almost entirely along time.
    EXPECT_FLOAT_EQ(diffusion.kernel.at(1, 1), -2.0002f);
    EXPECT_FLOAT_EQ(diffusion.kernel.at(0, 1), 1.0f);
    EXPECT_FLOAT_EQ(diffusion.kernel.at(1, 0), 0.0001f);
    EXPECT_EQ(diffusion.kernel.at(0, 0), 0.0f);

    // Selects at most the one cell at (5, 4) in a constant spectrum and returns the number of
    // steps reported. The matrices are refilled on each call, because process changes them in
    // place.
    auto run = [&](float maskValue, bool cancel, SmallColumnMatrix& magnitudes, SmallColumnMatrix& phases) {
        magnitudes = matrix(frames, bins, 1.0f);
        phases = matrix(frames, bins, 0.5f);
        SmallColumnMatrix mask = matrix(frames, bins);
        mask.at(5, 4) = maskValue;
        CountingProgress progress;
        progress.cancel = cancel;
        diffusion.process(&magnitudes, &phases, &mask, progress);
        return progress.steps.size();
    };
    SmallColumnMatrix magnitudes, phases;
    // An empty mask still runs through all iterations but must not change a single cell.
    EXPECT_EQ(run(0.0f, false, magnitudes, phases), 160u);
    for (size_t i = 0; i < magnitudes.elementCount(); ++i) {
        ASSERT_EQ(magnitudes.data.data()[i], 1.0f);
        ASSERT_EQ(phases.data.data()[i], 0.5f);
    }
    // Cancelling ends the run after one reported step. The selected cell then reads 0 in both
    // matrices: its old content has been removed and nothing has replaced it yet.
    EXPECT_EQ(run(1.0f, true, magnitudes, phases), 1u);
    EXPECT_EQ(magnitudes.at(5, 4), 0.0f);
    EXPECT_EQ(phases.at(5, 4), 0.0f);
    run(1.0f, false, magnitudes, phases);
    // All surrounding magnitudes are 1, so the cell must settle at 1 too, while the unselected
    // neighbour stays exactly as it was.
    EXPECT_NEAR(magnitudes.at(5, 4), 1.0f, 1e-3f);
    EXPECT_EQ(magnitudes.at(5, 5), 1.0f);
    EXPECT_FALSE(diffusion.destroy());
}

TEST(SpectralInpainting, FramesTheDiffusionBetweenAnalysisAndSynthesis)
{
    SpectralInpainting tool;
    EXPECT_EQ(tool.iterationsPerFrame, 16);
    EXPECT_EQ(tool.phaseRestorationInterval, 1);
    EXPECT_EQ(tool.timeWeight, 1.0f);
    EXPECT_EQ(tool.frequencyWeight, 1.0e-4f);
    EXPECT_EQ(tool.stepSize, 0.0625f);
    // The context adds ten windows to the length: 1000 + 10 * 2048 = 21480, and with the default
    // window 1000 + 10 * 1024 = 11240.
    EXPECT_EQ(inpaintingContextLength(1000, 2048), 21480u);
    EXPECT_EQ(tool.getContextLength(1000), 1000u + 10240u);

    SpectralParameters p;
    p.windowLength = 256;
    p.hop = 64;
    tool.setParameters(p);
    const uint32_t length = 2000;
    tool.setSignalLength(length);
    ASSERT_FALSE(tool.create());
    const uint32_t frames = tool.getNumberOfFrames(length);
    const std::vector<float> input = tones(length);
    SmallColumnMatrix mask = matrix(frames, tool.getNumberOfBins(), 0.0f);
    std::vector<float> output(length);
    CountingProgress progress;
    tool.process(input.data(), &mask, nullptr, output.data(), length, progress);
    // A single stage covers the whole run: 16 iterations per frame plus one step each for analysis
    // and synthesis. Steps count from 0, so the last one is the total minus 1.
    EXPECT_EQ(progress.stages, (std::vector<int>{int(frames * 16 + 2)}));
    EXPECT_EQ(progress.steps.back(), int(frames * 16 + 1));
    // Nothing is selected, so the input must come back, apart from one window of 256 samples at
    // each end.
    for (uint32_t i = 256; i + 256 < length; ++i)
        ASSERT_NEAR(output[i], input[i], 1e-3f) << i;
    EXPECT_FALSE(tool.destroy());
}
