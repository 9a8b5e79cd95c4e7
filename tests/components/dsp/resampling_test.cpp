/*
 * Streams tones and noise through two sample-rate converters and checks length, pitch, gain and
 * independence from block sizes. Stream drives TSampleRateConverter by its protocol: Start for new
 * input, Continue with the same input while CallAgain comes back, then End without input until
 * Finished. AtSpeed builds a converter that follows a speed function instead of a fixed target
 * rate. TVitreoResampler2 is driven by hand, since it reports frames taken and written in its own
 * way.
 */
#include "components/dsp/resampling/sample_rate_converter.h"
#include "components/dsp/resampling/vitreo_resampler.h"

#include "test_signals.h"

#include <gtest/gtest.h>

namespace {

using TSamples = std::vector<double>;

/// Streams the signal, on the second of two channels, in the order that the converter asks of its callers.
TSamples Stream(TSampleRateConverter& converter, TSamples input, int inputBlock = 1000, int outputBlock = 300)
{
    // The converter swallows as many leading frames as its latency, so zeros go first; otherwise
    // the start of the signal would be lost.
    input.insert(input.begin(), converter.Latency(), 0);
    const TSamples silence(inputBlock);
    TChannelBlock<double> block(2, outputBlock);
    TSamples output;
    const auto step = [&](const double* samples, int frames, EBlockMode mode) {
        const double* channels[] = {silence.data(), samples};
        const EBlockResult result = converter.Process(channels, frames, block, mode);
        output.insert(output.end(), block.buffers[1], block.buffers[1] + block.frameCount);
        return result;
    };

    for (size_t offset = 0; offset < input.size(); offset += inputBlock) {
        const int frames = std::min<size_t>(inputBlock, input.size() - offset);
        EBlockMode mode = EBlockMode::Start;
        while (step(&input[offset], frames, mode) == EBlockResult::CallAgain)
            mode = EBlockMode::Continue;
    }
    while (step(silence.data(), 0, EBlockMode::End) != EBlockResult::Finished) {
    }
    return output;
}

TSampleRateConverter AtSpeed(float speed, int64_t length, bool absorbWhenFull = false)
{
    return {2, length, 44100, nullptr, [=](int64_t) { return speed; }, absorbWhenFull};
}

} // namespace

TEST(SampleRateConverter, OneSecondKeepsItsLengthAndItsTone)
{
    for (auto [quality, tolerance] : {std::pair{0, 2e-3}, {1, 1e-4}, {2, 1e-7}, {3, 1e-7}, {9, 1e-7}}) {
        // Starting from -1 shows that the constructor writes the latency even when it is 0.
        int latency = -1;
        TSampleRateConverter converter(2, 44100, 44100, &latency, quality, 48000);
        EXPECT_EQ(latency, 0);
        const TSamples output = Stream(converter, Sine(44100, 997 / 44100.0, 0.5), 5000);
        EXPECT_EQ(output.size(), 48000u);
        EXPECT_LT(LargestDifference(output, Sine(48000, 997 / 48000.0, 0.5), 4000), tolerance) << quality;
    }
}

TEST(SampleRateConverter, FractionalRatesAreInterpolated)
{
    // The second number is the gain expected at 997 Hz. Fractional rates attenuate the tone
    // slightly, so the reference sine is scaled to match.
    for (auto [rate, gain] : {std::pair{48000.5, 0.9885}, {22049.99, 0.9923}}) {
        TSampleRateConverter converter(2, 44100, 44100, nullptr, 3, rate);
        EXPECT_EQ(converter.Latency(), 128);
        const TSamples output = Stream(converter, Sine(44100, 997 / 44100.0));
        EXPECT_NEAR(output.size(), rate, 1.01);
        EXPECT_LT(LargestDifference(output, Sine(output.size(), 997 / rate, gain), 100), 1e-3) << rate;
    }
}

TEST(SampleRateConverter, SteepDownsamplingRemovesWhatWouldAlias)
{
    TSamples input = Sine(96000, 100 / 96000.0, 0.5);
    // At 1000.5 Hz nothing above 500.25 Hz can be represented. Unfiltered, this 5000 Hz tone would
    // fold down to 2.5 Hz (5 * 1000.5 - 5000), so the expected output holds the 100 Hz tone alone.
    const TSamples high = Sine(96000, 5000 / 96000.0, 0.5);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] += high[i];
    TSampleRateConverter converter(2, 96000, 96000, nullptr, 3, 1000.5);
    const TSamples output = Stream(converter, input);
    EXPECT_NEAR(output.size(), 1000.5, 1);
    EXPECT_LT(LargestDifference(output, Sine(1000, 100 / 1000.5, 0.5), 30), 2e-3);
}

TEST(SampleRateConverter, VariableSpeedDoesNotDependOnBlockLengths)
{
    const TSamples input = Noise(20000);
    for (float speed : {0.3f, 1.f, 2.5f, 1500.f}) {
        TSampleRateConverter plain = AtSpeed(speed, input.size());
        TSampleRateConverter absorbing = AtSpeed(speed, TSampleRateConverter::kUnknownLength, true);
        // The whole signal passes in one block each way: even at speed 0.3 the 66667 or so output
        // frames fit into 70000.
        const TSamples output = Stream(plain, input, 30000, 70000);
        // Here the length is unknown and the pieces are tiny. At speed 1500 a single output frame
        // spans about 19 input blocks.
        const TSamples inPieces = Stream(absorbing, input, 77, 5);
        EXPECT_NEAR(output.size(), input.size() / speed, 1.01) << speed;
        EXPECT_EQ(inPieces.size(), output.size()) << speed;
        EXPECT_LT(LargestDifference(inPieces, output), 1e-12) << speed;
        if (speed == 1) {
            // Speed 1 is still interpolated, hence a gain of 0.9885 and not an exact copy.
            for (size_t i = 0; i < input.size(); ++i)
                ASSERT_NEAR(output[i], 0.9885 * input[i], 1e-4) << i;
        }
    }
}

TEST(SampleRateConverter, ANonsenseSpeedStandsStill)
{
    const TSamples input(2000, 1);
    const double* channels[] = {input.data(), input.data()};
    for (float speed : {-3.f, std::numeric_limits<float>::quiet_NaN()}) {
        TSampleRateConverter converter = AtSpeed(speed, 2000);
        TChannelBlock<double> output(2, 64);
        int pending = 0;
        // Process is called directly because Stream repeats for as long as CallAgain comes back,
        // which a position that stands still need never end.
        EXPECT_EQ(converter.Process(channels, 2000, output, EBlockMode::Start, &pending), EBlockResult::CallAgain);
        // The converter has taken in 1024 of the 2000 frames and 976 wait, yet none count as
        // consumed because the position hasn't moved.
        EXPECT_EQ(pending, 2000 - 1024);
        EXPECT_EQ(converter.Consumed(), 0);
    }
}

TEST(VitreoResampler, TakesWhatItNeedsAndDrainsAfterTheLastBlock)
{
    EXPECT_FALSE(TVitreoResampler2(1, 0, 0, 1).create());
    TVitreoResampler2 resampler(1, 44100, 88200, 7);
    ASSERT_TRUE(resampler.create());

    const TSamples input = Noise(3000);
    TSamples output(7000);
    int taken = 0;
    int produced = 0;
    // Room starts at 1 merely to enter the loop. Each pass offers 500 frames and the call replaces
    // that with the number written, so the loop ends once the input is gone and a flush writes
    // nothing.
    for (int room = 1; room > 0 || taken < 3000; produced += room) {
        const double* in = input.data() + taken;
        double* out = output.data() + produced;
        // The complement makes the count negative without losing it, even at zero: 3000 is passed
        // as -3001 and 0 would be -1.
        int last = ~(3000 - taken);
        room = 500;
        const int count = taken < 3000 ? resampler.process(&in, &out, &last, &room) : resampler.flush(&out, &room);
        // At twice the rate, 250 input frames fill the 500 offered, and the resampler mustn't take
        // more.
        EXPECT_LE(count, 250);
        taken += count;
    }
    EXPECT_EQ(produced, 6000);
}
