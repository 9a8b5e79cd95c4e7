/*
 * Plants a click or a gap in a synthetic signal and checks that detection finds the one and
 * interpolation fills the other. Detect takes an ErrorDetection from its settings through create,
 * reset and process to destroy, and can be repeated on the same object. Interpolate overwrites a
 * gap and has it rebuilt from the samples on both sides. In both classes create() returns false on
 * success.
 */
#include "components/dsp/restoration/auto_regression_interpolation.h"
#include "components/dsp/restoration/error_detection.h"

#include "test_signals.h"

#include <gtest/gtest.h>

#include <set>

using namespace Quillmark::ErrorCorrection;

namespace {

using TSamples = std::vector<float>;

/// The signal is the second of two channels.
std::vector<ErrorRecord> Detect(ErrorDetection& detection, TSamples signal, int block = 4096)
{
    TSamples silence(signal.size());
    detection.setSampleRate(44100);
    detection.setMaxBlockSize(block);
    detection.setChannelCount(2, 2);
    EXPECT_FALSE(detection.create());
    detection.reset();
    for (size_t offset = 0; offset < signal.size(); offset += block) {
        float* channels[] = {&silence[offset], &signal[offset]};
        detection.process(channels, nullptr, std::min<size_t>(block, signal.size() - offset));
    }
    // Detection clears the audio it is given, which is why the signal is taken by value;
    // afterwards it equals the silent channel.
    EXPECT_EQ(signal, silence);
    detection.destroy();
    // The step from the silence before the first sample is a disturbance of its own.
    std::erase_if(*detection.results(), [](const ErrorRecord& record) { return record.start < 256; });
    return *detection.results();
}

/// Nothing when the interpolation fails.
std::optional<TSamples> Interpolate(const TSamples& signal, uint32_t start, uint32_t gap)
{
    AutoRegressionInterpolation interpolation;
    interpolation.setGapLength(gap);
    EXPECT_FALSE(interpolation.create());
    const uint32_t context = interpolation.getContextLength();
    TSamples result = signal;
    // The filler of 9 is far outside the test signals, so a gap left unfilled can't pass for a
    // good result.
    std::fill_n(&result[start], gap, 9);
    // The signal must hold a full context before the start and after the gap. A true result means
    // failure.
    if (interpolation.interpolate(&signal[start - context], context, &signal[start + gap], context, &result[start],
                                  gap))
        return std::nullopt;
    return result;
}

} // namespace

TEST(ErrorDetection, FindsAClickOnEveryTimeScaleWhateverTheBlocks)
{
    TSamples signal = Sine<float>(20000, 0.005, 0.1);
    signal[9000] = -0.8f;
    ErrorDetection detection;
    const std::vector<ErrorRecord> found = Detect(detection, signal);

    std::set<int> kinds;
    for (const ErrorRecord& record : found) {
        kinds.insert(record.kind);
        EXPECT_EQ(record.channel, 1);
        EXPECT_EQ(record.peakPosition, 9000);
        EXPECT_NEAR(record.start + record.length / 2, 9000, 2);
        EXPECT_NEAR(record.peakLevel, 20 * std::log10(0.8), 1e-4);
        EXPECT_GT(record.prominence, 6);
    }
    EXPECT_EQ(kinds, (std::set<int>{kClick, kCrackle, kPop}));
    // Blocks of 100 cut the signal at other places, and the records must still be identical. This
    // also shows that results of the earlier run don't pile up.
    EXPECT_EQ(Detect(detection, signal, 100), found);

    detection.detector().sensitivity = {0, 0, 0};
    EXPECT_TRUE(Detect(detection, signal).empty());
}

TEST(ErrorDetection, LeavesCleanAudioAlone)
{
    ErrorDetection detection;
    EXPECT_TRUE(Detect(detection, TSamples(8000, 0.5f)).empty());
    EXPECT_TRUE(Detect(detection, Sine<float>(8000, 0.01, 0.9)).empty());
    EXPECT_EQ(detection.getDelay(), 256);
}

TEST(GapInterpolation, ContinuesTonesThroughTheGap)
{
    TSamples signal = Sine<float>(70000, 0.011, 0.5);
    const TSamples second = Sine<float>(70000, 0.047, 0.3);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] += second[i];
    // A gap of 0 leaves the signal as it was. The gap of 2000 still has 33000 samples before it
    // and 35000 after it to draw context from.
    for (auto [gap, tolerance] : {std::pair{0, 1e-9}, {1, 0.1}, {20, 0.05}, {100, 0.05}, {2000, 0.1}})
        EXPECT_LT(LargestDifference(Interpolate(signal, 33000, gap).value(), signal), tolerance) << gap;
}

TEST(GapInterpolation, FillsSilenceAndReportsNonsense)
{
    TSamples signal(400);
    EXPECT_EQ(Interpolate(signal, 200, 5), signal);
    // Index 190 lies in the context just before the gap, and one infinite sample there makes the
    // interpolation fail.
    signal[190] = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(Interpolate(signal, 200, 5));
}
